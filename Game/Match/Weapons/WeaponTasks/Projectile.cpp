/*
 * Carries a projectile from launch to end. FireAt applies the pierce modifiers, subscribes to the
 * events its settings need, settles the direction, builds the collision templates and attaches the
 * movement. Each Process first lets the Zorb manager test for hits, which come back through
 * OnCollision, then moves, turns and ages the projectile. OnCollision starts clones of the
 * templates, and SpendPierce takes the cost, which may terminate the task. Round and tower events
 * can also change the pierce or end the projectile.
 */
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"

#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <atomic>

namespace
{
// Zorb and damage values the hit rule names.
constexpr std::uint32_t kLeadZorb = 256;
constexpr std::uint64_t kIceStatus = 1;
constexpr std::uint64_t kJuggernautDamage = 16;
// Ids of projectiles without a side (tests, tools) keep clear of side ids.
constexpr std::uint32_t kSidelessIds = 0x80000000u;
} // namespace

CProjectile::CProjectile() : m_projectileId(NextId(nullptr))
{
}

// The observer bases start fresh, so a clone subscribes in its own FireAt. The id is drawn anew
// because a Zorb's hit list knows projectiles by it; with a shared id, one projectile's hits would
// count as the other's.
CProjectile::CProjectile(const CProjectile &other)
      : CWeaponTask(other), CObserver<CRoundEndedEvent>(), CObserver<CRoundStartedEvent>(),
        CObserver<CTowerRemovedEvent>(), m_projectileId(NextId(other.m_pSide))
{
}

CProjectile::~CProjectile()
{
    ReleaseTemplates();
}

std::uint32_t CProjectile::NextId(const SWeaponTaskSide *side)
{
    if (side != nullptr)
        return ++side->lastProjectileId;
    static std::atomic<std::uint32_t> s_sidelessId {kSidelessIds};
    return ++s_sidelessId;
}

void CProjectile::ReleaseTemplates()
{
    for (CWeaponTask *task : m_collisionTemplates)
        delete task;
    m_collisionTemplates.clear();
}

CWeaponTask *CProjectile::Clone() const
{
    auto *clone = new CProjectile(*this);
    CopyProjectileSettings(*clone);
    return clone;
}

// Written out by hand, since the copy constructor takes only the base part and an id: a new
// setting missing here falls back to its default in clones.
void CProjectile::CopyProjectileSettings(CProjectile &clone) const
{
    clone.m_numPersists = m_numPersists;
    clone.m_forcePersists = m_forcePersists;
    clone.m_collisionType = m_collisionType;
    clone.m_ignoreStatusEffect = m_ignoreStatusEffect;
    clone.m_terminateOnZeroPersists = m_terminateOnZeroPersists;
    clone.m_removeOnRoundEnd = m_removeOnRoundEnd;
    clone.m_roundsToLive = m_roundsToLive;
    clone.m_growsOnRoundEnd = m_growsOnRoundEnd;
    clone.m_terminateOnTowerRemoved = m_terminateOnTowerRemoved;
    clone.m_onlyFireTerminateTasksOnZeroPersists = m_onlyFireTerminateTasksOnZeroPersists;
    clone.m_amountToGrow = m_amountToGrow;
    clone.m_maxGrowth = m_maxGrowth;
    clone.m_radius = m_radius;
    clone.m_hasSpreadAngle = m_hasSpreadAngle;
    clone.m_spreadAngle = m_spreadAngle;
    clone.m_lastPosition = m_lastPosition;
    clone.m_direction = m_direction;
    clone.m_spinRate = m_spinRate;
    clone.m_hasLimitedDuration = m_hasLimitedDuration;
    clone.m_hasRandomOrientation = m_hasRandomOrientation;
    clone.m_limitedDuration = m_limitedDuration;
    clone.m_hasFixedAngle = m_hasFixedAngle;
    clone.m_tasksToProcessOnCollision = m_tasksToProcessOnCollision;
    clone.m_tasksToProcessOnTerminate = m_tasksToProcessOnTerminate;
    clone.m_collidesOnlyWithTarget = m_collidesOnlyWithTarget;
    clone.m_graphicsAtPierceLevels = m_graphicsAtPierceLevels;
    clone.m_onlyCollidePastCutOff = m_onlyCollidePastCutOff;
    clone.m_pastCutOff = m_pastCutOff;
    clone.m_loopAnimation = m_loopAnimation;
    clone.m_graphicName = m_graphicName;
    clone.m_spriteFile = m_spriteFile;
    clone.m_angle = m_angle;
    clone.m_graphicAngle = m_graphicAngle;
    clone.m_animationTime = m_animationTime;
}

