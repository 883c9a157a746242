/*
 * Flies its owner out to a Zorb and brings the Zorb back to where the owner started. Attach seizes
 * the Zorb and saves its captured flag and draw layer; Update homes in until StartReturning
 * switches to the way back, where owner and Zorb move by the same step. Release puts the saved
 * values back when the target is lost or the owner terminates.
 */
#include "Game/Objects/Weapons/WeaponTasks/ReturnToSenderMovement.h"

#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Objects/Zorbs/Zorb.h"

CReturnToSenderMovement::~CReturnToSenderMovement() = default;

CWeaponTaskMovement *CReturnToSenderMovement::Clone() const
{
    auto *clone = new CReturnToSenderMovement(*this);
    // Only the movement that seized a Zorb gives it back.
    clone->m_holding = false;
    return clone;
}

void CReturnToSenderMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position,
                                     const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    SubscribeToSide();
    m_target = target;
    m_direction = NormalisedOrZero(direction);
    if (owner == nullptr)
        return;
    // Read before m_startOnTarget can move the owner onto the Zorb, or home would be the Zorb's
    // place.
    m_home = owner->GetPosition();
    owner->SetDirection(m_direction.x, m_direction.y);
    if (target == nullptr)
        return;
    // Saved before both are overwritten; Release needs the old values.
    m_wasCaptured = target->m_captured;
    m_previousLayer = target->m_drawLayer;
    m_holding = true;
    target->m_captured = true;
    if (m_startOnTarget)
    {
        owner->SetPosition(target->GetPosition());
        if (auto *projectile = dynamic_cast<CProjectile *>(owner))
            projectile->OnCollision(target);
        StartReturning();
    }
}

void CReturnToSenderMovement::StartReturning()
{
    if (m_pOwner == nullptr || m_target == nullptr)
        return;
    // The way back is aimed once, here; Update re-aims only on the way out.
    m_direction = NormalisedOrZero(m_home - m_pOwner->GetPosition());
    m_returning = true;
    m_target->m_drawLayer = kAirLayer;
    if (m_targetShouldFaceWeapon && m_target->IsVAROClass())
    {
        m_target->SetAngle(DirectionDegrees(m_direction) + 90.0f);
    }
}

void CReturnToSenderMovement::Update(const float &dt)
{
    if (!OwnerRuns())
        return;
    if (m_target == nullptr)
    {
        m_pOwner->Terminate();
        return;
    }
    if (!m_returning)
        m_direction = NormalisedOrZero(m_target->GetPosition() - m_pOwner->GetPosition());
    const CVec2 step = m_direction * ((m_returning ? m_returnSpeed : m_speed) * dt);
    m_pOwner->SetPosition(m_pOwner->GetPosition() + step);
    const CVec2 position = m_pOwner->GetPosition();

    if (m_returning)
    {
        const CVec2 zorbAt = m_target->GetPosition() + step;
        // A step that reaches or passes home puts the Zorb exactly on it. With home at x 0, a step
        // of -10 from 4 lands the owner on -6; 6 * -10 is negative, so the Zorb goes to 0.
        m_target->SetPosition((m_home - position).Dot(step) <= 0.0f ? m_home : zorbAt);
        // Without a target size, arrival means reaching or passing home along the flight
        // direction; a zero direction counts as arrived.
        const bool arrived = m_hasTargetSize ? (position - m_home).LengthSquared() <= m_targetSize * m_targetSize
                                             : m_direction.Dot(m_home - position) <= 0.0f;
        if (arrived)
        {
            if (!m_startOnTarget)
                m_pOwner->OnMovementFinished();
            m_pOwner->Terminate();
        }
        return;
    }
    const CVec2 toZorb = m_target->GetPosition() - position;
    // The dot product catches a step that overshoots the Zorb and lands beyond the size factor.
    if (toZorb.LengthSquared() <= m_targetSizeFactor * m_targetSizeFactor || m_direction.Dot(toZorb) <= 0.0f)
        StartReturning();
}

void CReturnToSenderMovement::Release()
{
    if (!m_holding)
        return;
    // Cleared first, so a second call cannot overwrite flags that were set after the first.
    m_holding = false;
    if (m_target == nullptr)
        return;
    m_target->m_captured = m_wasCaptured;
    m_target->m_drawLayer = m_previousLayer;
}

void CReturnToSenderMovement::OnTargetLost()
{
    // Still alive while the side is told of it: it gets its flags back before it is let go.
    Release();
    m_target = nullptr;
    if (m_pOwner != nullptr)
        m_pOwner->Terminate();
}

void CReturnToSenderMovement::OnOwnerTerminated()
{
    Release();
}
