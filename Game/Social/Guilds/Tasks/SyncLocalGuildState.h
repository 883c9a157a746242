#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/Tasks/TaskBase.h"

#include <cstdint>
#include <string>

class CGameSystemPointers;

namespace NGuild
{
// Which clan a player belongs to, into the caller's flag, record and slot (which must outlive it).
class CFetchPlayerGuildStatusTask : public TaskBase, public CObserver<CGetMemberGuildEvent>
{
public:
    CFetchPlayerGuildStatusTask(CGameSystemPointers *pointers, std::string playerID, bool *inGuild,
                                SGuildInfo *info, EError::Enum *error);
    ~CFetchPlayerGuildStatusTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CGetMemberGuildEvent *event, bool &stop) override;

private:
    bool bDone = false;
    std::string sPlayerID;
    CGameSystemPointers *m_pointers;
    bool *pInGuild;
    SGuildInfo *pInfo;
    EError::Enum *pError;
};

// Asks the local player's clan and its members, then repairs the newest entry of the profile's clan history
// (closes it, opens a new one, or sets its pending flag) and saves the profile. A failed question or member
// fetch leaves the profile untouched; an empty user id finishes at once with ERR_GUILD_INTERNAL_NO_GUILD.
// Main thread only.
class CSyncLocalGuildState : public CompoundTask
{
public:
    CSyncLocalGuildState(CGameSystemPointers *pointers, std::string userID);
    bool Update() override;

    bool IsInGuild() const { return bInGuild; }
    const SGuildInfo &GetGuildInfo() const { return sInfo; }
    std::int32_t GetStatusError() const { return eStatusError; }
    std::int32_t GetMembersError() const { return eMembersError; }

private:
    void RepairHistory();

    std::string sPlayerID;
    CGameSystemPointers *m_pointers;
    bool bDone = false;
    bool bInGuild = false;
    SGuildInfo sInfo;
    EError::Enum eStatusError = EError::ERR_GUILD_NO_ERROR;
    EError::Enum eMembersError = EError::ERR_GUILD_NO_ERROR;
};
} // namespace NGuild
