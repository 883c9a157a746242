/*
 * Turns the session, user search and matchmaking messages into json_spirit objects and back. A
 * Write overload assigns a request's fields to keys of the caller's object; a TryParse overload
 * reads an answer into the caller's record and tells by its result whether the reading succeeded.
 * Where the JSON nests an object, the outer overload fetches it by key and hands it to the
 * overload of the inner type. Fields go straight into the caller's record, without a temporary, so
 * a reading that stops midway leaves the earlier fields already changed.
 */
#include "Networking/QXAPI/Impl/QXMessagesUser.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"

namespace
{
// "hasSession", "sessionID", "expiresIn": the start of both online records.
template <typename TOnline> void ReadSessionState(TOnline &online, const json_spirit::mObject &object)
{
    // A template because the two online records are unrelated types that merely share these three
    // member names. The check record has a gamestate too, which its own TryParse reads after this
    // call.
    online.hasSession = QXJSON::GetBool(object, "hasSession");
    online.sessionID = QXJSON::GetString(object, "sessionID");
    online.expiresIn = QXJSON::GetUInt(object, "expiresIn");
}

// Keeps the spelling of the key in one place for the join, remove, leave, update, invite-set and
// invite-remove requests. It adds to the object and leaves its other keys alone.
void WriteMatchID(const std::string &matchID, json_spirit::mObject &out)
{
    out["matchID"] = matchID;
}
}

namespace QXJSON
{
// Like the other writers here, this assigns by key and does not clear the object first: a key
// already present is overwritten and unrelated keys stay. Default values are written too, so a
// zero duration goes out as 0 rather than being left out.
void Write(const QXMessageUserOnline &request, json_spirit::mObject &out)
{
    out["sessionID"] = request.sessionID;
    out["duration"] = request.duration;
    out["gamestate"] = request.gamestate;
}

void Write(const QXMessageUserOnlineCheck &request, json_spirit::mObject &out)
{
    out["qxapiID"] = request.qxapiID;
}

void Write(const QXMessageUserSearch &request, json_spirit::mObject &out)
{
    out["method"] = request.method;
    out["keys"] = QXReading::StringArray(request.keys);
    out["includeOnlineStatus"] = request.includeOnlineStatus;
}

void Write(const QXMessageMatchmakingCreate &request, json_spirit::mObject &out)
{
    out["bucket"] = request.bucket;
    out["maxPlayers"] = request.maxPlayers;
    // A JSON object, so it goes out nested; the invite-set request has a field of the same name
    // that is plain text.
    out["metadata"] = request.metadata;
    out["expiresIn"] = request.expiresIn;
    out["unique"] = request.unique;
    out["saveMatch"] = request.saveMatch;
    out["prettyName"] = request.prettyName;
}

void Write(const QXMessageMatchmakingFind &request, json_spirit::mObject &out)
{
    out["buckets"] = QXReading::StringArray(request.buckets);
    out["maxPlayers"] = request.maxPlayers;
    out["maxRetries"] = request.maxRetries;
    out["retryDelay"] = request.retryDelay;
    out["excludeMatches"] = QXReading::StringArray(request.excludeMatches);
    // Already a JSON array, so unlike the two string lists it needs no conversion.
    out["metadataFilter"] = request.metadataFilter;
}

void Write(const QXMessageMatchmakingJoin &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
    out["maxPlayers"] = request.maxPlayers;
    out["expiresIn"] = request.expiresIn;
    out["leaveMatchIn"] = request.leaveMatchIn;
}

// Also writes the get and start requests, whose names are aliases of this type.
void Write(const QXMessageMatchmakingRemove &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
}

void Write(const QXMessageMatchmakingLeave &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
    out["playerGlobalID"] = request.playerGlobalID;
}

void Write(const QXMessageMatchmakingUpdate &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
    // With matchID "m1" and the modification {"metadata.likes":"inc:1"} the object becomes
    // {"matchID":"m1","modify":{"metadata.likes":"inc:1"}}.
    out["modify"] = request.modify;
}

void Write(const QXMessageMatchmakingInviteSet &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
    out["providerIds"] = QXReading::StringArray(request.providerIds);
    out["type"] = request.type;
    out["metadata"] = request.metadata;
    out["expiresIn"] = request.expiresIn;
}

// Carries no match ID: the question is asked by provider IDs and type.
void Write(const QXMessageMatchmakingInviteGet &request, json_spirit::mObject &out)
{
    out["providerIds"] = QXReading::StringArray(request.providerIds);
    out["type"] = request.type;
}

void Write(const QXMessageMatchmakingInviteRemove &request, json_spirit::mObject &out)
{
    WriteMatchID(request.matchID, out);
    // One ID under the singular key, where the set and get requests send an array under
    // "providerIds".
    out["providerId"] = request.providerId;
    out["type"] = request.type;
}

bool TryParse(QXResponseUserOnline &response, const json_spirit::mObject &object)
{
    // The inner call resolves to the overload for the nested type, because response.online has a
    // type of its own; its result becomes the result here. The other wrapper records with one
    // nested object work the same way.
    return QX_GUARDED_READING([&] { return TryParse(response.online, QXReading::RequireObject(object, "online")); });
}

bool TryParse(QXResponseUserOnlineOnline &online, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        ReadSessionState(online, object);
        return true;
    });
}

