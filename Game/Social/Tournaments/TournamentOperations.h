#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Game/Social/Tournaments/Tournament_PubSub.h"

#include <cstdint>
#include <string>
#include <vector>

// What a player (or the tournament service for the player) does to a regular tournament: one request each (a
// channel message, a store update or both), its outcome posted at once, inside the completion, as a result
// event on the event manager given. Main thread only.
namespace Tournament
{
// "INVALID" for a value outside the table.
const char *GetErrorName(EError error);

class TournamentEvent : public IEvent
{
public:
    TournamentEvent(bool successIn, EError errorIn, STournamentData tournamentIn)
        : success(successIn), error(errorIn), errorName(GetErrorName(errorIn)), tournament(std::move(tournamentIn))
    {
    }
    bool success;
    EError error;
    std::string errorName;
    STournamentData tournament;
};

class CreateTournamentResultEvent : public TournamentEvent
{
public:
    CreateTournamentResultEvent(bool s, EError e, STournamentData t, STournamentPublicData p)
        : TournamentEvent(s, e, std::move(t)), publicData(std::move(p))
    {
    }
    STournamentPublicData publicData;
};

// An operation of one player (join, leave, forfeit, ready): the local player's id.
class PlayerTournamentEvent : public TournamentEvent
{
public:
    PlayerTournamentEvent(bool s, EError e, STournamentData t, std::string player)
        : TournamentEvent(s, e, std::move(t)), playerId(std::move(player))
    {
    }
    std::string playerId;
};

class JoinTournamentResultEvent : public PlayerTournamentEvent
{
public:
    using PlayerTournamentEvent::PlayerTournamentEvent;
};
class LeaveTournamentResultEvent : public PlayerTournamentEvent
{
public:
    using PlayerTournamentEvent::PlayerTournamentEvent;
};
class ForfeitTournamentResultEvent : public PlayerTournamentEvent
{
public:
    using PlayerTournamentEvent::PlayerTournamentEvent;
};
class SetReadyForTournamentResultEvent : public PlayerTournamentEvent
{
public:
    using PlayerTournamentEvent::PlayerTournamentEvent;
};

class UpdateTournamentResultEvent : public TournamentEvent
{
public:
    UpdateTournamentResultEvent(bool s, EError e, STournamentData t, std::uint64_t time)
        : TournamentEvent(s, e, std::move(t)), serverTime(time)
    {
    }
    std::uint64_t serverTime; // 0 when no read was made
};

class ModifyTournamentResultEvent : public TournamentEvent
{
public:
    using TournamentEvent::TournamentEvent;
};

class StartTournamentResultEvent : public TournamentEvent
{
public:
    StartTournamentResultEvent(bool s, EError e, STournamentData t, STournamentPublicData p)
        : TournamentEvent(s, e, std::move(t)), publicData(std::move(p))
    {
    }
    STournamentPublicData publicData;
};

class PresentForMapResultEvent : public TournamentEvent
{
public:
    PresentForMapResultEvent(bool s, EError e, STournamentData t, SBracketPosition p)
        : TournamentEvent(s, e, std::move(t)), position(p)
    {
    }
    SBracketPosition position;
};

class MapStateResultEvent : public TournamentEvent
{
public:
    MapStateResultEvent(bool s, EError e, STournamentData t, SBracketChange c)
        : TournamentEvent(s, e, std::move(t)), change(std::move(c))
    {
    }
    SBracketChange change;
};

class MapResultResultEvent : public TournamentEvent
{
public:
    MapResultResultEvent(bool s, EError e, STournamentData t, SBracketResult r)
        : TournamentEvent(s, e, std::move(t)), result(std::move(r))
    {
    }
    SBracketResult result;
};

// The retry budget of every channel and store request.
inline constexpr std::int32_t kOperationAttempts = 3;

// The signed-in player's id.
std::string LocalPlayer();

// The session is open and the server clock synchronised.
bool IsTournamentSessionUsable();

// The searchable record of a tournament record.
STournamentPublicData MakePublicData(const STournamentData &tournament);

// The regular operations: false when the session check failed (the ones that then post an event still do).
bool CreateTournament(CEventManager *events, std::int32_t reachability, STournamentRules rules,
                      STournamentState state, STournamentPublicData publicData);
bool JoinTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament);
bool LeaveTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament);
bool ForfeitTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament);
bool GetTournamentData(CEventManager *events, std::int32_t reachability, STournamentData tournament);
bool ModifyTournamentState(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                           STournamentState state);
bool SetReadyForTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool ready);
// No event and false without a usable session.
bool StartTournament(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool isPublic);
bool NotifyPresentForMatch(CEventManager *events, std::int32_t reachability, STournamentData tournament);
bool NotifyMatchReady(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                      const std::string &matchId);
// Only the open session is needed.
bool NotifyMapState(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                    const std::string &matchId, EMatchupState::Enum state);
bool NotifyMapResult(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                     const std::string &matchId, EResult::Enum result);
// One map notice or view asked for, kept in a journal of the last kMapReportJournal (tests read it).
struct SMapReport
{
    enum class eKind
    {
        State,
        Result,
        View,
        MatchReady,
    };
    eKind kind = eKind::State;
    std::string userId; // the signed-in player at the call
    std::string tournamentId;
    std::string matchId;
    std::int32_t value = 0; // the map's state, its result, the view delta or the reachability of a ready match
};
inline constexpr std::size_t kMapReportJournal = 64;
const std::vector<SMapReport> &GetMapReports();
void ClearMapReports();

// Store counters; no event. An id that is not one is refused with a log line.
void ModifyTournamentLikes(const std::string &tournamentId, int delta);
void ModifyTournamentViews(const std::string &tournamentId, int delta);
} // namespace Tournament
