/*
 * Runs a weapon through three states: TryFire takes it from ready to waiting, Update fires once
 * the fire delay is over and starts the cooldown, and the end of the cooldown leads to ready or
 * straight into the next wait. Fire takes tasks from the side's task source, and StartTask gives
 * each one the modifiers, place and direction of the shot. Round and tower events reset shots,
 * ammunition and cooldown between those updates. One timer serves both delay and cooldown, so
 * every change of state sets it to zero.
 */
#include "Game/Match/Weapons/Weapon.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/ModifierStack.h"
#include "Game/Match/Towers/RangeCircle.h"
#include "Game/Match/Towers/TowerSide.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskMovement.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Equal to the number of children the subtask filter has bits for; the two must change together.
constexpr std::uint32_t kTaskBitCount = 64;
// Targeting modes in which a mortar remembers where it aimed.
constexpr std::uint32_t kMortarAimModes =
    CBaseTower::kTargetFirst | CBaseTower::kTargetLast | CBaseTower::kTargetClose | CBaseTower::kTargetStrong;
} // namespace

CWeapon::CWeapon(CGameSystemPointers *systemPointers) : m_pSystemPointers(systemPointers)
{
}

// Tasks can outlive their weapon, so the live ones lose their pointer to it here.
CWeapon::~CWeapon()
{
    for (CWeaponTask *task : m_liveTasks)
    {
        if (task != nullptr)
            task->m_pWeapon = nullptr;
    }
}

// The caller owns the clone.
CWeapon *CWeapon::Clone() const
{
    auto *clone = new CWeapon(m_pSystemPointers);
    clone->CopyDefinitionFrom(*this);
    return clone;
}

// Takes over the tower and the target as well as the definition, but not the live tasks, the round
// flag, the picture or the manual announcement, which belong to one weapon object.
void CWeapon::CopyDefinitionFrom(const CWeapon &original)
{
    m_properties = original.m_properties;
    m_pInfo = original.m_pInfo;
    m_pTargetingFilter = original.m_pTargetingFilter;
    m_subtaskFilter = original.m_subtaskFilter;
    m_pSide = original.m_pSide;
    m_state = original.m_state;
    m_timer = original.m_timer;
    m_pTarget = original.m_pTarget;
    m_pTower = original.m_pTower;
    m_aimDirection = original.m_aimDirection;
    m_taskUpgradeCounters[0] = original.m_taskUpgradeCounters[0];
    m_taskUpgradeCounters[1] = original.m_taskUpgradeCounters[1];
    m_shotsFired = original.m_shotsFired;
    m_shotModifiers = original.m_shotModifiers;
    m_money = original.m_money;
    m_roundsSinceShot = original.m_roundsSinceShot;
    m_hasSprite = original.m_hasSprite;
    // Comes last, as it replaces the state and timer copied above.
    if (m_properties.startsOnCooldown)
        StartCooldown();
}

void CWeapon::AttachToTower(CBaseTower *tower, bool subscribe)
{
    // Without a side or its event manager nothing is subscribed, and the weapon hears of rounds
    // through the tower's side alone.
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    if (subscribe && events != nullptr)
    {
        CObserver<CRoundStartedEvent>::Subscribe(events);
        CObserver<CRoundEndedEvent>::Subscribe(events);
        // A weapon that joins the side during a round (a tower placed or upgraded then) missed its start.
        if (m_pSide->roundManager != nullptr && m_pSide->roundManager->IsRoundRunning())
            m_roundInProgress = true;
        if (m_properties.allowFiringOnlyOnRoundStart)
        {
            CObserver<CTowerSpawnedEvent>::Subscribe(events);
            CObserver<CTowerUpgradedEvent>::Subscribe(events);
        }
    }
    // A new attachment announces the weapon afresh: the side forgets the earlier one first.
    if (m_announcedAsManual)
        WithdrawManualWeapon();
    // Set after the withdrawal, whose event still has to carry the old tower.
    m_pTower = tower;
    m_announcedAsManual = false;
}

