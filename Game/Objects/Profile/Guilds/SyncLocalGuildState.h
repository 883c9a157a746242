#pragma once

#include "Game/Objects/Profile/Guilds/GuildInfo.h"
#include "Game/Tasks/CompoundTask.h"

#include <cstdint>
#include <functional>
#include <string>

class CGameSystemPointers;

namespace NGuild
{
// Least form of the clan-state synchronisation: asks the player's clan status and the clan's members. No clan
// service exists yet: without an answerer the question fails at once with ERR_FEATURE_UNAVAILABLE; tests
// script answers through SetAnswerer. The profile's clan history is not repaired here yet. An empty user id
// finishes at once with ERR_GUILD_INTERNAL_NO_GUILD. Main thread only.
class CSyncLocalGuildState : public CompoundTask
{
public:
    struct SResult
    {
        bool inGuild = false;
        SGuildInfo info;
        std::int32_t statusError = 0;
        std::int32_t membersError = 0;
    };
    // Answers the question for a user id; called once from Start.
    using tAnswerer = std::function<SResult(const std::string &userID)>;

    CSyncLocalGuildState(CGameSystemPointers *pointers, std::string userID);
    void Start() override;
    bool Update() override { return m_done; }

    bool IsInGuild() const { return m_result.inGuild; }
    const SGuildInfo &GetGuildInfo() const { return m_result.info; }
    std::int32_t GetStatusError() const { return m_result.statusError; }
    std::int32_t GetMembersError() const { return m_result.membersError; }

    // Null: no clan service.
    static void SetAnswerer(tAnswerer answerer);

private:
    [[maybe_unused]] CGameSystemPointers *m_pointers;
    std::string m_userID;
    bool m_done = false;
    SResult m_result;
};
} // namespace NGuild
