/*
 * Writes and reads the messages that travel as JsonCpp values. The strict getters raise an error
 * naming the key, and the guarded TryParse functions report it as a false result. Nested season
 * records are each guarded on their own, so a bad stage, tournament or player does not fail the
 * view around it. A few members are read leniently instead, with absent meaning null, empty or 0.
 */
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Utilities/Strings/StringHelper.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <stdexcept>

namespace
{
// The texts are exact; the key is always an argument, never part of the format.
[[noreturn]] void RaiseMissing(const std::string &key)
{
    throw std::runtime_error(StringHelper::Format("object is missing key: %s", key.c_str()));
}

[[noreturn]] void RaiseWrongType(const std::string &key)
{
    throw std::runtime_error(StringHelper::Format("value is wrong type: %s", key.c_str()));
}

// A value that is not an object has no members.
const Json::Value &Member(const Json::Value &in, const std::string &key)
{
    // The kind is tested first because JsonCpp's isMember fails on a value such as a number or an
    // array. A key present with null passes here and is reported by the getters as a wrong type,
    // not as missing.
    if (!in.isObject() || !in.isMember(key))
        RaiseMissing(key);
    return in[key];
}

// A list member taken without a presence check: absent or null is an empty list.
const Json::Value &ListOrNull(const Json::Value &in, const char *key)
{
    // On a const value an absent key gives JsonCpp's shared null and inserts nothing. The caller
    // must already know that in is an object or null.
    const Json::Value &list = in[key];
    if (!list.isNull() && !list.isArray())
        RaiseWrongType(key);
    return list;
}

// Reads each element into a fresh record and keeps it, also one read only in part (its reading logs what
// stopped it): a player with broken metadata still has an id and a score.
template <typename TRecord> void ReadEach(const Json::Value &elements, std::vector<TRecord> &out)
{
    // A null value has size 0, so an absent list adds nothing.
    for (Json::ArrayIndex i = 0; i < elements.size(); ++i)
    {
        TRecord record;
        // A qualified name is looked up where the template is written, so an overload for a new
        // record type has to be declared in the header included above.
        QXJSONCPP::TryParse(record, elements[i]);
        out.push_back(std::move(record));
    }
}

// The object a player's metadata text holds; raises when the text is anything else.
Json::Value ParseMetadata(const std::string &text)
{
    Json::CharReaderBuilder builder;
    // Without this, text after the object would be accepted, as in {"status":"a"} {}.
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value metadata;
    bool parsed = false;
    // An exception leaves parsed false, so it ends in the same error as any other bad text.
    try
    {
        parsed = reader->parse(text.data(), text.data() + text.size(), &metadata, nullptr);
    }
    catch (const std::exception &)
    {
        // Nesting deeper than the reader allows.
    }
    // Parsing alone is not enough: [] is valid JSON but has no members to read.
    if (!parsed || !metadata.isObject())
        throw std::runtime_error("metadata is invalid");
    return metadata;
}
}

namespace QXJSONCPP
{
std::string GetString(const Json::Value &in, const std::string &key)
{
    const Json::Value &value = Member(in, key);
    if (!value.isString())
        RaiseWrongType(key);
    return value.asString();
}

bool GetBool(const Json::Value &in, const std::string &key)
{
    const Json::Value &value = Member(in, key);
    // Numbers are refused, although asBool would convert 1 or 0.
    if (!value.isBool())
        RaiseWrongType(key);
    return value.asBool();
}

uint64_t GetUInt(const Json::Value &in, const std::string &key)
{
    const Json::Value &value = Member(in, key);
    // Integers of either sign that are not negative, and reals that are whole and in range.
    if (!value.isUInt64())
        RaiseWrongType(key);
    // So 3 and 3.0 both give 3, while -1, 2.5 and "3" raise.
    return value.asUInt64();
}

Json::Value GetObject(const Json::Value &in, const std::string &key)
{
    const Json::Value &value = Member(in, key);
    if (!value.isObject())
        RaiseWrongType(key);
    // Returned as a copy, so it may outlive the answer it came from.
    return value;
}

bool TryGetString(std::string &out, const Json::Value &value)
{
    // On failure out is untouched, and a default the caller put there survives.
    if (!value.isString())
        return false;
    out = value.asString();
    return true;
}

std::string DataText(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

void Write(const QXMessageUtilitySsCreate &request, Json::Value &out)
{
    out["index"] = request.index;
    out["payload"] = request.payload;
}

void Write(const QXMessageUtilitySsUpdate &request, Json::Value &out)
{
    out["index"] = request.index;
    out["id"] = request.id;
    out["modify"] = request.modify;
}

void Write(const QXMessagePushRegister &request, Json::Value &out)
{
    out["accessToken"] = request.accessToken;
    // Made an object up front, so an empty cohort is written as {}; a default value would be null.
    Json::Value cohort(Json::objectValue);
    for (const auto &[name, value] : request.cohort)
        cohort[name] = Json::Int64(value);
    out["cohort"] = cohort;
    out["identifier"] = request.identifier;
}

void Write(const QXMessageTournamentSeasonOpenView &request, Json::Value &out)
{
    out["seasonID"] = request.seasonID;
    out["openID"] = request.openID;
}

void Write(const QXMessageTournamentSeasonOpenJoin &request, Json::Value &out)
{
    out["seasonID"] = request.seasonID;
    out["openID"] = request.openID;
    // The cast names JsonCpp's own 64-bit type; on builds where uint64_t is a different type, a
    // plain assignment would be ambiguous.
    out["rank"] = Json::UInt64(request.rank);
    out["maxPercentPlayers"] = Json::UInt64(request.maxPercentPlayers);
}

// Replaces out as a whole, so a null value becomes {} and anything set earlier is lost.
void Write(const QXMessageUtilityCountry &, Json::Value &out) { out = Json::Value(Json::objectValue); }

void Write(const QXMessagePaymentAppleAttribution &request, Json::Value &out)
{
    out["token"] = request.token;
    out["sessionid"] = request.sessionid;
}

bool TryParse(QXResponseUtilitySsCreate &response, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Only its being an object is checked; the content is handed on whole.
            response.document = GetObject(in, "document");
            return true;
        });
}

