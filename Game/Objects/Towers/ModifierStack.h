#pragma once

class CBaseTower;

// Stand-in: a tower's stack of stat modifiers; holds no modifiers yet, so every stat passes unchanged.
class CModifierStack
{
public:
    // The tower whose stats the stack adjusts; set after a copy. Not owned.
    void SetOwner(CBaseTower *owner) { m_pOwner = owner; }
    CBaseTower *GetOwner() const { return m_pOwner; }

    // The cost stat: each active (multiplier, addend) pair folded over the value, bucket by bucket.
    float ModifyCost(float value) const { return value; }

private:
    CBaseTower *m_pOwner = nullptr;
};
