#include "Networking/QXAPI/Impl/QXMessages.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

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

void WriteRequestEnvelope(const QXMessageRequest &request, json_spirit::mObject &object)
{
    json_spirit::mObject auth;
    WriteRequestAuth(request, auth);
    object["auth"] = auth;
    object["sig"] = request.sig;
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
bool TryParse(QXMessageResponse &response, const json_spirit::mObject &object)
{
    if (const json_spirit::mValue *error = FindMember(object, "error"))
    {
        // The error's own result does not decide: a typed error is the answer.
        if (error->type() == json_spirit::obj_type)
            TryParse(response.error, error->get_obj());
    }
    if (!response.error.type.empty())
        return true;
    const json_spirit::mValue *data = FindMember(object, "data");
    if (data == nullptr)
        return false;
    const json_spirit::mValue *sig = FindMember(object, "sig");
    if (sig == nullptr)
        return false;
    if (data->type() != json_spirit::str_type || sig->type() != json_spirit::str_type)
        return false;
    response.data = data->get_str();
    response.sig = sig->get_str();
    return true;
}

bool TryParse(QXMessageError &error, const json_spirit::mObject &object)
{
    const bool typeRead = ReadString(error.type, object, "type");
    const json_spirit::mValue *details = FindMember(object, "details");
    if (details == nullptr || details->type() != json_spirit::obj_type)
        return false;
    return TryParse(error.details, details->get_obj()) && typeRead;
}

bool TryParse(QXMessageErrorDetails &details, const json_spirit::mObject &object)
{
    const bool reasonRead = ReadString(details.reason, object, "reason");
    const bool fixRead = ReadString(details.fix, object, "fix");
    return reasonRead && fixRead;
}

bool TryParse(QXMessageResponse &response, const std::string &text)
{
    if (text.empty())
        return false;
    // The parser may unscramble a container in place, so it works on a copy.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    json_spirit::mValue value;
    CJSONWrapper wrapper(nullptr);
    if (!wrapper.ParseJSONData(bytes.data(), bytes.size(), value, true) || value.type() != json_spirit::obj_type)
        return false;
    return TryParse(response, value.get_obj());
}
}