void CProjectile::Subscribe()
{
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    if (events == nullptr)
        return;
    if (m_removeOnRoundEnd || m_growsOnRoundEnd)
        CObserver<CRoundEndedEvent>::Subscribe(events);
    if (m_terminateOnTowerRemoved)
        CObserver<CTowerRemovedEvent>::Subscribe(events);
    if (m_roundsToLive > 0)
        CObserver<CRoundStartedEvent>::Subscribe(events);
}

void CProjectile::FireAt(CZorb *target, CVec2 position, CVec2 direction)
{
    m_target = target;
    // Unlimited pierce (-1) and forced pierce skip the modifiers. The cast cuts the fraction off,
    // so a modified 2.9 becomes 2.
    if (m_numPersists != -1 && !m_forcePersists)
    {
        m_numPersists = static_cast<std::int32_t>(m_modifiers.ModifyPoppingPower(static_cast<float>(m_numPersists)));
    }
    Subscribe();
    SetPosition(position);
    m_lastPosition = position;
    m_direction = direction;

    if (m_hasSpreadAngle)
    {
        if (GetTower() == nullptr)
        {
            if (m_pWeapon != nullptr)
                QX_PRINT("BaseTower is NULL, weapon type %d", static_cast<int>(m_pWeapon->m_properties.typeIndex));
            else
                QX_PRINT("Weapon is NULL");
        }
        else
        {
            // Centres the spread on the direction: at 90 degrees with a spread of 30, a draw of
            // 0.25 gives 90 + 7.5 - 15 = 82.5, and a draw of 0.5 changes nothing.
            const float degrees = DirectionDegrees(m_direction) + DrawRandom() * m_spreadAngle - m_spreadAngle / 2.0f;
            const float radians = MathHelper::DegreesToRadians(degrees);
            m_direction = CVec2(MathHelper::Cos(radians), MathHelper::Sin(radians));
        }
    }
    if (!m_hasFixedAngle)
        m_angle = DirectionDegrees(m_direction) + 90.0f;

    ReleaseTemplates();
    if (m_tasksToProcessOnCollision.empty())
        CreateChildTasks(m_collisionTemplates);
    else
    {
        const CEnabledSubtaskFilter only = OnlyPositions(m_tasksToProcessOnCollision);
        CreateChildTasks(m_collisionTemplates, &only);
    }

    // Attached after the spread, so the movement gets the spread direction and not the one passed
    // in.
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->Attach(this, target, position, m_direction);
    if (m_hasRandomOrientation)
        m_graphicAngle = 360.0f * DrawRandom();
}

CEnabledSubtaskFilter CProjectile::OnlyPositions(const std::vector<std::int32_t> &positions) const
{
    constexpr std::uint32_t kChildIndexKind = 1;
    constexpr std::int32_t kPositionBits = 32;
    // Positions 0 and 2 give the mask 5; position 33 shares bit 1 with position 1, and -1 folds to
    // bit 31.
    std::uint64_t mask = 0;
    for (const std::int32_t position : positions)
    {
        // A position p admits the child bit 1 << (p mod 32); negative positions fold the same way.
        const std::int32_t folded = ((position % kPositionBits) + kPositionBits) % kPositionBits;
        mask |= std::uint64_t {1} << folded;
    }
    CEnabledSubtaskFilter filter = m_subtaskFilter;
    filter.AddEntry({kChildIndexKind, mask, STargetingFilterEntry::kInclude});
    return filter;
}

void CProjectile::DropLeavingTarget()
{
    CZorbManager::ClearIfLeaving(m_target);
}

void CProjectile::Draw()
{
    CSprite *picture = m_picture.Get(m_pSide, m_graphicName, m_spriteFile);
    if (auto *compound = dynamic_cast<CCompoundSprite *>(picture))
        compound->SetAnimationTime(m_animationTime);
    m_picture.Draw(GetPosition(), m_angle + m_graphicAngle);
}

