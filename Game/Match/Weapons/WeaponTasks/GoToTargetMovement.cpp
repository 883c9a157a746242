/*
 * Steers its owner to a fixed point and does not track a moving Zorb. Attach records where the
 * target stood, Update flies there and ends the owner on arrival, and OnCollision may replace the
 * point. Only positions are kept, so a target that vanishes in flight leaves no pointer behind.
 */
#include "Game/Match/Weapons/WeaponTasks/GoToTargetMovement.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Weapons/WeaponTasks/HomingChoice.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"


CWeaponTaskMovement *CGoToTargetMovement::Clone() const
{
    return new CGoToTargetMovement(*this);
}

void CGoToTargetMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    if (owner == nullptr || target == nullptr)
        return;
    m_pZorbManager = owner->m_pSide != nullptr ? owner->m_pSide->zorbManager : nullptr;
    m_destination = target->GetPosition();
}

void CGoToTargetMovement::Update(const float &dt)
{
    if (!KeepRunningOwner())
        return;
    // Tested before moving, so arrival is noticed on the update after the one that got there. The
    // squared limit of 0.001 is a distance of about 0.03.
    if ((m_destination - m_pOwner->GetPosition()).LengthSquared() <= kArrivedSquared)
    {
        m_pOwner->OnMovementFinished();
        m_pOwner->Terminate();
        return;
    }
    MoveOwnerToward(m_destination, m_speed, dt);
}

void CGoToTargetMovement::OnCollision(CZorb *)
{
    if (!OwnerRuns() || m_pZorbManager == nullptr)
        return;
    const CVec2 position = m_pOwner->GetPosition();
    CZorb *nearest = nullptr;
    float best = 0.0f;
    for (CZorb *zorb : HomingChoice::ZorbsAround(*m_pZorbManager, m_zorbFilter, position, m_nextTargetRange))
    {
        if (!HomingChoice::IsValid(*zorb, *m_pOwner))
            continue;
        const float squared = (zorb->GetPosition() - position).LengthSquared();
        // The null test lets the first candidate in whatever best holds; on equal distances the
        // earlier Zorb stays.
        if (nearest == nullptr || squared < best)
        {
            nearest = zorb;
            best = squared;
        }
    }
    // With no candidate and m_destroyWhenNoTarget off, the flight carries on to its old point.
    if (nearest != nullptr)
        m_destination = nearest->GetPosition();
    else if (m_destroyWhenNoTarget)
        m_pOwner->Terminate();
}
