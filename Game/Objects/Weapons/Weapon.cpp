/*
 * Keeps a weapon's firing state: target, shot count, ammunition, bank and cooldown. Update passes
 * a ready weapon to Fire, which applies the task and shot limits and counts the shot, while
 * TryFire is a separate path that tests target and ammunition and then starts the waiting state.
 * OnRoundStarted and OnTowerUpgraded recompute the cooldown from the round's length; with spread
 * firing they store the shot cap as a negative totalAmmo, which the ammunition tests read as
 * unlimited.
 */
#include "Game/Objects/Weapons/Weapon.h"

#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerStatModifier.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Zorbs/Zorb.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

CWeapon::CWeapon(CGameSystemPointers *systemPointers) : m_pSystemPointers(systemPointers)
{
}

CWeapon::~CWeapon() = default;

CWeapon *CWeapon::Clone() const
{
    auto *clone = new CWeapon(m_pSystemPointers);
    clone->CopyDefinitionFrom(*this);
    return clone;
}

void CWeapon::CopyDefinitionFrom(const CWeapon &original)
{
    // Tower, target, shot count, bank and live tasks are not copied, so a clone starts fresh;
    // remainingAmmo does come along, being one of the properties.
    m_properties = original.m_properties;
    m_pInfo = original.m_pInfo;
    m_pTargetingFilter = original.m_pTargetingFilter;
    m_subtaskFilter = original.m_subtaskFilter;
    m_pSide = original.m_pSide;
    if (m_properties.startsOnCooldown)
        m_cooldownLeft = m_properties.cooldownTime;
}

void CWeapon::AttachToTower(CBaseTower *tower, bool)
{
    m_pTower = tower;
}

bool CWeapon::Update(const float &)
{
    ++m_updateCount;
    if (!m_isActive || m_state != kReady || (m_properties.requiresTargetToFire && m_pTarget == nullptr))
        return false;
    return Fire(m_pTower);
}

bool CWeapon::Fire(CBaseTower *)
{
    // A limit of 0 refuses every shot; a limit of 2 refuses while two tasks are live.
    if (m_properties.taskLimit >= 0 && m_liveTasks.size() >= static_cast<std::size_t>(m_properties.taskLimit))
        return false;
    if (m_properties.maxShots > 0 && m_shotsFired >= static_cast<std::uint32_t>(m_properties.maxShots))
        return false;
    ++m_shotsFired;
    // Stops at 0, and a negative count, as reloaded from an unlimited totalAmmo, stays as it is.
    if (m_properties.remainingAmmo > 0)
        --m_properties.remainingAmmo;
    return true;
}

bool CWeapon::TryFire()
{
    bool mayFire = true;
    // A popped target counts as none; the weapon may then still fire if its definition allows it
    // and a round is running.
    if ((m_pTarget == nullptr || m_pTarget->m_popped) && m_properties.requiresTargetToFire)
        mayFire = m_properties.canFireWithNoTargetsAndRoundInProgress && m_roundInProgress;
    if (mayFire && (m_properties.totalAmmo < 0 || m_properties.remainingAmmo != 0))
    {
        m_state = kWaiting;
        m_timer = 0.0f;
        Aim();
        return true;
    }
    if (m_properties.remainingAmmo == 0 && m_properties.disableSlotWhenOutOfAmmo && m_pTower != nullptr)
    {
        if (CWeaponSlot *slot = m_pTower->FindSlotOfWeapon(this))
            slot->m_active = false;
    }
    return false;
}

void CWeapon::EnterReady()
{
    m_state = kReady;
    m_timer = 0.0f;
}

void CWeapon::Aim()
{
    if (m_pTarget == nullptr || m_pTower == nullptr || !m_pTower->m_properties.rotatesToTarget ||
        m_properties.targetsIndependently || m_pTower->m_properties.targetingMode == CBaseTower::kTargetManualActive)
        return;
    const CVec2 towerPosition = m_pTower->GetPosition();
    const CVec2 targetPosition = m_pTarget->GetPosition();
    m_aimDirection = CVec2(targetPosition.x - towerPosition.x, targetPosition.y - towerPosition.y);
    // The angle is brought into 0 to 360 before the quarter turn is added: a target along +x gives
    // 0 and a tower angle of 90, one along -y gives -90, then 270, then 360.
    float degrees = MathHelper::RadiansToDegrees(
        static_cast<float>(MathHelper::Atan2(static_cast<double>(m_aimDirection.y), static_cast<double>(m_aimDirection.x))));
    if (degrees < 0.0f)
        degrees += 360.0f;
    m_pTower->SetAngle(degrees + 90.0f);
}

