/*
 * Asks the web API whether a clan has been migrated, or asks it to migrate one, and passes the
 * answer to the caller's variables. Both tasks follow one path: Start subscribes and sends the
 * call, HandleEvent unsubscribes and hands the event to a shared helper, and Update reports the
 * end. The subscription must come before the call, so that an answer sent at once still arrives.
 */
#include "Game/Social/Guilds/Tasks/GuildMigrateTasks.h"

#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

namespace NGuild
{
namespace
{
// Copies a migration answer into the outputs, or its failure into the slot.
template <typename T>
void TakeMigrateAnswer(const T &event, bool *migrated, std::string *joiningCode, EError::Enum *error,
                       const char *failure)
{
    // Exactly one outcome applies: a reported error is copied and logged, a success fills both
    // outputs, and an answer with neither becomes ERR_GUILD_BAD_RESPONSE. The outputs keep their
    // old values in both failure cases.
    if (event.eError != EError::ERR_GUILD_NO_ERROR)
    {
        *error = event.eError;
        QX_PRINT("%s: %s ", failure, event.sMessage.c_str());
    }
    else if (event.bSuccess)
    {
        *migrated = event.bMigrated;
        *joiningCode = event.sJoiningCode;
    }
    else
        *error = EError::ERR_GUILD_BAD_RESPONSE;
}
} // namespace

CGuildMigrateStatusTask::CGuildMigrateStatusTask(CGameSystemPointers *pointers, bool *migrated,
                                                 std::string *joiningCode, const SGuildInfo *info,
                                                 EError::Enum *error)
    : m_pointers(pointers), pMigrated(migrated), pJoiningCode(joiningCode), pInfo(info), pError(error)
{
}

CGuildMigrateStatusTask::~CGuildMigrateStatusTask()
{
    Subscribe(nullptr);
}

void CGuildMigrateStatusTask::Start()
{
    const std::string user = QXSession::Instance()->GetUserID().qxapiID;
    // The test for an empty user matters by itself: if user and owner ids were both empty they
    // would compare equal and the request would go out.
    if (pInfo->sGuildID.empty() || user.empty() || user != pInfo->sOwnerID)
    {
        bDone = true;
        return;
    }
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    Subscribe(systems.events);
    GetGuildMigrateStatus(systems.events, systems.connectivity != 0);
}

bool CGuildMigrateStatusTask::Update()
{
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CGuildMigrateStatusTask::HandleEvent(CGetGuildMigrateStatusEvent *event, bool &)
{
    Unsubscribe(GetSubscribedManager());
    bDone = true;
    TakeMigrateAnswer(*event, pMigrated, pJoiningCode, pError, "Error getting guild migrate status");
}

CGuildMigrateCreateTask::CGuildMigrateCreateTask(CGameSystemPointers *pointers, bool *migrated,
                                                 std::string *joiningCode, const SGuildInfo *info,
                                                 EError::Enum *error)
    : m_pointers(pointers), pMigrated(migrated), pJoiningCode(joiningCode), pInfo(info), pError(error)
{
}

CGuildMigrateCreateTask::~CGuildMigrateCreateTask()
{
    Subscribe(nullptr);
}

void CGuildMigrateCreateTask::Start()
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    Subscribe(systems.events);
    GuildMigrateCreate(systems.events, systems.connectivity != 0);
}

bool CGuildMigrateCreateTask::Update()
{
    // An error already in the slot, whoever wrote it, also ends the task, even while its answer is
    // still awaited.
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CGuildMigrateCreateTask::HandleEvent(CGuildMigrateCreateEvent *event, bool &)
{
    Unsubscribe(GetSubscribedManager());
    bDone = true;
    TakeMigrateAnswer(*event, pMigrated, pJoiningCode, pError, "Error getting player's guild");
}

std::uint64_t GetGuildCreationTime(const SGuildInfo &info)
{
    // An id starting with 5f000000 gives 1593835520. Zero or negative results become 0, since
    // casting a negative value to unsigned would yield a huge time.
    const std::int64_t seconds = IdTimeSeconds(info.sGuildID);
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}
} // namespace NGuild
