/*
 * Writes the clan requests as JSON members and reads the answers into structs. One clan record
 * reader serves creation, update, search, lookup by ids and the member lookup, and one member
 * record reader serves both the find and the list answers, so a change to either reaches all of
 * them. Readers assign straight into the caller's struct, so after a false result it may be partly
 * filled. A true result means the answer had the expected shape; whether the server did what was
 * asked is in the fields.
 */
#include "Networking/QXAPI/Impl/QXMessagesGuild.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

namespace
{
// The members a clan is created or updated with.
template <typename TRequest> void WriteClanSettings(const TRequest &request, json_spirit::mObject &out)
{
    // Works on any request with these four fields, so the create and update requests must keep the
    // same field names; renaming one in a single struct stops the build.
    out["name"] = request.name;
    out["status"] = request.status;
    out["maximumMembers"] = request.maximumMembers;
    out["tagline"] = request.tagline;
}

void ReadClanList(const json_spirit::mObject &object, std::vector<QXResponseGuildInfo> &out)
{
    // A clan whose reading returns false is left out without failing the caller, so the list can
    // be shorter than the answer's array.
    QXReading::ReadRecordList(QXJSON::GetArray(object, "guilds"), out,
                              [](QXResponseGuildInfo &guild, const json_spirit::mObject &element)
                              { return QXJSON::TryParse(guild, element); });
}

// Every element must be a string; the ones before a failure stay appended.
void ReadStringList(const json_spirit::mObject &object, const char *key, std::vector<std::string> &out)
{
    // get_str raises on an element of another type, which ends the loop. With "a", "b", 7 the
    // raise leaves "a" and "b" in the list. Nothing is cleared first, so earlier content stays
    // too.
    for (const json_spirit::mValue &text : QXJSON::GetArray(object, key))
        out.push_back(text.get_str());
}
}

namespace QXJSON
{
// A new clan has no id to send yet, so the settings are the whole request.
void Write(const QXMessageGuildCreate &request, json_spirit::mObject &out) { WriteClanSettings(request, out); }

void Write(const QXMessageGuildUpdate &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    WriteClanSettings(request, out);
}

void Write(const QXMessageGuildSearch &request, json_spirit::mObject &out)
{
    out["searchQuery"] = request.searchQuery;
    out["limit"] = request.limit;
    out["offset"] = request.offset;
}

void Write(const QXMessageGuildGetIdMulti &request, json_spirit::mObject &out)
{
    out["guildIDs"] = QXReading::StringArray(request.guildIDs);
}

void Write(const QXMessageGuildGetMember &request, json_spirit::mObject &out) { out["qxapiID"] = request.qxapiID; }

void Write(const QXMessageGuildMembersJoin &request, json_spirit::mObject &out) { out["guildID"] = request.guildID; }

void Write(const QXMessageGuildMembersFind &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["qxapiIDs"] = QXReading::StringArray(request.qxapiIDs);
}

void Write(const QXMessageGuildMembersList &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["limit"] = request.limit;
    out["offset"] = request.offset;
}

void Write(const QXMessageGuildMembersRemove &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["qxapiID"] = request.qxapiID;
    out["allowDisband"] = request.allowDisband;
}

void Write(const QXMessageGuildMembersAccept &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["qxapiID"] = request.qxapiID;
    out["accept"] = request.accept;
}

void Write(const QXMessageGuildMembersAcceptMulti &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["qxapiIDs"] = QXReading::StringArray(request.qxapiIDs);
    out["accept"] = request.accept;
}

void Write(const QXMessageGuildMembersPermissions &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["qxapiID"] = request.qxapiID;
    out["permissions"] = request.permissions;
}

void Write(const QXMessageGuildValidName &request, json_spirit::mObject &out) { out["name"] = request.name; }

void Write(const QXMessageGuildOwnerUpdate &request, json_spirit::mObject &out)
{
    out["guildID"] = request.guildID;
    out["newOwnerID"] = request.newOwnerID;
    out["oldOwnerPermissions"] = request.oldOwnerPermissions;
}

bool TryParse(QXResponseGuildStatusInfo &statusInfo, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            statusInfo.id = GetUInt(object, "id");
            statusInfo.isActive = GetBool(object, "isActive");
            statusInfo.autoJoin = GetBool(object, "autoJoin");
            statusInfo.allowJoin = GetBool(object, "allowJoin");
            return true;
        });
}

bool TryParse(QXResponseGuildInfo &guild, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            guild.guildID = GetString(object, "guildID");
            guild.name = GetString(object, "name");
            guild.owner = GetString(object, "owner");
            guild.status = GetString(object, "status");
            // The result is kept instead of returned at once, so the members after it are still
            // read when the status record fails. The clan as a whole then counts as failed, though
            // numMembers through full are filled.
            const bool statusRead = TryParse(guild.statusInfo, QXReading::RequireObject(object, "statusInfo"));
            guild.numMembers = GetUInt(object, "numMembers");
            guild.numMembersPending = GetUInt(object, "numMembersPending");
            guild.maximumMembers = GetUInt(object, "maximumMembers");
            guild.tagline = GetString(object, "tagline");
            guild.full = GetBool(object, "full");
            return statusRead;
        });
}

