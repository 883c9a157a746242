/*
 * Declares a burst task that is set up by a targeting filter and a shot multiplier, both read from
 * JSON.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Weapons/ZorbTargetingFilter.h"

// "WeaponBurstFire": makes the weapons of its side fire a burst.
class CWeaponBurstFireTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    // Must stay overridden: the base version only asserts.
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    CZorbTargetingFilter m_targetingFilter;
    float m_maxShotsMult = 0.0f;
};
