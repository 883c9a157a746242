/*
 * Keeps a tower registered as a boost reducer in its side's profile from the first successful
 * FireAt until the task ends. m_pRegistered records both that a registration exists and which
 * profile holds it, so FireAt does not register twice and OnTerminate undoes just what was done.
 * The tower's removal event leads to the same clean-up by ending the task.
 */
#include "Game/Match/Weapons/WeaponTasks/BoostReducerTask.h"

#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
// The tracker a kind reduces; null for the round boost and for kinds without one.
SPowerTracker *TrackerOf(CGameProfile &profile, std::uint64_t boost)
{
    if (boost == CBoostReducerTask::kTowerBoost)
        return profile.FindPowerRecord(CBoostReducerTask::kTowerBoostTracker);
    if (boost == CBoostReducerTask::kZorbBoost)
        return profile.FindPowerRecord(CBoostReducerTask::kZorbBoostTracker);
    return nullptr;
}
} // namespace

// The observer base starts fresh and m_pRegistered stays null, so a copy has to register for
// itself and does not undo the original's registration.
CBoostReducerTask::CBoostReducerTask(const CBoostReducerTask &other)
      : CWeaponTask(other), CObserver<CTowerRemovedEvent>(), m_boost(other.m_boost), m_amount(other.m_amount)
{
}

CWeaponTask *CBoostReducerTask::Clone() const
{
    return new CBoostReducerTask(*this);
}

void CBoostReducerTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated() || m_pRegistered != nullptr)
        return;
    if (m_pSide == nullptr || m_pSide->profile == nullptr || GetTower() == nullptr)
    {
        QX_PRINT("BoostReducer: no side or tower to register");
        return;
    }
    CObserver<CTowerRemovedEvent>::Subscribe(m_pSide->eventManager);
    CGameProfile &profile = *m_pSide->profile;
    // The round boost is kept in the profile itself, the other two kinds in a power tracker. A
    // kind without a tracker returns before m_pRegistered is set, which leaves OnTerminate nothing
    // to undo.
    if (m_boost == kZorbRoundBoost)
        profile.AddBoostReducer(GetTower());
    else if (SPowerTracker *tracker = TrackerOf(profile, m_boost))
        tracker->SetCooldownReduction(GetTower(), m_amount);
    else
        return;
    m_pRegistered = &profile;
}

void CBoostReducerTask::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event->m_tower != nullptr && event->m_tower == GetTower())
        Terminate();
}

void CBoostReducerTask::OnTerminate()
{
    if (m_pRegistered == nullptr)
        return;
    if (m_boost == kZorbRoundBoost)
        m_pRegistered->RemoveBoostReducer(GetTower());
    else if (SPowerTracker *tracker = TrackerOf(*m_pRegistered, m_boost))
        tracker->RemoveCooldownReduction(GetTower());
    m_pRegistered = nullptr;
}
