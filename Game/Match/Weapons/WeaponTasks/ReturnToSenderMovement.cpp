/*
 * Moves its owner in two phases, out to a Zorb and back home with it. Attach stores home and takes
 * the hold, Update steers until the Zorb is within reach, and StartReturning sets m_returning so
 * that later updates move owner and Zorb together. Release undoes the layer change and the hold,
 * and runs from OnOwnerTerminated and OnTargetLost.
 */
#include "Game/Match/Weapons/WeaponTasks/ReturnToSenderMovement.h"

#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Zorbs/Zorb.h"

CReturnToSenderMovement::~CReturnToSenderMovement() = default;

CWeaponTaskMovement *CReturnToSenderMovement::Clone() const
{
    // The copy keeps the Zorb but not the hold: only the movement that seized it gives it back.
    auto *clone = new CReturnToSenderMovement(*this);
    clone->m_layerSaved = false;
    return clone;
}

void CReturnToSenderMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position,
                                     const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    SubscribeToSide();
    m_target.Set(target);
    m_direction = NormalisedOrZero(direction);
    if (owner == nullptr)
        return;
    m_home = owner->GetPosition();
    owner->SetDirection(m_direction.x, m_direction.y);
    if (target == nullptr)
        return;
    // Saved before StartReturning overwrites the layer; m_layerSaved tells Release that there is a
    // value to put back.
    m_previousLayer = target->m_drawLayer;
    m_layerSaved = true;
    m_target.Hold(*target, EZorbHold::kCaptured);
    if (m_startOnTarget)
    {
        owner->SetPosition(target->GetPosition());
        if (auto *projectile = dynamic_cast<CProjectile *>(owner))
            projectile->OnCollision(target);
        StartReturning(*target);
    }
}

void CReturnToSenderMovement::StartReturning(CZorb &target)
{
    if (m_pOwner == nullptr)
        return;
    m_direction = NormalisedOrZero(m_home - m_pOwner->GetPosition());
    m_returning = true;
    target.m_drawLayer = kAirLayer;
    if (m_targetShouldFaceWeapon && target.IsVAROClass())
    {
        target.SetAngle(DirectionDegrees(m_direction) + 90.0f);
    }
}

void CReturnToSenderMovement::Update(const float &dt)
{
    if (!OwnerRuns())
        return;
    CZorb *target = GetTarget();
    if (target == nullptr)
    {
        // Popped, or carried to the other side: there is nothing left to drag.
        m_target.Set(nullptr);
        m_layerSaved = false;
        m_pOwner->Terminate();
        return;
    }
    // Outbound, the direction is taken anew each step to follow a moving Zorb; on the way back it
    // stays as StartReturning set it.
    if (!m_returning)
        m_direction = NormalisedOrZero(target->GetPosition() - m_pOwner->GetPosition());
    const CVec2 step = m_direction * ((m_returning ? m_returnSpeed : m_speed) * dt);
    m_pOwner->SetPosition(m_pOwner->GetPosition() + step);
    const CVec2 position = m_pOwner->GetPosition();

    if (m_returning)
    {
        // The Zorb makes the same step as the owner, keeping its offset, until that step reaches
        // or passes home. With home at x 0 and a step of -5 from 3 to -2, the dot product is 2 *
        // -5 = -10, so the Zorb is put exactly at home.
        const CVec2 zorbAt = target->GetPosition() + step;
        target->SetPosition((m_home - position).Dot(step) <= 0.0f ? m_home : zorbAt);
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
    // A Zorb 8 away is captured by a radius of 10, as 64 <= 100. The dot product catches a step
    // that jumped past the Zorb, which then lies behind the owner.
    const CVec2 toZorb = target->GetPosition() - position;
    if (toZorb.LengthSquared() <= m_targetSizeFactor * m_targetSizeFactor || m_direction.Dot(toZorb) <= 0.0f)
        StartReturning(*target);
}

void CReturnToSenderMovement::Release()
{
    if (CZorb *target = GetTarget())
    {
        if (m_layerSaved)
            target->m_drawLayer = m_previousLayer;
        m_target.Release(*target);
    }
    // A Zorb the side no longer has keeps nothing of this movement.
    m_target.Release(OwnerSide());
    // A second call, as when the owner's end follows OnTargetLost, then leaves the layer alone.
    m_layerSaved = false;
}

void CReturnToSenderMovement::OnTargetLost()
{
    // Still alive while the side is told of it: it gets its hold back before it is let go.
    Release();
    m_target.Set(nullptr);
    if (m_pOwner != nullptr)
        m_pOwner->Terminate();
}

void CReturnToSenderMovement::OnOwnerTerminated()
{
    Release();
}
