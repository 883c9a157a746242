/*
 * Holds the clan requests and answers as plain structs, with Write overloads that fill a JSON
 * object from a request and TryParse overloads that fill an answer from one. Numbers and flags
 * start at zero or false, so a struct that was never read still has defined values, and only the
 * reading's result tells those from real ones. The update and migrate-create answers are aliases
 * of other answers and share their overloads; giving either its own members means making it a type
 * first.
 */
#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Clan ("guild") calls. "qxapiID" holds a web-API user id. "/guild/migrate/status" and "/guild/migrate/create"
// send "{}".

// "/guild/create"
struct QXMessageGuildCreate
{
    std::string name;
    std::string status; // "OPEN", "FILTERED" or "CLOSED"
    // Written as it stands, so a caller that leaves it alone sends 0.
    uint64_t maximumMembers = 0;
    std::string tagline;
};

// "/guild/update"
struct QXMessageGuildUpdate
{
    // Selects the clan to change. The other members are sent with each update, so one left at its
    // default goes out as empty text or 0, not as "unchanged".
    std::string guildID;
    std::string name;
    std::string status;
    uint64_t maximumMembers = 0;
    std::string tagline;
};

// "/guild/search"
struct QXMessageGuildSearch
{
    std::string searchQuery;
    // Zero is sent as 0 rather than left out, so set it before asking.
    uint64_t limit = 0;
    uint64_t offset = 0;
};

// "/guild/get/id/multi"
struct QXMessageGuildGetIdMulti
{
    std::vector<std::string> guildIDs;
};

// "/guild/get/member"
struct QXMessageGuildGetMember
{
    std::string qxapiID;
};

// "/guild/members/join"
struct QXMessageGuildMembersJoin
{
    std::string guildID;
};

// "/guild/members/find"
struct QXMessageGuildMembersFind
{
    std::string guildID;
    std::vector<std::string> qxapiIDs;
};

// "/guild/members/list"
struct QXMessageGuildMembersList
{
    std::string guildID;
    uint64_t limit = 0;
    uint64_t offset = 0;
};

// "/guild/members/remove"
struct QXMessageGuildMembersRemove
{
    std::string guildID;
    std::string qxapiID;
    // Sent in either case; a caller that wants it has to set it.
    bool allowDisband = false;
};

// "/guild/members/accept"
struct QXMessageGuildMembersAccept
{
    std::string guildID;
    std::string qxapiID;
    bool accept = false;
};

// "/guild/members/accept/multi"
struct QXMessageGuildMembersAcceptMulti
{
    std::string guildID;
    std::vector<std::string> qxapiIDs;
    // One flag covers the whole list, so accepting some players and refusing others takes two
    // requests.
    bool accept = false;
};

// "/guild/members/permissions" and "/guild/members/permissions/remove"
struct QXMessageGuildMembersPermissions
{
    std::string guildID;
    std::string qxapiID;
    // The request looks the same for both paths; nothing in it tells which of the two is meant.
    uint64_t permissions = 0;
};

// "/guild/valid/name"
struct QXMessageGuildValidName
{
    std::string name;
};

// "/guild/owner/update", answered by a QXResponseGuildInfo read from the data itself.
struct QXMessageGuildOwnerUpdate
{
    std::string guildID;
    std::string newOwnerID;
    uint64_t oldOwnerPermissions = 0;
};

// "/guild/migrate/status" and "/guild/migrate/create": no members, the data sent is "{}".
struct QXMessageGuildMigrateStatus
{
};
// Empty like the status request, yet a distinct type, so overloads and templates can tell the two
// calls apart; an alias would not allow that.
struct QXMessageGuildMigrateCreate
{
};

// Part of a clan record: if this fails to read, the clan fails with it and is dropped from any
// list it came in.
struct QXResponseGuildStatusInfo
{
    uint64_t id = 0;
    bool isActive = false;
    bool autoJoin = false;
    bool allowJoin = false;
};

// One clan; also the content of a clan's public stored document.
struct QXResponseGuildInfo
{
    std::string guildID;
    std::string name;
    std::string owner;
    std::string status;
    QXResponseGuildStatusInfo statusInfo;
    // The counts come straight from the answer. No relation between them, such as numMembers
    // staying within maximumMembers, is checked.
    uint64_t numMembers = 0;
    uint64_t numMembersPending = 0;
    uint64_t maximumMembers = 0;
    std::string tagline;
    // Taken from the answer, not worked out from the counts above.
    bool full = false;
};

