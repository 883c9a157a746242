#pragma once

#include "Game/Objects/Profile/Badges/BadgeWinData.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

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

// A category's leaderboard as the badges read it: the rank of each badge id it knows.
class CBadgeLeaderboard
{
public:
    void SetRank(const std::string &badgeId, long long rank) { m_ranks[badgeId] = rank; }
    bool HasEntry(const std::string &badgeId) const { return m_ranks.count(badgeId) != 0; }
    // -1 without an entry.
    long long GetRank(const std::string &badgeId) const;

private:
    std::map<std::string, long long> m_ranks;
};

// The badge definitions: each category's leaderboard and the legacy badge numbers.
class CBadgeDefinitions
{
public:
    // The id and country code of a legacy badge number.
    struct SLegacyBadge
    {
        std::string id;
        std::string cc;
    };

    CBadgeLeaderboard &GetLeaderboard(std::int32_t category);
    // Null outside 0 to 4.
    const CBadgeLeaderboard *FindLeaderboard(std::int32_t category) const;
    // The first category, in index order, whose leaderboard knows the id; kBadgeCategory_Invalid for none.
    std::int32_t GetBadgeCategoryForID(const std::string &badgeId) const;
    void SetLegacyBadge(std::uint64_t number, SLegacyBadge badge) { m_legacy[number] = std::move(badge); }
    // Empty texts for an unknown number.
    SLegacyBadge GetLegacyBadge(std::uint64_t number) const;

private:
    std::array<CBadgeLeaderboard, kBadgeCategoryCount> m_leaderboards;
    std::map<std::uint64_t, SLegacyBadge> m_legacy;
};
} // namespace NBadges
