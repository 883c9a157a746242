/*
 * Turns nearby sellable towers into weapon levels for the tower that fires the task. FireAt
 * switches off all the tower's weapon slots, adds the money spent on each consumed tower to a
 * category total and marks that tower for removal. The next Process turns the totals into slots to
 * switch on, then ends the task. The firing tower is held by a counted reference between the two
 * calls, and without one ApplyResult does nothing.
 */
#include "Game/Match/Weapons/WeaponTasks/SacrificeTask.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <vector>

namespace
{
constexpr std::uint64_t kVedeVorir = 0x40;
constexpr std::uint64_t kIceTower = 0x80;
constexpr std::uint64_t kGooSprayer = 0x100;
constexpr std::uint64_t kRaziriApprentice = 0x1000;
constexpr std::uint64_t kMortarTower = 0x8000;

// The slot at the index, or null when the tower has none there.
CWeaponSlot *SlotAt(const CBaseTower &tower, std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= tower.m_weaponSlots.size())
        return nullptr;
    return tower.m_weaponSlots[static_cast<std::size_t>(index)];
}

void Enable(const CBaseTower &tower, std::int32_t index)
{
    if (CWeaponSlot *slot = SlotAt(tower, index))
        slot->m_active = true;
}

bool IsEnabled(const CBaseTower &tower, std::int32_t index)
{
    const CWeaponSlot *slot = SlotAt(tower, index);
    return slot != nullptr && slot->m_active;
}
} // namespace

CSacrificeTask::CSacrificeTask(const CSacrificeTask &other)
      : CWeaponTask(other), m_spriteFile(other.m_spriteFile), m_categoryTotals(other.m_categoryTotals),
        m_position(other.m_position)
{
    // m_pSacrificing is still null at this point, so the copy only takes a reference of its own,
    // which its destructor gives back.
    SetSacrificingTower(other.m_pSacrificing);
}

CSacrificeTask::~CSacrificeTask()
{
    SetSacrificingTower(nullptr);
}

CWeaponTask *CSacrificeTask::Clone() const
{
    return new CSacrificeTask(*this);
}

void CSacrificeTask::SetSacrificingTower(CBaseTower *tower)
{
    // The new reference is taken before the old one is released, so that setting the same tower
    // again cannot drop its last reference in between.
    if (tower != nullptr)
        tower->AddRef();
    if (m_pSacrificing != nullptr)
        m_pSacrificing->ReleaseRef();
    m_pSacrificing = tower;
}

std::size_t CSacrificeTask::CategoryOf(std::uint64_t towerType)
{
    switch (towerType)
    {
    case kVedeVorir:
    case kMortarTower:
        return 0;
    case kIceTower:
        return 1;
    case kGooSprayer:
        return 2;
    case kRaziriApprentice:
        return 4;
    // Every type without a case of its own counts toward category 3.
    default:
        return 3;
    }
}

std::int32_t CSacrificeTask::LevelOf(std::uint32_t total)
{
    // Searched from the top so that the first match is the highest level. A total of 1500 is not
    // above 1500 and gives level 1, 1501 gives level 2, and 0 gives none.
    for (std::int32_t level = kLevels; level >= 1; --level)
    {
        if (total > kThresholds[static_cast<std::size_t>(level - 1)])
            return level;
    }
    return 0;
}

void CSacrificeTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    m_position = position;
    CBaseTower *tower = m_pWeapon != nullptr ? m_pWeapon->GetTower() : nullptr;
    if (tower == nullptr)
    {
        Terminate();
        return;
    }
    SetSacrificingTower(tower);
    // Everything goes off first; ApplyResult later switches on just the slots that were earned.
    for (CWeaponSlot *slot : tower->m_weaponSlots)
    {
        if (slot != nullptr)
            slot->m_active = false;
    }
    const float radius = tower->m_modifierStack.ModifyTargetRange(m_pWeapon->m_properties.targetRange);
    CTowerManager *towers = m_pSide != nullptr ? m_pSide->towerManager : nullptr;
    if (towers == nullptr)
        return;
    std::vector<CBaseTower *> found;
    towers->GetTowersInRange(found, position.x, position.y, radius);
    for (CBaseTower *other : found)
    {
        // The range search can return the firing tower too, and it must not consume itself.
        if (other == tower || !other->m_sellable)
            continue;
        m_categoryTotals[CategoryOf(other->m_properties.type)] += other->m_moneySpent;
        StartChildTasks(nullptr, other->GetPosition(), CVec2(1.0f, 0.0f));
        // Clearing the flag makes a later sacrifice skip this tower, so its money is counted once
        // even while it still awaits removal.
        other->m_sellable = false;
        other->m_removeMe = true;
    }
}

void CSacrificeTask::Process(const float &)
{
    if (IsTerminated())
        return;
    ApplyResult();
    Terminate();
}

void CSacrificeTask::ApplyResult()
{
    if (m_pSacrificing == nullptr)
        return;
    CBaseTower &tower = *m_pSacrificing;
    std::int32_t sacrificeLevel = 0;
    for (std::size_t category = 0; category < kCategories; ++category)
    {
        const std::int32_t level = LevelOf(m_categoryTotals[category]);
        // Level 0 must not reach the slot formula: category 1 with level 0 would give 9 + 5 + 0 =
        // 14, which is level 5 of category 0.
        if (level == 0)
            continue;
        Enable(tower, kFirstCategorySlot + static_cast<std::int32_t>(kCategories * category) + level);
        sacrificeLevel += level;
    }
    Enable(tower, kBaseSlot);
    // This is slot 19. Reaching level 5 in category 1 also switches on slot 18, its level 4
    // weapon; elsewhere only the reached level's slot is enabled.
    constexpr std::int32_t kIceLevel5 = kFirstCategorySlot + 5 * 1 + 5;
    if (IsEnabled(tower, kIceLevel5))
        Enable(tower, kIceLevel5 - 1);

    if (CWeaponSlot *base = SlotAt(tower, kBaseSlot); base != nullptr && base->GetWeapon() != nullptr)
    {
        CTowerStatModifier damage;
        // The sum of the reached levels is the second value: levels 2 and 3 give 5, and five
        // categories at level 5 give 25.
        damage.m_stats[CTowerStatModifier::kStat_Damage] = {1.0f, static_cast<float>(sacrificeLevel)};
        base->GetWeapon()->AddShotModifier(1, damage);
    }

    CWeaponSlot *ability = SlotAt(tower, kAbilitySlot);
    // FireAt switched this slot off and no category level maps to it, so the task's modifiers
    // decide whether the ability comes back.
    if (ability != nullptr && m_modifiers.IsWeaponSlotActive(ability->m_active, kAbilitySlot, ability))
    {
        ability->m_active = true;
        if (ability->GetWeapon() != nullptr)
            ability->GetWeapon()->SendManualWeaponAdded(&tower, m_pSide != nullptr ? m_pSide->eventManager : nullptr);
    }

    constexpr std::size_t kMinimumSlots = 10;
    if (tower.m_weaponSlots.size() < kMinimumSlots)
        return;
    // Slots from 9 on that were not earned lose their weapon for good, not just their active flag,
    // so this has to come after all the enabling above.
    for (std::size_t i = kFirstCategorySlot; i < tower.m_weaponSlots.size(); ++i)
    {
        CWeaponSlot *slot = tower.m_weaponSlots[i];
        if (slot != nullptr && !slot->m_active)
            slot->ClearWeapon();
    }
}
