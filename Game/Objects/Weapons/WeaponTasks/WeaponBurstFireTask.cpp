/*
 * Copies a burst task and reads its settings from JSON: first the targeting filter, then the shot
 * multiplier.
 */
#include "Game/Objects/Weapons/WeaponTasks/WeaponBurstFireTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CWeaponBurstFireTask::Clone() const
{
    return new CWeaponBurstFireTask(*this);
}

void CWeaponBurstFireTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                     WeaponTaskHierarchy::SNode *const, const bool,
                                     const std::uint32_t operation)
{
    // Needs the name tables to be set, since they are passed by reference.
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Filter(m_targetingFilter);
    keys.Number("MaxShotsMult", m_maxShotsMult);
}
