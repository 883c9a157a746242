/*
 * Describes a task made of a duration, a cash multiplier and two lists of money-source names,
 * filled from a JSON definition.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>
#include <string>
#include <vector>

// "AddCashMult": multiplies the money a player earns while it lasts.
class CAddCashMultTask : public CWeaponTask
{
public:
    // Returns a heap copy that the receiver owns.
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    // Filled together with m_durationTime by one read.
    std::int32_t m_durationRound = 0;
    float m_durationTime = 0.0f;
    float m_multiplier = 0.0f;
    std::vector<std::string> m_moneySourceBlacklist;
    std::vector<std::string> m_moneySourceWhitelist;
};
