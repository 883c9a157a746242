/*
 * Holds a tower's state and passes side bindings and fire commands on to the weapons in its slots.
 * Clones are built in two steps: a constructor that draws a new id, then CopyDefinitionFrom, which
 * derived towers call as well before copying their own fields.
 */
#include "Game/Objects/Towers/BaseTower.h"

#include "Game/Objects/Towers/TowerIdAllocator.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Platform/Shared/Assert.h"

namespace
{
constexpr std::uint64_t kSeedMultiplier = 48271;
constexpr std::uint64_t kSeedModulus = 2147483647; // 2^31 - 1
}

CBaseTower::CBaseTower(CTowerIdAllocator &ids) : m_id(ids.Next())
{
}

CBaseTower::~CBaseTower()
{
    // Sub-towers drop their parent pointer here, so one destroyed later does not reach into this
    // tower's list.
    for (CBaseTower *subTower : m_subTowers)
        subTower->ParentDestroyed();
    for (CWeaponSlot *slot : m_weaponSlots)
        delete slot;
}

void CBaseTower::BindToSide(CGameSystemPointers *systemPointers)
{
    m_pSystemPointers = systemPointers;
    // Only weapons already in a slot get the bundle; one placed later does not receive it from
    // this call.
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        if (slot != nullptr && slot->GetWeapon() != nullptr)
            slot->GetWeapon()->SetSystemPointers(systemPointers);
    }
}

void CBaseTower::SetGraphic(CCompoundSprite *graphic)
{
    m_pGraphic.reset(graphic);
}

CBaseTower *CBaseTower::Clone(CTowerIdAllocator &ids) const
{
    auto *clone = new CBaseTower(ids);
    clone->CopyDefinitionFrom(*this);
    return clone;
}

void CBaseTower::CopyDefinitionFrom(const CBaseTower &original)
{
    // Weapon slots and the graphic are left out because each tower owns its own; sharing the
    // pointers would delete them twice.
    m_properties = original.m_properties;
    m_availableTargetingModes = original.m_availableTargetingModes;
    m_pSystemPointers = original.m_pSystemPointers;
    m_mirrored = original.m_mirrored;
}

void CBaseTower::SetTargetingMode(std::uint32_t mode, bool)
{
    m_properties.targetingMode = mode;
}

void CBaseTower::IncrementUpgradeLevel(int path)
{
    if (!QXAssert(path >= 0 && path < kPathCount, "Invalid upgrade path"))
        return;
    std::int32_t &level = m_upgradeLevels[static_cast<std::size_t>(path)];
    if (QXAssert(level < kMaxUpgradeLevel, "Upgrade path already at its last level"))
        ++level;
}

std::int32_t CBaseTower::GetUpgradeLevel(int path) const
{
    // An unknown path reads as level 0 without an assertion, unlike in IncrementUpgradeLevel.
    if (path < 0 || path >= kPathCount)
        return 0;
    return m_upgradeLevels[static_cast<std::size_t>(path)];
}

std::uint32_t CBaseTower::NextRandom()
{
    // The product can exceed 32 bits, hence the 64-bit step. Seed 1 gives 48271, then 182605794;
    // seed 0 stays 0.
    m_seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_seed) * kSeedMultiplier % kSeedModulus);
    return m_seed;
}

void CBaseTower::FireAllWeapons(bool)
{
    for (CWeaponSlot *slot : m_weaponSlots)
    {
        CWeapon *weapon = slot == nullptr ? nullptr : slot->GetWeapon();
        // The disabled modes are a bit mask: with mask 6, a tower in mode 4 skips the weapon and
        // one in mode 1 fires it.
        if (weapon == nullptr || (weapon->m_properties.disabledOnTargetModes & m_properties.targetingMode) != 0)
            continue;
        weapon->m_pTarget = nullptr;
        weapon->Fire();
    }
}
