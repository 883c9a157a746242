#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

class CZorb;

// "RandomFire": fires its sub-tasks once at a random point around the fire position, after an optional random
// wait, then ends. The point may be pulled onto a path. Every draw comes from the tower's seed or the task's
// own generator, so both devices pick the same points.
class CRandomFireTask : public CWeaponTask
{
public:
    // Largest offset draws when the point must lie on a path.
    static constexpr std::int32_t kPathDraws = 102;
    // A path point must lie nearer than this to the drawn point.
    static constexpr float kPathSnapDistance = 15.0f;
    // Taken off the range before a distance is drawn.
    static constexpr float kRangeMargin = 15.0f;
    // New offsets drawn at most when the point must be a spot where the placement tower could stand.
    static constexpr std::int32_t kPlacementRedraws = 30;

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    CZorb *GetTarget() const override { return m_target; }
    CZorb **GetZorbReference() override { return &m_target; }

    // A random offset of at most maxDistance (plus the minimum range) in a random direction.
    CVec2 GetRandomOffset(float maxDistance);
    // Picks the point, starts the children and ends the task.
    void FireOnce();
    // The task's own generator: seed := seed * 16807 mod (2^31 - 1); the new seed.
    std::uint32_t NextSeed();
    // seed * 2^-31 after one step of the task's generator.
    float NextUniform();

    float m_range = 10.0f; // scaled distance
    bool m_fireFullRange = false;
    bool m_useRangeModifier = false;
    bool m_targetIsWeaponTaskOrigin = false;
    float m_minimumRange = 0.0f;
    CVec2 m_waitTimeRange; // seconds: min, max
    bool m_onlyTargetPathLocations = false;
    bool m_onlyTargetPlacementLocations = false;
    std::uint64_t m_placementTowerType = 0; // tower-type flags

    // In a match.
    CZorb *m_target = nullptr; // not owned
    float m_waitTimer = 0.0f;
    CVec2 m_firePosition;
    std::uint32_t m_seed = 1;

private:
    // The offset moved onto the nearest path; the remembered offset, jittered, when no path is near.
    CVec2 SnapToPath(CVec2 offset, float range);
    // The offset redrawn until a temporary tower of the placement type could stand there (the side's map
    // and create-tower hook decide), at most kPlacementRedraws times; the last offset is kept either way.
    CVec2 FindPlacement(CVec2 offset, float range);
};
