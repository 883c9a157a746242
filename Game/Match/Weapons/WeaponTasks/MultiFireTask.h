#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <set>
#include <vector>

class CZorb;

// "MultiFire": fires its children in volleys fanned out by angle, all at once or one volley per shot delay,
// optionally from fixed offsets around the fire point, re-aimed at the target, or each at a fresh target.
// With "MarkIDForProjectiles" all projectiles of one shot share one projectile id, so that under "Once"
// they hit each Zorb as one projectile.
class CMultiFireTask : public CWeaponTask
{
public:
    CMultiFireTask() = default;
    ~CMultiFireTask() override;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    CZorb *GetTarget() const override { return m_target; }
    CZorb **GetZorbReference() override { return &m_target; }

    // Fires up to count volleys from the position; the volley index restarts at 0 on every call.
    void FireVolleys(CZorb *target, std::uint32_t count, CVec2 position, CVec2 direction);
    // The nearest Zorb in the weapon's range that passes its filter and was not picked in this shot; null
    // when none, or without a weapon or a side.
    CZorb *AcquireNextTarget();

    float m_angleIncrement = 0.0f; // degrees
    float m_initialOffset = 0.0f;  // degrees
    std::int32_t m_fireCount = 0;  // volleys still to fire
    float m_shotDelay = -1.0f;     // seconds; not above 0: every volley at once
    bool m_acquireTarget = false;
    bool m_aimAtTarget = true;
    bool m_markIDForProjectiles = false;
    bool m_aimOffsetsAtTarget = false;
    std::vector<CVec2> m_offsets;
    std::vector<float> m_offsetAngles; // radians in [0, 2 pi), one per offset

    // In a match.
    float m_angle = 0.0f; // degrees: the running fire angle
    std::uint32_t m_markId = 0;
    float m_shotTimer = 0.0f; // seconds
    CZorb *m_target = nullptr; // not owned; the target given to FireAt
    CVec2 m_direction;
    // Ids of the Zorbs picked in this shot (compared for equality only).
    std::set<std::uint32_t> m_acquiredTargets;
    std::vector<CWeaponTask *> m_childTasks; // owned templates every volley clones

protected:
    CMultiFireTask(const CMultiFireTask &other);
};
