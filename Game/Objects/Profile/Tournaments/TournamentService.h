#pragma once

#include "Events/EventManager.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tournament
{
// Stand-in: follows no tournaments yet.
class CService
{
public:
    virtual ~CService();
};

// The tournament service's error codes.
enum EError : std::int32_t
{
    ERR_TOURNAMENT_NO_ERROR = 0,
};

// The answer to a match-state notice of one match.
class MapStateResultEvent : public IEvent
{
public:
    MapStateResultEvent(bool success, EError error, std::string matchId)
        : m_success(success), m_error(error), m_matchId(std::move(matchId))
    {
    }
    bool m_success;
    EError m_error;
    std::string m_matchId;
};

// One report of a tournament match to the tournament service.
struct SMapReport
{
    enum class eKind
    {
        State,
        Result,
        MatchReady,
    };
    eKind kind = eKind::State;
    std::string userId;
    std::string tournamentId;
    std::string matchId;
    std::int32_t value = 0; // the map's state, its result, or the reachability of a ready match
};

// Stand-in: the match screen's reports of a tournament match's state (2: being played) and result. Nothing is
// sent yet; the calls are kept in order for tests. Main thread only.
void NotifyMapState(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                    std::int32_t state);
void NotifyMapResult(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                     std::int32_t result);
// Stand-in: the pairing's match is ready; kept in order with the reports above. The answer, a
// MapStateResultEvent, is sent by whoever plays the service (tests). True: the notice is recorded.
bool NotifyMatchReady(CEventManager *eventManager, std::int32_t reachability, STournamentData tournament,
                      const std::string &matchId);
const std::vector<SMapReport> &GetMapReports();
void ClearMapReports();
} // namespace Tournament
