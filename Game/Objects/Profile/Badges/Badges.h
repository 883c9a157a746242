#pragma once

#include <cstdint>
#include <string>

// The badge categories: the leaderboards and the ladder a badge can be won on.
namespace NBadges
{
enum eBadgeCategory : std::int32_t
{
    kBadgeCategory_Invalid = -1,
    kBadgeCategory_Friends = 0,
    kBadgeCategory_Region = 1,
    kBadgeCategory_World = 2,
    kBadgeCategory_LadderRating = 3,
    kBadgeCategory_Open = 4,
    kBadgeCategoryCount = 5
};

// The category of a badge type text; kBadgeCategory_Invalid for any other text.
std::int32_t GetBadgeCategoryForType(const std::string &type);
// The type text of a category; "INVALID" outside 0 to 4.
std::string GetBadgeCategoryName(std::int32_t category);
} // namespace NBadges
