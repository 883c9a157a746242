#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"
#include "Game/Online/Spectate/SpectateClient.h"

#include <cstdint>

// A spectator connected to the match's relay: asks the relay in with the match ticket (again every retry interval
// until it answers), feeds the two players' replayed streams to two spectate clients, reports ready once both
// streams can start (or why the spectator cannot watch), forwards the live statistics, and stays while the
// match is watched, until the spectator leaves.
class CSpectateWaitingState : public CMatchmakingState,
                              public CObserver<CGameNetworkEvent<eNET_SpectatorJoinResponse>>,
                              public CObserver<CGameNetworkEvent<eNET_SpectatorStats>>,
                              public CObserver<CReplayedNetworkMessage>,
                              public CObserver<CStopSpectatingEvent>
{
public:
    static constexpr const char *kName = "spectate_waiting";

    CSpectateWaitingState(QXModuleMatchMaker *module, CEventManager *eventManager,
                          const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper, CMatchData match,
                          CLegacyNetworkQueue *networkQueue, std::uint32_t ticket);
    ~CSpectateWaitingState() override;

    void Process(const GameTime &gameTime) override;
    void Attempt() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void SetNetworkQueue(CLegacyNetworkQueue *networkQueue) override { m_networkQueue = networkQueue; }

    using CMatchmakingState::HandleEvent;
    void HandleEvent(CGameNetworkEvent<eNET_SpectatorJoinResponse> *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_SpectatorStats> *event, bool &stop) override;
    void HandleEvent(CStopSpectatingEvent *event, bool &stop) override;
    void HandleEvent(CReplayedNetworkMessage *event, bool &stop) override;

    std::string GetDebugText() const override;

    const CMatchData &GetMatch() const { return m_match; }
    CLegacyNetworkQueue *GetNetworkQueue() const { return m_networkQueue; }
    std::uint32_t GetTicket() const { return m_ticket; }
    const Replays::tSharedSpectateClients &GetClients() const { return m_clients; }
    // Join requests sent so far.
    int GetJoinRequests() const { return m_joinRequests; }

private:
    CLegacyNetworkQueue *m_networkQueue;
    std::uint32_t m_ticket;
    bool m_responded = false;
    Replays::tSharedSpectateClients m_clients;
    bool m_done = false;
    CMatchData m_match;
    bool m_failed = false;
    bool m_matchFinished = false;
    bool m_matchFull = false;
    int m_joinRequests = 0;
};