bool CWeapon::IsRoundInProgress() const
{
    // The flag of the tower's side is preferred because it is current even for a weapon that was
    // never subscribed; the weapon's own flag is the fallback.
    const STowerSide *side = m_pTower != nullptr ? m_pTower->GetSide() : nullptr;
    if (side != nullptr && side->roundRunning != nullptr)
        return *side->roundRunning;
    return m_roundInProgress;
}

bool CWeapon::IsSandbox() const
{
    // The rules decide when they are there; the tower side's flag is not asked in that case.
    if (m_pSide != nullptr && m_pSide->rules != nullptr)
        return m_pSide->rules->m_values.sandboxGame == 1;
    const STowerSide *side = m_pTower != nullptr ? m_pTower->GetSide() : nullptr;
    return side != nullptr && side->sandbox;
}

bool CWeapon::IsDisabledByTargetMode() const
{
    // Without a tower the mode is 0 and shares no bit, so the weapon counts as enabled.
    const std::uint32_t mode = m_pTower != nullptr ? m_pTower->m_properties.targetingMode : 0;
    return (m_properties.disabledOnTargetModes & mode) != 0;
}

float CWeapon::ModifiedFireDelay() const
{
    if (m_pTower == nullptr)
        return m_properties.fireDelayTime;
    return m_pTower->m_modifierStack.ModifyFireDelay(m_properties.fireDelayTime);
}

float CWeapon::ModifiedCooldown() const
{
    if (m_pTower == nullptr)
        return m_properties.cooldownTime;
    // Abilities have a cooldown modifier of their own, so an ordinary cooldown bonus does not go
    // through this branch for them.
    const CModifierStack &stack = m_pTower->m_modifierStack;
    return m_properties.manuallyFired ? stack.ModifyAbilityCooldown(m_properties.cooldownTime)
                                      : stack.ModifyCooldown(m_properties.cooldownTime);
}

float CWeapon::GetCooldownLeft() const
{
    if (m_state != kCoolingDown)
        return 0.0f;
    // A modifier that shortens the cooldown can put the timer past its end before the next update,
    // hence the floor of 0.
    return std::max(ModifiedCooldown() - m_timer, 0.0f);
}

float CWeapon::RoundDuration() const
{
    return m_pSide != nullptr && m_pSide->roundLength ? m_pSide->roundLength() : 0.0f;
}

// Returns true just for the step in which the fire delay ran out, even when Fire itself declined
// the shot.
bool CWeapon::Update(const float &dt)
{
    ++m_updateCount;
    // The picture exists only once drawn: its animation never feeds the simulation.
    if (CSprite *picture = BuiltPicture())
        picture->Process(dt);
    // Outside a round these weapons stand still: the timer does not advance, so a cooldown with 4
    // seconds left still has 4 when the next round begins, unless something else restarts it.
    if (!IsRoundInProgress() && !IsSandbox() && (m_properties.manuallyFired || m_properties.startsOnCooldown))
        return false;
    // Dropped before the states below can aim or fire at it.
    if (m_pTarget != nullptr && m_pTarget->m_popped)
        m_pTarget = nullptr;

    switch (m_state)
    {
    case kWaiting:
        m_timer += dt;
        // Aims on every step of the delay, so the shot leaves towards where the target is now, not
        // where it was when the delay began.
        Aim();
        if (m_timer >= ModifiedFireDelay())
        {
            // The result is not used: a shot refused by the task limit or the shot cap costs a
            // full cooldown as well.
            Fire(m_pTower);
            StartCooldown();
            return true;
        }
        return false;
    case kCoolingDown:
        m_timer += dt;
        // Time beyond the end is not carried over. With a cooldown of 1.0 and steps of 0.3 it ends
        // on the fourth step, and the extra 0.2 is lost.
        if (ModifiedCooldown() - m_timer > 0.0f)
            return false;
        // Manual, inactive and mode-disabled weapons wait as ready. The others try to fire at
        // once, and a round-end weapon is put to ready whatever came of it, to wait for
        // OnRoundStarted.
        if (m_properties.manuallyFired || !m_isActive || IsDisabledByTargetMode())
            EnterReady();
        else if (!TryFire() || m_properties.firesOnRoundEnd)
            EnterReady();
        return false;
    default:
        // A ready automatic weapon tries again on every update until it has a target and
        // ammunition.
        if (m_isActive && !m_properties.manuallyFired && !IsDisabledByTargetMode() && !m_properties.firesOnRoundEnd)
            TryFire();
        return false;
    }
}

