/*
 * Holds the settings of an income change and declares how they are copied and read. The cap and
 * per-round amount are whole numbers, while the multiplier can be fractional.
 */
#pragma once

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

// "IncomeChange": changes a player's income.
class CIncomeChangeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;

    CVec2 m_moneyRange;
    // Starts at 0 rather than a neutral 1.
    float m_moneyMultiplier = 0.0f;
    std::int32_t m_moneyPerRound = 0;
    bool m_copyOpponentsEco = false;
    bool m_neverReduce = false;
    std::int32_t m_copyCap = 0;
};
