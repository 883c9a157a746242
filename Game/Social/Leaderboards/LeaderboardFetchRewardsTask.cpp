/*
 * Collects one player's results of a finished period by running one result task per rewarded
 * leaderboard type. The constructor hands each task the addresses of its type's award, status and
 * entry slots, and the query methods read those same slots by type index. Answers are therefore
 * meaningful only once the tasks have finished.
 */
#include "Game/Social/Leaderboards/LeaderboardFetchRewardsTask.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/LeaderboardTasks.h"

#include <memory>
#include <utility>

namespace NLeaderboard
{
CLeaderboardFetchRewardsTask::CLeaderboardFetchRewardsTask(CGameSystemPointers *pointers, std::string leaderboardID)
      : m_pointers(pointers), m_leaderboardID(std::move(leaderboardID))
{
    m_entries.fill(SEntry(std::string()));
    for (std::uint32_t type = 0; type < kLeaderboardKindCount; ++type)
    {
        if (!IsRewardedType(type))
            continue;
        // The child tasks keep pointers into this object's arrays, so it must stay at one address
        // while they run; copying is deleted for that reason.
        AddTask(std::make_shared<CFetchLeaderboardResultTask>(m_pointers, m_leaderboardID, static_cast<EType>(type),
                                                              &m_awards[type], &m_statuses[type], &m_entries[type]));
    }
}

// Frees the awards left in the slots, where null is harmless. Pointers from GetAward dangle
// afterwards.
CLeaderboardFetchRewardsTask::~CLeaderboardFetchRewardsTask()
{
    for (SWeeklyAwardInfo *award : m_awards)
        delete award;
}

bool CLeaderboardFetchRewardsTask::IsRewardedType(std::uint32_t type)
{
    return type < kLeaderboardKindCount && type != static_cast<std::uint32_t>(EType::GUILD_WARCHEST_IAP_SPEND) &&
           type != static_cast<std::uint32_t>(EType::OPEN_STAGE);
}

bool CLeaderboardFetchRewardsTask::IsResultOK(std::uint32_t type) const
{
    return type < kLeaderboardKindCount && IsGoodStatus(m_statuses[type]);
}

bool CLeaderboardFetchRewardsTask::AllResultsOK() const
{
    for (std::uint32_t type = 0; type < kLeaderboardKindCount; ++type)
        if (IsRewardedType(type) && !IsResultOK(type))
            return false;
    return true;
}

bool CLeaderboardFetchRewardsTask::HasAnyAward() const
{
    for (std::uint32_t type = 0; type < kLeaderboardKindCount; ++type)
        if (IsRewardedType(type) && m_awards[type] != nullptr)
            return true;
    return false;
}

SWeeklyAwardInfo *CLeaderboardFetchRewardsTask::GetAward(std::uint32_t type) const
{
    return type < kLeaderboardKindCount ? m_awards[type] : nullptr;
}

SEntry CLeaderboardFetchRewardsTask::GetEntry(std::uint32_t type) const
{
    return type < kLeaderboardKindCount ? m_entries[type] : SEntry(std::string());
}

// The status check comes first because it also bounds the index: a negative type becomes a huge
// unsigned number and is refused before m_entries is read.
bool CLeaderboardFetchRewardsTask::QualifiesForReward(EType type) const
{
    const auto index = static_cast<std::uint32_t>(type);
    if (!IsResultOK(index))
        return false;
    const std::int64_t score = m_entries[index].score;
    // The minimum itself qualifies: with a minimum of 500, 500 passes and 499 fails. With a
    // minimum of 0, a score of 0 still fails.
    if (type == EType::WORLD)
        return score > 0 && score >= SSettings::iMinimumScore;
    // Here the limit itself fails: a minimum of 10 times a multiplier of 100 refuses 1000 and
    // accepts 1001.
    if (type == EType::LADDER_RATING)
        return score != -1 && score > NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier;
    return false;
}
} // namespace NLeaderboard
