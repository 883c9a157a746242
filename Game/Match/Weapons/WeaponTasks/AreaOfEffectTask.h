#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <vector>

// "AreaOfEffect": starts each of its children on every Zorb (up to m_maxTargets) within its range of the point
// it is fired at. A one-shot area lives on for m_lifetime seconds; with a duration the area lasts and repeats
// its search every step until the duration has passed.
class CAreaOfEffectTask : public CWeaponTask
{
public:
    // Its place in the task-type table.
    static constexpr std::uint32_t kAreaOfEffectType = 5;

    CWeaponTask *Clone() const override;
    void Process(const float &dt) override;
    // The target is not used.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // The Zorbs the area takes at the point, in the order its children take them: the side's Zorb manager's
    // grid order, or strongest first with m_sort. None without a side's Zorb manager.
    std::vector<CZorb *> FindTargets(CVec2 position);

    float m_range = 0.0f; // scaled distance
    float m_lifetime = 1.5f; // seconds a one-shot area stays
    float m_duration = 0.0f; // seconds; above 0 the area lasts
    float m_elapsed = 0.0f;  // seconds since a lasting area was fired
    std::int32_t m_maxTargets = 0; // Zorbs per child; 0 starts none, below 0 no limit
    bool m_useRangeModifier = false;
    bool m_sort = false;
    bool m_canHitLead = true;

private:
    CVec2 m_position; // where the area was fired
};