void CProjectile::Process(const float &dt)
{
    DropLeavingTarget();
    if (m_pSide != nullptr && m_pSide->zorbManager != nullptr)
        m_pSide->zorbManager->CollideProjectile(this);
    // Stored after the collision test, which therefore sees the whole previous move: fired at x =
    // 0 and moving 10 a step, the second step tests with m_lastPosition at 0 and the position at
    // 10.
    m_lastPosition = GetPosition();
    if (CWeaponTaskMovement *movement = GetMovement(); movement != nullptr && !IsTerminated())
        movement->Update(dt);

    if (!m_hasFixedAngle)
        m_angle = DirectionDegrees(m_direction) + 90.0f;
    if (!m_hasRandomOrientation)
        m_graphicAngle += m_spinRate * dt;
    if (m_graphicsAtPierceLevels.empty())
        m_animationTime += dt;
    else
        UpdatePierceGraphic();

    if (m_hasLimitedDuration)
    {
        m_elapsed += dt;
        // The lifetime is modified anew each step, so a modifier change reaches projectiles in
        // flight. The test is strict: an unmodified 1 second at steps of 0.5 ends in the third
        // step.
        if (m_elapsed > m_modifiers.ModifyProjectileLifetime(m_limitedDuration))
            Terminate();
    }
}

void CProjectile::SetDirection(float x, float y)
{
    m_direction = NormalisedOrZero(CVec2(x, y));
}

// Pierce 3 becomes 2, or 0 when blocked; unlimited pierce is neither reduced nor blocked. Without
// m_terminateOnZeroPersists the projectile flies on at 0, where OnCollision ignores further Zorbs.
// When the hit ends the projectile, the Zorb is not recorded and the movement is not told of the
// collision.
bool CProjectile::SpendPierce(CZorb *zorb, bool blocked)
{
    if (m_numPersists > 0)
    {
        --m_numPersists;
        if (blocked)
            m_numPersists = 0;
        if (m_numPersists < 1 && m_terminateOnZeroPersists)
        {
            Terminate();
            return false;
        }
    }
    // HasHit also looks for these ids among a Zorb's ancestors, so Zorbs that came from this one
    // count as hit too.
    if ((m_collisionType & kCollideOnce) != 0 && zorb->IsVAROClass())
        m_hitLargeZorbIds.push_back(zorb->GetId());
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->OnCollision(zorb);
    return true;
}

void CProjectile::OnCollision(CZorb *zorb)
{
    // Pierce 0 stops further hits reported after the last one was spent; unlimited pierce is -1
    // and passes.
    if (zorb == nullptr || m_numPersists == 0 || (m_onlyCollidePastCutOff && !m_pastCutOff))
        return;
    bool blocked = false;
    const CVec2 position = GetPosition();
    for (const CWeaponTask *prototype : m_collisionTemplates)
    {
        CWeaponTask *hit = prototype->Clone();
        // A hit is blocked when the Zorb is immune to the damage type and is also of type
        // kLeadZorb or carries kIceStatus; kJuggernautDamage is exempt. The damage task starts all
        // the same: blocking only costs the remaining pierce.
        if (hit->m_typeIndex == kDamageType)
        {
            if (const auto *damage = dynamic_cast<const CApplyDamageTask *>(hit);
                damage != nullptr && damage->m_damageType != kJuggernautDamage &&
                (zorb->m_damageImmunity & damage->m_damageType) != 0 &&
                (zorb->GetZorbType() == kLeadZorb || zorb->HasStatusEffect(kIceStatus)))
                blocked = true;
        }
        StartChildTask(hit, zorb, position, m_direction);
    }
    // Spent after the sub-tasks have started, so the hit that ends the projectile still delivers
    // them.
    SpendPierce(zorb, blocked);
}