bool CWeapon::ReadsTargetInUpdate(const float &dt) const
{
    // The same sum and test as the cooling-down update's.
    const float timer = m_timer + dt;
    return m_state != kCoolingDown || !(ModifiedCooldown() - timer > 0.0f);
}

bool CWeapon::Fire(CBaseTower *)
{
    // A negative limit means none, while a limit of 0 refuses every shot.
    if (m_properties.taskLimit >= 0 && m_liveTasks.size() >= static_cast<std::size_t>(m_properties.taskLimit))
        return false;
    // A cap of 0 or less means no cap.
    if (m_properties.maxShots > 0 && m_shotsFired >= static_cast<std::uint32_t>(m_properties.maxShots))
        return false;
    // Must precede the count below, since the snapshot picks its modifiers by the number of shots
    // already fired.
    const CModifierStack snapshot = ShotSnapshot();
    ++m_shotsFired;
    // A count of 0 or below is left alone, so a negative one never runs down.
    if (m_properties.remainingAmmo > 0)
        --m_properties.remainingAmmo;

    // The shot has been counted and paid for by now, so a side without a task source still gets
    // true.
    IWeaponTaskSource *source = m_pSide != nullptr ? m_pSide->taskSource : nullptr;
    if (source == nullptr || m_pSide->weaponTaskManager == nullptr)
        return true;
    std::vector<CWeaponTask *> tasks;
    source->GetWeaponTasks(this, tasks);
    for (CWeaponTask *task : tasks)
        StartTask(task, snapshot);
    return true;
}

// Copies the tower's modifiers, so later changes to the tower do not reach tasks already under
// way.
CModifierStack CWeapon::ShotSnapshot() const
{
    CModifierStack snapshot;
    if (m_pTower != nullptr)
        snapshot = m_pTower->m_modifierStack;
    for (const auto &[every, modifier] : m_shotModifiers)
    {
        // The count is of the shots before this one. An interval of 3 applies to the first, fourth
        // and seventh shot; an interval of 0 to the first alone.
        if (every == 0 ? m_shotsFired == 0 : m_shotsFired % every == 0)
            snapshot.AddModifier(modifier);
    }
    return snapshot;
}

// Starts the tasks outside the firing cycle: no limit is tested, and neither shots nor ammunition
// are counted. False means the side could supply or take no tasks.
bool CWeapon::StartTasks(const std::function<void(CWeaponTask &task)> &prepare)
{
    IWeaponTaskSource *source = m_pSide != nullptr ? m_pSide->taskSource : nullptr;
    if (source == nullptr || m_pSide->weaponTaskManager == nullptr)
        return false;
    const CModifierStack snapshot = ShotSnapshot();
    std::vector<CWeaponTask *> tasks;
    source->GetWeaponTasks(this, tasks);
    for (CWeaponTask *task : tasks)
    {
        // Runs before StartTask, which then sets weapon, tower, modifiers and camo sight over
        // anything prepared there.
        if (prepare)
            prepare(*task);
        StartTask(task, snapshot);
    }
    return true;
}

