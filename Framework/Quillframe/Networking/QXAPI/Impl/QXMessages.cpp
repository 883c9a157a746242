/*
 * Turns web-API records into JSON objects and back: requests are wrapped in an envelope and
 * written as compact text, while answers are parsed from text or objects into typed records. Text
 * goes through ParseObjectText first, and the object it yields goes to the TryParse overload of
 * the record. Readers of sessions, users, logins and files run inside QX_GUARDED_READING, because
 * the helpers they call raise on a missing or mistyped member. The answer envelope and its error
 * are instead read with FindMember and explicit type checks. Nested records are read by their own
 * overloads, so an inner failure is caught there and reaches the outer reader as a plain false.
 */
#include "Networking/QXAPI/Impl/QXMessages.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/Strings/StringHelper.h"

#include <stdexcept>
#include <vector>

namespace
{
json_spirit::mValue TextOrNull(const std::string &text)
{
    return text.empty() ? json_spirit::mValue() : json_spirit::mValue(text);
}

// The member, or null after logging that it is missing.
const json_spirit::mValue *FindMember(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
    {
        QX_PRINT("object has no member called '%s'", key);
        return nullptr;
    }
    return &found->second;
}

// Leaves out untouched when it returns false, so a default or earlier value in the record survives
// a missing or mistyped member.
bool ReadString(std::string &out, const json_spirit::mObject &object, const char *key)
{
    const json_spirit::mValue *value = FindMember(object, key);
    if (value == nullptr || value->type() != json_spirit::str_type)
        return false;
    out = value->get_str();
    return true;
}
}

void WriteRequestAuth(const QXMessageRequest &request, json_spirit::mObject &object)
{
    object["appID"] = request.appID;
    object["device"] = TextOrNull(request.device);
    object["session"] = TextOrNull(request.session);
    object["skuID"] = request.skuID;
}

// The identity members go into a nested "auth" object, while sig, data and nonce stand beside it
// at the top level.
void WriteRequestEnvelope(const QXMessageRequest &request, json_spirit::mObject &object)
{
    json_spirit::mObject auth;
    WriteRequestAuth(request, auth);
    object["auth"] = auth;
    object["sig"] = request.sig;
    // data is already JSON text and is stored as a string value, not as a nested object. The
    // writer therefore escapes it: {"a":1} goes out as "{\"a\":1}".
    object["data"] = request.data;
    object["nonce"] = request.nonce;
}

std::string WriteRequestEnvelopeText(const QXMessageRequest &request)
{
    json_spirit::mObject envelope;
    WriteRequestEnvelope(request, envelope);
    return json_spirit::write(json_spirit::mValue(envelope));
}

namespace QXJSON
{
// True means the envelope was understood, not that the call succeeded: an answer with a typed
// error also gives true, so callers must look at error.type before using data. The type test looks
// at the record itself, so pass a fresh one; a type left from an earlier reading would end this
// one early.
bool TryParse(QXMessageResponse &response, const json_spirit::mObject &object)
{
    if (const json_spirit::mValue *error = FindMember(object, "error"))
    {
        // The error's own result does not decide: a typed error is the answer.
        if (error->type() == json_spirit::obj_type)
            TryParse(response.error, error->get_obj());
    }
    // An absent, null or untyped error falls through to here, and the answer then has to carry
    // both data and sig.
    if (!response.error.type.empty())
        return true;
    const json_spirit::mValue *data = FindMember(object, "data");
    if (data == nullptr)
        return false;
    const json_spirit::mValue *sig = FindMember(object, "sig");
    if (sig == nullptr)
        return false;
    // Both members are checked before either is stored, so the record never gets data without its
    // sig.
    if (data->type() != json_spirit::str_type || sig->type() != json_spirit::str_type)
        return false;
    response.data = data->get_str();
    response.sig = sig->get_str();
    return true;
}

// Stores the type before looking at details and keeps it even when it returns false. For
// {"type":"X"} this gives false, yet the envelope reader above finds "X" and treats the answer as
// a typed error.
bool TryParse(QXMessageError &error, const json_spirit::mObject &object)
{
    const bool typeRead = ReadString(error.type, object, "type");
    const json_spirit::mValue *details = FindMember(object, "details");
    if (details == nullptr || details->type() != json_spirit::obj_type)
        return false;
    // The details are read first in this expression, so they are filled even when the type was
    // missing.
    return TryParse(error.details, details->get_obj()) && typeRead;
}

bool TryParse(QXMessageErrorDetails &details, const json_spirit::mObject &object)
{
    // Both reads run before their results are combined; joining the calls with && would skip fix
    // whenever reason is missing.
    const bool reasonRead = ReadString(details.reason, object, "reason");
    const bool fixRead = ReadString(details.fix, object, "fix");
    return reasonRead && fixRead;
}

bool TryParse(QXMessageResponse &response, const std::string &text)
{
    json_spirit::mValue value;
    // The order matters: ParseObjectText has confirmed an object before get_obj is called, which
    // would raise on another kind outside a guarded block.
    return QXReading::ParseObjectText(text, value) && TryParse(response, value.get_obj());
}

bool TryParse(QXResponseLogin &login, const std::string &text)
{
    json_spirit::mValue value;
    return QXReading::ParseObjectText(text, value) && TryParse(login, value.get_obj());
}

// The identity a login service proves: its identifier and the confirmation made from it.
static void WriteProof(const std::string &identifier, const std::string &confirmation, json_spirit::mObject &out)
{
    out["identifier"] = identifier;
    out["confirmation"] = confirmation;
}

// Returns a reference into object, valid only as long as that member lives. The raise is what ends
// a reading early, so callers need a handler around it.
static const json_spirit::mValue &FindForReader(const json_spirit::mObject &object, const std::string &key)
{
    const auto found = object.find(key);
    if (found == object.end())
    {
        const std::string text = StringHelper::Format("object is missing key: %s", key.c_str());
        QX_PRINT("%s", text.c_str());
        throw std::runtime_error(text);
    }
    return found->second;
}

std::string GetString(const json_spirit::mObject &object, const std::string &key)
{
    return FindForReader(object, key).get_str();
}

// A null member also gives the default, since get_str raises on it just as on a number.
std::string GetString(const json_spirit::mObject &object, const std::string &key, const std::string &defaultValue)
{
    try
    {
        return GetString(object, key);
    }
    catch (const std::exception &)
    {
        return defaultValue;
    }
}

uint64_t GetUInt(const json_spirit::mObject &object, const std::string &key)
{
    return FindForReader(object, key).get_uint64();
}

int64_t GetInt(const json_spirit::mObject &object, const std::string &key)
{
    return FindForReader(object, key).get_int64();
}

bool GetBool(const json_spirit::mObject &object, const std::string &key)
{
    return FindForReader(object, key).get_bool();
}

// Returns a copy, so the result stays valid independently of object.
json_spirit::mArray GetArray(const json_spirit::mObject &object, const std::string &key)
{
    return FindForReader(object, key).get_array();
}

bool TryParse(QXMessageSession &session, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        session.sessionID = QXReading::RequireMember(object, "sessionID").get_str();
        session.expires = QXReading::RequireMember(object, "expires").get_uint64();
        return true;
    });
}

