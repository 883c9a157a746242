/*
 * Translates between badge type texts and category numbers, orders badge wins, and looks up
 * leaderboards and legacy badges. Both sort predicates rest on one comparison of category and
 * rank, so they differ only in how they break a tie.
 */
#include "Game/Objects/Profile/Badges/Badges.h"

#include <algorithm>
#include <array>

namespace
{
// A text's position is its category number, so the order must match eBadgeCategory: "WORLD" at
// index 2 is kBadgeCategory_World.
constexpr std::array<const char *, NBadges::kBadgeCategoryCount> kBadgeCategoryNames = {
    "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "qx_open"};

// Negative when a goes first by category (larger first) and then rank (ascending), positive when b does.
int CompareCategoryAndRank(const SBadgeWinData &a, const SBadgeWinData &b)
{
    const std::int32_t categoryA = NBadges::GetBadgeCategoryForType(a.type);
    const std::int32_t categoryB = NBadges::GetBadgeCategoryForType(b.type);
    // An unknown type has category -1 and so sorts behind every known one, while LADDER_RATING (3)
    // goes before WORLD (2).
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
    // On a tie, a count of 5 goes before a count of 3. Equal counts give false both ways, as the
    // strict ordering of std::sort requires.
    return order != 0 ? order < 0 : a.count > b.count;
}

bool SortBadgesForDuplicates(const SBadgeWinData &a, const SBadgeWinData &b)
{
    // At equal category and rank, "DE" goes before "FR" whatever their counts; within one country
    // code the larger count leads.
    if (CompareCategoryAndRank(a, b) != 0 || a.cc == b.cc)
        return SortBadgesByImportance(a, b);
    return a.cc < b.cc;
}

long long CBadgeLeaderboard::GetRank(const std::string &badgeId) const
{
    const auto found = m_ranks.find(badgeId);
    return found == m_ranks.end() ? -1 : found->second;
}

CBadgeLeaderboard &CBadgeDefinitions::GetLeaderboard(std::int32_t category)
{
    // Clamping makes the reference valid for any number: -1 gives leaderboard 0 and 7 gives
    // leaderboard 4. FindLeaderboard answers null for both instead.
    return m_leaderboards[static_cast<std::size_t>(std::clamp<std::int32_t>(category, 0, kBadgeCategoryCount - 1))];
}

const CBadgeLeaderboard *CBadgeDefinitions::FindLeaderboard(std::int32_t category) const
{
    if (category < 0 || category >= kBadgeCategoryCount)
        return nullptr;
    return &m_leaderboards[static_cast<std::size_t>(category)];
}

std::int32_t CBadgeDefinitions::GetBadgeCategoryForID(const std::string &badgeId) const
{
    for (std::int32_t category = 0; category < kBadgeCategoryCount; ++category)
        if (m_leaderboards[static_cast<std::size_t>(category)].HasEntry(badgeId))
            return category;
    return kBadgeCategory_Invalid;
}

CBadgeDefinitions::SLegacyBadge CBadgeDefinitions::GetLegacyBadge(std::uint64_t number) const
{
    // find adds no entry for an unknown number, as operator[] would.
    const auto found = m_legacy.find(number);
    return found == m_legacy.end() ? SLegacyBadge() : found->second;
}
} // namespace NBadges
