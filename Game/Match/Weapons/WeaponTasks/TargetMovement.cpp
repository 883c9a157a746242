/*
 * Steers a weapon task toward a Zorb, turning by a limited angle per step and moving along its
 * current direction. Attach may fix a target, and the pop and upgrade events pass that target on
 * to its successor. Update uses the fixed target while it remains usable and otherwise asks
 * ChooseTarget, whose answer is not stored, so the choice is made afresh each step. The distance
 * travelled decides when the movement ends.
 */
#include "Game/Match/Weapons/WeaponTasks/TargetMovement.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/HomingChoice.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"


namespace
{
constexpr std::uint64_t kCamoStatus = 2048;
constexpr float kFar = 1e37f;
constexpr float kTwoPi = 2.0f * MathHelper::kPi;

// Brings an angle in radians into [-pi, pi].
float Wrapped(float radians)
{
    if (radians > MathHelper::kPi)
        radians -= kTwoPi;
    else if (radians < -MathHelper::kPi)
        radians += kTwoPi;
    return radians;
}
} // namespace

CWeaponTaskMovement *CTargetMovement::Clone() const
{
    return new CTargetMovement(*this);
}

bool CTargetMovement::WithinSeekAngle(const CVec2 &point) const
{
    // The angle between the two is at most the seek angle: compared through its cosine.
    const CVec2 to = point - m_pOwner->GetPosition();
    // Multiplying by the lengths avoids a division by zero: with no direction, or a point at the
    // owner's own position, both sides are 0 and the test passes. With 60 degrees, direction (1,
    // 0) and offset (1, 1), 1 >= 0.5 * 1.41 holds.
    const float lengths = MathHelper::Sqrt(to.LengthSquared() * m_direction.LengthSquared());
    return to.Dot(m_direction) >= MathHelper::Cos(MathHelper::DegreesToRadians(m_seekAngle)) * lengths;
}

void CTargetMovement::Attach(CWeaponTask *owner, CZorb *target, const CVec2 &position, const CVec2 &direction)
{
    CWeaponTaskMovement::Attach(owner, target, position, direction);
    m_direction = NormalisedOrZero(direction);
    if (owner == nullptr)
        return;
    CBaseTower *tower = owner->GetTower();
    if (m_activateCutOffFromSpotter && tower != nullptr && tower->GetSpotter() != nullptr)
    {
        CBaseTower *spotter = tower->GetSpotter();
        // A negative value means the distance is not being counted yet; Update sets it to 0 inside
        // the spotter's range.
        m_travelled = -1.0f;
        m_spotterPosition = spotter->GetPosition();
        const float range = spotter->GetSpottingRange();
        m_spotterRangeSquared = range * range;
    }
    SubscribeToSide();
    if (target != nullptr && !m_seekNewTarget && WithinSeekAngle(target->GetPosition()))
        m_target.Set(target);
}

CZorb *CTargetMovement::ChooseTarget() const
{
    CZorbManager *zorbs = m_pOwner->m_pSide != nullptr ? m_pOwner->m_pSide->zorbManager : nullptr;
    if (zorbs == nullptr)
        return nullptr;
    CZorbTargetingFilter filter;
    // The filter is copied, so the camo entry added below does not end up in the weapon's own
    // filter.
    if (m_pOwner->m_pWeapon != nullptr && m_pOwner->m_pWeapon->m_pTargetingFilter != nullptr)
        filter = *m_pOwner->m_pWeapon->m_pTargetingFilter;
    if (!m_pOwner->m_canSeeCamo)
        filter.AddEntry({CZorbTargetingFilter::kKindStatusEffects, kCamoStatus, STargetingFilterEntry::kExclude});
    const CVec2 position = m_pOwner->GetPosition();

    CZorb *best = nullptr;
    float bestValue = 0.0f;
    // The first candidate is compared with a starting limit, later ones with the best so far.
    // Equal values replace the best, so of distances 100, 250 and 250 kFirst takes the last one
    // scanned.
    const auto better = [&](float value) {
        switch (m_targetMode)
        {
        case kFirst:
            return value >= (best == nullptr ? -1.0f : bestValue);
        case kLast:
        case kClose:
            return value <= (best == nullptr ? kFar : bestValue);
        case kStrong:
            return value >= (best == nullptr ? 0.0f : bestValue);
        // The mode must be exactly one of the four flags; a combination such as kFirst with kClose
        // (5) matches no case and yields no target.
        default:
            return false;
        }
    };
    for (CZorb *zorb : HomingChoice::ZorbsAround(*zorbs, filter, position, m_targetRange))
    {
        if (!HomingChoice::IsValid(*zorb, *m_pOwner) || !WithinSeekAngle(zorb->GetPosition()))
            continue;
        float value = 0.0f;
        if (m_targetMode == kFirst || m_targetMode == kLast)
            value = zorb->GetDistance();
        else if (m_targetMode == kClose)
            value = (zorb->GetPosition() - position).LengthSquared();
        else
            value = static_cast<float>(zorb->GetLeakDamage());
        if (better(value))
        {
            best = zorb;
            bestValue = value;
        }
    }
    return best;
}

