#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

// "MoneyChange": credits its side a one-off amount when fired: a draw from the range, plus amounts per round
// and per unit of income, capped. Ends in its FireAt.
class CMoneyChangeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    // The amount the next firing credits; advances the tower's seed.
    float DrawAmount();

    CVec2 m_moneyRange;             // (low, high); low may exceed high
    float m_moneyMultiplier = 1.0f; // on the drawn base amount
    float m_maxMoney = -1.0f;       // cap when above 0
    float m_moneyPerRound = 0.0f;   // per round played (round 0 counts as 1)
    float m_moneyEcoMult = 0.0f;    // per unit of the side's income
};
