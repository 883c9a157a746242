/*
 * Moves a weapon task along a circle centred on its tower. Attach sets the start angle and places
 * the owner once; each later Update advances the angle and recomputes the position from the
 * tower's current position, so the orbit follows the tower instead of accumulating offsets.
 */
#include "Game/Match/Weapons/WeaponTasks/RotateAroundTowerMovement.h"

#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Platform/Shared/MathHelper.h"

bool IsHandSwitched(const CBaseTower &tower)
{
    return tower.m_properties.canSwitchHand && tower.m_mirrored;
}

CWeaponTaskMovement *CRotateAroundTowerMovement::Clone() const
{
    return new CRotateAroundTowerMovement(*this);
}

void CRotateAroundTowerMovement::PlaceOwner(const CBaseTower &tower)
{
    const float radians = MathHelper::DegreesToRadians(m_angle);
    m_pOwner->SetPosition(tower.GetPosition() + CVec2(MathHelper::Cos(radians), MathHelper::Sin(radians)) * m_offset);
}

void CRotateAroundTowerMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position,
                                        const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    m_angle = m_initialAngle;
    const CBaseTower *tower = owner != nullptr ? owner->GetTower() : nullptr;
    // A switched tower counts its angle down, so it starts a full turn higher: from 90 it begins
    // at 450, the same point on the circle, and has 360 degrees to go before falling below 90.
    if (tower != nullptr && IsHandSwitched(*tower))
        m_angle += 360.0f;
    // Without a weapon (or its tower) the first update ends the owner.
    if (tower != nullptr && owner->m_pWeapon != nullptr)
        PlaceOwner(*tower);
}

void CRotateAroundTowerMovement::Update(const float &dt)
{
    if (!KeepRunningOwner())
        return;
    const CBaseTower *tower = m_pOwner->GetTower();
    if (m_pOwner->m_pWeapon == nullptr || tower == nullptr)
    {
        m_pOwner->OnMovementFinished();
        m_pOwner->Terminate();
        return;
    }
    const float turn = m_speed * dt;
    m_angle += IsHandSwitched(*tower) ? -turn : turn;
    PlaceOwner(*tower);
    // This works because m_angle is never wrapped into a single turn.
    if (m_terminateOnCompletedRevolution && (m_angle < m_initialAngle || m_angle >= m_initialAngle + 360.0f))
        m_pOwner->Terminate();
}
