#pragma once

#include "Game/Objects/Profile/Leaderboards/Leaderboard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class CGameSystemPointers;

namespace NLeaderboard
{
// A player's result on one leaderboard of a period; -1 where the board has none.
struct SLeaderboardResult
{
    std::string id;
    std::int64_t score = -1;
    std::int64_t rank = -1;
    std::int64_t banding = -1;
    bool flag = true;
};

// Least form of the rewards fetch of one leaderboard period: per kind, whether the fetch succeeded, the
// player's result, the reward value (0: none) and, for kinds 2 and 3, whether the result qualifies. Kinds 4
// and 9 are never fetched: they read as successful, no reward, an empty result. No leaderboard service exists
// yet: without a fetcher every fetch fails at once; tests script the answers through SetFetcher and Complete.
// Main thread only.
class CLeaderboardFetchRewardsTask
{
public:
    struct SAnswer
    {
        bool success = false;
        SLeaderboardResult result;
        std::uint64_t reward = 0;
        bool qualifies = false;
    };
    using tAnswers = std::array<SAnswer, kLeaderboardKindCount>;
    // Called by Start; answers now or later through Complete.
    using tFetcher = std::function<void(CLeaderboardFetchRewardsTask &task)>;

    CLeaderboardFetchRewardsTask(CGameSystemPointers *pointers, std::string leaderboardID);

    void Start();
    bool IsDone() const { return m_done; }
    const std::string &GetLeaderboardID() const { return m_leaderboardID; }
    // The fetch's answers; kinds 4 and 9 are replaced by their fixed answer.
    void Complete(const tAnswers &answers);

    bool Succeeded(std::size_t kind) const { return kind < m_answers.size() && m_answers[kind].success; }
    const SLeaderboardResult &GetResult(std::size_t kind) const;
    std::uint64_t GetReward(std::size_t kind) const { return kind < m_answers.size() ? m_answers[kind].reward : 0; }
    bool Qualifies(std::size_t kind) const { return kind < m_answers.size() && m_answers[kind].qualifies; }
    // Over every fetched kind (all but 4 and 9).
    bool HasAnyReward() const;
    bool AllSucceeded() const;

    static void SetFetcher(tFetcher fetcher);

private:
    [[maybe_unused]] CGameSystemPointers *m_pointers;
    std::string m_leaderboardID;
    bool m_done = false;
    tAnswers m_answers {};
};
} // namespace NLeaderboard
