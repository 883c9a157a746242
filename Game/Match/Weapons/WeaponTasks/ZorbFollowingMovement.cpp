/*
 * Tells a movement when the Zorb it follows is gone. GetTarget looks the target up through the
 * owner's side on each call, while the side's popped, escaped and upgraded events lead to
 * OnTargetLost when they name that Zorb. The owner must be set before SubscribeToSide, because the
 * side is reached through it.
 */
#include "Game/Match/Weapons/WeaponTasks/ZorbFollowingMovement.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

// The observer bases start fresh, so a copy keeps the target but needs its own SubscribeToSide
// call to hear events.
CZorbFollowingMovement::CZorbFollowingMovement(const CZorbFollowingMovement &other)
      : CWeaponTaskMovement(other), CObserver<CZorbPoppedEvent>(), CObserver<CZorbEscapedEvent>(),
        CObserver<CZorbUpgradedEvent>(), m_target(other.m_target)
{
}

const SWeaponTaskSide *CZorbFollowingMovement::OwnerSide() const
{
    return m_pOwner != nullptr ? m_pOwner->m_pSide : nullptr;
}

CZorb *CZorbFollowingMovement::GetTarget() const
{
    return m_target.Find(OwnerSide());
}

void CZorbFollowingMovement::SubscribeToSide()
{
    const SWeaponTaskSide *side = OwnerSide();
    CEventManager *events = side != nullptr ? side->eventManager : nullptr;
    if (events == nullptr)
        return;
    // The base is named in each call because Subscribe exists in all three and would otherwise be
    // ambiguous.
    CObserver<CZorbPoppedEvent>::Subscribe(events);
    CObserver<CZorbEscapedEvent>::Subscribe(events);
    CObserver<CZorbUpgradedEvent>::Subscribe(events);
}

void CZorbFollowingMovement::HandleEvent(CZorbPoppedEvent *event, bool &)
{
    if (event != nullptr)
        HandleZorbPopped(*event);
}

void CZorbFollowingMovement::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    if (event != nullptr)
        HandleZorbEscaped(*event);
}

void CZorbFollowingMovement::HandleEvent(CZorbUpgradedEvent *event, bool &)
{
    if (event != nullptr)
        HandleZorbUpgraded(*event);
}

void CZorbFollowingMovement::HandleZorbPopped(const CZorbPoppedEvent &event)
{
    if (m_target.Is(event.m_zorb))
        OnTargetLost();
}

void CZorbFollowingMovement::HandleZorbEscaped(const CZorbEscapedEvent &event)
{
    if (m_target.Is(event.m_zorb))
        OnTargetLost();
}

void CZorbFollowingMovement::HandleZorbUpgraded(const CZorbUpgradedEvent &event)
{
    // An upgraded Zorb counts as lost, just like a popped one.
    if (m_target.Is(event.m_zorb))
        OnTargetLost();
}
