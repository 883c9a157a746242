/*
 * Brackets a timed period with a disable event at its start and a matching enable event at its
 * end. The timing lies in the base class, which calls OnFired and OnTerminate; the stored event
 * manager links the two.
 */
#include "Game/Match/Weapons/WeaponTasks/DisableUIFeatureTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/Assert.h"

CWeaponTask *CDisableUIFeatureTask::Clone() const
{
    return new CDisableUIFeatureTask(*this);
}

void CDisableUIFeatureTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                     WeaponTaskHierarchy::SNode *const, const bool existing,
                                     const std::uint32_t operation)
{
    // A named object, so it lasts until the function returns and covers the reads below.
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Bool("DisableAbilities", m_disableAbilities);
    keys.Bool("DisablePowers", m_disablePowers);
    keys.Bool("DisableSellingTowers", m_disableSellingTowers);
    // Checked only on a first read; a later read over existing values may leave the flags alone.
    if (!existing && !m_disableAbilities && !m_disablePowers && !m_disableSellingTowers)
        QXAssert(false, "It's required to set what you want to be disabled.");
}

void CDisableUIFeatureTask::OnFired(const SWeaponTaskSide &side)
{
    // Kept so that OnTerminate, which is not given the side, can reach the same manager.
    m_pEventManager = side.eventManager;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CDisableUIFeatureEvent(m_disableAbilities, m_disablePowers, m_disableSellingTowers));
}

void CDisableUIFeatureTask::OnTerminate()
{
    // Sends the same three flags as the disable event. They must not change in between, or the
    // side's counts would no longer balance.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CEnableUIFeatureEvent(m_disableAbilities, m_disablePowers, m_disableSellingTowers));
    // Clearing it makes a second call send nothing.
    m_pEventManager = nullptr;
}
