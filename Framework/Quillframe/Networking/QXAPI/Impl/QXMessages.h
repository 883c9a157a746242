#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

// The signed envelope of every web-API request.
struct QXMessageRequest
{
    std::string session; // empty when no session is open: written as null
    std::string device;  // empty without a device identifier: written as null
    int32_t appID = 0;
    int32_t skuID = 0;
    std::string data; // the call's record as compact JSON text
    std::string sig;
    std::string nonce;
};

struct QXMessageErrorDetails
{
    std::string reason;
    std::string fix;
};

struct QXMessageError
{
    std::string type;
    QXMessageErrorDetails details;
};

// The envelope of every web-API answer.
struct QXMessageResponse
{
    QXMessageError error;
    std::string data;
    std::string sig;
};

// A session as the server issues it.
struct QXMessageSession
{
    std::string sessionID;
    uint64_t expires = 0;

    bool operator==(const QXMessageSession &) const = default;
};

// A user account.
struct QXResponseUser
{
    std::string qxapiID;
    std::string shortcode;
    std::string displayName; // censored as soon as it is read
    uint64_t clan = 0;
    std::string country;
    std::string continent;
    uint64_t avatar = 0;
    bool online = false;
    uint64_t onlineApp = 0;
    std::vector<std::string> providersAvailable; // ids with "_" are left out
    uint64_t access = 0;
    int64_t age = 0;

    bool operator==(const QXResponseUser &) const = default;
};

struct QXResponseLogin
{
    QXResponseUser user;
    QXMessageSession session;

    bool operator==(const QXResponseLogin &) const = default;
};

struct QXResponseCreate
{
    QXResponseUser user;

    bool operator==(const QXResponseCreate &) const = default;
};

struct QXEndpointFileOptions
{
    bool isPublic = false;
    bool compress = false;
    bool decode = false;
    bool reducedRedundancy = false;

    bool operator==(const QXEndpointFileOptions &) const = default;
};

// A stored file as a storage call reports it; only filename and success when success is false.
struct QXMessageResponseFileStorage
{
    std::string filename;
    std::string data;
    bool success = false;
    std::string url;
    std::string etag;
    QXEndpointFileOptions storageOptions;

    bool operator==(const QXMessageResponseFileStorage &) const = default;
};

struct QXMessageResponseFile
{
    QXMessageResponseFileStorage storage;

    bool operator==(const QXMessageResponseFile &) const = default;
};

// Requests of the login services.
struct QXMessageUserLoginGameCenter
{
    std::string identifier;
    std::string confirmation;
};

struct QXMessageUserCreateGameCenter
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};

struct QXMessageUserLinkGameCenterSession
{
    std::string identifier;
    std::string confirmation;
};

// Written as "identifiers": [first, second].
struct QXMessageUserLinkGameCenterMerge
{
    std::string firstIdentifier;
    std::string secondIdentifier;
};

struct QXMessageUserLoginApple
{
    std::string identifier;
    std::string confirmation;
};

struct QXMessageUserCreateApple
{
    std::string username;
    std::string identifier;
    std::string confirmation;
};

struct QXMessageUserLinkProviderSession
{
    std::string provider;
    std::string identifier;
    std::string confirmation;
};

// The first eight characters read as hexadecimal, stopping at the first other character; 0 when the text
// is shorter than eight or does not start with a hexadecimal digit.
uint64_t ParseHexPrefix8(const std::string &text);

// Written text is compact, members in ascending key order, bytes above 127 copied as they are.
void WriteRequestAuth(const QXMessageRequest &request, json_spirit::mObject &object);
void WriteRequestEnvelope(const QXMessageRequest &request, json_spirit::mObject &object);
std::string WriteRequestEnvelopeText(const QXMessageRequest &request);

// Readers return false on a missing or mistyped member, log it, and never throw; members read before a
// failure stay in the record.
namespace QXJSON
{
// Member readers: a missing key is logged ("object is missing key: ...") and, like a member of another
// type, raises std::runtime_error, which every TryParse catches. Signed and unsigned integers convert
// into each other; a fraction, a boolean or a string is the wrong type.
std::string GetString(const json_spirit::mObject &object, const std::string &key);
// The default when the member is absent (the missing key is logged) or not a string.
std::string GetString(const json_spirit::mObject &object, const std::string &key, const std::string &defaultValue);
uint64_t GetUInt(const json_spirit::mObject &object, const std::string &key);
int64_t GetInt(const json_spirit::mObject &object, const std::string &key);
bool GetBool(const json_spirit::mObject &object, const std::string &key);
json_spirit::mArray GetArray(const json_spirit::mObject &object, const std::string &key);

bool TryParse(QXMessageSession &session, const json_spirit::mObject &object);
bool TryParse(QXResponseUser &user, const json_spirit::mObject &object);
bool TryParse(QXResponseLogin &login, const json_spirit::mObject &object);
bool TryParse(QXResponseCreate &create, const json_spirit::mObject &object);
bool TryParse(QXMessageResponseFile &file, const json_spirit::mObject &object);
bool TryParse(QXMessageResponseFileStorage &storage, const json_spirit::mObject &object);
bool TryParse(QXEndpointFileOptions &options, const json_spirit::mObject &object);
bool TryParse(QXResponseLogin &login, const std::string &text);

void Write(const QXMessageSession &session, json_spirit::mObject &out);
void Write(const QXResponseUser &user, json_spirit::mObject &out);
void Write(const QXResponseLogin &login, json_spirit::mObject &out);
void Write(const QXMessageUserLoginGameCenter &request, json_spirit::mObject &out);
void Write(const QXMessageUserCreateGameCenter &request, json_spirit::mObject &out);
void Write(const QXMessageUserLinkGameCenterSession &request, json_spirit::mObject &out);
void Write(const QXMessageUserLinkGameCenterMerge &request, json_spirit::mObject &out);
void Write(const QXMessageUserLoginApple &request, json_spirit::mObject &out);
void Write(const QXMessageUserCreateApple &request, json_spirit::mObject &out);
void Write(const QXMessageUserLinkProviderSession &request, json_spirit::mObject &out);

bool TryParse(QXMessageResponse &response, const json_spirit::mObject &object);
bool TryParse(QXMessageError &error, const json_spirit::mObject &object);
bool TryParse(QXMessageErrorDetails &details, const json_spirit::mObject &object);
// False for empty text, text that does not parse, or a value that is not an object.
bool TryParse(QXMessageResponse &response, const std::string &text);
}
