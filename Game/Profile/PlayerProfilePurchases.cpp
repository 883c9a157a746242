// The purchase log, the leaderboard periods and the ladder seasons of the player profile.
#include "Game/Profile/PlayerProfileV1.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace PlayerProfilePurchases
{
constexpr int kGroupGlobal = 0;
constexpr unsigned kBackEndBatch = 2;
// The war chest's kind is not needed to clear the awaiting reward.
constexpr std::size_t kKindNotRequired = 4;

void SendPurchaseRecord(AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, true, kGroupGlobal, kBackEndBatch);
}

// Appends at the back and drops the front, so the log stays in time order with the oldest entry
// first. One removal per call is enough because each call adds one entry.
void AppendBounded(std::vector<std::string> &log, std::string entry)
{
    log.push_back(std::move(entry));
    if (log.size() > CPlayerProfileV1::kMaxPurchaseLog)
        log.erase(log.begin());
}
} // namespace PlayerProfilePurchases

std::string CPlayerProfileV1::PurchaseLogEntry(const std::string &item) const
{
    // The server clock counts milliseconds while time_t counts seconds, hence the division. The
    // text is then in the device's local time zone, so entries written in different zones don't
    // compare directly.
    const std::time_t seconds = static_cast<std::time_t>(ServerNowMS() / 1000);
    std::tm local{};
    char text[32] = {};
    // The format needs 19 characters and a terminator, which fits the 32 bytes. If either call
    // fails the stamp becomes empty and the entry reads "item - ", so a purchase is logged even
    // without a time.
    if (localtime_r(&seconds, &local) == nullptr || std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local) == 0)
        text[0] = '\0';
    return StringHelper::Format("%s - %s", item.c_str(), text);
}

void CPlayerProfileV1::AddAttemptedPurchase(const std::string &item)
{
    PlayerProfilePurchases::AppendBounded(m_social.AttemptedPurchases, PurchaseLogEntry(item));
    AnalyticsEventBuilder event("attemptedPurchase");
    event.AddAnalyticsString("item_name", item);
    PlayerProfilePurchases::SendPurchaseRecord(event);
}

// Only a success reaches the log and the counter. A failure leaves the profile untouched and is
// reported through the analytics event alone, with its reason.
void CPlayerProfileV1::AddCompletedPurchase(const std::string &item, bool success, const std::string &reason)
{
    if (success)
    {
        m_social.CompletedPurchases.push_back(PurchaseLogEntry(item));
        // The counter keeps growing while the log is capped at kMaxPurchaseLog, so the log's size
        // can't stand in for it. It is raised before ReportPurchaseTotals so that the new purchase
        // is already counted there.
        ++m_social.PurchaseCount;
        ReportPurchaseTotals();
        if (m_social.CompletedPurchases.size() > kMaxPurchaseLog)
            m_social.CompletedPurchases.erase(m_social.CompletedPurchases.begin());
    }
    AnalyticsEventBuilder event("completedPurchse");
    event.AddAnalyticsString("item_name", item)
        .AddAnalyticsString("success", success ? "1" : "0")
        .AddAnalyticsString("reason", reason);
    PlayerProfilePurchases::SendPurchaseRecord(event);
}

// Rolls the profile over to a new leaderboard period when the id differs, or when forced. Returns
// whether the id differed, so a forced call with the same id resets the period yet returns false.
bool CPlayerProfileV1::OnCurrentLeaderboardID(const NLeaderboard::CCurrentLeaderboardIDEvent &event, bool force)
{
    const bool changed = event.leaderboardID != m_levels.CurrentLeaderboard;
    if (changed || force)
    {
        // The ending period's id and country code must be saved before CurrentLeaderboard is
        // overwritten below. They stay until CheckLeaderboardRewardsClaimed clears them. On a
        // fresh profile the id saved here is empty.
        m_levels.LeaderboardAwaitingReward = m_levels.CurrentLeaderboard;
        m_levels.LeaderboardAwaitingRewardCountryCode = m_levels.LeaderboardCountryCode;
        m_levels.MedallionWinsWeekly = 0;
        m_levels.ProcessedLeaderboardRewards.fill(false);
        // Last period's award texts move to the previous slots before the loop refills the current
        // ones; in the other order they would be lost.
        m_social.PreviousWeeklyRewards = m_social.CurrentWeeklyRewards;
        m_social.ProcessedWarChest = false;
        m_social.WarChestHeroSpend = 0;
        for (std::size_t kind = 0; kind < NLeaderboard::kLeaderboardKindCount; ++kind)
        {
            const CWeeklyAwardsDataList *awards = m_systems.weeklyAwardLists[kind];
            m_social.CurrentWeeklyRewards[kind] = awards == nullptr ? std::string() : awards->m_awardText;
        }
        m_social.PlayedOpponents.clear();
        MarkDirty();
    }
    // The event is stored even when the id is unchanged, so its other fields are refreshed without
    // a reset.
    m_currentLeaderboard = event;
    m_levels.CurrentLeaderboard = event.leaderboardID;
    return changed;
}

// Returns the award text stored for this kind at the last rollover, not the id in
// m_levels.CurrentLeaderboard. A kind out of range gives an empty string, as does one that had no
// award list.
std::string CPlayerProfileV1::GetCurrentLeaderboardID(std::uint32_t kind) const
{
    return kind < m_social.CurrentWeeklyRewards.size() ? m_social.CurrentWeeklyRewards[kind] : std::string();
}

std::string CPlayerProfileV1::GetPreviousLeaderboardID(std::uint32_t kind) const
{
    return kind < m_social.PreviousWeeklyRewards.size() ? m_social.PreviousWeeklyRewards[kind] : std::string();
}

