/*
 * Copies income-change tasks and reads their settings from JSON. One key reader serves all the
 * keys, and the name tables must be set before it is built.
 */
#include "Game/Objects/Weapons/WeaponTasks/IncomeChangeTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CIncomeChangeTask::Clone() const
{
    return new CIncomeChangeTask(*this);
}

void CIncomeChangeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                  WeaponTaskHierarchy::SNode *const, const bool,
                                  const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // One key supplies both ends of the range, stored as the vector's two components.
    keys.Pair("MoneyRange", m_moneyRange);
    keys.Number("MoneyMultiplier", m_moneyMultiplier);
    keys.Integer("MoneyPerRound", m_moneyPerRound);
    keys.Bool("CopyOpponentsEco", m_copyOpponentsEco);
    keys.Bool("NeverReduce", m_neverReduce);
    keys.Integer("CopyCap", m_copyCap);
}
