#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/RecordText.h"

#include <gtest/gtest.h>

namespace
{
std::string ReadMessage(const std::string &id, const std::string &sender)
{
    return R"({"createdAt":1,"id":")" + id + "\"" + (sender.empty() ? "" : ",\"sender\":\"" + sender + "\"") +
           R"(,"messageData":{"payload":"p"},"expiresIn":2,"expiresAt":3,"isPublic":true,"type":2,"loaded":false})";
}

std::string Channel(const std::string &messages, bool withServerTime = true)
{
    return R"({"channel":{"channel":"inbox","accessLevelRequired":0,"messages":[)" + messages +
           R"(],"latestMessageCreatedAt":9)" + (withServerTime ? ",\"serverTime\":10" : "") + "}}";
}
}

TEST(QXPubSubRecords, SendResponse)
{
    {
        CLogCapture log;
        QXResponsePubsubUserSend response;
        EXPECT_FALSE(QXJSON::TryParse(response, RecordObject(R"({"message":{"id":"m","sender":"s","createdAt":4}})")));
        EXPECT_EQ(log.Count("object has no member called 'messageData'"), 2u) << log.Text();
        EXPECT_EQ(response.message.id, "m");
        EXPECT_EQ(response.message.createdAt, 0u);
    }
    {
        QXResponsePubsubUserSend response;
        EXPECT_FALSE(QXJSON::TryParse(
            response, RecordObject(R"({"message":{"id":"m","sender":"s","messageData":{},"createdAt":4,"expiresIn":5,)"
                             R"("expiresAt":6,"isPublic":true,"type":7}})")));
        EXPECT_EQ(response.message.createdAt, 4u);
        EXPECT_EQ(response.message.type, 7u);
        EXPECT_TRUE(response.message.isPublic);
    }
    {
        CLogCapture log;
        QXResponsePubsubUserSend response;
        EXPECT_FALSE(QXJSON::TryParse(response, RecordObject("{}")));
        EXPECT_TRUE(log.Contains("object has no member called 'message'"));
    }
}

TEST(QXPubSubRecords, ReadResponse)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        std::vector<std::string> ids;
        uint64_t serverTime;
    };
    const Case cases[] = {
        {"no messages", Channel(""), true, {}, 10},
        {"three messages", Channel(ReadMessage("a", "s") + "," + ReadMessage("b", "s") + "," + ReadMessage("c", "s")),
         true, {"a", "b", "c"}, 10},
        // A message that does not read whole is left out; the channel still reads.
        {"second message without sender",
         Channel(ReadMessage("a", "s") + "," + ReadMessage("b", "") + "," + ReadMessage("c", "s")), true, {"a", "c"}, 10},
        {"a number among the messages", Channel(ReadMessage("a", "s") + ",5"), false, {"a"}, 0},
        {"no serverTime", Channel(ReadMessage("a", "s"), false), false, {"a"}, 0},
        {"no channel", "{}", false, {}, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponsePubsubUserRead response;
        EXPECT_EQ(QXJSON::TryParse(response, RecordObject(c.text)), c.result);
        std::vector<std::string> ids;
        for (const QXResponsePubsubUserReadChannelMessage &message : response.channel.messages)
        {
            ids.push_back(message.id);
            EXPECT_EQ(message.sender, "s");
            EXPECT_EQ(message.messageData.payload, "p");
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(response.channel.serverTime, c.serverTime);
    }
}

TEST(QXPubSubRecords, MessageOfTypeTwo)
{
    CLogCapture log;
    QXResponsePubSubUserReadMessageType2 empty;
    EXPECT_FALSE(QXJSON::TryParse(empty, RecordObject("{}")));
    EXPECT_TRUE(log.Contains("object is missing key: message"));
    EXPECT_EQ(empty.message, "");
    EXPECT_TRUE(empty.currencies.empty());

    QXResponsePubSubUserReadMessageType2 gift;
    EXPECT_TRUE(QXJSON::TryParse(gift, RecordObject(R"({"message":"hi","currencies":[{"id":1},2]})")));
    EXPECT_EQ(gift.message, "hi");
    EXPECT_EQ(gift.currencies.size(), 2u);
}

TEST(QXPubSubRecords, RequestsWrittenAndReadBack)
{
    QXMessagePubsubGlobalSend empty;
    json_spirit::mObject out;
    QXJSON::Write(empty, out);
    EXPECT_EQ(json_spirit::write(json_spirit::mValue(out)),
              R"({"channels":[],"expiresIn":0,"isPublic":false,"messageData":{"payload":""},"type":0})");

    QXMessagePubsubGlobalSend send;
    send.channels = {"t1", "Zo\xC3\xAB"};
    send.messageData.payload = R"({"gift":"x"})";
    send.expiresIn = 1ull << 40;
    send.isPublic = true;
    send.type = 2;
    json_spirit::mObject written;
    QXJSON::Write(send, written);
    json_spirit::mValue back;
    ASSERT_TRUE(json_spirit::read(json_spirit::write(json_spirit::mValue(written)), back));
    const json_spirit::mObject &object = back.get_obj();
    EXPECT_EQ(object.at("channels").get_array().size(), 2u);
    EXPECT_EQ(object.at("channels").get_array()[1].get_str(), "Zo\xC3\xAB");
    EXPECT_EQ(object.at("messageData").get_obj().at("payload").get_str(), send.messageData.payload);
    EXPECT_EQ(object.at("expiresIn").get_uint64(), send.expiresIn);
    EXPECT_TRUE(object.at("isPublic").get_bool());
    EXPECT_EQ(object.at("type").get_uint64(), 2u);

    json_spirit::mObject read;
    QXJSON::Write(QXMessagePubsubRead {"inbox", 77}, read);
    EXPECT_EQ(json_spirit::write(json_spirit::mValue(read)), R"({"channel":"inbox","lastUpdated":77})");
}
