/*
 * Gives the movement kinds their shared base: a bare owner pointer, checks on it, a clamped step
 * and two vector helpers. MoveOwnerToward uses the owner unchecked, so a kind must test it first.
 */
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Platform/Shared/MathHelper.h"

CWeaponTaskMovement::~CWeaponTaskMovement() = default;

void CWeaponTaskMovement::Attach(CWeaponTask *owner, CZorb *, const CVec2 &, const CVec2 &)
{
    m_pOwner = owner;
}

void CWeaponTaskMovement::Update(const float &)
{
}

bool CWeaponTaskMovement::OwnerRuns() const
{
    return m_pOwner != nullptr && !m_pOwner->IsTerminated();
}

bool CWeaponTaskMovement::KeepRunningOwner()
{
    // Unlike OwnerRuns, this drops the pointer for good, so Modifiers then gives null too.
    if (m_pOwner != nullptr && m_pOwner->IsTerminated())
        m_pOwner = nullptr;
    return m_pOwner != nullptr;
}

const CModifierStack *CWeaponTaskMovement::Modifiers() const
{
    return m_pOwner != nullptr ? &m_pOwner->m_modifiers : nullptr;
}

void CWeaponTaskMovement::MoveOwnerToward(const CVec2 &point, float speed, float dt)
{
    const CVec2 position = m_pOwner->GetPosition();
    const CVec2 unit = NormalisedOrZero(point - position);
    const CVec2 next = position + unit * (speed * dt);
    const CVec2 left = point - next;
    // A negative dot product means the point was passed: from (0, 0) to (3, 0) with a step of 5,
    // left is (-2, 0), so the owner lands on (3, 0).
    m_pOwner->SetPosition(left.x * unit.x + left.y * unit.y < 0.0f ? point : next);
}

float DirectionDegrees(const CVec2 &v)
{
    float degrees = MathHelper::RadiansToDegrees(static_cast<float>(MathHelper::Atan2(v.y, v.x)));
    if (degrees < 0.0f)
        degrees += 360.0f;
    return degrees;
}

CVec2 NormalisedOrZero(const CVec2 &v)
{
    const float length = MathHelper::Sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? CVec2(v.x / length, v.y / length) : v;
}
