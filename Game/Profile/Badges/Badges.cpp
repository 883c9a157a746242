/*
 * Translates between the ways a badge can be described: type number, type name, leaderboard,
 * weekly award and the old numeric value. Badge types and leaderboard types are separate
 * numberings joined only by equal names, so each step from one to the other goes through the text.
 * Finding an id's type walks the badge types, looks up the board of each and asks that board's
 * award list; validation and filling in a badge both build on this search. The old values are
 * decoded by arithmetic on the size of the country table.
 */
#include "Game/Profile/Badges/Badges.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/PlayerStats.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>

namespace NBadges
{
namespace
{
// The index is the eBadgeType value, so the order must follow the enum. The texts are also
// compared with SBadgeWinData::type and with the leaderboard names, so a changed spelling would
// break both matches.
constexpr std::array<const char *, kBadgeTypeCount> kBadgeTypeNames = {"FRIENDS", "REGION", "WORLD", "LADDER_RATING",
                                                                       "qx_open"};
// The ids of the numbered badges 0 to 11; null for the values without one.
constexpr std::array<const char *, 12> kLegacyIDs = {"black_diamond", "red_diamond", "diamond",      "gold",
                                                     "silvergold",    "silverx2",    "silverx1",     "bronzex1",
                                                     nullptr,         "local_gold",  "local_silver", "local_bronze"};
// Ordered like LOCAL_GOLD, LOCAL_SILVER and LOCAL_BRONZE, because the tier less LOCAL_GOLD is the
// index.
constexpr std::array<const char *, 3> kLocalForms = {"local_gold_", "local_silver_", "local_bronze_"};
constexpr std::size_t kMinLocalLength = 5;

std::int32_t CountryCount() { return static_cast<std::int32_t>(NPlayerStats::GetCountryTable().size()); }

// With 10 countries the range is 13 to 42, ten values for each of three tiers. Requiring a
// positive count also keeps the callers, which divide by it, from dividing by zero.
bool InCountryRange(std::int32_t value)
{
    const std::int32_t count = CountryCount();
    return count > 0 && value >= FIRST_COUNTRY_BADGE && value <= FIRST_COUNTRY_BADGE - 1 + 3 * count;
}

// Whether the id holds a code of the country table; the table is walked in code order.
bool ContainsCountryCode(const std::string &id)
{
    for (const auto &[code, country] : NPlayerStats::GetCountryTable())
        if (id.find(code) != std::string::npos)
            return true;
    return false;
}

bool MayBeLocal(const std::string &id) { return id.size() >= kMinLocalLength && id.find("local") != std::string::npos; }
} // namespace

std::string GetBadgeTypeName(std::int32_t type)
{
    if (type < 0 || type >= kBadgeTypeCount)
        return "INVALID";
    return kBadgeTypeNames[static_cast<std::size_t>(type)];
}

std::int32_t GetBadgeTypeFromString(const std::string &text)
{
    for (std::size_t index = 0; index < kBadgeTypeNames.size(); ++index)
        if (text == kBadgeTypeNames[index])
            return static_cast<std::int32_t>(index);
    return INVALID_BADGE_TYPE;
}

std::int32_t GetBadgeType(const SBadgeWinData &badge) { return GetBadgeTypeFromString(badge.type); }

std::int32_t GetLeaderboardTypeForBadgeType(std::int32_t type)
{
    const std::string name = GetBadgeTypeName(type);
    for (std::int32_t board = 0; board < static_cast<std::int32_t>(NLeaderboard::kLeaderboardKindCount); ++board)
        if (NLeaderboard::GetTypeName(board) == name)
            return board;
    return -1;
}

std::int32_t GetBadgeTypeForLeaderboardType(NLeaderboard::EType type)
{
    return GetBadgeTypeFromString(NLeaderboard::GetTypeName(static_cast<int>(type)));
}

// The lists are indexed by leaderboard type, not by badge type. Types are tried in ascending
// order, so an id awarded on several boards gets the lowest badge type.
std::int32_t FindBadgeType(const std::string &id, const tWeeklyAwardLists &lists)
{
    if (id.empty())
        return INVALID_BADGE_TYPE;
    for (std::int32_t type = 0; type < kBadgeTypeCount; ++type)
    {
        const std::int32_t board = GetLeaderboardTypeForBadgeType(type);
        if (board < 0)
            continue;
        const CWeeklyAwardsDataList *list = lists[static_cast<std::size_t>(board)];
        if (list != nullptr && list->HasBadge(id))
            return GetBadgeTypeForLeaderboardType(static_cast<NLeaderboard::EType>(board));
    }
    return INVALID_BADGE_TYPE;
}

std::int32_t FindBadgeType(const std::string &id, CGameSystemPointers *pointers)
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(pointers);
    tWeeklyAwardLists lists{};
    for (std::size_t board = 0; board < lists.size(); ++board)
        lists[board] = systems.weeklyAwardLists[board];
    return FindBadgeType(id, lists);
}

