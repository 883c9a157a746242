/*
 * Announces the created tournament match through NotifyMatchReady on each attempt and waits for a
 * MapStateResultEvent in answer. A successful result for the held match makes the relay connection
 * the next state; errors and results for other matches leave this state waiting.
 */
#include "Game/Online/Matchmaking/States/UpdateTournamentState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"
#include "Platform/Shared/DebugStream.h"

CUpdateTournamentState::CUpdateTournamentState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                               const CMatchmakingBlueprint *blueprint,
                                               CDisconnectHelper *disconnectHelper, CMatchData match)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
{
    SetAttempts(kDefaultAttempts);
    Subscribe();
}

// The class-qualified call makes plain that no override of a further derived class can run from a
// destructor.
CUpdateTournamentState::~CUpdateTournamentState() { CUpdateTournamentState::Unsubscribe(); }

void CUpdateTournamentState::Subscribe()
{
    CMatchmakingState::Subscribe();
    CObserver<Tournament::MapStateResultEvent>::Subscribe(GetEventManager());
}

void CUpdateTournamentState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    // Detaches from the manager this observer was subscribed to, which it remembers itself.
    CObserver<Tournament::MapStateResultEvent>::Unsubscribe(
        CObserver<Tournament::MapStateResultEvent>::GetSubscribedManager());
}

void CUpdateTournamentState::Attempt()
{
    const CMatchmakingBlueprint *blueprint = GetBlueprint();
    // Without a blueprint the notice still goes out, with default tournament data and the held
    // match id.
    Tournament::NotifyMatchReady(GetEventManager(), kReachableViaUnknown,
                                 blueprint != nullptr ? blueprint->tournament : Tournament::STournamentData(),
                                 m_match.matchId);
}

void CUpdateTournamentState::HandleEvent(Tournament::MapStateResultEvent *event, bool &)
{
    if (!event->success || event->error != Tournament::ERR_TOURNAMENT_NO_ERROR)
        return;
    // Results of other matches reach this observer too, so the id alone tells whether the answer
    // is the awaited one.
    if (event->change.matchId != m_match.matchId)
    {
        QX_PRINT("Tournament result for match '%s' ignored while waiting for match '%s'", event->change.matchId.c_str(),
                 m_match.matchId.c_str());
        return;
    }
    SetNextState(CMatchmakingManager::eConnectToRelay,
                 new CConnectToRelayState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_match));
}
