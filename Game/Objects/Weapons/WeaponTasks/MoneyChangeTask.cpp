/*
 * Copies a money-change task and fills its settings from JSON through one key reader, which is
 * built from the reader, the object, the operation and the task's name tables.
 */
#include "Game/Objects/Weapons/WeaponTasks/MoneyChangeTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CMoneyChangeTask::Clone() const
{
    return new CMoneyChangeTask(*this);
}

void CMoneyChangeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                 WeaponTaskHierarchy::SNode *const, const bool,
                                 const std::uint32_t operation)
{
    // The name tables are dereferenced here, so they must be set before ReadJSON runs.
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Integer("MaxMoney", m_maxMoney);
    keys.Pair("MoneyRange", m_moneyRange);
    keys.Number("MoneyMultiplier", m_moneyMultiplier);
    keys.Integer("MoneyPerRound", m_moneyPerRound);
    keys.Number("MoneyEcoMult", m_moneyEcoMult);
}
