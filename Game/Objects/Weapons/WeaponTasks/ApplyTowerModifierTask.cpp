/*
 * Copies tower-modifier tasks and fills their settings from a JSON object. Reading goes through
 * one short-lived key reader, which pairs each JSON key with the member that receives it. The name
 * tables must be set before reading, because their pointer is dereferenced at once.
 */
#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"

CWeaponTask *CApplyTowerModifierTask::Clone() const
{
    return new CApplyTowerModifierTask(*this);
}

bool CApplyTowerModifierTask::AppliesTo(const CBaseTower &, const CModifierStack &) const
{
    return true;
}

// The node and the existing flag are left unnamed because nothing here uses them: a new task and
// an existing one take the same path.
void CApplyTowerModifierTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                        WeaponTaskHierarchy::SNode *const, const bool,
                                        const std::uint32_t operation)
{
    // Binds the operation once, so every key below is read under the same one.
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Integer("NumPersists", m_numPersists);
    keys.Number("Range", m_range);
    keys.Bool("TargetIsWeaponTaskOrigin", m_targetIsWeaponTaskOrigin);
    // A pair fills both components of the vector from one key.
    keys.Pair("Area", m_area);
    keys.Integer("PriorityLevel", m_priorityLevel);
    keys.Bool("TerminateOnUserUpgrade", m_terminateOnUserUpgrade);
    keys.Bool("TerminateOnUserTargetChange", m_terminateOnUserTargetChange);
    keys.Integer("RoundDuration", m_roundDuration);
    keys.Bool("ApplyToUserTower", m_applyToUserTower);
    keys.Bool("ModifyNewlySpawnedTowers", m_modifyNewlySpawnedTowers);
    keys.Bool("ModifyMovingTowers", m_modifyMovingTowers);
    keys.Bool("CanApplyToUserTower", m_canApplyToUserTower);
    keys.Bool("ReplacesPriorityLevel", m_replacesPriorityLevel);
    keys.Bool("Stackable", m_stackable);
    keys.Bool("TaskPersistsWithDuration", m_taskPersistsWithDuration);
    keys.Number("Duration", m_duration);
}
