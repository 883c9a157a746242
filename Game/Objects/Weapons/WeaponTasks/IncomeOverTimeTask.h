/*
 * Adds a persist count and an income multiplier to a timed task, and declares how it is copied and
 * read.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/TimedWeaponTask.h"

#include <cstdint>

// "IncomeOverTime": multiplies a player's income while it lasts.
class CIncomeOverTimeTask : public CTimedWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    // Only the extra settings are declared here; the duration lives in the base.
    std::int32_t m_numPersists = 0;
    float m_incomeMultiplier = 0.0f;
};