void CWeapon::AddToBank(std::int32_t amount)
{
    // The sum is 64-bit so that a withdrawal cannot wrap the unsigned balance: 50 with -80 gives
    // -30, clamped to 0. A negative maxMoney counts as 0, which keeps the clamp's bounds in order.
    const std::int64_t total = static_cast<std::int64_t>(m_money) + amount;
    const std::int64_t cap = std::max<std::int32_t>(m_properties.maxMoney, 0);
    m_money = static_cast<std::uint32_t>(std::clamp<std::int64_t>(total, 0, cap));
}

void CWeapon::OnRoundStarted(float roundDuration)
{
    m_roundInProgress = true;
    // The multiplier scales the whole balance, not just the gain: 100 at 1.5 becomes 150, and the
    // default of 0 empties the bank.
    m_money = CTowerStatModifier::TruncateCount(m_properties.interestMultiplier * static_cast<float>(m_money));
    const std::uint32_t cap = static_cast<std::uint32_t>(std::max<std::int32_t>(m_properties.maxMoney, 0));
    m_money = std::min(m_money, cap);
    m_pTarget = nullptr;
    if (m_properties.reloadOnRoundStart)
        m_properties.remainingAmmo = m_properties.totalAmmo;
    if (!m_properties.allowFiringOnlyOnRoundStart)
        return;
    m_shotsFired = 0;
    if (!m_properties.spreadCooldownOverRound)
    {
        m_properties.remainingAmmo = m_properties.totalAmmo;
        return;
    }
    // A cap of 0 spreads nothing: the cooldown keeps its value.
    if (m_properties.maxShots > 0)
    {
        // Five shots in a 20 second round give a totalAmmo of -5 and a cooldown of 4 seconds.
        // OnTowerUpgraded reads the old cap back from this negative value.
        m_properties.totalAmmo = -m_properties.maxShots;
        m_properties.cooldownTime = roundDuration / static_cast<float>(m_properties.maxShots);
    }
    StartCooldown();
}

void CWeapon::OnTowerUpgraded(float roundDuration)
{
    if (!m_properties.allowFiringOnlyOnRoundStart)
        return;
    // With 3 of 5 shots taken and a new cap of 8, the share is 4.8 and the count becomes 5. A
    // positive totalAmmo makes oldCap negative, which skips the rescaling.
    const std::int32_t oldCap = -m_properties.totalAmmo;
    if (m_roundInProgress && m_properties.maxShots > 0)
    {
        // The shots taken keep their share of the round; rounded half up.
        if (oldCap > 0)
        {
            const float share = static_cast<float>(m_shotsFired) / static_cast<float>(oldCap) *
                                static_cast<float>(m_properties.maxShots);
            m_shotsFired = CTowerStatModifier::TruncateCount(std::floor(share + 0.5f));
        }
        if (m_properties.spreadCooldownOverRound)
            m_properties.cooldownTime = roundDuration / static_cast<float>(m_properties.maxShots);
    }
    if (m_properties.spreadCooldownOverRound)
        m_properties.totalAmmo = -m_properties.maxShots;
}

void CWeapon::UpdateDisplay(const float &)
{
    ++m_displayCount;
}

void CWeapon::StartCooldown()
{
    m_state = kCoolingDown;
    m_cooldownLeft = 0.0f;
    m_timer = 0.0f;
}

CVec2 CWeapon::GetLaunchPoint() const
{
    if (m_pTower == nullptr)
        return CVec2(m_properties.launchOffsetX, m_properties.launchOffsetY);
    const float angle = MathHelper::DegreesToRadians(m_pTower->GetAngle());
    const float c = MathHelper::Cos(angle);
    const float s = MathHelper::Sin(angle);
    const CVec2 position = m_pTower->GetPosition();
    // Rotates the offset by the tower's angle: at 90 degrees an offset of (10, 0) lands at (0, 10)
    // from the tower.
    return CVec2(position.x + m_properties.launchOffsetX * c - m_properties.launchOffsetY * s,
                 position.y + m_properties.launchOffsetX * s + m_properties.launchOffsetY * c);
}
