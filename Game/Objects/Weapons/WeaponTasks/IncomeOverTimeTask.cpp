/*
 * Copies income-over-time tasks and reads their settings from JSON, the duration first.
 */
#include "Game/Objects/Weapons/WeaponTasks/IncomeOverTimeTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CIncomeOverTimeTask::Clone() const
{
    return new CIncomeOverTimeTask(*this);
}

void CIncomeOverTimeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                    WeaponTaskHierarchy::SNode *const, const bool existing,
                                    const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // Both duration members come from the timed base class and are filled in one call, which also
    // needs to know whether the task already exists.
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Integer("NumPersists", m_numPersists);
    keys.Number("IncomeMultiplier", m_incomeMultiplier);
}
