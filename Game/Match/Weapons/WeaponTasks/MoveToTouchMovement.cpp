/*
 * Steers the owning task toward a stored touch point. ApplyTouch passes a new point to the
 * matching movements of a task list through SetTouchTarget, and Update moves the owner toward the
 * latest one for as long as the owner runs.
 */
#include "Game/Match/Weapons/WeaponTasks/MoveToTouchMovement.h"

#include "Game/Match/Maps/SimulationMetrics.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <algorithm>

CMoveToTouchMovement::CMoveToTouchMovement()
      : CWeaponTaskMovement(kKind), m_touchTarget(static_cast<float>(SimulationMetrics::kLogicalWidth / 2),
                                                  static_cast<float>(SimulationMetrics::kLogicalHeight / 2))
{
}

CWeaponTaskMovement *CMoveToTouchMovement::Clone() const
{
    return new CMoveToTouchMovement(*this);
}

void CMoveToTouchMovement::SetTouchTarget(const CVec2 &point)
{
    // Only x is limited, and only from above: (600, 100) becomes (480, 100).
    m_touchTarget = CVec2(std::min(point.x, kMaxTouchX), point.y);
}

void CMoveToTouchMovement::ApplyTouch(const std::vector<CWeaponTask *> &tasks, const CVec2 &point)
{
    for (CWeaponTask *task : tasks)
    {
        CWeaponTaskMovement *movement = task != nullptr && !task->IsTerminated() ? task->GetMovement() : nullptr;
        // The kind test is what makes the static_cast valid, so no other movement class may use
        // the same kKind.
        if (movement != nullptr && movement->GetKind() == kKind)
            static_cast<CMoveToTouchMovement *>(movement)->SetTouchTarget(point);
    }
}

void CMoveToTouchMovement::Update(const float &dt)
{
    if (OwnerRuns())
        MoveOwnerToward(m_touchTarget, m_speed, dt);
}
