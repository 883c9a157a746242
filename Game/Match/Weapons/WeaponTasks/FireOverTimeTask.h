#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CZorb;

// "FireOverTime": starts its sub-tasks when fired and then once a tick for its duration, from the fire
// position, each time at the Zorb nearest to it unless the weapon aims by hand. The tick is above 0 (the
// reader refuses others).
class CFireOverTimeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    CZorb *GetTarget() const override { return m_target; }
    CZorb **GetZorbReference() override { return &m_target; }

    // Starts every child once at the target from the fire position.
    void FireChildren();

    float m_duration = 0.0f; // seconds
    float m_tick = 0.0f;     // seconds between firings

    // In a match.
    float m_tickTimer = 0.0f;
    float m_elapsed = 0.0f;
    CVec2 m_firePosition;
    CZorb *m_target = nullptr; // not owned
    std::uint32_t m_targetMode = 0;
    float m_range = 0.0f;
};