bool FillFromAward(SBadgeWinData &badge, const std::string &countryCode, CGameSystemPointers *pointers)
{
    const std::int32_t type = FindBadgeType(badge.id, pointers);
    if (type == INVALID_BADGE_TYPE)
        return false;
    // The board cannot be -1 here, because FindBadgeType returns only types that have one. The
    // badge is first written after the award is found, so a failure leaves it untouched.
    const std::int32_t board = GetLeaderboardTypeForBadgeType(type);
    const CWeeklyAwardsDataList *list =
        NLeaderboard::SystemsOfBundle(pointers).weeklyAwardLists[static_cast<std::size_t>(board)];
    const SWeeklyAwardInfo *award = list != nullptr ? list->FindBadge(badge.id) : nullptr;
    if (award == nullptr)
        return false;
    if (badge.type.empty())
        badge.type = GetBadgeTypeName(type);
    if (badge.id.find("local") == std::string::npos)
        badge.cc.clear();
    else if (badge.cc.empty())
        badge.cc = countryCode;
    // A rank that is already known is kept, along with its bounds. For a band from 1 to 25, a
    // negative rank becomes 25, the lowest place the award allows.
    if (badge.rank < 0)
    {
        badge.minRank = award->minimum;
        badge.rank = award->maximum;
        badge.maxRank = award->maximum;
    }
    return true;
}

bool IsValidBadgeID(const std::string &id, CGameSystemPointers *pointers)
{
    if (id.empty())
    {
        QXAssert(false, "Empty badge id is not valid!");
        return false;
    }
    return FindBadgeType(id, pointers) != INVALID_BADGE_TYPE;
}

bool IsLocalBadgeID(const std::string &id) { return MayBeLocal(id) && ContainsCountryCode(id); }

bool IsUnknownLocalBadgeID(const std::string &id) { return MayBeLocal(id) && !ContainsCountryCode(id); }

// Cuts a fixed three characters, the underscore and a code of two letters: local_gold_xx becomes
// local_gold if xx is in the country table.
std::string StripLocalSuffix(const std::string &id) { return IsLocalBadgeID(id) ? id.substr(0, id.size() - 3) : id; }

std::string GetBadgeLocKey(const std::string &id, const std::string &part)
{
    if (id.empty())
        return "LOC_BADGE_" + part + "_NONE";
    return "LOC_BADGE_" + part + "_" + StripLocalSuffix(id);
}

// Each field counts only when those before it are equal. Full equality gives false, as
// std::stable_sort requires of its comparison.
bool IsBetterBadge(const SBadgeWinData &a, const SBadgeWinData &b)
{
    const std::int32_t typeA = GetBadgeType(a);
    const std::int32_t typeB = GetBadgeType(b);
    if (typeA != typeB)
        return typeA > typeB;
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.score != b.score)
        return a.score > b.score;
    return a.count > b.count;
}

SBadgeWinData GetBestBadge(std::vector<SBadgeWinData> &badges)
{
    if (badges.empty())
        return SBadgeWinData();
    std::stable_sort(badges.begin(), badges.end(), IsBetterBadge);
    return badges.front();
}

// The offset from 13 holds the tier as quotient and the country as remainder. With 10 countries,
// 25 has offset 12, giving tier 10 (silver) and country number 2.
std::int32_t GetLegacyLocalTier(std::int32_t value)
{
    if (!InCountryRange(value))
        return value;
    return LOCAL_GOLD + (value - FIRST_COUNTRY_BADGE) / CountryCount();
}

std::string GetLegacyLocalCountry(std::int32_t value)
{
    if (!InCountryRange(value))
        return std::string();
    const std::int32_t number = (value - FIRST_COUNTRY_BADGE) % CountryCount();
    // The table is ordered by code, so the number is matched against each country's own index and
    // not its position.
    for (const auto &[code, country] : NPlayerStats::GetCountryTable())
        if (country.index == number)
            return code;
    return std::string();
}

std::string GetLegacyBadgeID(std::int32_t value)
{
    // Country values are handled first, as they lie beyond the end of kLegacyIDs and would
    // otherwise come back empty.
    if (InCountryRange(value))
    {
        const std::string code = GetLegacyLocalCountry(value);
        const std::int32_t tier = GetLegacyLocalTier(value);
        return kLocalForms[static_cast<std::size_t>(tier - LOCAL_GOLD)] + code;
    }
    if (value < 0 || static_cast<std::size_t>(value) >= kLegacyIDs.size() || kLegacyIDs[value] == nullptr)
        return std::string();
    return kLegacyIDs[static_cast<std::size_t>(value)];
}
} // namespace NBadges
