#pragma once

#include "Game/Objects/Profile/Guilds/GuildInfo.h"

#include <cstdint>
#include <functional>
#include <string>

class CGameSystemPointers;

namespace NGuild
{
// Least form of the detailed clan-record fetch: writes the migration flag and text, the clan record and the
// clan error code into the caller's outputs, which must outlive the task. No clan service exists yet: without
// a fetcher the fetch ends at once with ERR_FEATURE_UNAVAILABLE; tests script answers through SetFetcher and
// Complete. Main thread only.
class CFetchDetailedGuildInfoTask
{
public:
    using tFetcher = std::function<void(CFetchDetailedGuildInfoTask &task)>;

    CFetchDetailedGuildInfoTask(CGameSystemPointers *pointers, std::string guildID, std::string userID,
                                bool &migrateFlag, std::string &migrateInfo, SGuildInfo &info, std::int32_t &result,
                                std::uint32_t fetchMask, std::string leaderboardID);

    void Start();
    bool IsDone() const { return m_done; }
    const std::string &GetGuildID() const { return m_guildID; }
    const std::string &GetLeaderboardID() const { return m_leaderboardID; }
    std::uint32_t GetFetchMask() const { return m_fetchMask; }
    void Complete(const SGuildInfo &info, std::int32_t result);

    static void SetFetcher(tFetcher fetcher);

private:
    [[maybe_unused]] CGameSystemPointers *m_pointers;
    std::string m_guildID;
    std::string m_userID;
    bool &m_migrateFlag;
    std::string &m_migrateInfo;
    SGuildInfo &m_info;
    std::int32_t &m_result;
    std::uint32_t m_fetchMask;
    std::string m_leaderboardID;
    bool m_done = false;
};
} // namespace NGuild
