/*
 * Copies tasks that disable controls and reads their settings from JSON. The duration goes into
 * fields inherited from the timed base, and the three switches go into this class.
 */
#include "Game/Objects/Weapons/WeaponTasks/DisableUIFeatureTask.h"

#include "Game/Objects/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Platform/Shared/Assert.h"

CWeaponTask *CDisableUIFeatureTask::Clone() const
{
    return new CDisableUIFeatureTask(*this);
}

void CDisableUIFeatureTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                      WeaponTaskHierarchy::SNode *const, const bool existing,
                                      const std::uint32_t operation)
{
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Bool("DisablePowers", m_disablePowers);
    keys.Bool("DisableAbilities", m_disableAbilities);
    keys.Bool("DisableSellingTowers", m_disableSellingTowers);
    // Runs after the reads because it judges their result. A new task with all three switches
    // false asserts; one true switch is enough to pass. An existing task is exempt, so an update
    // may leave them all false.
    if (!existing && !m_disablePowers && !m_disableAbilities && !m_disableSellingTowers)
        QXAssert(false, "It's required to set what you want to be disabled.");
}
