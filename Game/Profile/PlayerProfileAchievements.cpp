// The player profile's achievements and badges.
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/GameCenterInterface.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace PlayerProfileAchievements
{
constexpr int kGroupGlobal = 0;
constexpr unsigned kBackEndBatch = 2;
constexpr float kComplete = 100.0f;
constexpr std::uint32_t kPenultimateTier = 3;
constexpr std::uint32_t kTopTier = 4;
// The target shown for "Top Tier" in ReportAchievementList. The ZWQY_Penultimate and ZWQY_TopTier
// rows below carry their own 19, so the figures have to change together.
constexpr std::uint64_t kTowerCount = 19;

// How an achievement turns its count into a percentage.
struct SAchievementRule
{
    // The key under which progress is stored, sent to the game center and remembered in
    // SentAchievementData; changing one orphans what a saved profile holds under the old id.
    const char *id;
    // 0: done once the count is not 0, reported without a count; otherwise the count's target.
    double target;
};

// In index order.
constexpr SAchievementRule kAchievements[CPlayerProfileV1::kAchievementCount] = {
    {"ZWQY_Winner", 0},           {"ZWQY_PoppingStreak", 5},     {"ZWQY_Unspoppable", 20},
    {"ZWQY_WhatDidYouExpect", 0}, {"ZWQY_TheBiggerTheyAre", 0},  {"ZWQY_OpenSeason", 125},
    {"ZWQY_Penultimate", 19},     {"ZWQY_TopTier", 19},          {"ZWQY_WarPaint", 0},
    {"ZWQY_TattooYou", 3},        {"ZWQY_Boosted", 100},         {"ZWQY_HeavyAssault", 100},
    {"ZWQY_GettingDefensive", 100}, {"ZWQY_JackOfAllTowers", 0}, {"ZWQY_Spawner", 100000},
    {"ZWQY_UberPopper", 1000000},
};
// "ZWQY_Unspoppable" reports no count although it has a target.
constexpr std::size_t kUnspoppable = 2;

// Clamps instead of letting the narrowing cast wrap: 3,000,000,000 becomes 2,147,483,647, not a
// negative number.
std::int32_t Capped(std::uint64_t count)
{
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
}

bool Holds(const std::vector<std::string> &list, const std::string &id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The badge order, but badges of one type and rank from different countries go by country code, so that
// duplicates (same id, rank and code) end up side by side.
bool SortForDuplicates(const SBadgeWinData &a, const SBadgeWinData &b)
{
    if (NBadges::GetBadgeType(a) != NBadges::GetBadgeType(b) || a.rank != b.rank || a.cc == b.cc)
        return NBadges::IsBetterBadge(a, b);
    return a.cc < b.cc;
}
} // namespace PlayerProfileAchievements

std::uint64_t CPlayerProfileV1::GetQuickPlayBattlesWon(std::int32_t gameType) const
{
    const auto found = m_tracking.QuickPlayBattlesWonByType.find(static_cast<eGameType>(gameType));
    return found == m_tracking.QuickPlayBattlesWonByType.end() ? 0 : found->second;
}

// The quantity is signed and the total unsigned, so a negative quantity would be added as a huge
// number; zero and negative sets are ignored.
void CPlayerProfileV1::AddZorbsSent(const SZorbSetInfo &set)
{
    if (set.quantity > 0)
        m_tracking.TotalZorbsSent += static_cast<std::uint64_t>(set.quantity);
}

// Returns the percentage UpdateAchievements stored last, or 0 for an id it has not stored. Nothing
// is recalculated here.
float CPlayerProfileV1::GetAchievementProgress(const std::string &id) const
{
    const auto found = m_tracking.AchievementProgress.find(id);
    return found == m_tracking.AchievementProgress.end() ? 0.0f : found->second;
}

// Adds the id only when absent, so the list stays free of duplicates and one erase is enough to
// remove it. Clearing an id lets UpdateAchievements log its analytics event again.
void CPlayerProfileV1::SetAchievementDataSent(const std::string &id, bool sent)
{
    std::vector<std::string> &list = m_unlocks.SentAchievementData;
    const auto found = std::find(list.begin(), list.end(), id);
    if (sent && found == list.end())
        list.push_back(id);
    else if (!sent && found != list.end())
        list.erase(found);
}

bool CPlayerProfileV1::IsKnownAchievement(const std::string &id)
{
    using PlayerProfileAchievements::kAchievements;
    return std::any_of(std::begin(kAchievements), std::end(kAchievements),
                       [&id](const PlayerProfileAchievements::SAchievementRule &rule) { return id == rule.id; });
}

// Recalculates each achievement from the profile's counters, stores the percentage and, when
// signed in, reports it. A null gameCenter only skips the reporting. A null newlyCompleted skips
// the whole completion step: no id is collected and no analytics event is logged.
void CPlayerProfileV1::UpdateAchievements(CGameCenterInterface *gameCenter, std::vector<std::string> *newlyCompleted)
{
    using namespace PlayerProfileAchievements;
    // Tiers are cumulative: a tower at tier 4 counts for both kPenultimateTier and kTopTier.
    const auto towersAtTier = [this](std::uint32_t tier)
    {
        return static_cast<std::uint64_t>(std::count_if(m_unlocks.TowerUpgrades.begin(), m_unlocks.TowerUpgrades.end(),
                                                        [tier](const STowerUpgrade &u) { return u.tier >= tier; }));
    };
    // Paired with kAchievements by index alone, so both lists must keep the same order. An entry
    // left out at the end would compile and silently read as 0.
    const std::uint64_t sources[kAchievementCount] = {
        m_tracking.BattlesWon,
        m_tracking.QuickplayMaxBattlesWonInRow,
        m_tracking.QuickplayMaxBattlesWonInRow,
        m_tracking.BattlesWonAgainstLowerScore,
        m_tracking.BattlesWonAgainstHigherScore,
        m_levels.VornCore,
        towersAtTier(kPenultimateTier),
        towersAtTier(kTopTier),
        m_tracking.BattlesWonUsingDecals,
        m_unlocks.Decals.size(),
        m_tracking.TimesUsedBoosts,
        GetQuickPlayBattlesWon(eGameType_Assault),
        GetQuickPlayBattlesWon(eGameType_Defense),
        m_tracking.BattlesWonWithRandomLoadout,
        m_tracking.TotalZorbsSent,
        m_tracking.TotalZorbsPopped,
    };
    // Asked once before the loop, so one pass reports either all the achievements or none of them.
    const bool signedIn = gameCenter != nullptr && gameCenter->IsAuthenticated();
    for (std::size_t index = 0; index < kAchievementCount; ++index)
    {
        const SAchievementRule &rule = kAchievements[index];
        const std::int32_t count = Capped(sources[index]);
        float progress = 0.0f;
        // Reported as -1 for the rules without a target and for kUnspoppable.
        std::int32_t value = -1;
        if (rule.target == 0)
            progress = count != 0 ? kComplete : 0.0f;
        else
        {
            // The division is done in double, which holds any 32-bit count exactly; a float would
            // round large counts first. A count of 50 against the target 125 gives 40 percent.
            progress = static_cast<float>(static_cast<double>(count) / rule.target) * 100.0f;
            if (index != kUnspoppable)
                value = count;
        }
        const std::string id = rule.id;
        if (newlyCompleted != nullptr && progress >= kComplete)
        {
            progress = kComplete;
            // Two separate lists are consulted. m_announcedAchievements decides what the caller is
            // told and is not written here, so a completed id is returned by each call until it is
            // in that list. SentAchievementData decides only about the analytics event.
            if (!Holds(m_announcedAchievements, id))
                newlyCompleted->push_back(id);
            // Without an analytics batch the id is not marked as sent, so a later call can still
            // log the event.
            if (!Holds(m_unlocks.SentAchievementData, id) && m_systems.analyticsBatch != nullptr)
            {
                AnalyticsEventBuilder event("achievementUnlocked");
                event.AddAnalyticsString("achievement_name", id);
                QFAnalytics::Instance()->LogEvent(event, true, kGroupGlobal, kBackEndBatch);
                m_unlocks.SentAchievementData.push_back(id);
            }
        }
        m_tracking.AchievementProgress[id] = progress;
        if (signedIn)
            gameCenter->ReportAchievementProgress({id, progress, value});
    }
    // Runs whether or not the player is signed in, unlike the reports in the loop.
    ReportAchievementList(gameCenter);
}

// Passes raw counts with their targets instead of percentages, so a count can exceed its target.
// The targets and the numbers in the texts repeat those of kAchievements and must be kept in step
// with them.
void CPlayerProfileV1::ReportAchievementList(CGameCenterInterface *gameCenter) const
{
    if (gameCenter == nullptr)
        return;
    const auto towersAtTopTier = static_cast<std::uint64_t>(
        std::count_if(m_unlocks.TowerUpgrades.begin(), m_unlocks.TowerUpgrades.end(),
                      [](const STowerUpgrade &u) { return u.tier >= PlayerProfileAchievements::kTopTier; }));
    gameCenter->ReportAchievementList({
        {"Uber Popper", "Pop 1,000,000 zorbs during your battles", m_tracking.TotalZorbsPopped, 1000000,
         "uber_popper.png"},
        {"Heavy Assault", "Win 100 quick play battles on assault mode", GetQuickPlayBattlesWon(eGameType_Assault), 100,
         "heavy_assault.png"},
        {"Unspoppable", "Win 20 sequential quick play battles", m_tracking.QuickplayMaxBattlesWonInRow, 20,
         "unspoppable.png"},
        {"Top Tier", "Unlock tier 4 upgrades for all towers", towersAtTopTier, PlayerProfileAchievements::kTowerCount,
         "top_tier.png"},
        {"Spawner", "Spawn 100,000 zorbs during your battles", m_tracking.TotalZorbsSent, 100000, "spawner.png"},
    });
}

// Merges a badge into the entry with the same id and country code, or appends it. An entry with
// rank 5, score 100 and count 1 that receives rank 2, score 80 and count 1 ends with rank 2, score
// 100 and count 2: a lower rank is better, the higher score stays and the counts add up.
void CPlayerProfileV1::AddBadge(SBadgeWinData badge)
{
    if (badge.id.empty())
    {
        QXAssert(false, "Badges: Tried to add badge with no id");
        return;
    }
    std::vector<SBadgeWinData> &list = m_social.BadgesList;
    const auto found = std::find_if(list.begin(), list.end(), [&badge](const SBadgeWinData &entry)
                                    { return entry.id == badge.id && entry.cc == badge.cc; });
    if (found == list.end())
        list.push_back(std::move(badge));
    else
    {
        // A badge without a rank never replaces a real one.
        if (badge.rank >= 0 && (badge.rank < found->rank || found->rank < 0))
            found->rank = badge.rank;
        found->score = std::max(found->score, badge.score);
        found->count += badge.count;
    }
    // Other methods change entries in place or append them, so the order is restored after each
    // change; the stable sort keeps equal badges in their previous order.
    std::stable_sort(list.begin(), list.end(), NBadges::IsBetterBadge);
    MarkDirty();
}

// Takes badge.count off the matching entry and erases the entry once nothing is left. From a count
// of 3, removing 2 leaves 1, while removing 3 or 5 erases it.
void CPlayerProfileV1::RemoveBadge(const SBadgeWinData &badge)
{
    if (badge.id.empty())
    {
        QXAssert(false, "Badges: Tried to remove badge with no id");
        return;
    }
    std::vector<SBadgeWinData> &list = m_social.BadgesList;
    const auto found = std::find_if(list.begin(), list.end(), [&badge](const SBadgeWinData &entry)
                                    { return entry.id == badge.id && entry.cc == badge.cc; });
    if (found != list.end())
    {
        // The sign of the count is ignored: -2 takes away two, just as 2 does.
        const long long taken = badge.count < 0 ? -badge.count : badge.count;
        const long long had = found->count;
        found->count -= taken;
        if (taken >= had)
        {
            // The featured badge is a separate copy, so it has to be reset when its entry goes.
            // The comparison reads through found and must therefore come before the erase, which
            // invalidates it.
            const SBadgeWinData &featured = m_social.BadgeFeatured;
            if (featured.id == found->id && featured.type == found->type && featured.cc == found->cc)
                m_social.BadgeFeatured = SBadgeWinData();
            list.erase(found);
        }
    }
    std::stable_sort(list.begin(), list.end(), NBadges::IsBetterBadge);
    MarkDirty();
}

// Keeps the first badge of each group with equal id, rank and country code; the counts of the
// dropped ones are not added to it. The profile is not marked dirty here; the caller learns of a
// change from the result.
bool CPlayerProfileV1::RemoveDuplicateBadges()
{
    std::vector<SBadgeWinData> &list = m_social.BadgesList;
    std::stable_sort(list.begin(), list.end(), PlayerProfileAchievements::SortForDuplicates);
    // std::unique compares neighbours only, which is why the list is first sorted by
    // SortForDuplicates and put back into badge order afterwards.
    const auto end = std::unique(list.begin(), list.end(), [](const SBadgeWinData &a, const SBadgeWinData &b)
                                 { return a.id == b.id && a.rank == b.rank && a.cc == b.cc; });
    const bool removed = end != list.end();
    list.erase(end, list.end());
    std::stable_sort(list.begin(), list.end(), NBadges::IsBetterBadge);
    return removed;
}

// Turns the old number-to-count map into BadgesList entries through AddBadge, so numbers that give
// the same id and country code merge into one entry. The result says whether there was any legacy
// data, even if each number was refused.
bool CPlayerProfileV1::ConvertLegacyBadges()
{
    const std::map<std::uint64_t, std::uint64_t> legacy = std::move(m_social.Badges);
    // A moved-from map is valid but its content is unspecified; clearing it makes sure that the
    // same badges are not converted a second time.
    m_social.Badges.clear();
    for (const auto &[number, count] : legacy)
    {
        SBadgeWinData badge;
        badge.count = static_cast<long long>(
            std::min<std::uint64_t>(count, static_cast<std::uint64_t>(std::numeric_limits<long long>::max())));
        // A number too large for the 32-bit lookups keeps an empty id instead of being cut down to
        // some other badge's number.
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        {
            const auto value = static_cast<std::int32_t>(number);
            badge.id = NBadges::GetLegacyBadgeID(value);
            badge.cc = NBadges::GetLegacyLocalCountry(value);
            const std::int32_t type = NBadges::FindBadgeType(badge.id, m_systems.weeklyAwardLists);
            // An id found in none of the award lists keeps the default type; RepairBadgeTypes can
            // look it up again later.
            if (type != NBadges::INVALID_BADGE_TYPE)
                badge.type = NBadges::GetBadgeTypeName(type);
        }
        // A number without an id is refused by AddBadge.
        AddBadge(badge);
    }
    return !legacy.empty();
}

// Fills in the type of badges whose own type is not recognised, by searching the award lists for
// their id. Recognised types are left alone, and an id that is still unknown is skipped, so the
// call can be repeated once other lists are loaded.
bool CPlayerProfileV1::RepairBadgeTypes()
{
    bool changed = false;
    for (SBadgeWinData &badge : m_social.BadgesList)
    {
        if (NBadges::GetBadgeType(badge) != NBadges::INVALID_BADGE_TYPE)
            continue;
        const std::int32_t type = NBadges::FindBadgeType(badge.id, m_systems.weeklyAwardLists);
        if (type == NBadges::INVALID_BADGE_TYPE)
            continue;
        badge.type = NBadges::GetBadgeTypeName(type);
        changed = true;
    }
    return changed;
}
