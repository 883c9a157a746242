/*
 * Fires its child tasks repeatedly, as one burst or spread over time. FireAt settles the number of
 * volleys, builds the child templates and fires either all volleys or, with a shot delay, the
 * first one; Process fires the rest. FireVolleys clones each template for each volley and keeps a
 * running angle in degrees, which offsets or newly acquired targets can replace. m_fireCount holds
 * the volleys left, and reaching 0 is what lets Process end the task.
 */
#include "Game/Match/Weapons/WeaponTasks/MultiFireTask.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

namespace
{
constexpr float kTwoPi = 2.0f * MathHelper::kPi;

// Degrees of the angle from one point to another, in [0, 360); 0 for the same point.
float DegreesFromTo(const CVec2 &from, const CVec2 &to)
{
    // Equal points have no direction, so they are caught before Atan2 and yield 0.
    const CVec2 unit = NormalisedOrZero(to - from);
    if (unit.x == 0.0f && unit.y == 0.0f)
        return 0.0f;
    float radians = static_cast<float>(MathHelper::Atan2(unit.y, unit.x));
    if (radians < 0.0f)
        radians += kTwoPi;
    return MathHelper::RadiansToDegrees(radians);
}
} // namespace

// m_childTasks is left out on purpose: the destructor deletes its entries, so two tasks sharing
// the pointers would free them twice.
CMultiFireTask::CMultiFireTask(const CMultiFireTask &other)
      : CWeaponTask(other), m_angleIncrement(other.m_angleIncrement), m_initialOffset(other.m_initialOffset),
        m_fireCount(other.m_fireCount), m_shotDelay(other.m_shotDelay), m_acquireTarget(other.m_acquireTarget),
        m_aimAtTarget(other.m_aimAtTarget), m_markIDForProjectiles(other.m_markIDForProjectiles),
        m_aimOffsetsAtTarget(other.m_aimOffsetsAtTarget), m_offsets(other.m_offsets),
        m_offsetAngles(other.m_offsetAngles), m_angle(other.m_angle), m_markId(other.m_markId),
        m_shotTimer(other.m_shotTimer), m_target(other.m_target), m_direction(other.m_direction),
        m_acquiredTargets(other.m_acquiredTargets)
{
    // The templates belong to the shot that made them; prototypes have none.
}

CMultiFireTask::~CMultiFireTask()
{
    for (CWeaponTask *child : m_childTasks)
        delete child;
}

CWeaponTask *CMultiFireTask::Clone() const
{
    return new CMultiFireTask(*this);
}

void CMultiFireTask::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    SetPosition(position);
    m_target = target;
    m_direction = direction;
    // The fan keeps its width: an increment spread over the old count is spread over the new one.
    m_angle = m_initialOffset;
    const auto count = static_cast<std::uint32_t>(m_fireCount < 0 ? 0 : m_fireCount);
    const std::uint32_t modified = m_modifiers.ModifyExtraCount(count);
    if (modified != count)
    {
        // An increment of 30 over 3 volleys becomes 30 * 3 / 4 = 22.5 when the count rises to 5. A
        // modified count below 2 keeps the old increment, which also avoids dividing by 0.
        if (modified >= 2)
            m_angleIncrement = m_angleIncrement * static_cast<float>(count) / static_cast<float>(modified - 1);
        m_fireCount = static_cast<std::int32_t>(modified);
    }
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Attach(this, target, position, direction);
    // Templates from an earlier firing are freed before new ones are made, since this task owns
    // them.
    for (CWeaponTask *child : m_childTasks)
        delete child;
    m_childTasks.clear();
    CreateChildTasks(m_childTasks);
    if (m_markIDForProjectiles)
    {
        // One id serves every plain projectile of this firing. It goes on the target's hit list
        // now, unless the target is of the VARO class; for those, FireVolleys records the target's
        // id in each projectile instead.
        m_markId = CProjectile::NextId(m_pSide);
        if (target != nullptr && !target->IsVAROClass())
            target->m_hitList.Add(m_markId);
    }
    CZorbManager::ClearIfLeaving(m_target);
    // Five volleys with a delay fire one here and leave four to Process; without a delay all five
    // fire now.
    FireVolleys(m_target, m_shotDelay > 0.0f ? 1u : static_cast<std::uint32_t>(m_fireCount < 0 ? 0 : m_fireCount),
                position, direction);
}

