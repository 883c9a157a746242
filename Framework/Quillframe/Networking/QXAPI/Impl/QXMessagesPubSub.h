#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

// Requests of the pub/sub calls.
struct QXMessagePubsubMessageData
{
    std::string payload;
};

// "/pubsub/global/send"
struct QXMessagePubsubGlobalSend
{
    std::vector<std::string> channels;
    QXMessagePubsubMessageData messageData;
    uint64_t expiresIn = 0;
    bool isPublic = false;
    uint64_t type = 0;
};

// "/pubsub/user/read" and "/pubsub/global/read"
struct QXMessagePubsubRead
{
    std::string channel;
    uint64_t lastUpdated = 0;
};

// Answers.
struct QXResponsePubsubUserSendMessageMessageData
{
    std::string payload;
};

struct QXResponsePubsubUserSendMessage
{
    std::string id;
    std::string sender;
    QXResponsePubsubUserSendMessageMessageData messageData;
    uint64_t createdAt = 0;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
    bool isPublic = false;
    uint64_t type = 0;
};

struct QXResponsePubsubUserSend
{
    QXResponsePubsubUserSendMessage message;
};

struct QXResponsePubsubUserReadChannelMessageMessageData
{
    std::string payload;
};

struct QXResponsePubsubUserReadChannelMessage
{
    uint64_t createdAt = 0;
    std::string id;
    std::string sender;
    QXResponsePubsubUserReadChannelMessageMessageData messageData;
    uint64_t expiresIn = 0;
    uint64_t expiresAt = 0;
    bool isPublic = false;
    uint64_t type = 0;
    bool loaded = false;
};

struct QXResponsePubsubUserReadChannel
{
    std::string channel;
    uint64_t accessLevelRequired = 0;
    // Only messages that read whole.
    std::vector<QXResponsePubsubUserReadChannelMessage> messages;
    uint64_t latestMessageCreatedAt = 0;
    uint64_t serverTime = 0;
};

struct QXResponsePubsubUserRead
{
    QXResponsePubsubUserReadChannel channel;
};

// The content of a type-2 message, read from the object its payload text parses to.
struct QXResponsePubSubUserReadMessageType2
{
    QXResponsePubSubUserReadMessageType2() = default;
    // Empty when the payload is not a JSON object (or a container of one); the log line then names the
    // channel, never the payload. The message's type is the caller's to check.
    QXResponsePubSubUserReadMessageType2(const QXResponsePubsubUserReadChannelMessage &channelMessage,
                                         const std::string &channel);

    std::string message;
    json_spirit::mArray currencies;
};

namespace QXJSON
{
void Write(const QXMessagePubsubMessageData &request, json_spirit::mObject &out);
void Write(const QXMessagePubsubGlobalSend &request, json_spirit::mObject &out);
void Write(const QXMessagePubsubRead &request, json_spirit::mObject &out);

bool TryParse(QXResponsePubsubUserSend &response, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserSendMessage &message, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserSendMessageMessageData &data, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserRead &response, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserReadChannel &channel, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserReadChannelMessage &message, const json_spirit::mObject &object);
bool TryParse(QXResponsePubsubUserReadChannelMessageMessageData &data, const json_spirit::mObject &object);
bool TryParse(QXResponsePubSubUserReadMessageType2 &content, const json_spirit::mObject &object);
}
