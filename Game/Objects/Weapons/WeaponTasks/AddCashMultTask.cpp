/*
 * Reads the task's duration, multiplier and money-source lists from its JSON definition, and
 * clones the task.
 */
#include "Game/Objects/Weapons/WeaponTasks/AddCashMultTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CAddCashMultTask::Clone() const
{
    return new CAddCashMultTask(*this);
}

void CAddCashMultTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                 WeaponTaskHierarchy::SNode *const, const bool existing,
                                 const std::uint32_t operation)
{
    // Dereferences m_pNameTables, so the tables must be set before reading; operation applies to
    // all the reads below, existing to the duration alone.
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Number("Multiplier", m_multiplier);
    keys.Texts("MoneySourceBlacklist", m_moneySourceBlacklist);
    keys.Texts("MoneySourceWhitelist", m_moneySourceWhitelist);
}
