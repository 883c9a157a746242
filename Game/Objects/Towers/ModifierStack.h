#pragma once

// Stand-in: a tower's stack of stat modifiers; holds no modifiers yet, so every stat passes unchanged.
class CModifierStack
{
public:
    // The cost stat: each active (multiplier, addend) pair folded over the value, bucket by bucket.
    float ModifyCost(float value) const { return value; }
};
