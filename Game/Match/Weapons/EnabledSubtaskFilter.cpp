/*
 * Keeps child tasks switched off through exclude entries in the inherited condition list, so an
 * empty filter lets every child run.
 */
#include "Game/Match/Weapons/EnabledSubtaskFilter.h"

namespace
{
// Index 5 gives 32 (bit 5); an index outside 0 to 63 gives 0, which no exclude entry can match, so
// Passes is true for it.
std::uint64_t ChildFlag(std::int32_t childIndex)
{
    if (childIndex < 0 || childIndex >= CEnabledSubtaskFilter::kMaxChildren)
        return 0;
    return std::uint64_t{1} << childIndex;
}
}

bool CEnabledSubtaskFilter::Passes(std::int32_t childIndex) const
{
    return PassesCandidate(&childIndex);
}

std::uint64_t CEnabledSubtaskFilter::GetValue(const void *candidate, std::uint32_t kind) const
{
    return kind == 1 ? ChildFlag(*static_cast<const std::int32_t *>(candidate)) : 0;
}

bool CEnabledSubtaskFilter::Disable(std::int32_t childIndex)
{
    const std::uint64_t flag = ChildFlag(childIndex);
    if (flag == 0)
        return false;
    AddEntry({1, flag, STargetingFilterEntry::kExclude});
    return true;
}

bool CEnabledSubtaskFilter::Enable(std::int32_t childIndex)
{
    const std::uint64_t flag = ChildFlag(childIndex);
    if (flag == 0)
        return false;
    // The entry must equal the one Disable added in all three fields; an index disabled twice
    // holds two entries and needs two calls.
    RemoveEntry(STargetingFilterEntry::kConditionList, {1, flag, STargetingFilterEntry::kExclude});
    return true;
}
