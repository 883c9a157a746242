/*
 * Declares the records of the session, user and matchmaking calls, with the overloads that move
 * them to and from JSON. Requests go out through QXJSON::Write and answers come in through
 * QXJSON::TryParse, both chosen by the type of the record. Answer structs nest the way the JSON
 * does, so a wrapper with a single member stands for an object with a single key of interest.
 * Calls of equal form share one struct through an alias and so share its overloads as well.
 * Numbers and flags have initial values, which makes a fresh record well defined before it is
 * read.
 */
#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// User calls.

// "/user/online"
struct QXMessageUserOnline
{
    std::string sessionID;
    uint64_t duration = 0;
    std::string gamestate;
};

// The object inside "online". Its member names must stay equal to the first three of
// QXResponseUserOnlineCheckOnline, because one template fills both.
struct QXResponseUserOnlineOnline
{
    bool hasSession = false;
    std::string sessionID;
    uint64_t expiresIn = 0;
};

// Matches the outer layer {"online":{...}} of the answer.
struct QXResponseUserOnline
{
    QXResponseUserOnlineOnline online;
};

// "/user/online/gamestate": whatever the record holds, the request's data is "{}".
struct QXMessageUserOnlineGamestate
{
};

// Every member of "gamestate" by name.
struct QXResponseUserOnlineGamestateGamestate
{
    // A map rather than fixed members, since the names come from the data. Readings into the same
    // record merge, and a repeated name takes the newer number.
    std::map<std::string, uint64_t> values;
};

struct QXResponseUserOnlineGamestate
{
    QXResponseUserOnlineGamestateGamestate gamestate;
};

// "/user/online/check"
struct QXMessageUserOnlineCheck
{
    std::string qxapiID;
};

// The online record plus a gamestate, as a separate struct without a common base.
struct QXResponseUserOnlineCheckOnline
{
    bool hasSession = false;
    std::string sessionID;
    uint64_t expiresIn = 0;
    // Kept as the text received; it is not split into named numbers as in the gamestate call.
    std::string gamestate;
};

struct QXResponseUserOnlineCheck
{
    QXResponseUserOnlineCheckOnline online;
};

// "/user/current"
struct QXResponseUserCurrent
{
    // Can be read from a parsed object or straight from the answer's text.
    QXResponseUser user;
};

// "/user/search"
struct QXMessageUserSearch
{
    std::string method;
    std::vector<std::string> keys;
    bool includeOnlineStatus = false;
};

// Every member of "users" by name, stored whether its user read whole or not.
struct QXResponseUserSearch
{
    // Finding a name here doesn't prove that its user is complete, because a failed reading leaves
    // the remaining fields at what a new QXResponseUser holds.
    std::map<std::string, QXResponseUser> users;
};

// Matchmaking calls.

// "/matchmaking/anon/create"
struct QXMessageMatchmakingCreate
{
    std::string bucket;
    uint64_t maxPlayers = 0;
    // Free-form JSON, sent as a nested object.
    json_spirit::mObject metadata;
    uint64_t expiresIn = 0;
    bool unique = false;
    bool saveMatch = false;
    bool prettyName = false;
};

// The answer of create and join.
struct QXMatch
{
    std::string matchID;
    std::string matchName;
    uint64_t playerCount = 0;
    // Text, unlike the numeric local ID beside it. The leave request has a field of the same name
    // and type.
    std::string playerGlobalID;
    uint64_t playerLocalID = 0;
    json_spirit::mObject metadata;
};

// "/matchmaking/find"
struct QXMessageMatchmakingFind
{
    std::vector<std::string> buckets;
    uint64_t maxPlayers = 0;
    uint64_t maxRetries = 0;
    uint64_t retryDelay = 0;
    std::vector<std::string> excludeMatches;
    // An array of JSON values, not an object like the metadata of the create request.
    json_spirit::mArray metadataFilter;
};

struct QXResponseMatchmakingFindMatch
{
    // Tells whether the search hit; check it before using matchID, since a successful TryParse
    // means just that the answer was readable.
    bool foundMatch = false;
    std::string matchID;
};

// "/matchmaking/anon/join"
struct QXMessageMatchmakingJoin
{
    std::string matchID;
    uint64_t maxPlayers = 0;
    uint64_t expiresIn = 0;
    uint64_t leaveMatchIn = 0;
};

// "/matchmaking/remove", "/matchmaking/get" and "/matchmaking/start" name just the match.
struct QXMessageMatchmakingRemove
{
    // A field added here and in its writer would go out with the get and start requests too, as
    // those are the same type.
    std::string matchID;
};
using QXMessageMatchmakingGet = QXMessageMatchmakingRemove;
using QXMessageMatchmakingStart = QXMessageMatchmakingRemove;

struct QXResponseMatchmakingRemoveMatch
{
    // Spelled like the JSON key, underscore included.
    bool removed_match = false;
};