bool TryParse(QXResponseUtilitySsUpdate &response, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.success = GetBool(in, "success");
            return true;
        });
}

bool TryParse(QXResponseTournamentSeasonOpenLeave &response, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.success = GetBool(in, "success");
            response.currentState = GetString(in, "currentState");
            return true;
        });
}

bool TryParse(QXResponseUtilityCountry &response, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.country = GetString(in, "country");
            response.inEU = GetBool(in, "inEU");
            return true;
        });
}

bool TryParse(QXResponseTournamentSeasonOpenView &response, const Json::Value &in)
{
    // "open" is taken without a presence check: absent, it reads as null and fails for "loaded".
    return QX_GUARDED_READING(
        [&] { return TryParse(response.open, in.isObject() ? in["open"] : Json::Value::nullSingleton()); });
}

bool TryParse(QXResponseTournamentSeasonOpen &open, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Also proves that in is an object, which the unchecked lookups below depend on, so it
            // has to come first.
            open.loaded = GetBool(in, "loaded");
            // A season that is not loaded is a good answer: the result is true and the lists and
            // maximumPlayers are left alone.
            if (!open.loaded)
                return true;
            ReadEach(ListOrNull(in, "stages"), open.stages);
            ReadEach(ListOrNull(in, "players"), open.players);
            // Absent or null gives 0. A text raises, and by then both lists are filled.
            open.maximumPlayers = in["maximumPlayers"].asUInt64();
            return true;
        });
}

bool TryParse(QXResponseTournamentSeasonOpenStage &stage, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Each stage is itself an array, so [[t1, t2], [t3]] gives two stages with two
            // tournaments and one. A stage of another kind stays in the list empty, which keeps
            // the positions of those after it.
            if (!in.isArray())
                RaiseWrongType("stages");
            ReadEach(in, stage.tournaments);
            return true;
        });
}

bool TryParse(QXResponseTournamentSeasonOpenStageTournament &tournament, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Required in this order: with a "startAt" of -1 the tournament stays in its stage
            // with id, completed and nextTournament filled and the rest at their defaults.
            tournament.id = GetString(in, "id");
            tournament.completed = GetBool(in, "completed");
            tournament.nextTournament = GetString(in, "nextTournament");
            tournament.startAt = GetUInt(in, "startAt");
            tournament.tournamentState = GetString(in, "tournamentState");
            tournament.playerCount = GetUInt(in, "playerCount");
            return true;
        });
}

bool TryParse(QXResponseTournamentSeasonOpenPlayer &player, const Json::Value &in)
{
    return QX_GUARDED_READING(
        [&]
        {
            // These three come before the metadata so that they are already stored if it raises.
            player.userID = GetString(in, "userID");
            player.isNew = GetBool(in, "isNew");
            player.score = GetUInt(in, "score");
            // The member is a string that itself holds JSON, so it is parsed a second time. Valid
            // metadata without "displayName" still leaves status filled.
            const Json::Value metadata = ParseMetadata(GetString(in, "metadata"));
            player.status = GetString(metadata, "status");
            player.displayName = GetString(metadata, "displayName");
            return true;
        });
}
}
