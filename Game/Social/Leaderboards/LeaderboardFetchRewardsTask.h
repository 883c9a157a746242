#pragma once

#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/App/Tasks/CompoundTask.h"

#include <array>
#include <cstdint>
#include <string>

class CGameSystemPointers;
struct SWeeklyAwardInfo;

namespace NLeaderboard
{
// A player's result on one leaderboard of a period, as the reward screen shows it; -1 where the board has none.
struct SLeaderboardResult
{
    std::string id;
    std::int64_t score = -1;
    std::int64_t rank = -1;
    std::int64_t banding = -1;
    bool flag = true;
};

// The results of a finished week (or ladder season) on every rewarded leaderboard type: one result task per
// type, in type order, all but the war chest (4) and the open stages (9), which read as good with no award.
// The per-type results stay until the task is destroyed. Main thread only.
class CLeaderboardFetchRewardsTask : public CompoundTask
{
public:
    CLeaderboardFetchRewardsTask(CGameSystemPointers *pointers, std::string leaderboardID);
    ~CLeaderboardFetchRewardsTask() override;
    CLeaderboardFetchRewardsTask(const CLeaderboardFetchRewardsTask &) = delete;
    CLeaderboardFetchRewardsTask &operator=(const CLeaderboardFetchRewardsTask &) = delete;

    static bool IsRewardedType(std::uint32_t type);

    // Below 10 and its status good (0, or 8: no friends).
    bool IsResultOK(std::uint32_t type) const;
    bool AllResultsOK() const;
    bool HasAnyAward() const;
    // Null without an award and for 10 and above; owned by the task.
    SWeeklyAwardInfo *GetAward(std::uint32_t type) const;
    // An entry of an empty user id for 10 and above.
    SEntry GetEntry(std::uint32_t type) const;
    // WORLD: good, a score above 0 and at least the minimum score. LADDER_RATING: good, a score and above the
    // ladder minimum times its multiplier. Never for other types.
    bool QualifiesForReward(EType type) const;
    const std::string &GetLeaderboardID() const { return m_leaderboardID; }

private:
    CGameSystemPointers *m_pointers;
    std::string m_leaderboardID;
    std::array<SWeeklyAwardInfo *, kLeaderboardKindCount> m_awards{};
    std::array<EError::Enum, kLeaderboardKindCount> m_statuses{};
    std::array<SEntry, kLeaderboardKindCount> m_entries;
};
} // namespace NLeaderboard
