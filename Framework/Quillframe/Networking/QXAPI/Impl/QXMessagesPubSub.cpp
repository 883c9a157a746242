/*
 * Writes the pub/sub requests and reads the answers to sending and reading messages. An answer is
 * read from the outside in: the channel reader runs the message reader on each array element, and
 * that one reads the nested messageData. The payload stays plain text throughout these steps. Only
 * the type-2 constructor parses it, as a second JSON document inside the first, and then hands the
 * resulting object to the same kind of TryParse as the rest.
 */
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <cstdint>

namespace
{
// The two message-data records differ only in name.
template <typename TData> bool ReadPayload(TData &data, const json_spirit::mObject &object)
{
    // TData can be any record with a string member named payload. The text is copied without
    // checking that it is JSON.
    return QX_GUARDED_READING([&] {
        data.payload = QXJSON::GetString(object, "payload");
        return true;
    });
}
}

QXResponsePubSubUserReadMessageType2::QXResponsePubSubUserReadMessageType2(
    const QXResponsePubsubUserReadChannelMessage &channelMessage, const std::string &channel)
{
    // The parser is given a non-const byte pointer and channelMessage is const, so the text is
    // parsed from a local copy.
    std::string payload = channelMessage.messageData.payload;
    json_spirit::mValue value;
    CJSONWrapper reader(nullptr);
    // The type is tested only after a successful parse, and get_obj below relies on that test, as
    // it throws for any other type.
    if (!reader.ParseJSONData(reinterpret_cast<std::uint8_t *>(payload.data()), payload.size(), value, true) ||
        value.type() != json_spirit::obj_type)
    {
        QX_PRINT("A message on channel '%s' carries a payload that is not a JSON object; it reads as empty",
                 channel.c_str());
        return;
    }
    // A constructor has no result to return, so the outcome is not passed on. If reading stops at
    // "currencies", message is already set and currencies is empty.
    QXJSON::TryParse(*this, value.get_obj());
}

namespace QXJSON
{
void Write(const QXMessagePubsubMessageData &request, json_spirit::mObject &out)
{
    out["payload"] = request.payload;
}

void Write(const QXMessagePubsubGlobalSend &request, json_spirit::mObject &out)
{
    out["channels"] = QXReading::StringArray(request.channels);
    // The nested object must be complete before it is assigned, because out stores a copy; a
    // member added to messageData later would not be sent.
    json_spirit::mObject messageData;
    Write(request.messageData, messageData);
    out["messageData"] = messageData;
    out["expiresIn"] = request.expiresIn;
    out["isPublic"] = request.isPublic;
    out["type"] = request.type;
}

void Write(const QXMessagePubsubRead &request, json_spirit::mObject &out)
{
    out["channel"] = request.channel;
    out["lastUpdated"] = request.lastUpdated;
}

bool TryParse(QXResponsePubsubUserSend &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.message, QXReading::RequireObject(object, "message")); });
}

bool TryParse(QXResponsePubsubUserSendMessage &message, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        message.id = GetString(object, "id");
        message.sender = GetString(object, "sender");
        // The result is held back until the end so that the members after messageData are still
        // read when the payload fails. The message then returns false with its times, isPublic and
        // type filled.
        const bool data = TryParse(message.messageData, QXReading::RequireObject(object, "messageData"));
        message.createdAt = GetUInt(object, "createdAt");
        message.expiresIn = GetUInt(object, "expiresIn");
        message.expiresAt = GetUInt(object, "expiresAt");
        message.isPublic = GetBool(object, "isPublic");
        message.type = GetUInt(object, "type");
        return data;
    });
}

bool TryParse(QXResponsePubsubUserSendMessageMessageData &data, const json_spirit::mObject &object)
{
    return ReadPayload(data, object);
}

bool TryParse(QXResponsePubsubUserRead &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] { return TryParse(response.channel, QXReading::RequireObject(object, "channel")); });
}

bool TryParse(QXResponsePubsubUserReadChannel &channel, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        channel.channel = GetString(object, "channel");
        channel.accessLevelRequired = GetUInt(object, "accessLevelRequired");
        // If the second of three messages fails, messages holds two, so an index here need not
        // match the index in the answer's array.
        QXReading::ReadRecordList(GetArray(object, "messages"), channel.messages,
                                  [](QXResponsePubsubUserReadChannelMessage &message,
                                     const json_spirit::mObject &element) { return TryParse(message, element); });
        channel.latestMessageCreatedAt = GetUInt(object, "latestMessageCreatedAt");
        channel.serverTime = GetUInt(object, "serverTime");
        return true;
    });
}

bool TryParse(QXResponsePubsubUserReadChannelMessage &message, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        message.createdAt = GetUInt(object, "createdAt");
        message.id = GetString(object, "id");
        message.sender = GetString(object, "sender");
        const bool data = TryParse(message.messageData, QXReading::RequireObject(object, "messageData"));
        message.expiresIn = GetUInt(object, "expiresIn");
        message.expiresAt = GetUInt(object, "expiresAt");
        message.isPublic = GetBool(object, "isPublic");
        message.type = GetUInt(object, "type");
        // Only messages of a read answer have this member. It is read last, so without it a
        // message fails even though its other members are filled.
        message.loaded = GetBool(object, "loaded");
        return data;
    });
}

bool TryParse(QXResponsePubsubUserReadChannelMessageMessageData &data, const json_spirit::mObject &object)
{
    return ReadPayload(data, object);
}

bool TryParse(QXResponsePubSubUserReadMessageType2 &content, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING([&] {
        content.message = GetString(object, "message");
        // The elements are kept as raw JSON values of whatever type they arrived in, so code using
        // them has to check each type itself.
        content.currencies = GetArray(object, "currencies");
        return true;
    });
}
}