// A kind out of range is ignored. Each claim rechecks the whole set, so the claims and the war
// chest may arrive in any order and the last one clears the awaiting period.
void CPlayerProfileV1::SetLeaderboardRewardClaimed(std::uint32_t kind)
{
    if (kind >= m_levels.ProcessedLeaderboardRewards.size())
        return;
    m_levels.ProcessedLeaderboardRewards[kind] = true;
    CheckLeaderboardRewardsClaimed();
}

bool CPlayerProfileV1::IsLeaderboardRewardClaimed(std::uint32_t kind) const
{
    return kind < m_levels.ProcessedLeaderboardRewards.size() && m_levels.ProcessedLeaderboardRewards[kind];
}

void CPlayerProfileV1::SetWarChestRewardClaimed()
{
    m_social.ProcessedWarChest = true;
    CheckLeaderboardRewardsClaimed();
}

// Clears the awaiting period once the war chest and every slot except index 4 are claimed. With
// ten slots, 0 to 3 and 5 to 9 must all be true; a single open one keeps the period waiting.
void CPlayerProfileV1::CheckLeaderboardRewardsClaimed()
{
    if (!m_social.ProcessedWarChest)
        return;
    for (std::size_t kind = 0; kind < m_levels.ProcessedLeaderboardRewards.size(); ++kind)
        if (kind != PlayerProfilePurchases::kKindNotRequired && !m_levels.ProcessedLeaderboardRewards[kind])
            return;
    m_levels.LeaderboardAwaitingReward.clear();
    m_levels.LeaderboardAwaitingRewardCountryCode.clear();
}

// Returns true only on the call that carries the spend from below the threshold to it or beyond.
// With a threshold of 500, going from 450 to 550 returns true, and a further 100 returns false
// because the old value is no longer below.
bool CPlayerProfileV1::AddWarChestHeroSpend(std::int32_t cents)
{
    const std::int64_t old = m_social.WarChestHeroSpend;
    // Added in 64 bits so that the sum can't overflow; only the stored value is clamped to 32
    // bits.
    const std::int64_t sum = old + cents;
    m_social.WarChestHeroSpend = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // The threshold is unsigned: a negative sum is below it.
    const std::uint64_t threshold = m_usCentToMultiplier;
    const auto below = [threshold](std::int64_t value)
    { return value < 0 || static_cast<std::uint64_t>(value) < threshold; };
    return below(old) && !below(sum);
}

// Moves the running season to PendingSeason and puts the new one in its place. Repeating the same
// id does nothing unless forced, which keeps the pending season from being overwritten by the
// current one. A season with an empty id is never moved.
void CPlayerProfileV1::StartSeason(const NLadder::SLadderSeason &season, bool force)
{
    if (m_social.CurrentSeason.Id == season.Id && !force)
        return;
    if (!m_social.CurrentSeason.Id.empty())
        m_social.PendingSeason = m_social.CurrentSeason;
    m_social.CurrentSeason = season;
}

// Refreshes the running season in place and leaves PendingSeason alone. A season with another id
// is ignored unless forced; StartSeason is the way to change over.
void CPlayerProfileV1::UpdateCurrentSeason(const NLadder::SLadderSeason &season, bool force)
{
    if (m_social.CurrentSeason.Id == season.Id || force)
        m_social.CurrentSeason = season;
}

// True only the first time a transaction is recorded, so the result tells a new grant from a
// repeated one. Unlike the match id lists below, this set has no cap, so an old transaction stays
// known.
bool CPlayerProfileV1::RecordGrantedPurchaseTransaction(const std::string &transaction)
{
    return m_social.GrantedPurchaseTransactions.insert(transaction).second;
}

bool CPlayerProfileV1::IsPurchaseTransactionGranted(const std::string &transaction) const
{
    return m_social.GrantedPurchaseTransactions.count(transaction) != 0;
}

namespace
{
bool HasId(const std::vector<std::string> &ids, const std::string &id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Appends the id unless present, keeping the newest kMaxSettledLobbyEnds; false when it was present.
bool RecordRecentId(std::vector<std::string> &ids, const std::string &id)
{
    if (HasId(ids, id))
        return false;
    ids.push_back(id);
    // Removes the whole excess at once, so a list that was already over the cap shrinks to it too.
    // An id pushed out this way counts as new again.
    if (ids.size() > CPlayerProfileV1::kMaxSettledLobbyEnds)
        ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(CPlayerProfileV1::kMaxSettledLobbyEnds));
    return true;
}
} // namespace

// Marks the profile dirty only for a new id; a repeat returns false and causes no save.
bool CPlayerProfileV1::RecordSettledLobbyEnd(const std::string &matchId)
{
    if (!RecordRecentId(m_social.SettledLobbyEnds, matchId))
        return false;
    MarkDirty();
    return true;
}

bool CPlayerProfileV1::IsLobbyEndSettled(const std::string &matchId) const
{
    return HasId(m_social.SettledLobbyEnds, matchId);
}

// Kept in a separate list from the settled lobbies, so one match id can be recorded in both. The
// cap is the same, kMaxSettledLobbyEnds.
bool CPlayerProfileV1::RecordRewardedMatch(const std::string &matchId)
{
    if (!RecordRecentId(m_social.RewardedMatches, matchId))
        return false;
    MarkDirty();
    return true;
}

bool CPlayerProfileV1::IsMatchRewarded(const std::string &matchId) const
{
    return HasId(m_social.RewardedMatches, matchId);
}
