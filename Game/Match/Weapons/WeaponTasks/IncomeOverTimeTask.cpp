/*
 * Holds a factor on a profile's income multiplier for as long as the task runs. OnFired stores the
 * profile, adds the factor and subscribes to the side's cash bonus events. HandleEvent counts
 * those events down and terminates the task at zero, and OnTerminate takes the same factor off
 * again.
 */
#include "Game/Match/Weapons/WeaponTasks/IncomeOverTimeTask.h"

#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/Assert.h"

// The observer base starts fresh and m_factorApplied keeps its default of false, so a clone
// neither listens yet nor removes a factor that its source put on.
CIncomeOverTimeTask::CIncomeOverTimeTask(const CIncomeOverTimeTask &other)
      : CTimedWeaponTask(other), CObserver<CCashBonusGiven>(), m_numPersists(other.m_numPersists),
        m_incomeMultiplier(other.m_incomeMultiplier), m_pProfile(other.m_pProfile)
{
}

CWeaponTask *CIncomeOverTimeTask::Clone() const
{
    return new CIncomeOverTimeTask(*this);
}

void CIncomeOverTimeTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                   WeaponTaskHierarchy::SNode *const, const bool existing,
                                   const std::uint32_t operation)
{
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Integer("NumPersists", m_numPersists);
    // NumPersists has to be read before this line, because the last argument depends on it.
    keys.Duration(m_durationRound, m_durationTime, existing, m_numPersists >= 1);
    // A factor of 0 or less could never be taken off again: the definition's factor is refused.
    float multiplier = m_incomeMultiplier;
    if (keys.Number("IncomeMultiplier", multiplier) &&
        QXAssert(multiplier > 0.0f, "The income multiplier must be greater than zero."))
        m_incomeMultiplier = multiplier;
}

void CIncomeOverTimeTask::OnFired(const SWeaponTaskSide &side)
{
    m_pProfile = side.profile;
    if (m_pProfile != nullptr)
        m_factorApplied = m_pProfile->AddIncomeFactor(m_incomeMultiplier);
    CObserver<CCashBonusGiven>::Subscribe(side.eventManager);
}

void CIncomeOverTimeTask::HandleEvent(CCashBonusGiven *, bool &)
{
    // A count below 1 returns before the decrement, so an unlimited task never ends here. With a
    // count of 2, the first payment leaves 1 and the second terminates.
    if (IsTerminated() || m_numPersists < 1)
        return;
    if (--m_numPersists == 0)
        Terminate();
}

void CIncomeOverTimeTask::OnTerminate()
{
    if (m_factorApplied && m_pProfile != nullptr)
        m_pProfile->RemoveIncomeFactor(m_incomeMultiplier);
    // Clearing the flag keeps a repeated call from taking the factor off twice.
    m_factorApplied = false;
}
