/*
 * Brings a spectator into a match over the relay and reports the outcome once. The base timer
 * drives Attempt, which sends the join request; the response handler only sets flags, and replayed
 * messages fill the two clients. Process then turns flags and client readiness into one ready or
 * failed event, with m_done closing the matter. The clients are shared with the receiver of the
 * ready event, and messages keep flowing into them afterwards. Reporting a failure records no
 * successor.
 */
#include "Game/Online/Matchmaking/States/SpectateWaitingState.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Online/Matchmaking/States/IdleState.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

CSpectateWaitingState::CSpectateWaitingState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                             const CMatchmakingBlueprint *blueprint,
                                             CDisconnectHelper *disconnectHelper, CMatchData match,
                                             CLegacyNetworkQueue *networkQueue, std::uint32_t ticket)
      : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper), m_networkQueue(networkQueue),
        m_ticket(ticket), m_clients(std::make_shared<Replays::tSpectateClients>()), m_match(std::move(match))
{
    SetInfiniteAttempts(true);
    (*m_clients)[0].SetPlayerIndex(0);
    (*m_clients)[1].SetPlayerIndex(1);
    Subscribe();
}

CSpectateWaitingState::~CSpectateWaitingState() { CSpectateWaitingState::Unsubscribe(); }

void CSpectateWaitingState::Subscribe()
{
    CMatchmakingState::Subscribe();
    CEventManager *events = GetEventManager();
    CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::Subscribe(events);
    CObserver<CReplayedNetworkMessage>::Subscribe(events);
    CObserver<CStopSpectatingEvent>::Subscribe(events);
}

void CSpectateWaitingState::Unsubscribe()
{
    CMatchmakingState::Unsubscribe();
    // The class has several CObserver bases, so each GetSubscribedManager call must name its base
    // to be unambiguous.
    CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>::GetSubscribedManager());
    CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::Unsubscribe(
        CObserver<CGameNetworkEvent<eNET_SpectatorStats>>::GetSubscribedManager());
    CObserver<CReplayedNetworkMessage>::Unsubscribe(CObserver<CReplayedNetworkMessage>::GetSubscribedManager());
    CObserver<CStopSpectatingEvent>::Unsubscribe(CObserver<CStopSpectatingEvent>::GetSubscribedManager());
}

// The connection is tested before m_responded, so a connection lost while the streams are still
// filling is noticed at the next retry interval even though the relay has answered. The Process
// call that runs this attempt reads m_failed right after it and can report the failure itself.
void CSpectateWaitingState::Attempt()
{
    if (m_networkQueue == nullptr || !m_networkQueue->IsConnected())
    {
        m_failed = true;
        return;
    }
    if (m_responded)
        return;
    // The message takes a signed ticket, so a large one goes out as the same 32 bits: 3000000000
    // becomes -1294967296. A request that cannot be sent is no failure; the next interval tries
    // again.
    if (m_networkQueue->Send(LegacyNet::CSpectatorJoinRoomMessage(static_cast<std::int32_t>(m_ticket))))
        ++m_joinRequests;
    else
        QX_PRINT("spectate_waiting: the relay connection cannot carry the join request; not sent");
}

void CSpectateWaitingState::Process(const GameTime &gameTime)
{
    CMatchmakingState::Process(gameTime);
    if (m_done)
        return;
    Replays::CSpectateClient &first = (*m_clients)[0];
    Replays::CSpectateClient &second = (*m_clients)[1];
    // Readiness is tested before m_failed, so two ready clients win over a failure noted in the
    // same call.
    if (first.IsReady() && second.IsReady())
    {
        // Both clients need one common base that neither reaches before it is ready: with ready
        // times 12.0 and 12.4, both get 12.4.
        const float start = std::max(first.GetReadyTime(), second.GetReadyTime());
        first.SetBaseTime(start);
        second.SetBaseTime(start);
        m_done = true;
        if (GetEventManager() != nullptr)
            GetEventManager()->SendEvent(new MatchmakingEvents::CSpectateReadyEvent(m_match, m_clients));
        return;
    }
    if (m_failed)
    {
        m_done = true;
        if (GetEventManager() != nullptr)
            GetEventManager()->SendEvent(new MatchmakingEvents::CSpectateFailedEvent(m_matchFinished, m_matchFull));
    }
}

// Only Flag0 set with Flag1 clear lets the spectator in. Flag1 set means a finished match,
// whatever Flag0 says; both clear means a refusal, with Flag2 telling whether the match is full.
// An event without a record is ignored, and since m_responded stays false the request is repeated.
void CSpectateWaitingState::HandleEvent(CGameNetworkEvent<eNET_SpectatorJoinResponse> *event, bool &)
{
    const SSpectatorJoinResponse *record = event != nullptr ? event->GetRecord() : nullptr;
    if (record == nullptr)
        return;
    const bool joined = record->Flag0 != 0;
    const bool finished = record->Flag1 != 0;
    if (joined && !finished)
    {
        (*m_clients)[0].SetRecorded(0);
        (*m_clients)[1].SetRecorded(0);
    }
    else
    {
        m_failed = true;
        m_matchFinished = joined || finished;
        m_matchFull = record->Flag2 != 0;
    }
    m_responded = true;
}

void CSpectateWaitingState::HandleEvent(CGameNetworkEvent<eNET_SpectatorStats> *event, bool &)
{
    const SSpectatorStats *record = event != nullptr ? event->GetRecord() : nullptr;
    if (record != nullptr && GetEventManager() != nullptr)
        GetEventManager()->SendEvent(new CLiveStatsChangedEvent(record->Views, record->Likes));
}

void CSpectateWaitingState::HandleEvent(CStopSpectatingEvent *event, bool &)
{
    // Only reason 0 ends the state; any other value leaves it running.
    if (event == nullptr || event->m_reason != 0)
        return;
    SetNextState(CMatchmakingManager::eIdle,
                 new CIdleState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper()));
}

void CSpectateWaitingState::HandleEvent(CReplayedNetworkMessage *event, bool &)
{
    // The player index comes from the relay: only the match's two sides have a client.
    if (event == nullptr || event->m_playerIndex < 0 || event->m_playerIndex > 1)
    {
        // Without this test, a negative index would turn into a huge one in the cast to size_t
        // below. The log shows -1 for a null event too.
        QX_PRINT("spectate_waiting: a replayed message for player %d dropped",
                 event != nullptr ? static_cast<int>(event->m_playerIndex) : -1);
        return;
    }
    (*m_clients)[static_cast<size_t>(event->m_playerIndex)].AddMessage(event->m_message, event->m_replayTime);
}

std::string CSpectateWaitingState::GetDebugText() const
{
    return StringHelper::Format("Responded: %s, failed: %s, ready 0: %s, ready 1: %s", m_responded ? "true" : "false",
                                m_failed ? "true" : "false", (*m_clients)[0].IsReady() ? "true" : "false",
                                (*m_clients)[1].IsReady() ? "true" : "false");
}
