/*
 * Copies tower stat modifiers and edits their subtask lists and sprites. Plain members are copied
 * by value, but each sprite is held by a unique_ptr, so a copy builds a new one from the source's
 * definition.
 */
#include "Game/Objects/Towers/TowerStatModifier.h"

#include "Graphics/Animation/CompoundSprite.h"

#include <algorithm>

namespace
{
std::unique_ptr<CCompoundSprite> CopySprite(const std::unique_ptr<CCompoundSprite> &sprite)
{
    if (sprite == nullptr)
        return nullptr;
    return std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), sprite->GetDefinition(), nullptr);
}
}

CTowerStatModifier::CTowerStatModifier() = default;

// Defined here, where CCompoundSprite is a complete type, because unique_ptr needs that to delete
// its sprite.
CTowerStatModifier::~CTowerStatModifier() = default;

// Members start at their defaults and assignment does the copying, so a new member has to be added
// only there.
CTowerStatModifier::CTowerStatModifier(const CTowerStatModifier &other)
{
    *this = other;
}

CTowerStatModifier &CTowerStatModifier::operator=(const CTowerStatModifier &other)
{
    // Without this test, self-assignment would replace both sprites and leave pointers from
    // GetDisplay and GetBaseDisplay dangling.
    if (this == &other)
        return *this;
    m_stats = other.m_stats;
    m_targetMode = other.m_targetMode;
    m_flags = other.m_flags;
    m_placementRect = other.m_placementRect;
    m_enabledSubtasks = other.m_enabledSubtasks;
    m_disabledSubtasks = other.m_disabledSubtasks;
    m_activeWeapons = other.m_activeWeapons;
    m_requiredTowerType = other.m_requiredTowerType;
    m_requiredCount = other.m_requiredCount;
    m_pDisplay = CopySprite(other.m_pDisplay);
    m_pBaseDisplay = CopySprite(other.m_pBaseDisplay);
    return *this;
}

void CTowerStatModifier::SetSubtaskEnabled(const SSubtask &subtask, bool enabled)
{
    std::vector<SSubtask> &into = enabled ? m_enabledSubtasks : m_disabledSubtasks;
    std::vector<SSubtask> &outOf = enabled ? m_disabledSubtasks : m_enabledSubtasks;
    outOf.erase(std::remove(outOf.begin(), outOf.end(), subtask), outOf.end());
    if (std::find(into.begin(), into.end(), subtask) == into.end())
        into.push_back(subtask);
}

void CTowerStatModifier::SetDisplay(CCompoundSprite *sprite)
{
    // Takes ownership and deletes the sprite held before.
    m_pDisplay.reset(sprite);
}

void CTowerStatModifier::SetBaseDisplay(CCompoundSprite *sprite)
{
    m_pBaseDisplay.reset(sprite);
}
