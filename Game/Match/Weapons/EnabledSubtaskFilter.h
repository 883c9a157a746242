#pragma once

#include "Game/Match/Weapons/TargetingFilter.h"

// Chooses the child tasks that run: kind 1 is the bit of the child's index.
class CEnabledSubtaskFilter : public CTargetingFilter
{
public:
    // Indices from 0 to 63 have a bit.
    static constexpr std::int32_t kMaxChildren = 64;

    bool Passes(std::int32_t childIndex) const;
    // Adds the exclude entry of the index; false (and nothing added) for an index without a bit.
    bool Disable(std::int32_t childIndex);
    // Removes the exclude entry of the index; false for an index without a bit.
    bool Enable(std::int32_t childIndex);

protected:
    std::uint64_t GetValue(const void *candidate, std::uint32_t kind) const override;
};