// "/matchmaking/anon/leave"
struct QXMessageMatchmakingLeave
{
    std::string matchID;
    std::string playerGlobalID;
};

struct QXResponseMatchmakingLeave
{
    bool leftMatch = false;
};

// "/matchmaking/region" (request data "{}")
struct QXResponseMatchmakingRegion
{
    std::string region;
};

// A smaller form of QXMatch: the get answer is read without the match name and the two player IDs.
struct QXResponseMatchmakingGetMatch
{
    std::string matchID;
    uint64_t playerCount = 0;
    json_spirit::mObject metadata;
};

struct QXResponseMatchmakingGet
{
    QXResponseMatchmakingGetMatch match;
};

// "/matchmaking/update"
struct QXMessageMatchmakingUpdate
{
    std::string matchID;
    json_spirit::mObject modify; // e.g. {"metadata.likes":"inc:1"}
};

// Answers without members: any object reads.
struct QXResponseMatchmakingStart
{
};
using QXResponseMatchmakingUpdate = QXResponseMatchmakingStart;

// Private-match invitations.

// "/matchmaking/invite/set"
struct QXMessageMatchmakingInviteSet
{
    std::string matchID;
    std::vector<std::string> providerIds;
    std::string type;
    std::string metadata; // a text, not an object
    uint64_t expiresIn = 0;
};

// "/matchmaking/invite/get"
struct QXMessageMatchmakingInviteGet
{
    std::vector<std::string> providerIds;
    std::string type;
};

// "/matchmaking/invite/remove"
struct QXMessageMatchmakingInviteRemove
{
    std::string matchID;
    std::string providerId;
    std::string type;
};

struct QXResponseMatchmakingInviteMemberData
{
    // The match the invitation leads to, carried in the invitation itself because the enclosing
    // records name just the player and the type.
    std::string matchID;
    std::string metadata;
};

// One invitation. It counts as read whole when its memberData does too.
struct QXResponseMatchmakingInviteData
{
    QXResponseMatchmakingInviteMemberData memberData;
    uint64_t createdAt = 0;
};

// The invitations addressed to one player.
struct QXResponseMatchmakingInvite
{
    std::string providerId;
    // Comes from a nested array whose key, "invites", is the same as that of the outer list.
    std::vector<QXResponseMatchmakingInviteData> invites;
    std::string type;
};

// The answers of set, get and remove have one form.
struct QXResponseMatchmakingInviteSet
{
    std::vector<QXResponseMatchmakingInvite> invites;
};
using QXResponseMatchmakingInviteGet = QXResponseMatchmakingInviteSet;
using QXResponseMatchmakingInviteRemove = QXResponseMatchmakingInviteSet;

namespace QXJSON
{
// The overload is picked by the request type. Aliased requests need no line of their own: a Write
// for the get or start request would declare the remove overload a second time.
void Write(const QXMessageUserOnline &request, json_spirit::mObject &out);
void Write(const QXMessageUserOnlineCheck &request, json_spirit::mObject &out);
void Write(const QXMessageUserSearch &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingCreate &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingFind &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingJoin &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingRemove &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingLeave &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingUpdate &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingInviteSet &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingInviteGet &request, json_spirit::mObject &out);
void Write(const QXMessageMatchmakingInviteRemove &request, json_spirit::mObject &out);

// These declarations also let a wrapper's reader call the reader of its nested type, which the
// source file defines further down.
bool TryParse(QXResponseUserOnline &response, const json_spirit::mObject &object);
bool TryParse(QXResponseUserOnlineOnline &online, const json_spirit::mObject &object);
bool TryParse(QXResponseUserOnlineGamestate &response, const json_spirit::mObject &object);
bool TryParse(QXResponseUserOnlineGamestateGamestate &gamestate, const json_spirit::mObject &object);
bool TryParse(QXResponseUserOnlineCheck &response, const json_spirit::mObject &object);
bool TryParse(QXResponseUserOnlineCheckOnline &online, const json_spirit::mObject &object);
bool TryParse(QXResponseUserCurrent &response, const json_spirit::mObject &object);
// Parses the text first and then goes through the object overload above.
bool TryParse(QXResponseUserCurrent &response, const std::string &text);
bool TryParse(QXResponseUserSearch &response, const json_spirit::mObject &object);
bool TryParse(QXMatch &match, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingFindMatch &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingRemoveMatch &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingLeave &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingRegion &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingGet &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingGetMatch &match, const json_spirit::mObject &object);
// Serves the update answer as well, through the alias.
bool TryParse(QXResponseMatchmakingStart &response, const json_spirit::mObject &object);
// Serves the answers of all three invitation calls, since get and remove are aliases of set.
bool TryParse(QXResponseMatchmakingInviteSet &response, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingInvite &invite, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingInviteData &data, const json_spirit::mObject &object);
bool TryParse(QXResponseMatchmakingInviteMemberData &memberData, const json_spirit::mObject &object);
}
