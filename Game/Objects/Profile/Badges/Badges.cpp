#include "Game/Objects/Profile/Badges/Badges.h"

#include <array>

namespace
{
constexpr std::array<const char *, NBadges::kBadgeCategoryCount> kBadgeCategoryNames = {
    "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "qx_open"};

// Negative when a goes first by category (larger first) and then rank (ascending), positive when b does.
int CompareCategoryAndRank(const SBadgeWinData &a, const SBadgeWinData &b)
{
    const std::int32_t categoryA = NBadges::GetBadgeCategoryForType(a.type);
    const std::int32_t categoryB = NBadges::GetBadgeCategoryForType(b.type);
    if (categoryA != categoryB)
        return categoryA > categoryB ? -1 : 1;
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    return 0;
}
}

namespace NBadges
{
std::int32_t GetBadgeCategoryForType(const std::string &type)
{
    for (std::size_t index = 0; index < kBadgeCategoryNames.size(); ++index)
        if (type == kBadgeCategoryNames[index])
            return static_cast<std::int32_t>(index);
    return kBadgeCategory_Invalid;
}

std::string GetBadgeCategoryName(std::int32_t category)
{
    if (category < 0 || category >= kBadgeCategoryCount)
        return "INVALID";
    return kBadgeCategoryNames[static_cast<std::size_t>(category)];
}

bool SortBadgesByImportance(const SBadgeWinData &a, const SBadgeWinData &b)
{
    const int order = CompareCategoryAndRank(a, b);
    return order != 0 ? order < 0 : a.count > b.count;
}

bool SortBadgesForDuplicates(const SBadgeWinData &a, const SBadgeWinData &b)
{
    if (CompareCategoryAndRank(a, b) != 0 || a.cc == b.cc)
        return SortBadgesByImportance(a, b);
    return a.cc < b.cc;
}
} // namespace NBadges