// Needs a side with a task manager; Fire and StartTasks both check that before calling.
void CWeapon::StartTask(CWeaponTask *task, const CModifierStack &snapshot)
{
    task->SetWeapon(this);
    task->SetTower(m_pTower);
    // The weapon's own setting holds only when it is marked as setting its own; otherwise the
    // tower decides, and without a tower the answer is false.
    bool camo = m_properties.canSelfTargetCamo;
    if (!m_properties.setsOwnCamoTargeting)
        camo = m_pTower != nullptr && m_pTower->CanTargetCamoStat();
    // A pointer rather than a copy, so the task sees the round number change while it lives.
    if (m_pSide->roundManager != nullptr)
        task->m_pRoundNumber = &m_pSide->roundManager->m_roundNumber;
    task->m_modifiers = snapshot;
    // The modifiers have the last word and must already be stored in the task.
    task->m_canSeeCamo = task->m_modifiers.ModifyCanTargetCamo(camo);
    m_pSide->weaponTaskManager->Add(task);
    CVec2 position;
    CVec2 direction;
    // Worked out anew for every task, after the task has joined the manager.
    ChooseFirePoint(position, direction);
    task->FireAt(m_pTarget, position, direction);
}

// Picks the starting point from the tower, the target or the manually set point, then lets a
// launch offset replace it. The order of the branches is their priority: forward firing, manual
// targeting, a target, and last the remembered aim.
void CWeapon::ChooseFirePoint(CVec2 &position, CVec2 &direction)
{
    if (m_pTower == nullptr)
    {
        // With the origin as the starting point, the target's position is also the direction to
        // it.
        position = CVec2();
        direction = m_pTarget != nullptr ? m_pTarget->GetPosition() : m_aimDirection;
        return;
    }
    const CVec2 towerPosition = m_pTower->GetPosition();
    const std::uint32_t mode = m_pTower->m_properties.targetingMode;
    const bool atTargetPoint = m_pTower->m_properties.targetIsWeaponOrigin || m_fireAtTargetPosition;
    const bool mortar = (m_pTower->m_properties.type & CBaseTower::kMortarTower) != 0 && (mode & kMortarAimModes) != 0;
    position = towerPosition;
    if (m_properties.forwardFiring)
    {
        // Tower angles are a quarter turn ahead of directions, as Aim sets them, so 90 degrees are
        // taken off: a tower at 90 fires along (1, 0).
        const double angle = static_cast<double>(MathHelper::DegreesToRadians(m_pTower->GetAngle() - 90.0f));
        direction = CVec2(static_cast<float>(MathHelper::Cos(angle)), static_cast<float>(MathHelper::Sin(angle)));
    }
    else if (mode == CBaseTower::kTargetManualActive || mode == CBaseTower::kTargetManualPassive)
    {
        const CVec2 point = m_pTower->GetTargetPosition();
        // Measured from the tower before the position may move onto the point; afterwards the
        // difference would be zero. The target branch keeps the same order.
        direction = point - towerPosition;
        if (atTargetPoint)
            position = point;
    }
    else if (m_pTarget != nullptr)
    {
        const CVec2 target = m_pTarget->GetPosition();
        direction = target - position;
        if (atTargetPoint)
            position = target;
        // Remembered so that the mortar can go on hitting this place when it has no target.
        if (mortar)
            m_pTower->SetLastFirePoint(target.x, target.y);
    }
    else
    {
        direction = m_aimDirection;
        if (mortar)
        {
            position = m_pTower->GetLastFirePoint();
            direction = position - towerPosition;
        }
    }
    // The offset replaces whichever position was chosen above, so the direction is measured again
    // from the new point if there is a target; without one the earlier direction stays.
    if (m_hasSprite && (m_properties.launchOffsetX != 0.0f || m_properties.launchOffsetY != 0.0f))
    {
        position = GetLaunchPoint();
        if (m_pTarget != nullptr)
            direction = m_pTarget->GetPosition() - position;
        // Aim skips weapons that target independently, so their aim direction is kept up here.
        if (m_properties.targetsIndependently)
            m_aimDirection = direction;
    }
}