bool TryParse(QXResponseUserOnlineGamestate &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&] { return TryParse(response.gamestate, QXReading::RequireObject(object, "gamestate")); });
}

bool TryParse(QXResponseUserOnlineGamestateGamestate &gamestate, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The member names are not known beforehand, so whatever the object holds is stored under
        // its own name. The map is not emptied first: reading {"a":1} and then {"b":2} into one
        // record leaves both entries.
        for (const auto &[name, value] : object)
            gamestate.values[name] = value.get_uint64();
        return true;
    });
}

bool TryParse(QXResponseUserOnlineCheck &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.online, QXReading::RequireObject(object, "online")); });
}

bool TryParse(QXResponseUserOnlineCheckOnline &online, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        ReadSessionState(online, object);
        // Text in this answer, while the gamestate call delivers an object of numbers.
        online.gamestate = GetString(object, "gamestate");
        return true;
    });
}

bool TryParse(QXResponseUserCurrent &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.user, QXReading::RequireObject(object, "user")); });
}

bool TryParse(QXResponseUserCurrent &response, const std::string &text)
{
    json_spirit::mValue value;
    // The order matters: get_obj needs a value that holds an object, so it is reached just when
    // the text has parsed as one. On a parse failure the response is left untouched.
    return QXReading::ParseObjectText(text, value) && TryParse(response, value.get_obj());
}

bool TryParse(QXResponseUserSearch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        for (const auto &[key, value] : QXReading::RequireObject(object, "users"))
        {
            // A fresh user for each member, so fields missing from one entry can't carry over from
            // the entry before it.
            QXResponseUser user;
            // The result is dropped on purpose: a user that reads in part is still stored and
            // doesn't reject the answer. A member that is no JSON object is another matter, since
            // get_obj throws before TryParse is entered.
            TryParse(user, value.get_obj());
            response.users[key] = std::move(user);
        }
        return true;
    });
}

bool TryParse(QXMatch &match, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        match.matchID = GetString(object, "matchID");
        match.playerCount = GetUInt(object, "playerCount");
        match.playerGlobalID = GetString(object, "playerGlobalID");
        match.playerLocalID = GetUInt(object, "playerLocalID");
        match.matchName = GetString(object, "matchName");
        // Comes last, so the plain fields are already in the record if this member is the one that
        // stops the reading.
        match.metadata = QXReading::RequireObject(object, "metadata");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingFindMatch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The search outcome is data, not the result of the reading: an answer with foundMatch
        // false that reads well still returns true.
        response.foundMatch = GetBool(object, "foundMatch");
        response.matchID = GetString(object, "matchID");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingRemoveMatch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The key is matched as spelled, with the underscore, unlike "leftMatch" below.
        response.removed_match = GetBool(object, "removed_match");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingLeave &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        response.leftMatch = GetBool(object, "leftMatch");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingRegion &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        response.region = GetString(object, "region");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingGet &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.match, QXReading::RequireObject(object, "match")); });
}

bool TryParse(QXResponseMatchmakingGetMatch &match, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        match.matchID = GetString(object, "matchID");
        match.playerCount = GetUInt(object, "playerCount");
        match.metadata = QXReading::RequireObject(object, "metadata");
        return true;
    });
}

// Looks at nothing, so an empty object succeeds as well. The update answer is an alias of this
// type and takes the same path.
bool TryParse(QXResponseMatchmakingStart & /*response*/, const json_spirit::mObject & /*object*/)
{
    return true;
}

bool TryParse(QXResponseMatchmakingInviteSet &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The lambda fixes the overload through its parameter type, since the bare name TryParse
        // stands for the whole overload set.
        QXReading::ReadRecordList(GetArray(object, "invites"), response.invites,
                                  [](QXResponseMatchmakingInvite &invite, const json_spirit::mObject &element) {
                                      return TryParse(invite, element);
                                  });
        return true;
    });
}

bool TryParse(QXResponseMatchmakingInvite &invite, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        invite.providerId = GetString(object, "providerId");
        // The key "invites" occurs on two levels: the outer array holds one element per player,
        // and the inner one holds that player's invitations.
        QXReading::ReadRecordList(GetArray(object, "invites"), invite.invites,
                                  [](QXResponseMatchmakingInviteData &data, const json_spirit::mObject &element) {
                                      return TryParse(data, element);
                                  });
        invite.type = GetString(object, "type");
        return true;
    });
}

bool TryParse(QXResponseMatchmakingInviteData &data, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        // The result is kept instead of returned at once, so that createdAt is still read after a
        // nested reading that returned false.
        const bool memberData = TryParse(data.memberData, QXReading::RequireObject(object, "memberData"));
        data.createdAt = GetUInt(object, "createdAt");
        return memberData;
    });
}

bool TryParse(QXResponseMatchmakingInviteMemberData &memberData, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        memberData.matchID = GetString(object, "matchID");
        // Text, the same form in which the invite-set request sends it.
        memberData.metadata = GetString(object, "metadata");
        return true;
    });
}
}