// "/guild/create" and "/guild/update": the clan, read from "guild".
struct QXResponseGuildCreate : QXResponseGuildInfo
{
};
using QXResponseGuildUpdate = QXResponseGuildCreate;

struct QXResponseGuildMemberInfo
{
    std::string qxapiID;
    uint64_t permissions = 0;
};

// Lists and maps of records below hold only entries that read whole.
struct QXResponseGuildSearch
{
    uint64_t total = 0;
    uint64_t next = 0;
    uint64_t found = 0;
    std::vector<QXResponseGuildInfo> guilds;
};

// Match clans to the request by guildID, not by position: asked for A, B and C with B unreadable,
// C sits at index 1.
struct QXResponseGuildGetIdMulti
{
    std::vector<QXResponseGuildInfo> guilds;
};

// "guild" is required even for a player without a clan, whose guild is not read (the servers send it empty).
struct QXResponseGuildGetMember
{
    // Test this before using guild, which in a fresh response keeps its empty texts and zeros when
    // this is false.
    bool isGuildMember = false;
    QXResponseGuildInfo guild;
};

struct QXResponseGuildMembersJoin
{
    uint64_t joinStatus = 0;
};

struct QXResponseGuildMembersFind
{
    // An id not found here was either absent from the answer or unreadable; the map does not tell
    // which.
    std::map<std::string, QXResponseGuildMemberInfo> members;
};

// Read from the answer's "result".
struct QXResponseGuildMembersList
{
    uint64_t offset = 0;
    uint64_t limit = 0;
    // May hold fewer entries than the answer sent: a page of 50 with one unreadable member gives
    // 49, so a short list does not prove the last page.
    std::vector<QXResponseGuildMemberInfo> members;
    uint64_t total = 0;
};

struct QXResponseGuildMembersRemove
{
    bool success = false;
    std::string qxapiID;
};

struct QXResponseGuildMembersAccept
{
    bool success = false;
};

struct QXResponseGuildMembersAcceptMulti
{
    bool valid = false; // the reading's own result, not a member of the answer
    // Both lists are appended to without being cleared, so read each answer into a fresh response.
    std::vector<std::string> acceptedMembers;
    std::vector<std::string> rejectedMembers;
};

struct QXResponseGuildMembersPermissions
{
    bool success = false;
    // Stays 0 when the reading stops before it, which looks the same as a real 0.
    uint64_t newPermission = 0;
};

struct QXResponseGuildValidName
{
    bool isAvailable = false;
    bool isProfane = false;
};

// "/guild/migrate/status" and "/guild/migrate/create"
struct QXResponseGuildMigrateStatus
{
    bool migrated = false;
    std::string joiningCode;
};
using QXResponseGuildMigrateCreate = QXResponseGuildMigrateStatus;

namespace QXJSON
{
// Members already in out under the same names are replaced and others stay.
void Write(const QXMessageGuildCreate &request, json_spirit::mObject &out);
void Write(const QXMessageGuildUpdate &request, json_spirit::mObject &out);
void Write(const QXMessageGuildSearch &request, json_spirit::mObject &out);
void Write(const QXMessageGuildGetIdMulti &request, json_spirit::mObject &out);
void Write(const QXMessageGuildGetMember &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersJoin &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersFind &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersList &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersRemove &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersAccept &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersAcceptMulti &request, json_spirit::mObject &out);
void Write(const QXMessageGuildMembersPermissions &request, json_spirit::mObject &out);
void Write(const QXMessageGuildValidName &request, json_spirit::mObject &out);
void Write(const QXMessageGuildOwnerUpdate &request, json_spirit::mObject &out);

bool TryParse(QXResponseGuildStatusInfo &statusInfo, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildInfo &guild, const json_spirit::mObject &object);
// Expects the clan inside "guild"; the overload above expects the clan's members directly.
bool TryParse(QXResponseGuildCreate &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMemberInfo &member, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildSearch &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildGetIdMulti &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildGetMember &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersJoin &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersFind &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersList &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersRemove &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersAccept &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersAcceptMulti &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMembersPermissions &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildValidName &response, const json_spirit::mObject &object);
bool TryParse(QXResponseGuildMigrateStatus &response, const json_spirit::mObject &object);
}
