/*
 * Runs one clan fetch by handing the task itself to a process-wide fetcher, which answers by
 * calling Complete, either inside Start or later. The answer goes through references into the
 * caller's own variables, and IsDone turns true after they are written.
 */
#include "Game/Objects/Profile/Guilds/FetchDetailedGuildInfoTask.h"

#include <utility>

namespace NGuild
{
namespace
{
CFetchDetailedGuildInfoTask::tFetcher s_fetcher;
} // namespace

CFetchDetailedGuildInfoTask::CFetchDetailedGuildInfoTask(CGameSystemPointers *pointers, std::string guildID,
                                                         std::string userID, bool &migrateFlag,
                                                         std::string &migrateInfo, SGuildInfo &info,
                                                         std::int32_t &result, std::uint32_t fetchMask,
                                                         std::string leaderboardID)
    : m_pointers(pointers), m_guildID(std::move(guildID)), m_userID(std::move(userID)), m_migrateFlag(migrateFlag),
      m_migrateInfo(migrateInfo), m_info(info), m_result(result), m_fetchMask(fetchMask),
      m_leaderboardID(std::move(leaderboardID))
{
}

void CFetchDetailedGuildInfoTask::Start()
{
    // Cleared before the fetcher runs, because the fetcher may call Complete inside this call;
    // clearing it afterwards would make a finished task look unfinished.
    m_done = false;
    if (s_fetcher)
        s_fetcher(*this);
    else
        Complete(SGuildInfo {}, EError::ERR_FEATURE_UNAVAILABLE);
}

void CFetchDetailedGuildInfoTask::Complete(const SGuildInfo &info, std::int32_t result)
{
    m_info = info;
    m_result = result;
    // An answer carries no migration data, so whatever the caller's flag and text held before is
    // wiped.
    m_migrateFlag = false;
    m_migrateInfo.clear();
    m_done = true;
}

void CFetchDetailedGuildInfoTask::SetFetcher(tFetcher fetcher)
{
    s_fetcher = std::move(fetcher);
}
} // namespace NGuild
