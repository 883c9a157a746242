/*
 * Brackets a stretch of play with two events: firing sends the add with the multiplier, and
 * termination sends the remove with the same number. The event manager stored at firing links the
 * two.
 */
#include "Game/Match/Weapons/WeaponTasks/UITowerCostMultTask.h"

#include "Events/EventManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

CWeaponTask *CUITowerCostMultTask::Clone() const
{
    return new CUITowerCostMultTask(*this);
}

void CUITowerCostMultTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                    WeaponTaskHierarchy::SNode *const, const bool existing,
                                    const std::uint32_t operation)
{
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Duration(m_durationRound, m_durationTime, existing);
    keys.Number("Multiplier", m_multiplier);
}

void CUITowerCostMultTask::OnFired(const SWeaponTaskSide &side)
{
    // Stored even when null; then neither event goes out.
    m_pEventManager = side.eventManager;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CAddUITowerMultEvent(m_multiplier));
}

void CUITowerCostMultTask::OnTerminate()
{
    // m_multiplier must stay unchanged between the two events, or the removal would carry another
    // number than the add.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CRemoveUITowerMultEvent(m_multiplier));
    m_pEventManager = nullptr;
}
