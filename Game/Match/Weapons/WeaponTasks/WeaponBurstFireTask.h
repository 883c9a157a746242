#pragma once

#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

class CWeapon;

// "WeaponBurstFire": every tower of its side that passes the filter fires each of its weapons a number of
// times at once, whatever their shot limits; ends in the next step.
class CWeaponBurstFireTask : public CWeaponTask
{
public:
    // Towers within this distance of the origin take part: all of the board.
    static constexpr float kBoardRadius = 10000.0f;

    CWeaponTask *Clone() const override;
    // "MaxShotsMult" is required.
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;

    // The shots a weapon fires in the burst: the multiplier times its "MaxShots", truncated, 0 when negative.
    std::uint32_t ShotsFor(const CWeapon &weapon) const;

    float m_maxShotsMult = 1.0f;
    CTowerTargetingFilter m_targetingFilter; // which towers take part; empty: all

private:
    // A burst makes weapons fire, and a weapon may fire a burst: one burst at a time, or it never ends.
    static thread_local bool s_bursting;
};