bool TryParse(QXResponseGuildCreate &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The base reference selects the clan record's overload. Passing response itself would
            // select this function again, which would look for a second "guild" inside the first.
            QXResponseGuildInfo &guild = response;
            return TryParse(guild, QXReading::RequireObject(object, "guild"));
        });
}

bool TryParse(QXResponseGuildMemberInfo &member, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            member.qxapiID = GetString(object, "qxapiID");
            member.permissions = GetUInt(object, "permissions");
            return true;
        });
}

bool TryParse(QXResponseGuildSearch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // These three numbers are the answer's own and are not adjusted to the list: a "found"
            // of 10 with one unreadable clan comes with 9 clans.
            response.total = GetUInt(object, "total");
            response.next = GetUInt(object, "next");
            response.found = GetUInt(object, "found");
            ReadClanList(object, response.guilds);
            return true;
        });
}

bool TryParse(QXResponseGuildGetIdMulti &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Nothing here compares the clans received with the ids asked for; a caller that needs
            // them all has to check that itself.
            ReadClanList(object, response.guilds);
            return true;
        });
}

bool TryParse(QXResponseGuildGetMember &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.isGuildMember = GetBool(object, "isGuildMember");
            // Has to stay ahead of the early return, since that is what makes the member required
            // in both cases.
            const json_spirit::mObject &guild = QXReading::RequireObject(object, "guild");
            // A player without a clan has no clan record to read: the guild is empty.
            if (!response.isGuildMember)
                return true;
            // Here the clan must read whole, because its result is the result of the answer; in
            // the lists a bad clan is merely dropped.
            return TryParse(response.guild, guild);
        });
}

bool TryParse(QXResponseGuildMembersJoin &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Handed on as a plain number without being interpreted, so a true result does not yet
            // say that the player joined.
            response.joinStatus = GetUInt(object, "joinStatus");
            return true;
        });
}

bool TryParse(QXResponseGuildMembersFind &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The map's keys come from the answer's member names, while each record's qxapiID is
            // read from its value. Nothing checks that the two agree.
            QXReading::ReadRecordMap(QXReading::RequireObject(object, "members"), response.members,
                                     [](QXResponseGuildMemberInfo &member, const json_spirit::mObject &value)
                                     { return TryParse(member, value); });
            return true;
        });
}

bool TryParse(QXResponseGuildMembersList &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The content sits one level deeper than in the search answer: offset, limit, members
            // and total are all taken from this object.
            const json_spirit::mObject &result = QXReading::RequireObject(object, "result");
            response.offset = GetUInt(result, "offset");
            response.limit = GetUInt(result, "limit");
            QXReading::ReadRecordList(GetArray(result, "members"), response.members,
                                      [](QXResponseGuildMemberInfo &member, const json_spirit::mObject &element)
                                      { return TryParse(member, element); });
            // Read last, so a failure here returns false with the members already stored.
            response.total = GetUInt(result, "total");
            return true;
        });
}

bool TryParse(QXResponseGuildMembersRemove &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // False is a normal answer and does not fail the reading; callers have to look at both
            // the result and this field.
            response.success = GetBool(object, "success");
            response.qxapiID = GetString(object, "qxapiID");
            return true;
        });
}

bool TryParse(QXResponseGuildMembersAccept &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.success = GetBool(object, "success");
            return true;
        });
}

bool TryParse(QXResponseGuildMembersAcceptMulti &response, const json_spirit::mObject &object)
{
    // The result is stored as well as returned, so code that is handed only the struct can tell
    // two empty lists from a failed reading.
    response.valid = QX_GUARDED_READING(
        [&]
        {
            // Unlike in the record lists, one bad element fails the whole answer. If the second
            // list fails, the names accepted are already stored while valid is false.
            ReadStringList(object, "acceptedMembers", response.acceptedMembers);
            ReadStringList(object, "rejectedMembers", response.rejectedMembers);
            return true;
        });
    return response.valid;
}

bool TryParse(QXResponseGuildMembersPermissions &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.success = GetBool(object, "success");
            response.newPermission = GetUInt(object, "newPermission");
            return true;
        });
}

bool TryParse(QXResponseGuildValidName &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The two flags are independent: a name may be available and still profane, and
            // nothing here combines them.
            response.isAvailable = GetBool(object, "isAvailable");
            response.isProfane = GetBool(object, "isProfane");
            return true;
        });
}

bool TryParse(QXResponseGuildMigrateStatus &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Both members are read whatever this flag says; there is no early return as in the
            // member lookup.
            response.migrated = GetBool(object, "migrated");
            response.joiningCode = GetString(object, "joiningCode");
            return true;
        });
}
}
