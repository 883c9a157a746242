#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildSearchQuery.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;
class QXFileClient;

// The clan web calls: one request each through the web API's clan module, every outcome (a refused argument, no
// connection, no session included) answered by the call's own result event, sent at once on the given manager
// (a refusal before the call returns). Observers subscribe before calling. Main thread only.
namespace NGuild
{
class CGuildEvent : public IEvent
{
public:
    bool RequiresObserver() const override { return false; }

    bool bSuccess = false;
    EError::Enum eError = EError::ERR_GUILD_NO_ERROR;
    std::string sMessage;
};

constexpr const char *kUnknownMember = "UNKNOWN MEMBER";
constexpr const char *kNoErrorMessage = "ERROR NOT AVAILABLE";

class CCreateGuildResultEvent : public CGuildEvent
{
public:
    SGuildInfo guild;
};

class CUpdateGuildResultEvent : public CGuildEvent
{
public:
    SGuildInfo guild;
};

class CFindGuildsResultEvent : public CGuildEvent
{
public:
    std::vector<SGuildInfo> guilds;
    std::uint64_t iPageCount = 1;
    std::int32_t iPageIndex = 0;
    // The search answered (a server's answer carries them; a refusal made within the call does not).
    std::string sName;
    std::int32_t iStatusMask = 0;
};

class CFetchGuildsResultEvent : public CGuildEvent
{
public:
    std::vector<SGuildInfo> guilds;
};

class CCheckGuildNameResultEvent : public CGuildEvent
{
public:
    std::string sName;
    bool bAvailable = false;
    bool bProfane = false;
};

class CJoinGuildResultEvent : public CGuildEvent
{
public:
    // The permissions now held (the PENDING bit for an application); -1 when none arrived.
    std::int32_t iJoinStatus = -1;
};

class CLeaveGuildResultEvent : public CGuildEvent
{
public:
    std::string sMemberID = kUnknownMember;
};

class CFetchMembersResultEvent : public CGuildEvent
{
public:
    std::map<std::string, SGuildMemberInfo> mMembers;
};

class CRemoveMemberResultEvent : public CGuildEvent
{
public:
    std::string sMemberID = kUnknownMember;
};

class CAcceptMemberResultEvent : public CGuildEvent
{
public:
    std::string sMemberID = kUnknownMember;
};

class CAcceptMemberMultiResultEvent : public CGuildEvent
{
public:
    std::vector<std::string> accepted;
    std::vector<std::string> rejected;
};

class CAddPermissionsResultEvent : public CGuildEvent
{
public:
    std::int32_t iPermissions = -1;
    std::string sMemberID = kUnknownMember;
};

class CRemovePermissionsResultEvent : public CGuildEvent
{
public:
    std::int32_t iPermissions = -1;
    std::string sMemberID = kUnknownMember;
};

class CUpdateOwnerResultEvent : public CGuildEvent
{
public:
    SGuildInfo guild;
};

class CGetMemberGuildEvent : public CGuildEvent
{
public:
    bool bIsGuildMember = false;
    SGuildInfo guild;
};

class CGetGuildMigrateStatusEvent : public CGuildEvent
{
public:
    bool bMigrated = false;
    std::string sJoiningCode;
};

class CGuildMigrateCreateEvent : public CGuildEvent
{
public:
    bool bMigrated = false;
    std::string sJoiningCode;
};

// Sets the failure on the event and sends it; report raises an assertion report (the program goes on),
// otherwise the text is a log line. A null event is ignored; a null manager deletes it.
void SendGuildError(CEventManager *events, CGuildEvent *event, EError::Enum error, const std::string &message,
                    bool report);

void CreateGuild(CEventManager *events, bool online, const SGuildInfo &guild);
void UpdateGuild(CEventManager *events, bool online, const SGuildInfo &guild);
// Page of 30 clans; statusMask bits of EStatus (-1: any); idTerms as SGuildSearch's.
void FindGuilds(CEventManager *events, bool online, std::int32_t page, bool includeFull, std::int32_t statusMask,
                const std::string &name, const std::vector<std::string> &idTerms);
// With useWebAPI one request for all ids; otherwise each clan's public file (FetchGuildsByFile).
void FetchGuilds(CEventManager *events, bool online, CBaseFileIO *fileIO, const std::vector<std::string> &ids,
                 bool useWebAPI);
// The public files of the clans: exactly one event, the first failure or every clan in the order of the ids.
// An id outside [A-Za-z0-9_-]{1,64} fails the fetch without a request. Needs no session.
void FetchGuildsByFile(CEventManager *events, CBaseFileIO *fileIO, const std::vector<std::string> &ids);
void CheckGuildName(CEventManager *events, bool online, const std::string &name);
void JoinGuild(CEventManager *events, bool online, const std::string &guildID);
void LeaveGuild(CEventManager *events, bool online, const std::string &guildID, bool allowDisband);
// No member ids: the first limit members; otherwise those members.
void FetchMembers(CEventManager *events, bool online, const std::string &guildID, std::uint64_t limit,
                  const std::vector<std::string> &memberIDs);
void RemoveMember(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID);
void AcceptMember(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                  bool accept);
void AcceptMember(CEventManager *events, bool online, const std::string &guildID,
                  const std::vector<std::string> &memberIDs, bool accept);
// Permissions must be greater than MEMBER.
void AddPermissions(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                    EPermissions::Enum permissions);
void RemovePermissions(CEventManager *events, bool online, const std::string &guildID, const std::string &memberID,
                       EPermissions::Enum permissions);
void UpdateOwner(CEventManager *events, bool online, const std::string &guildID, const std::string &newOwnerID,
                 EPermissions::Enum oldOwnerPermissions);
void GetMemberGuild(CEventManager *events, bool online, const std::string &memberID);
void GetGuildMigrateStatus(CEventManager *events, bool online);
void GuildMigrateCreate(CEventManager *events, bool online);

// Whether the local player owns the clan, is not a minor, and an active clan migration event accepts the ages
// of the clan and of the player's account (both read from their ids).
bool CanMigrateGuild(const SGuildInfo &guild);

// The random number source of the search's random id term (the game installs its decoration generator); null
// restores the built-in fixed-seed one.
void SetSearchRandom(tRandomBelow randomBelow);
// The file client public-file fetches use; null: the program's own.
void SetGuildFileClient(QXFileClient *client);

// A clan's public file as stored: a clan record; false when it is not one (or its id is not valid).
bool ReadGuildFile(const std::string &text, SGuildInfo &guild);
} // namespace NGuild
