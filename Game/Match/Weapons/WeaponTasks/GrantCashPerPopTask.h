#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

// "GrantCashPerPop": pays the side for every Zorb popped on its track, up to a total, while it lasts, and
// raises the side's pop-bounty level by the whole money per pop meanwhile.
class CGrantCashPerPopTask : public CWeaponTask, public CObserver<CZorbPoppedEvent>
{
public:
    static constexpr float kDefaultMaxReward = 50000.0f;
    // The most the task raises the pop-bounty level by: its highest level.
    static constexpr float kMaxBountyRaise = 4.0f;

    CGrantCashPerPopTask() = default;
    CWeaponTask *Clone() const override;
    // Starts listening to the side's pops and lights the cash display.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Ends at the duration or once the total is paid.
    void Process(const float &dt) override;
    CZorb **GetZorbReference() override { return &m_fireZorb; }

    using CWeaponTask::HandleEvent;
    // Pays one pop, the last one only up to the total.
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;

    float m_amount = 0.0f; // money per pop
    float m_duration = 0.0f;
    float m_totalEarned = 0.0f;
    float m_maxReward = kDefaultMaxReward;
    float m_elapsed = 0.0f;
    bool m_capped = false;
    CVec2 m_firePosition;
    CZorb *m_fireZorb = nullptr; // not owned; cleared when it leaves the board
    std::int32_t m_bountyRaise = 0; // what the task adds to the side's pop-bounty level while it runs

protected:
    // Every field; a copy listens to nothing until it is fired.
    CGrantCashPerPopTask(const CGrantCashPerPopTask &other);
    void OnTerminate() override;
};
