#pragma once

#include "Game/Objects/Towers/TowerStatModifier.h"

#include <cstdint>
#include <vector>

class CBaseTower;

// Stand-in: a tower's stack of stat modifiers; it holds modifiers and answers subtask overrides, but every
// stat passes unchanged yet.
class CModifierStack
{
public:
    // The tower whose stats the stack adjusts; set after a copy. Not owned.
    void SetOwner(CBaseTower *owner) { m_pOwner = owner; }
    CBaseTower *GetOwner() const { return m_pOwner; }

    // The cost stat: each active (multiplier, addend) pair folded over the value, bucket by bucket.
    float ModifyCost(float value) const { return value; }

    void AddModifier(const CTowerStatModifier &modifier) { m_modifiers.push_back(modifier); }
    const std::vector<CTowerStatModifier> &GetModifiers() const { return m_modifiers; }

    // True when some modifier lists a subtask to enable or to disable.
    bool HasSubtaskOverrides() const;
    // Whether the subtask runs: each modifier in order may turn the answer, starting from the given one.
    bool IsSubtaskEnabled(const CTowerStatModifier::SSubtask &subtask, bool startingAnswer) const;

private:
    CBaseTower *m_pOwner = nullptr;
    std::vector<CTowerStatModifier> m_modifiers;
};
