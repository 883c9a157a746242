/*
 * Implements a single modifier: numeric stat changes, overrides for target mode, weapon slots and
 * subtasks, and up to two sprites it owns. Count stats go through Apply as floats and then
 * TruncateCount, while the overrides return the incoming value when the modifier has nothing to
 * say. The display getters lend out pointers that last only as long as the sprite held. Nothing
 * here checks m_active; leaving out inactive modifiers is up to the caller.
 */
#include "Game/Match/Towers/TowerStatModifier.h"

#include "Game/Match/Weapons/WeaponSlot.h"
#include "Graphics/Animation/CompoundSprite.h"

#include <algorithm>
#include <limits>

namespace
{
// Builds a new sprite at the origin from the definition alone, so the source's current position is
// not carried over.
std::unique_ptr<CCompoundSprite> CopySprite(const std::unique_ptr<CCompoundSprite> &sprite)
{
    if (sprite == nullptr)
        return nullptr;
    return std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), sprite->GetDefinition(), nullptr);
}
}

CTowerStatModifier::CTowerStatModifier() = default;

CTowerStatModifier::~CTowerStatModifier() = default;

CTowerStatModifier::CTowerStatModifier(const CTowerStatModifier &other)
{
    *this = other;
}

// Written by hand because the owned sprites need new instances. The copy constructor relies on it
// too, so a field added to the class must be added here or copies will lose it.
CTowerStatModifier &CTowerStatModifier::operator=(const CTowerStatModifier &other)
{
    // Without this test, self-assignment would replace both sprites and leave pointers already
    // lent out dangling.
    if (this == &other)
        return *this;
    m_stats = other.m_stats;
    m_targetMode = other.m_targetMode;
    m_flags = other.m_flags;
    m_placementRect = other.m_placementRect;
    m_enabledSubtasks = other.m_enabledSubtasks;
    m_disabledSubtasks = other.m_disabledSubtasks;
    m_activeWeapons = other.m_activeWeapons;
    m_active = other.m_active;
    m_extraFloat = other.m_extraFloat;
    m_extraCount = other.m_extraCount;
    m_requiredTowerType = other.m_requiredTowerType;
    m_requiredCount = other.m_requiredCount;
    m_pDisplay = CopySprite(other.m_pDisplay);
    m_pBaseDisplay = CopySprite(other.m_pBaseDisplay);
    return *this;
}

// Keeps a subtask in at most one of the two lists, and there only once. Removing it from the
// opposite list matters most when enabling, since IsSubtaskEnabled looks at the disabled list
// first.
void CTowerStatModifier::SetSubtaskEnabled(const SSubtask &subtask, bool enabled)
{
    std::vector<SSubtask> &into = enabled ? m_enabledSubtasks : m_disabledSubtasks;
    std::vector<SSubtask> &outOf = enabled ? m_disabledSubtasks : m_enabledSubtasks;
    outOf.erase(std::remove(outOf.begin(), outOf.end(), subtask), outOf.end());
    if (std::find(into.begin(), into.end(), subtask) == into.end())
        into.push_back(subtask);
}

// Takes ownership and deletes the previous sprite; null just clears it. The sprite passed must not
// be the one already held.
void CTowerStatModifier::SetDisplay(CCompoundSprite *sprite)
{
    m_pDisplay.reset(sprite);
}

void CTowerStatModifier::SetBaseDisplay(CCompoundSprite *sprite)
{
    m_pBaseDisplay.reset(sprite);
}

std::uint32_t CTowerStatModifier::TruncateCount(float value)
{
    // Written so that NaN fails the test.
    if (!(value > 0.0f))
        return 0;
    // As a float the limit rounds up to 4294967296, and converting a value that large to 32 bits
    // would be undefined. Below it the fraction is dropped: 2.9 gives 2.
    if (value >= static_cast<float>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

void CTowerStatModifier::CloneDisplays(CBaseTower *tower)
{
    if (tower == nullptr)
        return;
    // Each copy is made before the assignment frees the old sprite. The tower serves only for the
    // null test.
    m_pDisplay = CopySprite(m_pDisplay);
    m_pBaseDisplay = CopySprite(m_pBaseDisplay);
}

void CTowerStatModifier::ReleaseDisplays()
{
    m_pDisplay.reset();
    m_pBaseDisplay.reset();
}

std::uint32_t CTowerStatModifier::ModifyPoppingPower(float value) const
{
    return TruncateCount(Apply(kStat_PoppingPower, value));
}

std::uint32_t CTowerStatModifier::ModifyDamage(float value) const
{
    return TruncateCount(Apply(kStat_Damage, value));
}

std::uint32_t CTowerStatModifier::ModifyMotionCurveLoops(float value) const
{
    return TruncateCount(Apply(kStat_MotionCurveLoops, value));
}

std::uint32_t CTowerStatModifier::ModifyExtraCount(std::uint32_t value) const
{
    // The count passes through a float, which is exact up to 16777216; larger counts may be
    // rounded.
    return TruncateCount(Apply(m_extraCount, static_cast<float>(value)));
}

std::uint32_t CTowerStatModifier::ModifyCollectableMoney(std::uint32_t value) const
{
    return TruncateCount(Apply(kStat_CollectableMoney, static_cast<float>(value)));
}

std::uint32_t CTowerStatModifier::ModifyTargetMode(std::uint32_t mode) const
{
    // 0 stands for no override, so a modifier cannot force mode 0.
    return m_targetMode != 0 ? m_targetMode : mode;
}

CCompoundSprite *CTowerStatModifier::GetDisplay(CCompoundSprite *sprite) const
{
    return m_pDisplay != nullptr ? m_pDisplay.get() : sprite;
}

CCompoundSprite *CTowerStatModifier::GetBaseDisplay(CCompoundSprite *sprite) const
{
    return m_pBaseDisplay != nullptr ? m_pBaseDisplay.get() : sprite;
}

bool CTowerStatModifier::IsWeaponSlotActive(bool active, std::int32_t slotIndex, const CWeaponSlot *slot) const
{
    // Comes before the overrides, so an override cannot activate a slot that has no weapon.
    if (slot == nullptr || slot->GetWeapon() == nullptr)
        return false;
    for (const auto &[index, override] : m_activeWeapons)
    {
        // The sign test keeps an index of -1 from being cast to 4294967295 and compared as a real
        // slot.
        if (slotIndex >= 0 && index == static_cast<std::uint32_t>(slotIndex))
            return override;
    }
    return active;
}

bool CTowerStatModifier::IsSubtaskEnabled(bool enabled, std::int32_t slot, const std::vector<std::int32_t> &path) const
{
    // The path must match in full; an entry for a parent path does not cover the subtasks below
    // it. A negative slot matches nothing, so the input is returned.
    const auto matches = [slot, &path](const SSubtask &subtask) {
        return slot >= 0 && subtask.slot == static_cast<std::uint32_t>(slot) && subtask.path == path;
    };
    if (std::any_of(m_disabledSubtasks.begin(), m_disabledSubtasks.end(), matches))
        return false;
    if (std::any_of(m_enabledSubtasks.begin(), m_enabledSubtasks.end(), matches))
        return true;
    return enabled;
}
