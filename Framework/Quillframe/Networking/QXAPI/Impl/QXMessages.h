#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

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

// Written text is compact, members in ascending key order, bytes above 127 copied as they are.
void WriteRequestAuth(const QXMessageRequest &request, json_spirit::mObject &object);
void WriteRequestEnvelope(const QXMessageRequest &request, json_spirit::mObject &object);
std::string WriteRequestEnvelopeText(const QXMessageRequest &request);

// Readers return false on a missing or mistyped member, log it, and never throw; members read before a
// failure stay in the record.
namespace QXJSON
{
bool TryParse(QXMessageResponse &response, const json_spirit::mObject &object);
bool TryParse(QXMessageError &error, const json_spirit::mObject &object);
bool TryParse(QXMessageErrorDetails &details, const json_spirit::mObject &object);
// False for empty text, text that does not parse, or a value that is not an object.
bool TryParse(QXMessageResponse &response, const std::string &text);
}