// A missing or mistyped shortcode, age or access is tolerated; a failure in another member ends
// the reading, and the members after it keep their earlier values. Providers are appended without
// clearing the list, so reading twice into one record would keep both sets.
bool TryParse(QXResponseUser &user, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        user.qxapiID = GetString(object, "qxapiID");
        user.shortcode = GetString(object, "shortcode", std::string());
        // Censored at once, so a user whose later members fail never keeps the raw name.
        user.displayName = CProfanityFilter::GetCensored(nullptr, GetString(object, "displayName"));
        user.clan = GetUInt(object, "clan");
        user.country = GetString(object, "country");
        user.continent = GetString(object, "continent");
        user.avatar = GetUInt(object, "avatar");
        user.online = GetBool(object, "online");
        user.onlineApp = GetUInt(object, "onlineApp");
        // age has its own handler so that a failure here gives 0 instead of rejecting the whole
        // user. An absent key is logged twice, by the lookup and below; a wrong type is logged
        // only below.
        try
        {
            user.age = GetInt(object, "age");
        }
        catch (const std::exception &failure)
        {
            QX_PRINT("%s", failure.what());
            user.age = 0;
        }
        // With "abc" and "abc_d" only "abc" is kept. An element that is not a string raises and
        // fails the user, leaving the providers already added.
        for (const json_spirit::mValue &provider : GetArray(object, "providersAvailable"))
        {
            // Ids with "_" are internal variants of a provider and are not offered.
            if (provider.get_str().find('_') == std::string::npos)
                user.providersAvailable.push_back(provider.get_str());
        }
        try
        {
            user.access = GetUInt(object, "access");
        }
        catch (const std::exception &failure)
        {
            QX_PRINT("%s", failure.what());
            user.access = 0;
        }
        return true;
    });
}

// The session is read first: if it fails, user is not touched, and if user fails, the session just
// read stays in the record.
bool TryParse(QXResponseLogin &login, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        if (!TryParse(login.session, QXReading::RequireObject(object, "session")))
            return false;
        return TryParse(login.user, QXReading::RequireObject(object, "user"));
    });
}

bool TryParse(QXResponseCreate &create, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(create.user, QXReading::RequireObject(object, "user")); });
}

// True only says that the storage record was read; whether the storage call worked is in
// storage.success.
bool TryParse(QXMessageResponseFile &file, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(file.storage, QXReading::RequireObject(object, "storage")); });
}

bool TryParse(QXMessageResponseFileStorage &storage, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        storage.filename = QXReading::RequireMember(object, "filename").get_str();
        storage.success = QXReading::RequireMember(object, "success").get_bool();
        // A reported failure is still a complete reading. The remaining members are not required
        // and keep whatever the record held before.
        if (!storage.success)
            return true;
        // These three keys must be present, though their value may be null: "url": null gives an
        // empty text, while a missing "url" fails the reading.
        storage.data = QXReading::StringOrEmpty(object, "data");
        storage.url = QXReading::StringOrEmpty(object, "url");
        storage.etag = QXReading::StringOrEmpty(object, "etag");
        return TryParse(storage.storageOptions, QXReading::RequireObject(object, "storageOptions"));
    });
}

