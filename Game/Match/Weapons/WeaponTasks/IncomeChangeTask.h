#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Math/MathematicTypes/Vec2.h"

class CGameProfile;

// "IncomeChange": changes its side's income once when fired, within the rules' bounds, and can instead take
// the opponent's income. Ends in its FireAt.
class CIncomeChangeTask : public CWeaponTask
{
public:
    CWeaponTask *Clone() const override;
    void ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                  WeaponTaskHierarchy::SNode *const node, const bool existing, const std::uint32_t operation) override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;

    CVec2 m_moneyRange;             // (low, high); low may exceed high
    float m_moneyMultiplier = 1.0f; // on the drawn change and on the copied income
    float m_moneyPerRound = 0.0f;   // per round played, only when above 0
    bool m_copyOpponentsEco = false;
    bool m_neverReduce = false; // the copy never lowers the income
    double m_copyCap = 10000.0; // upper bound of the copied income

private:
    // Sets the side's income to the opponent's (times the multiplier, capped), unless that would lower it
    // under NeverReduce.
    void CopyOpponentsIncome(CGameProfile &profile) const;
};
