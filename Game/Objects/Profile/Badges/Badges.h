#pragma once

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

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

// The badge order: category of the type (larger first, unknown types last), rank ascending, count descending.
bool SortBadgesByImportance(const SBadgeWinData &a, const SBadgeWinData &b);
// The same, but entries of different country codes go by country code (ascending) in place of the count.
bool SortBadgesForDuplicates(const SBadgeWinData &a, const SBadgeWinData &b);
} // namespace NBadges