void CMultiFireTask::FireVolleys(CZorb *target, std::uint32_t count, CVec2 position, CVec2 direction)
{
    float base = 0.0f;
    if (m_aimAtTarget)
    {
        base = static_cast<float>(MathHelper::Atan2(direction.y, direction.x));
        if (base < 0.0f)
            base += kTwoPi;
    }
    m_angle += MathHelper::RadiansToDegrees(base);
    const bool bigTarget = m_markIDForProjectiles && m_target != nullptr && m_target->IsVAROClass();

    CZorb *current = target;
    CVec2 firePoint = position;
    for (std::uint32_t volley = 0; volley < count; ++volley)
    {
        // The count is tested again for each volley because a child started by the previous one
        // may reach back into this task.
        if (m_fireCount <= 0)
            return;
        if (!m_offsets.empty())
        {
            // Offsets are used in turn and start over: with 3 offsets, volley index 4 takes offset
            // 1. m_offsetAngles needs one entry in radians for each offset.
            const std::size_t k = volley % m_offsets.size();
            const float radius = m_offsets[k].Length();
            const float a = m_offsetAngles[k] + base + MathHelper::kPi / 2.0f;
            // The offset keeps its length but turns with the aim plus a quarter turn: length 10,
            // angle 0 and base 0 put the fire point at (0, 10) from the position.
            firePoint = position + CVec2(radius * MathHelper::Cos(a), radius * MathHelper::Sin(a));
            if (m_aimOffsetsAtTarget && current != nullptr)
                m_angle = DegreesFromTo(firePoint, current->GetPosition());
        }
        if (m_acquireTarget)
        {
            CZorb *next = AcquireNextTarget();
            if (next == nullptr)
            {
                // Finding no further target gives up all remaining volleys, and the next Process
                // call then terminates the task.
                m_fireCount = 0;
                return;
            }
            current = next;
            // Remembering the id lets the next search take this target into account. The angle
            // below is measured from the task's own position, not from the offset fire point, and
            // replaces the one set for the offsets.
            m_acquiredTargets.insert(next->GetId());
            m_angle = DegreesFromTo(GetPosition(), next->GetPosition());
        }
        // Indexed with the count taken first: a child's FireAt may reach back into this task.
        const std::size_t templates = m_childTasks.size();
        for (std::size_t i = 0; i < templates; ++i)
        {
            // The template itself is never started; a clone is, so the same template can serve
            // later volleys.
            CWeaponTask *shot = m_childTasks[i]->Clone();
            if (m_markIDForProjectiles && shot->m_typeIndex == CProjectile::kProjectileType)
            {
                if (auto *projectile = dynamic_cast<CProjectile *>(shot))
                {
                    projectile->m_projectileId = m_markId;
                    if (bigTarget)
                        projectile->m_hitLargeZorbIds.push_back(m_target->GetId());
                }
            }
            const float radians = MathHelper::DegreesToRadians(m_angle);
            StartChildTask(shot, current, firePoint, CVec2(MathHelper::Cos(radians), MathHelper::Sin(radians)));
            // The angle advances per child, not per volley: two templates, an increment of 10 and
            // two volleys starting at 0 fire at 0, 10, 20 and 30 degrees.
            m_angle += m_angleIncrement;
        }
        --m_fireCount;
    }
}

CZorb *CMultiFireTask::AcquireNextTarget()
{
    // Without a weapon there is no filter or range to search with: nothing is found.
    CZorbManager *zorbs = m_pSide != nullptr ? m_pSide->zorbManager : nullptr;
    if (m_pWeapon == nullptr || zorbs == nullptr)
        return nullptr;
    // The entries for acquired targets go on a local copy, so the weapon's own filter stays
    // unchanged.
    CZorbTargetingFilter filter;
    if (m_pWeapon->m_pTargetingFilter != nullptr)
        filter = *m_pWeapon->m_pTargetingFilter;
    // By id, not by address: a freed Zorb's address may come back as a new Zorb's.
    for (const std::uint32_t id : m_acquiredTargets)
        filter.SetEntry(STargetingFilterEntry::kExactList,
                        {CZorbTargetingFilter::kKindId, id, STargetingFilterEntry::kActive});
    // The scope is declared after the filter it points to, so it is destroyed first and never
    // outlives it.
    const CZorbFilterScope scope(*zorbs, &filter);
    return zorbs->GetClosestZorbInRange(GetPosition(), m_modifiers.ModifyTargetRange(m_pWeapon->m_properties.targetRange));
}

void CMultiFireTask::Process(const float &dt)
{
    CZorbManager::ClearIfLeaving(m_target);
    // The test comes before any firing, so the task ends on a step after its last volley and not
    // within it.
    if (m_fireCount <= 0)
    {
        Terminate();
        return;
    }
    // The movement is updated first, so a volley in this step leaves from the new position, though
    // still with the direction given at firing.
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Update(dt);
    if (m_shotDelay > 0.0f)
    {
        m_shotTimer += dt;
        if (m_shotTimer >= m_shotDelay)
        {
            FireVolleys(m_target, 1, GetPosition(), m_direction);
            // Subtracting the delay keeps the surplus time, so the rate does not drift. At most
            // one volley fires per step: a delay of 0.1 and a step of 0.25 fire once and carry
            // 0.15 over.
            m_shotTimer -= m_shotDelay;
        }
    }
}
