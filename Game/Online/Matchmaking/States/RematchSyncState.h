#pragma once

#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Online/Matchmaking/States/MatchmakingState.h"

// Announces a rematch's new match once, then waits for the lobby's rematch step to let it connect to the relay.
class CRematchSyncState : public CMatchmakingState, public CObserver<MatchmakingEvents::CRematchProceedEvent>
{
public:
    static constexpr const char *kName = "rematch_sync";

    CRematchSyncState(QXModuleMatchMaker *module, CEventManager *eventManager, const CMatchmakingBlueprint *blueprint,
                      CDisconnectHelper *disconnectHelper, CMatchData match);
    ~CRematchSyncState() override;

    using CMatchmakingState::HandleEvent;
    void HandleEvent(MatchmakingEvents::CRematchProceedEvent *event, bool &stop) override;
    void Process(const GameTime &gameTime) override;
    void Attempt() override {}
    void Subscribe() override;
    void Unsubscribe() override;

    const CMatchData &GetMatch() const { return m_match; }
    bool IsReadySent() const { return m_readySent; }

private:
    CMatchData m_match;
    bool m_readySent = false;
};
