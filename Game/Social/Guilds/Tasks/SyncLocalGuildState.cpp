/*
 * Brings the clan history in the player's profile into line with what the server says.
 * CSyncLocalGuildState queues two steps, the player's clan and then that clan's members, which
 * write into its own record and error slots. Once both have ended acceptably, Update runs
 * RepairHistory a single time, which closes, adds or corrects entries and then saves the profile.
 */
#include "Game/Social/Guilds/Tasks/SyncLocalGuildState.h"

#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/DebugStream.h"

#include <memory>
#include <utility>

namespace NGuild
{
namespace
{
constexpr std::int32_t kSyncUploadLevel = 3;
} // namespace

CFetchPlayerGuildStatusTask::CFetchPlayerGuildStatusTask(CGameSystemPointers *pointers, std::string playerID,
                                                         bool *inGuild, SGuildInfo *info, EError::Enum *error)
    : sPlayerID(std::move(playerID)), m_pointers(pointers), pInGuild(inGuild), pInfo(info), pError(error)
{
}

CFetchPlayerGuildStatusTask::~CFetchPlayerGuildStatusTask()
{
    // A task dropped before its answer must leave the event manager, or the event could reach a
    // destroyed object.
    Subscribe(nullptr);
}

void CFetchPlayerGuildStatusTask::Start()
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    Subscribe(systems.events);
    GetMemberGuild(systems.events, systems.connectivity != 0, sPlayerID);
}

bool CFetchPlayerGuildStatusTask::Update()
{
    return bDone || *pError != EError::ERR_GUILD_NO_ERROR;
}

void CFetchPlayerGuildStatusTask::HandleEvent(CGetMemberGuildEvent *event, bool &)
{
    Unsubscribe(GetSubscribedManager());
    bDone = true;
    if (event->eError != EError::ERR_GUILD_NO_ERROR)
    {
        *pError = event->eError;
        QX_PRINT("Error getting player's guild: %s ", event->sMessage.c_str());
    }
    else if (event->bSuccess)
    {
        *pInGuild = event->bIsGuildMember;
        // The record is replaced just for a member; otherwise it stays as it was and the flag
        // alone tells that there is no clan.
        if (event->bIsGuildMember)
            *pInfo = event->guild;
    }
    else
        *pError = EError::ERR_GUILD_BAD_RESPONSE;
}

CSyncLocalGuildState::CSyncLocalGuildState(CGameSystemPointers *pointers, std::string userID)
    : sPlayerID(std::move(userID)), m_pointers(pointers)
{
    // Without a player id no step is queued, and bDone makes the first Update return true without
    // touching the profile.
    if (sPlayerID.empty())
    {
        eStatusError = EError::ERR_GUILD_INTERNAL_NO_GUILD;
        bDone = true;
        return;
    }
    AddTask(std::make_shared<CFetchPlayerGuildStatusTask>(m_pointers, sPlayerID, &bInGuild, &sInfo, &eStatusError));
    // This step reads the clan record that the step before it fills, so the two must stay in this
    // order.
    AddTask(std::make_shared<CFetchGuildMembersTask>(m_pointers, &sInfo, &sInfo.mMembers, &eMembersError));
}

bool CSyncLocalGuildState::Update()
{
    if (bDone)
        return true;
    if (!CompoundTask::Update())
        return false;
    bDone = true;
    // A player without a clan leaves the clan id empty, so ERR_GUILD_BAD_PARAMETERS from the
    // members step is tolerated then. Rejecting it would keep RepairHistory from closing the entry
    // of a clan the player has left.
    const bool membersAcceptable = eMembersError == EError::ERR_GUILD_NO_ERROR ||
                                   (eMembersError == EError::ERR_GUILD_BAD_PARAMETERS && sInfo.sGuildID.empty());
    if (eStatusError != EError::ERR_GUILD_NO_ERROR || !membersAcceptable)
    {
        if (eStatusError != EError::ERR_GUILD_INTERNAL_NO_GUILD)
            QX_PRINT("Failed to Fix Local Guild State: %s ... %s", ErrorCodeToString(eStatusError).c_str(),
                     ErrorCodeToString(eMembersError).c_str());
        return true;
    }
    RepairHistory();
    return true;
}

void CSyncLocalGuildState::RepairHistory()
{
    const NLeaderboard::SBundleSystems systems = NLeaderboard::SystemsOfBundle(m_pointers);
    CPlayerProfileV1 *profile = systems.profile;
    if (profile == nullptr)
        return;
    const std::deque<SGuildMembership> &history = profile->GetGuildHistory();
    // These facts describe the front entry on arrival and are taken before the calls below change
    // the history; the pending correction further down still refers to that entry.
    const bool hadFront = !history.empty();
    const std::string frontID = hadFront ? history.front().id : std::string();
    const bool frontIsClan = hadFront && frontID == sInfo.sGuildID;
    // An open front entry (leaveMS 0) is ended when the player is in no clan or in a different
    // one.
    if (hadFront && !(bInGuild && frontIsClan) && history.front().leaveMS == 0)
        profile->EndGuildMembership(frontID, true);
    if (bInGuild && eMembersError == EError::ERR_GUILD_NO_ERROR)
    {
        // Never creates the member: a player missing from the list has no rank.
        const std::int32_t permissions = MemberPermissions(sPlayerID, sInfo);
        bool added = false;
        // With an empty history frontIsClan is false, so front() is not evaluated. A closed entry
        // for the same clan counts as a past stay and gets a new entry instead of being reopened.
        if (!frontIsClan || history.front().leaveMS != 0)
        {
            profile->AddGuildMembership(sInfo.sGuildID, sInfo.sGuildName, permissions == EPermissions::PENDING);
            added = true;
        }
        if (frontIsClan)
        {
            // The entry that was the front: behind the one just added, else still the front.
            const std::size_t at = added ? 1 : 0;
            if (at < history.size() && history[at].id == sInfo.sGuildID)
            {
                const SGuildMembership &entry = history[at];
                // A rank that is neither PENDING nor at least MEMBER leaves the flag alone.
                if (entry.pending && permissions >= EPermissions::MEMBER)
                    profile->SetGuildMembershipPending(at, false);
                else if (!entry.pending && permissions == EPermissions::PENDING)
                    profile->SetGuildMembershipPending(at, true);
            }
        }
    }
    // Reached even when no entry changed, so each successful sync requests an upload, and also
    // saves if there is a file system.
    profile->RequestUpload(kSyncUploadLevel);
    if (systems.files != nullptr)
        profile->Save(systems.files, nullptr);
}
} // namespace NGuild