// Does not shoot by itself: success means the fire delay has begun, and the shot follows from
// Update or, at a round start, from OnRoundStarted.
bool CWeapon::TryFire()
{
    bool mayFire = true;
    // Without a usable target, a weapon that needs one may go on only if it is allowed to and a
    // round or sandbox is running.
    if ((m_pTarget == nullptr || m_pTarget->m_popped) && m_properties.requiresTargetToFire)
        mayFire = m_properties.canFireWithNoTargetsAndRoundInProgress && (IsRoundInProgress() || IsSandbox());
    // A negative total means unlimited ammunition, whatever the remaining count says; otherwise
    // the remaining count must not be 0.
    if (mayFire && (m_properties.totalAmmo < 0 || m_properties.remainingAmmo != 0))
    {
        // The tower's animation starts with the delay, ahead of the shot itself.
        if (m_pTower != nullptr && m_properties.animatesTower)
            m_pTower->OnWeaponFired(m_pTower->FindSlotOfWeapon(this));
        // Rewound first, so a quick second shot plays the animation from its beginning. A picture
        // that was never built is skipped.
        if (auto *picture = dynamic_cast<CCompoundSprite *>(BuiltPicture()); picture != nullptr && picture->GetAnimation())
        {
            picture->GetAnimation()->SetTime(0.0f, false);
            picture->GetAnimation()->PlayToEnd(false);
        }
        m_state = kWaiting;
        m_timer = 0.0f;
        Aim();
        return true;
    }
    // Reached only when no shot began; the tower's slot is then switched off, not the weapon.
    if (m_properties.remainingAmmo == 0 && m_properties.disableSlotWhenOutOfAmmo && m_pTower != nullptr)
    {
        if (CWeaponSlot *slot = m_pTower->FindSlotOfWeapon(this))
            slot->m_active = false;
    }
    return false;
}

// True means that the fire delay has started. A press during the delay or the cooldown is refused,
// not remembered.
bool CWeapon::FireManually()
{
    if (!m_properties.manuallyFired || m_state != kReady)
        return false;
    return TryFire();
}

void CWeapon::EnterReady()
{
    m_state = kReady;
    m_timer = 0.0f;
    if (m_pTower != nullptr)
        m_pTower->OnWeaponReady(m_pTower->FindSlotOfWeapon(this));
}

float CWeapon::AimAngle() const
{
    // Adds the same quarter turn as Aim, so the result can be compared with tower angles.
    return DirectionDegrees(m_aimDirection) + 90.0f;
}

// Needs a tower, which Draw checks before calling.
float CWeapon::PictureAngle() const
{
    if (m_properties.targetsIndependently && m_pTarget != nullptr && m_properties.showRange)
        return AimAngle();
    return m_pTower->GetAngle();
}

void CWeapon::Draw()
{
    // The same compound the weapon's fire position was read from.
    if (m_pTower == nullptr || !m_hasSprite)
        return;
    const std::string folder =
        m_properties.defaultSpriteLocation.empty() ? kTowerSpriteFolder : m_properties.defaultSpriteLocation;
    // The picture is built on demand, so a weapon that is never drawn has none, and Update and
    // TryFire allow for that.
    CSprite *picture = m_picture.Get(m_pSide, std::string(), m_properties.defaultSprite, folder);
    if (picture == nullptr)
        return;
    const auto *compound = dynamic_cast<const CCompoundSprite *>(picture);
    const bool animating = compound != nullptr && compound->GetAnimation() != nullptr &&
                           compound->GetAnimation()->GetState() != CAnimationSystem::eState_Stopped;
    // An empty weapon stays visible until its animation has stopped, so the last shot is seen to
    // its end. Unlimited weapons have a negative total and are not hidden.
    if (!m_properties.drawWhenOutOfAmmo && !animating && m_properties.totalAmmo >= 1 && m_properties.remainingAmmo == 0)
        return;
    // A picture that does not rotate is drawn with the angle it already has.
    const float angle = m_properties.rotatesToTarget ? PictureAngle() : picture->GetAngle();
    m_picture.Draw(m_pTower->GetPosition(), angle);
}