void CProjectile::OnTerminate()
{
    if (CWeaponTaskMovement *movement = GetMovement())
        movement->OnOwnerTerminated();
    // With the zero-pierce setting, a projectile that ran out of time with pierce 2 left starts
    // nothing.
    if (m_tasksToProcessOnTerminate.empty() || (m_onlyFireTerminateTasksOnZeroPersists && m_numPersists != 0))
        return;
    const CEnabledSubtaskFilter only = OnlyPositions(m_tasksToProcessOnTerminate);
    StartChildTasks(m_target, GetPosition(), m_direction, &only);
}

void CProjectile::OnMovementFinished()
{
    if ((m_collisionType & kCollideNone) != 0)
        StartChildTasks(m_target, GetPosition(), m_direction);
    m_pastCutOff = true;
}

void CProjectile::HandleRoundEnded(const CRoundEndedEvent &)
{
    if (m_growsOnRoundEnd)
    {
        // Pierce 4 growing by 3 under a cap of 6 gives 7, cut to 6.
        m_numPersists += m_amountToGrow;
        // Compared unsigned: an unlimited pierce, and any pierce without a cap, becomes the cap.
        if (static_cast<std::uint32_t>(m_numPersists) > static_cast<std::uint32_t>(m_maxGrowth))
            m_numPersists = m_maxGrowth;
    }
    if ((m_numPersists < 1 && m_terminateOnZeroPersists) || m_removeOnRoundEnd)
        Terminate();
}

void CProjectile::HandleRoundStarted(const CRoundStartedEvent &event)
{
    if (m_roundsToLive < 0 || event.m_roundNumber < 2)
        return;
    // With 2 left, the first counted start leaves 1 and the second ends the projectile. The start
    // of round 1 does not count.
    if (m_roundsToLive-- == 1)
        Terminate();
}

void CProjectile::HandleTowerRemoved(const CTowerRemovedEvent &event)
{
    if (m_terminateOnTowerRemoved && event.m_tower == GetTower())
        Terminate();
}

void CProjectile::HandleEvent(CRoundEndedEvent *event, bool &)
{
    if (event != nullptr)
        HandleRoundEnded(*event);
}

void CProjectile::HandleEvent(CRoundStartedEvent *event, bool &)
{
    if (event != nullptr)
        HandleRoundStarted(*event);
}

void CProjectile::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event != nullptr)
        HandleTowerRemoved(*event);
}

void CProjectile::UpdatePierceGraphic()
{
    if (m_graphicsAtPierceLevels.empty())
    {
        m_animationTime = 0.0f;
        return;
    }
    // Kept ascending by level: the highest level at most the pierce, or else the highest level of all; among
    // equal levels the first listed.
    const SPierceGraphic *chosen = nullptr;
    // With levels 1, 5 and 10, pierce 7 picks 5. The strict comparison between levels keeps the
    // first of equal ones.
    for (const SPierceGraphic &entry : m_graphicsAtPierceLevels)
    {
        if (entry.pierceLevel <= m_numPersists && (chosen == nullptr || entry.pierceLevel > chosen->pierceLevel))
            chosen = &entry;
    }
    // No level fits, as with pierce 0 or -1 in that example, so the highest level, 10, is shown.
    // back() holds it because the list is ascending.
    if (chosen == nullptr)
    {
        const std::int32_t top = m_graphicsAtPierceLevels.back().pierceLevel;
        chosen = &*std::find_if(m_graphicsAtPierceLevels.begin(), m_graphicsAtPierceLevels.end(),
                                [top](const SPierceGraphic &entry) { return entry.pierceLevel == top; });
    }
    m_animationTime = chosen->value;
}

// Asks the Zorb's own list by projectile id first, then looks in the kept ids for the Zorb and
// each ancestor: once the VARO-class Zorb 12 is recorded, a Zorb with 12 among its ancestors
// counts as hit.
bool CProjectile::HasHit(const CZorb &zorb, bool askRing) const
{
    if (askRing && zorb.IsInHitList(m_projectileId))
        return true;
    const auto hit = [this](std::uint32_t id) {
        return std::find(m_hitLargeZorbIds.begin(), m_hitLargeZorbIds.end(), id) != m_hitLargeZorbIds.end();
    };
    if (hit(zorb.GetId()))
        return true;
    for (std::uint32_t i = 0; i < zorb.m_ancestorIds.count; ++i)
    {
        if (hit(zorb.m_ancestorIds.ids[i]))
            return true;
    }
    return false;
}