bool TryParse(QXEndpointFileOptions &options, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        options.isPublic = QXReading::RequireMember(object, "isPublic").get_bool();
        options.compress = QXReading::RequireMember(object, "compress").get_bool();
        options.decode = QXReading::RequireMember(object, "decode").get_bool();
        options.reducedRedundancy = QXReading::RequireMember(object, "reducedRedundancy").get_bool();
        return true;
    });
}

void Write(const QXMessageSession &session, json_spirit::mObject &out)
{
    out["sessionID"] = session.sessionID;
    out["expires"] = session.expires;
}

// Uses the same keys as the user's TryParse, so the two must change together for a written user to
// be readable again.
void Write(const QXResponseUser &user, json_spirit::mObject &out)
{
    out["qxapiID"] = user.qxapiID;
    out["shortcode"] = user.shortcode;
    out["displayName"] = user.displayName;
    out["clan"] = user.clan;
    out["country"] = user.country;
    out["continent"] = user.continent;
    out["avatar"] = user.avatar;
    out["online"] = user.online;
    out["onlineApp"] = user.onlineApp;
    out["providersAvailable"] = QXReading::StringArray(user.providersAvailable);
    out["access"] = user.access;
    out["age"] = user.age;
}

void Write(const QXResponseLogin &login, json_spirit::mObject &out)
{
    json_spirit::mObject session;
    Write(login.session, session);
    out["session"] = session;
    json_spirit::mObject user;
    Write(login.user, user);
    out["user"] = user;
}

void Write(const QXMessageUserLoginGameCenter &request, json_spirit::mObject &out)
{
    WriteProof(request.identifier, request.confirmation, out);
}

void Write(const QXMessageUserCreateGameCenter &request, json_spirit::mObject &out)
{
    out["username"] = request.username;
    WriteProof(request.identifier, request.confirmation, out);
}

void Write(const QXMessageUserLinkGameCenterSession &request, json_spirit::mObject &out)
{
    WriteProof(request.identifier, request.confirmation, out);
}

void Write(const QXMessageUserLinkGameCenterMerge &request, json_spirit::mObject &out)
{
    // Position alone tells the two identifiers apart, so their order must be kept.
    out["identifiers"] = json_spirit::mArray {request.firstIdentifier, request.secondIdentifier};
}

void Write(const QXMessageUserLoginApple &request, json_spirit::mObject &out)
{
    WriteProof(request.identifier, request.confirmation, out);
}

void Write(const QXMessageUserCreateApple &request, json_spirit::mObject &out)
{
    out["username"] = request.username;
    WriteProof(request.identifier, request.confirmation, out);
}

void Write(const QXMessageUserLinkProviderSession &request, json_spirit::mObject &out)
{
    out["provider"] = request.provider;
    WriteProof(request.identifier, request.confirmation, out);
}
}

// Each digit shifts the value by four bits: "1aG00000" gives 1, then 1 * 16 + 10 = 26, and stops
// at "G". "1a" alone gives 0 because it is too short. Eight digits reach at most 4294967295, so
// the value cannot overflow. A result of 0 may also come from "00000000".
uint64_t ParseHexPrefix8(const std::string &text)
{
    constexpr size_t kPrefixLength = 8;
    if (text.size() < kPrefixLength)
        return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < kPrefixLength; ++i)
    {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

namespace QXReading
{
const json_spirit::mValue &RequireMember(const json_spirit::mObject &object, const std::string &key)
{
    const auto found = object.find(key);
    if (found == object.end())
    {
        const std::string text = "object has no member called '" + key + "'";
        QX_PRINT("%s", text.c_str());
        throw std::runtime_error(text);
    }
    return found->second;
}

// get_obj raises on another kind, including null, so this too belongs inside a guarded block.
const json_spirit::mObject &RequireObject(const json_spirit::mObject &object, const std::string &key)
{
    return RequireMember(object, key).get_obj();
}

std::string StringOrEmpty(const json_spirit::mObject &object, const std::string &key)
{
    const json_spirit::mValue &value = RequireMember(object, key);
    return value.is_null() ? std::string() : value.get_str();
}

// An empty list becomes an empty array, not null.
json_spirit::mArray StringArray(const std::vector<std::string> &texts)
{
    return json_spirit::mArray(texts.begin(), texts.end());
}

bool ParseObjectText(const std::string &text, json_spirit::mValue &value)
{
    if (text.empty())
        return false;
    // The parser may unscramble a container in place, so it works on a copy.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    CJSONWrapper wrapper(nullptr);
    // Text such as [1] may parse and still give false, as it is not an object. value may have been
    // written by then, so use it only after true.
    return wrapper.ParseJSONData(bytes.data(), bytes.size(), value, true) && value.type() == json_spirit::obj_type;
}
}
