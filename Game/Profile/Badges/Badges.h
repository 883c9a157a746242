#pragma once

#include "Game/Profile/Badges/BadgeWinData.h"
#include "Game/Social/Leaderboards/Leaderboard.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameSystemPointers;
class CWeeklyAwardsDataList;

// What every screen knows of badges: their types and the leaderboards they are won on, the check of an id
// against the weekly-award definitions, localisation keys, the best of a list and the numbered badges of old
// profiles. Constant tables only; main thread.
namespace NBadges
{
enum eBadgeType : std::int32_t
{
    INVALID_BADGE_TYPE = -1,
    FRIENDS = 0,
    REGION = 1,
    WORLD = 2,
    LADDER_RATING = 3,
    QX_OPEN = 4,
};
constexpr std::int32_t kBadgeTypeCount = 5;

// The numbered badges of old profiles; 13 to 12 + 3 x the country count are the countries' local badges.
enum eBadgeID : std::int32_t
{
    BLACK_DIAMOND = 0,
    RED_DIAMOND = 1,
    DIAMOND = 2,
    GOLD = 3,
    SILVERGOLD = 4,
    SILVERX2 = 5,
    SILVERX1 = 6,
    BRONZEX1 = 7,
    NUM = 8,
    LOCAL_GOLD = 9,
    LOCAL_SILVER = 10,
    LOCAL_BRONZE = 11,
    FIRST_COUNTRY_BADGE = 13,
};

using tWeeklyAwardLists = std::array<const CWeeklyAwardsDataList *, NLeaderboard::kLeaderboardKindCount>;

// "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "qx_open"; "INVALID" outside 0 to 4.
std::string GetBadgeTypeName(std::int32_t type);
// The type whose name is exactly the text; -1 for any other.
std::int32_t GetBadgeTypeFromString(const std::string &text);
std::int32_t GetBadgeType(const SBadgeWinData &badge);
// The leaderboard type of the same name; -1 for QX_OPEN and invalid values.
std::int32_t GetLeaderboardTypeForBadgeType(std::int32_t type);
// The badge type of the same name; -1 when there is none.
std::int32_t GetBadgeTypeForLeaderboardType(NLeaderboard::EType type);
// The badge type whose weekly-award list has an award of the id; -1 for none (never QX_OPEN).
std::int32_t FindBadgeType(const std::string &id, const tWeeklyAwardLists &lists);
std::int32_t FindBadgeType(const std::string &id, CGameSystemPointers *pointers);
// A received badge filled in from the first weekly-award band that awards its id: an empty type takes that
// band's badge type, an id containing "local" without a country code takes the given one (any other id loses
// its code), a negative rank takes the band's lowest rank as minimum and its highest as rank and maximum.
// False, the badge unchanged, when no band awards the id.
bool FillFromAward(SBadgeWinData &badge, const std::string &countryCode, CGameSystemPointers *pointers);
// Non-empty and of a badge type; an empty id is reported.
bool IsValidBadgeID(const std::string &id, CGameSystemPointers *pointers);
// Plain substring tests: "local" and, anywhere, a code of the country table.
bool IsLocalBadgeID(const std::string &id);
bool IsUnknownLocalBadgeID(const std::string &id);
// A local id without its "_<code>" suffix; any other id unchanged.
std::string StripLocalSuffix(const std::string &id);
// "LOC_BADGE_<part>_NONE" for an empty id, else "LOC_BADGE_<part>_<base id>".
std::string GetBadgeLocKey(const std::string &id, const std::string &part);
// The order of badges: type (QX_OPEN first, no type last), rank ascending, score and count descending.
bool IsBetterBadge(const SBadgeWinData &a, const SBadgeWinData &b);
// Sorts the list best first (ties keep their order) and returns a copy of the first; a default record when empty.
SBadgeWinData GetBestBadge(std::vector<SBadgeWinData> &badges);
// The id of an old numbered badge; empty for 8, 12 and values outside the table.
std::string GetLegacyBadgeID(std::int32_t value);
// 9, 10 or 11 in the country range; any other value unchanged.
std::int32_t GetLegacyLocalTier(std::int32_t value);
// The code of the country of a value in the country range; empty elsewhere.
std::string GetLegacyLocalCountry(std::int32_t value);
} // namespace NBadges
