#pragma once

#include "Events/Observer.h"
#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Game/Profile/PlayerStats.h"

#include <memory>
#include <string>

class CGameSystemPointers;
class CLobbyRules;
class CRoomDataList;
struct SLobbyScreenData;

namespace Tournament
{
class CService;
struct STournamentData;
}
namespace TournamentSeason
{
class CTournamentSeasonData;
}

// Hands the matchmaking manager's answers to the tournament service's match step: a finished match ends the
// active match attempt, a room that does not exist, is invalid or is full backs it out. A match ready for the
// active tournament match becomes the pending lobby data (owned here until the tournament screen takes it) and
// the player is asked to play it. Main thread only.
class CTournamentMatchEvents : public CObserver<MatchmakingEvents::CFinishedMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchDoesNotExist>,
                               public CObserver<MatchmakingEvents::CInvalidMatchEvent>,
                               public CObserver<MatchmakingEvents::CMatchFullEvent>,
                               public CObserver<MatchmakingEvents::CMatchReadyEvent>,
                               public CObserver<CPlayerStatsReceivedEvent>
{
public:
    static constexpr const char *kTournamentRoom = "Current_Tournament";
    static constexpr const char *kReturnScreen = "TournamentScreen";
    static constexpr const char *kQuestionSuffix = "_ActiveTournamentMatch";
    // An opponent's name from the match's other client is shown at most this long.
    static constexpr std::size_t kMaxOpponentName = 32;

    // None is owned; all outlive this. Without systems a match ready is only checked and logged.
    CTournamentMatchEvents(Tournament::CService *service, CEventManager *events, CGameSystemPointers *systems = nullptr);
    ~CTournamentMatchEvents() override;
    CTournamentMatchEvents(const CTournamentMatchEvents &) = delete;
    CTournamentMatchEvents &operator=(const CTournamentMatchEvents &) = delete;

    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchDoesNotExist *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CInvalidMatchEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchFullEvent *event, bool &stop) override;
    void HandleEvent(MatchmakingEvents::CMatchReadyEvent *event, bool &stop) override;
    // An answer to a statistics request of the service.
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    // The tournament players' public statistics the service asked for, each fetched once.
    PlayerStatsCache &GetPlayerStats() { return m_playerStats; }
    void RequestPlayerStats(const std::string &playerId, const SPlayerStatsAccess &access);

    // The notice that a tournament game against that player waits, queued in the game's notifications for
    // 10 s: the opponent named from the statistics asked for ("Player" until they arrive).
    void ShowPendingNotice(const std::string &opponentId);

    // The lobby data of the last match ready, handed over once (null when none waits).
    std::unique_ptr<SLobbyScreenData> TakePendingLobbyData();
    bool HasPendingLobbyData() const { return m_pendingLobby != nullptr; }
    // Match readies accepted for the active tournament match.
    int GetAcceptedReadies() const { return m_acceptedReadies; }

    // Makes the room "Current_Tournament" the room of the tournament's game mode ("Assault_Tournament",
    // "Defense_Tournament", "CardBattle_Tournament"), with the rules' rule set and the open season's picture;
    // nothing unless both rooms are listed. False when nothing changed.
    static bool SetupTournamentRoom(const Tournament::STournamentData &tournament, CRoomDataList *rooms,
                                    const TournamentSeason::CTournamentSeasonData *seasons);
    static bool SetupTournamentRoom(const Tournament::STournamentData &tournament, CGameSystemPointers *systems);
    // The wish handed to matchmaking for the player's map at the position: the local player's public face as a
    // private match's blueprint carries it (name, account id, statistics, decal, skins, clan), made a
    // tournament's: not private, the room "Current_Tournament" (set up first), the rules' game mode, the map the
    // rules name for the position's round, the record and the position; the host starts the room.
    static CMatchmakingBlueprint MatchBlueprint(CMatchmakingBlueprint localPlayer,
                                                const Tournament::STournamentData &tournament,
                                                const Tournament::SBracketPosition &position, bool host,
                                                CRoomDataList *rooms);
    // A name another client sent, fit to show: control characters dropped, at most kMaxOpponentName bytes
    // (whole UTF-8 characters), "Player" when nothing is left.
    static std::string SafeOpponentName(const std::string &name);

private:
    void AskToPlay(const std::string &opponentName);

    Tournament::CService *m_service;
    CEventManager *m_events;
    CGameSystemPointers *m_systems;
    std::unique_ptr<CLobbyRules> m_rules;
    std::unique_ptr<SLobbyScreenData> m_pendingLobby;
    int m_acceptedReadies = 0;
    PlayerStatsCache m_playerStats;
};
