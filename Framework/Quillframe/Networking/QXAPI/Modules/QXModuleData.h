#pragma once

// The data texts of the modules' requests and the readers of their answers. Every record header comes first:
// the writers and readers below are found where these templates are defined.
#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Impl/QXMessagesBank.h"
#include "Networking/QXAPI/Impl/QXMessagesGuild.h"
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"
#include "Networking/QXAPI/Impl/QXMessagesPayment.h"
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"
#include "Networking/QXAPI/Impl/QXMessagesUser.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"

#include <json/value.h>

#include <string>

namespace QXModuleData
{
// Compact json_spirit text: no white space, members in ascending key order.
std::string SpiritText(const json_spirit::mObject &object);
// False for text that is not one JSON object.
bool ParseJsonCppObject(const std::string &text, Json::Value &value);

template <typename TRequest> std::string WriteSpirit(const TRequest &request)
{
    json_spirit::mObject written;
    QXJSON::Write(request, written);
    return SpiritText(written);
}

// jsoncpp's compact text, ending in one line feed.
template <typename TRequest> std::string WriteJsonCpp(const TRequest &request)
{
    Json::Value written(Json::objectValue);
    QXJSONCPP::Write(request, written);
    return QXJSONCPP::DataText(written);
}

// False when the text is not an object or the record was read only in part.
template <typename TResponse> bool ReadSpirit(TResponse &record, const std::string &data)
{
    json_spirit::mValue value;
    return QXReading::ParseObjectText(data, value) && QXJSON::TryParse(record, value.get_obj());
}

template <typename TResponse> bool ReadJsonCpp(TResponse &record, const std::string &data)
{
    Json::Value value;
    return ParseJsonCppObject(data, value) && QXJSONCPP::TryParse(record, value);
}
}
