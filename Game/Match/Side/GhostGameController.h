#pragma once

#include "Events/Observer.h"
#include "Game/Match/Side/NetworkGameController.h"

class CAddLifeVampireEffect;
class CGiveLivesEvent;
class CRoundEndedEvent;
class CZorbEscapedEvent;

// Drives the opponent's side of a ghost match: a recorded stream of another player's actions, played into an
// event manager of its own. Only the recorded player's own actions come from the stream; the side's lives,
// round ends and a regular collection of its collectables are worked out here from the side's own simulation
// and reported as a live opponent's device would report them. Main thread only.
class CGhostGameController : public CNetworkGameController,
                             public CObserver<CZorbEscapedEvent>,
                             public CObserver<CRoundEndedEvent>,
                             public CObserver<CAddLifeVampireEffect>,
                             public CObserver<CGiveLivesEvent>
{
public:
    // Seconds between automatic collections; a step must take the timer beyond it.
    static constexpr float kCollectInterval = 2.0f;
    // Collectables within this of the logical screen's centre are collected.
    static constexpr float kCollectRadius = 1000.0f;

    CGhostGameController(std::int32_t side, INetworkEventDelegate *delegate);
    ~CGhostGameController() override;

    void StepUpdate(const GameTime &time) override;
    // Also subscribes the escape, round-end and given-lives handlers with the side's event manager.
    void SetGame(CGame *game) override;
    // Only the recorded player's own actions: towers, aircraft, abilities, collectables, waves sent, powers,
    // boosts and canned chat.
    void Subscribe(CEventManager *eventManager) override;
    // The life-vampire handler listens to the local side, which the match screen subscribes it with.
    void SubscribeLifeVampire(CEventManager *localSideEvents);

    using CNetworkGameController::HandleEvent;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CAddLifeVampireEffect *event, bool &stop) override;
    void HandleEvent(CGiveLivesEvent *event, bool &stop) override;

    float GetCollectTimer() const { return m_collectTimer; }

private:
    float m_collectTimer = 0.0f;
};