void CTargetMovement::TurnToward(const CVec2 &point, float dt)
{
    const float most = MathHelper::DegreesToRadians(m_turnSpeed * dt);
    const CVec2 to = point - m_pOwner->GetPosition();
    const auto wanted = static_cast<float>(MathHelper::Atan2(to.y, to.x));
    float current = static_cast<float>(MathHelper::Atan2(m_direction.y, m_direction.x));
    // With current in [0, 2 pi) and wanted in [-pi, pi], a single wrap is enough to get the
    // shorter way round. From 350 to 10 degrees the difference is -340, wrapped to 20; if 9 are
    // allowed, the result is 359, stored as -1.
    if (current < 0.0f)
        current += kTwoPi;
    const float turn = MathHelper::Clamp(Wrapped(wanted - current), -most, most);
    const float angle = Wrapped(current + turn);
    // The length is carried over, so a zero direction stays zero and the owner does not move.
    m_direction = CVec2(MathHelper::Cos(angle), MathHelper::Sin(angle)) * m_direction.Length();
}

void CTargetMovement::Update(const float &dt)
{
    if (!OwnerRuns())
        return;
    CZorb *kept = GetTarget();
    // The call may null kept, which is why it is tested again afterwards.
    CZorbManager::ClearIfLeaving(kept);
    if (kept != nullptr && HomingChoice::WasHitBy(*kept, *m_pOwner))
        kept = nullptr;
    if (kept == nullptr)
        m_target.Set(nullptr);
    CZorb *aim = kept != nullptr ? kept : ChooseTarget();
    if (aim != nullptr)
        TurnToward(aim->GetPosition(), dt);
    else if (m_terminateOnNoTarget)
    {
        m_pOwner->Terminate();
        return;
    }

    const CModifierStack *modifiers = Modifiers();
    const float step = (modifiers != nullptr ? modifiers->ModifyProjectileSpeed(m_speed) : m_speed) * dt;
    // The step that first finds the owner inside the range only resets the count, so counting
    // begins with the following step.
    if (m_travelled >= 0.0f)
        m_travelled += step;
    else if (m_activateCutOffFromSpotter &&
             (m_pOwner->GetPosition() - m_spotterPosition).LengthSquared() <= m_spotterRangeSquared)
        m_travelled = 0.0f;
    m_pOwner->SetPosition(m_pOwner->GetPosition() + m_direction * step);
    m_pOwner->SetDirection(m_direction.x, m_direction.y);
    // Tested after the move, so the owner can overshoot: with a cut-off of 100 and steps of 40 it
    // ends at 120. While waiting at -1 it cannot finish this way.
    if (m_cutOffDistance > 0.0f && m_travelled >= m_cutOffDistance)
    {
        m_pOwner->OnMovementFinished();
        m_pOwner->Terminate();
    }
}

void CTargetMovement::OnCollision(CZorb *)
{
    m_target.Set(nullptr);
    // Starts the count anew, and also ends the wait for the spotter's range if it was still going
    // on.
    if (m_activateCutOffFromSpotter)
        m_travelled = 0.0f;
}

void CTargetMovement::OnTargetLost()
{
    m_target.Set(nullptr);
    if (m_activateCutOffFromSpotter)
        m_travelled = 0.0f;
    // The owner is checked because Attach accepts a null one.
    if (m_terminateOnNoTarget && m_pOwner != nullptr)
        m_pOwner->Terminate();
}

void CTargetMovement::HandleZorbPopped(const CZorbPoppedEvent &event)
{
    // Only the fixed target is followed. If the pop left no first child, the target becomes null
    // and the next Update chooses again.
    if (m_target.Is(event.m_zorb))
        m_target.Set(event.m_firstChild);
}

void CTargetMovement::HandleZorbUpgraded(const CZorbUpgradedEvent &event)
{
    if (m_target.Is(event.m_zorb))
        m_target.Set(event.m_newZorb);
}