void CWeapon::DrawRange() const
{
    if (m_pTower == nullptr || m_properties.manuallyFired || !m_properties.showRange)
        return;
    // Uses the modified range, so the circle grows and shrinks with the tower's upgrades and
    // bonuses.
    const float range = m_pTower->m_modifierStack.ModifyTargetRange(m_properties.targetRange);
    DrawRangeCircle(m_pTower->GetPosition(), range, m_pTower->GetTint());
}

// Turns the tower as well as the weapon's aim. In every case excluded here the last direction
// remains, and ChooseFirePoint falls back on it when there is no target.
void CWeapon::Aim()
{
    if (m_pTarget == nullptr || m_pTower == nullptr || !m_pTower->m_properties.rotatesToTarget ||
        m_properties.targetsIndependently || m_pTower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
        return;
    const CVec2 towerPosition = m_pTower->GetPosition();
    const CVec2 targetPosition = m_pTarget->GetPosition();
    m_aimDirection = CVec2(targetPosition.x - towerPosition.x, targetPosition.y - towerPosition.y);
    float degrees = MathHelper::RadiansToDegrees(
        static_cast<float>(MathHelper::Atan2(static_cast<double>(m_aimDirection.y), static_cast<double>(m_aimDirection.x))));
    // The arc tangent runs from -180 to 180. A target along (0, -1) gives -90, becomes 270 and
    // sets the tower to 360; one along (1, 0) sets it to 90.
    if (degrees < 0.0f)
        degrees += 360.0f;
    m_pTower->SetAngle(degrees + 90.0f);
}

void CWeapon::WithdrawMoney()
{
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    // Without an event manager the money stays in the bank instead of being lost.
    if (m_money == 0 || events == nullptr)
        return;
    events->SendEvent(new CGiveMoneyEvent(m_money));
    m_money = 0;
}

void CWeapon::AddToBank(std::int32_t amount)
{
    // Summed in 64 bits, so neither a large bank nor a negative amount can wrap. With a cap of
    // 100, 90 plus 50 gives 100, and 30 minus 50 gives 0.
    const std::int64_t total = static_cast<std::int64_t>(m_money) + amount;
    const std::int64_t cap = std::max<std::int32_t>(m_properties.maxMoney, 0);
    m_money = static_cast<std::uint32_t>(std::clamp<std::int64_t>(total, 0, cap));
}

void CWeapon::AddShotModifier(std::uint32_t every, const CTowerStatModifier &modifier)
{
    // One modifier per interval: a second one for the same interval replaces the first.
    m_shotModifiers.insert_or_assign(every, modifier);
}

void CWeapon::CollectActiveTasksOfType(std::uint32_t taskType, std::vector<CWeaponTask *> &tasks) const
{
    for (CWeaponTask *task : m_liveTasks)
    {
        // Null entries can stand in the list and are passed over; matches are appended to what the
        // caller's vector already holds.
        if (task != nullptr && task->m_typeIndex == taskType)
            tasks.push_back(task);
    }
}

void CWeapon::EnableTopLevelTask(std::uint32_t index)
{
    // Indices wrap, so 65 means task 1. The result always has a bit in the filter, which is why
    // the returned bool can be ignored.
    m_subtaskFilter.Enable(static_cast<std::int32_t>(index % kTaskBitCount));
}

void CWeapon::DisableTopLevelTask(std::uint32_t index)
{
    m_subtaskFilter.Disable(static_cast<std::int32_t>(index % kTaskBitCount));
}

void CWeapon::OnRoundStarted(float roundDuration)
{
    m_roundInProgress = true;
    // Interest comes before the cap: 80 at a multiplier of 1.5 would be 120 and is held to a cap
    // of 100. A negative cap counts as 0 and empties the bank.
    m_money = CTowerStatModifier::TruncateCount(m_properties.interestMultiplier * static_cast<float>(m_money));
    const std::uint32_t cap = static_cast<std::uint32_t>(std::max<std::int32_t>(m_properties.maxMoney, 0));
    m_money = std::min(m_money, cap);
    m_pTarget = nullptr;
    // A round-end weapon takes its shot here, as the next round starts, and only rounds that find
    // it active and ready are counted.
    if (m_properties.firesOnRoundEnd && m_isActive && m_state == kReady)
    {
        ++m_roundsSinceShot;
        // A setting of 3 fires at the third counted start; 0 and 1 both fire at every one.
        if (m_roundsSinceShot >= static_cast<std::uint32_t>(std::max(m_properties.numberOfRoundsBetweenShots, 0)))
        {
            TryFire();
            // Fires in the same call without waiting for the fire delay, then cools down.
            if (m_state == kWaiting)
            {
                Fire(m_pTower);
                StartCooldown();
            }
            // Also reset when TryFire declined, so a missed turn waits the full number of rounds
            // again.
            m_roundsSinceShot = 0;
        }
    }
    m_collectableCounter = 0;
    if (m_properties.reloadOnRoundStart)
        m_properties.remainingAmmo = m_properties.totalAmmo;
    if (!m_properties.allowFiringOnlyOnRoundStart)
        return;
    // From here on the weapon has a fresh allowance of shots for each round.
    m_shotsFired = 0;
    if (!m_properties.spreadCooldownOverRound)
    {
        m_properties.remainingAmmo = m_properties.totalAmmo;
        return;
    }
    // A cap of 0 spreads nothing: the cooldown keeps its value.
    if (m_properties.maxShots > 0)
    {
        // The negative total makes the ammunition unlimited for TryFire, leaving maxShots as the
        // limit, and OnTowerUpgraded reads the old cap back from it.
        m_properties.totalAmmo = -m_properties.maxShots;
        // A round of 60 seconds with 4 shots gives a cooldown of 15.
        m_properties.cooldownTime = roundDuration / static_cast<float>(m_properties.maxShots);
    }
    StartCooldown();
}

// Gives a tower placed during a round the full allowance, with the cooldown taken from the whole
// round's length rather than from what is left of it.
void CWeapon::OnTowerPlaced(float roundDuration)
{
    m_shotsFired = 0;
    if (m_properties.spreadCooldownOverRound && m_properties.maxShots > 0)
    {
        m_properties.totalAmmo = -m_properties.maxShots;
        m_properties.cooldownTime = roundDuration / static_cast<float>(m_properties.maxShots);
    }
    StartCooldown();
}

void CWeapon::OnTowerUpgraded(float roundDuration)
{
    if (!m_properties.allowFiringOnlyOnRoundStart)
        return;
    // The total still holds the cap from before the upgrade, negated, while maxShots is read as
    // the new one. A result of 0 or less means no cap was recorded, and the shots are not
    // rescaled.
    const std::int32_t oldCap = -m_properties.totalAmmo;
    if (m_roundInProgress && m_properties.maxShots > 0)
    {
        // The shots taken keep their share of the round; rounded half up.
        if (oldCap > 0)
        {
            const float share = static_cast<float>(m_shotsFired) / static_cast<float>(oldCap) *
                                static_cast<float>(m_properties.maxShots);
            // With 1 of 4 shots taken and a new cap of 6, the share is 1.5 and becomes 2, leaving
            // 4 shots for the round.
            m_shotsFired = CTowerStatModifier::TruncateCount(std::floor(share + 0.5f));
        }
        if (m_properties.spreadCooldownOverRound)
            m_properties.cooldownTime = roundDuration / static_cast<float>(m_properties.maxShots);
    }
    // Done after the old cap was read, and outside a round too, so the next upgrade measures
    // against this one.
    if (m_properties.spreadCooldownOverRound)
        m_properties.totalAmmo = -m_properties.maxShots;
}

void CWeapon::HandleEvent(CRoundStartedEvent *, bool &)
{
    OnRoundStarted(RoundDuration());
}

void CWeapon::HandleEvent(CRoundEndedEvent *, bool &)
{
    OnRoundEnded();
}

void CWeapon::HandleEvent(CTowerSpawnedEvent *event, bool &)
{
    // Spawn events of other towers arrive here as well. The null test matters because an event
    // without a tower would otherwise match a weapon without one.
    if (m_properties.allowFiringOnlyOnRoundStart && IsRoundInProgress() && event != nullptr &&
        event->m_tower == m_pTower && m_pTower != nullptr)
        OnTowerPlaced(RoundDuration());
}

void CWeapon::HandleEvent(CTowerUpgradedEvent *event, bool &)
{
    // Upgrades of other towers are ignored in the same way; whether the weapon is limited to round
    // starts is tested in OnTowerUpgraded.
    if (event == nullptr || event->m_tower != m_pTower || m_pTower == nullptr)
        return;
    OnTowerUpgraded(RoundDuration());
}

void CWeapon::UpdateDisplay(const float &)
{
    ++m_displayCount;
}

// The tower's side comes first, and the weapon's own side answers when the tower has none or that
// side has no event manager.
CEventManager *CWeapon::SideEvents() const
{
    const STowerSide *towerSide = m_pTower != nullptr ? m_pTower->GetSide() : nullptr;
    if (towerSide != nullptr && towerSide->eventManager != nullptr)
        return towerSide->eventManager;
    return m_pSide != nullptr ? m_pSide->eventManager : nullptr;
}

void CWeapon::AnnounceManualWeapon()
{
    // A weapon is announced once per attachment; the flag is set only when an event was really
    // sent, so a call made too early can be repeated.
    if (m_pTower == nullptr || !m_properties.manuallyFired || m_announcedAsManual)
        return;
    SendManualWeaponAdded(m_pTower);
}

void CWeapon::SendManualWeaponAdded(CBaseTower *tower, CEventManager *fallback)
{
    // A repeated announcement goes to the manager that got the first one, even if the tower's side
    // has another by now. The fallback counts only when no manager is found.
    CEventManager *events = m_announcedAsManual && m_pManualEvents != nullptr ? m_pManualEvents : SideEvents();
    if (events == nullptr)
        events = fallback;
    if (events == nullptr)
        return;
    m_announcedAsManual = true;
    // Remembered so that the withdrawal reaches the same listeners as the announcement.
    m_pManualEvents = events;
    events->SendEvent(new CTowerAddedManualWeaponEvent(tower, this));
}

void CWeapon::WithdrawManualWeapon()
{
    // Only what was announced is withdrawn: a weapon of a tower the side never placed (a temporary tower being
    // placed) was never the side's.
    if (!m_properties.manuallyFired || !m_announcedAsManual)
        return;
    const STowerSide *towerSide = m_pTower != nullptr ? m_pTower->GetSide() : nullptr;
    // Prefers the remembered manager and asks the tower's side only without one.
    CEventManager *events = m_pManualEvents != nullptr ? m_pManualEvents
                            : towerSide != nullptr     ? towerSide->eventManager
                                                       : nullptr;
    // Cleared before sending, so a withdrawal made while the event is being handled ends at the
    // check above.
    m_announcedAsManual = false;
    m_pManualEvents = nullptr;
    if (events != nullptr)
        events->SendEvent(new CTowerRemovedManualWeaponEvent(m_pTower, this));
}

// Restarts a cooldown that is already running from zero, and drops a shot still waiting for its
// delay.
void CWeapon::StartCooldown()
{
    m_state = kCoolingDown;
    m_timer = 0.0f;
}

// Turns the offset with the tower: at an angle of 90 an offset of (10, 0) lands 10 along y from
// the tower's position. Without a tower the plain offset is returned, unturned.
CVec2 CWeapon::GetLaunchPoint() const
{
    if (m_pTower == nullptr)
        return CVec2(m_properties.launchOffsetX, m_properties.launchOffsetY);
    const float angle = MathHelper::DegreesToRadians(m_pTower->GetAngle());
    const float c = MathHelper::Cos(angle);
    const float s = MathHelper::Sin(angle);
    const CVec2 position = m_pTower->GetPosition();
    return CVec2(position.x + m_properties.launchOffsetX * c - m_properties.launchOffsetY * s,
                 position.y + m_properties.launchOffsetX * s + m_properties.launchOffsetY * c);
}
