/*
 * Collects one answer per leaderboard kind for a period. Start passes the task to the shared
 * fetcher, or completes it with failed answers when there is none; Complete stores the array that
 * the getters read. Until the first Complete that array holds default answers, so no kind reads as
 * successful.
 */
#include "Game/Objects/Profile/Leaderboards/LeaderboardFetchRewardsTask.h"

#include <utility>

namespace NLeaderboard
{
namespace
{
CLeaderboardFetchRewardsTask::tFetcher s_fetcher;

bool IsFetchedKind(std::size_t kind)
{
    return kind != 4 && kind != 9;
}
} // namespace

CLeaderboardFetchRewardsTask::CLeaderboardFetchRewardsTask(CGameSystemPointers *pointers, std::string leaderboardID)
    : m_pointers(pointers), m_leaderboardID(std::move(leaderboardID))
{
}

void CLeaderboardFetchRewardsTask::Start()
{
    // Only the flag is reset: after a restart the getters still show the earlier answers until
    // Complete runs again.
    m_done = false;
    if (s_fetcher)
        s_fetcher(*this);
    else
        Complete(tAnswers {});
}

void CLeaderboardFetchRewardsTask::Complete(const tAnswers &answers)
{
    m_answers = answers;
    // Done after the copy, so whatever a fetcher put into these two slots is overwritten.
    for (const std::size_t kind : {std::size_t {4}, std::size_t {9}})
    {
        m_answers[kind] = SAnswer {};
        m_answers[kind].success = true;
    }
    m_done = true;
}

const SLeaderboardResult &CLeaderboardFetchRewardsTask::GetResult(std::size_t kind) const
{
    // Static, so the reference returned for an out-of-range kind stays valid after the call.
    static const SLeaderboardResult none;
    return kind < m_answers.size() ? m_answers[kind].result : none;
}

bool CLeaderboardFetchRewardsTask::HasAnyReward() const
{
    for (std::size_t kind = 0; kind < m_answers.size(); ++kind)
    {
        if (IsFetchedKind(kind) && m_answers[kind].reward != 0)
            return true;
    }
    return false;
}

bool CLeaderboardFetchRewardsTask::AllSucceeded() const
{
    for (std::size_t kind = 0; kind < m_answers.size(); ++kind)
    {
        if (IsFetchedKind(kind) && !m_answers[kind].success)
            return false;
    }
    return true;
}

void CLeaderboardFetchRewardsTask::SetFetcher(tFetcher fetcher)
{
    s_fetcher = std::move(fetcher);
}
} // namespace NLeaderboard
