/*
 * Copies a price-multiplier task and reads its duration and multiplier from JSON; the timed base
 * class decides when it ends.
 */
#include "Game/Objects/Weapons/WeaponTasks/UITowerCostMultTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CUITowerCostMultTask::Clone() const
{
    return new CUITowerCostMultTask(*this);
}

void CUITowerCostMultTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                     WeaponTaskHierarchy::SNode *const, const bool existing,
                                     const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    // Only the duration depends on the existing flag; the multiplier is read without it.
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Number("Multiplier", m_multiplier);
}
