/*
 * Holds a rematch's match data between two events: the first Process sends it out in a ready
 * event, and the proceed event records the relay connection as successor. The retry timer still
 * runs in the base, but Attempt is empty, so the state simply waits.
 */
#include "Game/Online/Matchmaking/States/RematchSyncState.h"

#include "Events/EventManager.h"
#include "Game/Online/Matchmaking/States/ConnectToRelayState.h"

CRematchSyncState::CRematchSyncState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                     const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper,
                                     CMatchData match)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_match(std::move(match))
{
    SetInfiniteAttempts(true);
    // The base constructor could subscribe only the base's own event, since this class did not
    // exist yet at that point.
    Subscribe();
}

CRematchSyncState::~CRematchSyncState() { CRematchSyncState::Unsubscribe(); }

void CRematchSyncState::Subscribe()
{
    CMatchmakingState::Subscribe();
    CObserver<MatchmakingEvents::CRematchProceedEvent>::Subscribe(GetEventManager());
}

void CRematchSyncState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    CObserver<MatchmakingEvents::CRematchProceedEvent>::Unsubscribe(
        CObserver<MatchmakingEvents::CRematchProceedEvent>::GetSubscribedManager());
}

void CRematchSyncState::Process(const GameTime &gameTime)
{
    CMatchmakingState::Process(gameTime);
    // A successor recorded before the first Process, such as eIdle after a finished match,
    // suppresses the announcement.
    if (m_readySent || HasNextState())
        return;
    m_readySent = true;
    GetEventManager()->SendEvent(new MatchmakingEvents::CRematchReadyEvent(m_match));
}

void CRematchSyncState::HandleEvent(MatchmakingEvents::CRematchProceedEvent *, bool &)
{
    SetNextState(
        CMatchmakingManager::eConnectToRelay,
        new CConnectToRelayState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_match));
}
