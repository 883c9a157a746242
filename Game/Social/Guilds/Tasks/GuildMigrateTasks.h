#pragma once

#include "Events/Observer.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/App/Tasks/TaskBase.h"

#include <cstdint>
#include <string>

class CGameSystemPointers;

// The clan migration questions: each writes the migrated flag and joining code and an error slot its owner holds
// (they must outlive it). Main thread only.
namespace NGuild
{
// Whether the clan has been migrated and its joining code; asked only by the clan's owner (otherwise finished at
// once without a request, the outputs untouched).
class CGuildMigrateStatusTask : public TaskBase, public CObserver<CGetGuildMigrateStatusEvent>
{
public:
    CGuildMigrateStatusTask(CGameSystemPointers *pointers, bool *migrated, std::string *joiningCode,
                            const SGuildInfo *info, EError::Enum *error);
    ~CGuildMigrateStatusTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CGetGuildMigrateStatusEvent *event, bool &stop) override;

private:
    bool bDone = false;
    CGameSystemPointers *m_pointers;
    bool *pMigrated;
    std::string *pJoiningCode;
    const SGuildInfo *pInfo;
    EError::Enum *pError;
};

// Asks the web API to migrate the local player's clan.
class CGuildMigrateCreateTask : public TaskBase, public CObserver<CGuildMigrateCreateEvent>
{
public:
    CGuildMigrateCreateTask(CGameSystemPointers *pointers, bool *migrated, std::string *joiningCode,
                            const SGuildInfo *info, EError::Enum *error);
    ~CGuildMigrateCreateTask() override;
    void Start() override;
    bool Update() override;
    void HandleEvent(CGuildMigrateCreateEvent *event, bool &stop) override;

private:
    bool bDone = false;
    CGameSystemPointers *m_pointers;
    bool *pMigrated;
    std::string *pJoiningCode;
    [[maybe_unused]] const SGuildInfo *pInfo;
    EError::Enum *pError;
};

// The clan's creation time (seconds since 1970) from the first 8 characters of its id, read strictly as
// hexadecimal digits; 0 for a shorter id or one whose first 8 characters are not all hexadecimal digits.
std::uint64_t GetGuildCreationTime(const SGuildInfo &info);
} // namespace NGuild
