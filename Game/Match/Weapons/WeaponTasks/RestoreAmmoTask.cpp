/*
 * Adds ammunition to weapons in a tower's slots, all within FireAt. FindTargetTower picks the
 * tower, then one of three ways applies: a given slot index wins over the round robin, and without
 * either the whole amount goes to the first active weapon.
 */
#include "Game/Match/Weapons/WeaponTasks/RestoreAmmoTask.h"

#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// remaining + amount, kept within int32.
std::int32_t AddClamped(std::int32_t remaining, std::int32_t amount)
{
    // Summed in 64 bits so that the addition itself can't overflow before the clamp.
    const std::int64_t sum = std::int64_t {remaining} + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

CWeapon *WeaponIn(const CBaseTower &tower, std::size_t index)
{
    const CWeaponSlot *slot = tower.m_weaponSlots[index];
    return slot != nullptr ? slot->GetWeapon() : nullptr;
}
}

CWeaponTask *CRestoreAmmoTask::Clone() const
{
    return new CRestoreAmmoTask(*this);
}

CBaseTower *CRestoreAmmoTask::FindTargetTower() const
{
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    if (tower == nullptr || !m_proxied)
        return tower;
    const auto *aircraft = dynamic_cast<const CAircraft *>(tower);
    // The owner may be null; FireAt then counts no slots and just terminates.
    return aircraft != nullptr ? aircraft->GetOwner() : tower;
}

void CRestoreAmmoTask::FireAt(CZorb *, CVec2, CVec2)
{
    CBaseTower *tower = FindTargetTower();
    const std::size_t count = tower != nullptr ? tower->m_weaponSlots.size() : 0;
    if (m_amount == 0 || count == 0)
    {
        Terminate();
        return;
    }
    if (m_hasSlotIndex)
    {
        CWeapon *weapon = m_slotIndex >= 0 && static_cast<std::size_t>(m_slotIndex) < count
                              ? WeaponIn(*tower, static_cast<std::size_t>(m_slotIndex))
                              : nullptr;
        // A weapon already at its total gets nothing, but one below it takes the full amount: 8 of
        // 10 plus 5 gives 13.
        if (weapon != nullptr && weapon->m_properties.remainingAmmo < weapon->m_properties.totalAmmo)
            weapon->m_properties.remainingAmmo = AddClamped(weapon->m_properties.remainingAmmo, m_amount);
        Terminate();
        return;
    }
    // Stays at slot 0 when no weapon is active.
    std::size_t first = 0;
    for (std::size_t index = 0; index < count; ++index)
    {
        const CWeapon *weapon = WeaponIn(*tower, index);
        if (weapon != nullptr && weapon->m_isActive)
        {
            first = index;
            break;
        }
    }
    if (m_roundRobin)
        RoundRobin(*tower, first);
    else if (CWeapon *weapon = WeaponIn(*tower, first))
        weapon->m_properties.remainingAmmo = AddClamped(weapon->m_properties.remainingAmmo, m_amount);
    Terminate();
}

void CRestoreAmmoTask::RoundRobin(CBaseTower &tower, std::size_t first)
{
    const std::size_t count = tower.m_weaponSlots.size();
    // An empty slot counts as full, so the walk ends.
    std::vector<bool> full(count, false);
    std::size_t fullCount = 0;
    // Hands out one round per visit and stops when the amount is used up or no slot can take more.
    // With an amount of 5 and two weapons at 9 and 7 of 10, the first gets 1 and the second 3;
    // both are then marked full and m_amount keeps the last 1. A negative amount does nothing
    // here.
    for (std::size_t index = first; m_amount >= 1 && fullCount < count; index = (index + 1) % count)
    {
        CWeapon *weapon = WeaponIn(tower, index);
        if (weapon != nullptr && weapon->m_properties.remainingAmmo < weapon->m_properties.totalAmmo)
        {
            ++weapon->m_properties.remainingAmmo;
            --m_amount;
        }
        else if (!full[index])
        {
            full[index] = true;
            ++fullCount;
        }
    }
}
