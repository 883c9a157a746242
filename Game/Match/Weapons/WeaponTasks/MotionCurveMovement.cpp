/*
 * Moves the owning task along a chain of Bezier curves laid out from its fire point. Attach
 * mirrors, turns and scales the curves in place and draws a start delay. Update waits out the
 * delay, then advances along the current curve by speed times dt. Once the chain is flown, EndPass
 * either reports the finish or rewinds for another pass.
 */
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"
#include "Platform/Shared/MathHelper.h"

CWeaponTaskMovement *CMotionCurveMovement::Clone() const
{
    return new CMotionCurveMovement(*this);
}

void CMotionCurveMovement::Mirror()
{
    for (CBezierCurve &curve : m_curves)
    {
        curve.MirrorY();
        // Building the curve anew from its four points keeps its derived length data in step with
        // the mirrored shape.
        curve = CBezierCurve(curve.GetStart(), curve.GetControl1(), curve.GetControl2(), curve.GetEnd());
    }
    m_angleOffset = -m_angleOffset;
}

void CMotionCurveMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    if (owner == nullptr)
        return;
    const CBaseTower *tower = owner->GetTower();
    // Mirroring has to come before the angle is worked out, because it also flips m_angleOffset.
    if (tower != nullptr && IsHandSwitched(*tower))
        Mirror();
    m_origin = position;
    owner->SetPosition(position);

    float angle = static_cast<float>(MathHelper::Atan2(direction.y, direction.x));
    // A direction of (0, -1) gives minus a quarter turn, which becomes three quarters of a turn.
    if (angle < 0.0f)
        angle += 2.0f * MathHelper::kPi;
    angle += m_angleOffset;
    // The scale is the length of the direction, so a vector of length 2 doubles the curves and
    // only a unit vector leaves their size alone.
    const float scale = direction.Length();
    for (CBezierCurve &curve : m_curves)
    {
        if (m_rotateCurves)
            curve.Rotate(angle);
        if (m_scaleCurvesByDirection)
            curve.Scale(scale);
        // A fresh table for the turned points.
        curve = CBezierCurve(curve.GetStart(), curve.GetControl1(), curve.GetControl2(), curve.GetEnd());
    }
    m_delay = m_randomDelay * owner->DrawRandom();
}

void CMotionCurveMovement::Update(const float &dt)
{
    if (!OwnerRuns())
        return;
    // A waiting step does not move the owner. With a delay of 0.1 and steps of 0.04, three steps
    // are waited and the fourth one moves.
    if (m_delay > m_waited)
    {
        m_waited += dt;
        return;
    }
    m_curveDistance += m_speed * dt;
    if (m_currentCurve < m_curves.size())
    {
        CBezierCurve &curve = m_curves[m_currentCurve];
        const float length = curve.GetLength();
        // A curve without length is done at once, as one that is flown to its end.
        if (!(length > 0.0f) || m_curveDistance / length >= 1.0f)
        {
            // Any distance beyond the curve's end is dropped, and the owner stays put for this
            // step; the next curve starts from 0 on the following update.
            m_curveDistance = 0.0f;
            ++m_currentCurve;
            return;
        }
        const CVec2 here = curve.GetPoint(m_curveDistance / length);
        // The heading is taken from the point one further step of the same dt along the curve.
        // Curve points are relative, so m_origin is added for the position only.
        const CVec2 ahead = curve.GetPoint((m_curveDistance + m_speed * dt) / length);
        m_pOwner->SetPosition(m_origin + here);
        const CVec2 heading = NormalisedOrZero(ahead - here);
        m_pOwner->SetDirection(heading.x, heading.y);
        return;
    }
    EndPass();
}

void CMotionCurveMovement::EndPass()
{
    ++m_passes;
    const CModifierStack *modifiers = Modifiers();
    const auto passes = static_cast<std::int32_t>(modifiers != nullptr ? modifiers->ModifyMotionCurveLoops(1.0f) : 1u);
    // The pass is counted before the comparison, so the chain is flown at least once even if the
    // stat gives 0. A stat of 3 rewinds twice and finishes after the third pass.
    if (m_passes >= passes)
    {
        m_pOwner->OnMovementFinished();
        if (m_terminateAtEndOfCurve)
            m_pOwner->Terminate();
        return;
    }
    // The exact type is compared first because dynamic_cast alone would also accept classes
    // derived from CProjectile.
    if (m_pOwner->m_typeIndex == CProjectile::kProjectileType)
    {
        if (auto *projectile = dynamic_cast<CProjectile *>(m_pOwner))
            projectile->m_projectileId = CProjectile::NextId(m_pOwner->m_pSide);
    }
    m_curveDistance = 0.0f;
    m_currentCurve = 0;
}
