#include "Networking/QXAPI/Modules/QXChatClient.h"

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Networking/QXAPI/QXWebAPISettings.h"
#include "Utilities/Checksum/Digest.h"

#include "servers/WebAPI/LoopbackChat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace chat_client_test
{
using QXChat::CChatClient;
using QXChat::SChatMessage;

// Made-up values for tests only.
constexpr const char *kChatKey = "chat-signing-key-for-tests";
constexpr const char *kChatSession = "S-chat-7";
constexpr const char *kChatRoom = "clan1:main";
constexpr uint32_t kChatSeed = 4242;
constexpr double kChatBackoff = 5.0;
constexpr double kChatPolling = 0.2;

class QXChatClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before any thread starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        chat = std::make_unique<CLoopbackChat>(kChatKey);
        SQXWebAPISettings settings;
        settings.extraCAFile = chat->GetCAFile();
        settings.chatHosts = "127.0.0.1";
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(7, 9, "0123456789ABCDEF", 3, nullptr, nullptr, nullptr, "iphoneos", {});
        StoreSession(kChatSession);
        UseSettings(chat->MakeSettings(true, kChatPolling, kChatBackoff));
    }

    void TearDown() override
    {
        client.reset();
        StoreSession("");
        QXSKUSettings::Instance().SetDocument({});
        QXEndpoints::SetSettings(SQXWebAPISettings());
        chat.reset();
    }

    static void StoreSession(const std::string &session)
    {
        QXSessionBlackboard board;
        board.m_Session.sessionID = session;
        board.m_Session.expires = session.empty() ? 0 : 1;
        board.m_User.qxapiID = session.empty() ? "" : "u1";
        QXSession::Instance()->GetImpl()->StoreState(&board);
    }

    static void UseSettings(const json_spirit::mObject &section)
    {
        json_spirit::mObject settings;
        settings["chat"] = section;
        json_spirit::mObject document;
        document["settings"] = settings;
        QXSKUSettings::Instance().SetDocument(document);
    }

    void MakeClient(const std::string &group = "clan1", const std::string &room = kChatRoom,
                    const std::string &user = "u1")
    {
        QXChat::SChatClientSeams seams;
        seams.clock = [this] { return now; };
        seams.counterSeed = kChatSeed;
        client = std::make_unique<CChatClient>(group, room, user, seams);
    }

    // Frames until done holds or the deadline passes, gathering what the client hands over.
    bool Run(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::vector<SChatMessage> frame;
            client->Update(frame);
            delivered.insert(delivered.end(), frame.begin(), frame.end());
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    bool RunUntilPolling() { return Run([&] { return client->GetPollState() == CChatClient::ePollInFlight; }); }

    std::vector<std::string> DeliveredTexts() const
    {
        std::vector<std::string> texts;
        for (const SChatMessage &message : delivered)
            texts.push_back(message.body);
        return texts;
    }

    double now = 1000.0;
    std::unique_ptr<CLoopbackChat> chat;
    std::unique_ptr<CChatClient> client;
    std::vector<SChatMessage> delivered;
};

TEST_F(QXChatClientTest, SentMessagesCarryTheCounterAndNoPipes)
{
    MakeClient();
    std::mt19937 expected(kChatSeed);
    const uint32_t start = static_cast<uint32_t>(expected());
    ASSERT_EQ(client->GetMessageCounter(), start);
    EXPECT_EQ(client->SendMessage(""), "EMPTY_MESSAGE");
    EXPECT_EQ(client->SendMessage("hello"), std::to_string(start));
    EXPECT_EQ(client->SendMessage("a|b|c"), std::to_string(start + 5));
    EXPECT_EQ(client->GetMessageCounter(), start + 10);
    ASSERT_TRUE(chat->WaitForRequests("send", 2, std::chrono::seconds(20)));
    ASSERT_TRUE(Run([&] { return chat->GetTexts(kChatRoom).size() == 2; }));

    // The two sends go out side by side, over connections of their own: they arrive in either order.
    std::vector<SChatRequestSeen> sends = chat->GetRequests("send");
    ASSERT_EQ(sends.size(), 2u);
    if (sends[0].ids == std::vector<std::string> {std::to_string(start + 5)})
        std::swap(sends[0], sends[1]);
    EXPECT_EQ(sends[1].texts, std::vector<std::string> {"a:b:c"});
    EXPECT_EQ(sends[1].ids, std::vector<std::string> {std::to_string(start + 5)});
    EXPECT_EQ(sends[0].body, CChatClient::WriteMessageBuffer({{std::to_string(start), "u1", kChatRoom, "hello", 0}}));
    EXPECT_EQ(sends[0].body, R"({"buffer":[{"addr":"clan1:main","body":"hello","eventID":"rooms:message",)"
                             R"("from":"u1","id":")" +
                                 std::to_string(start) + "\"}]}\n");
    for (const SChatRequestSeen &send : sends)
    {
        EXPECT_TRUE(send.signatureValid);
        EXPECT_EQ(send.session, kChatSession);
        EXPECT_EQ(send.appID, "7");
    }
    EXPECT_EQ(CChatClient::WriteMessageBuffer({}), "{\"buffer\":[]}\n");
}

TEST_F(QXChatClientTest, EventsFromTheHistory)
{
    struct Case
    {
        const char *name;
        std::vector<json_spirit::mValue> events; // as the service sends them; none answers 204
        int32_t status;
        std::vector<std::string> delivered; // in time order
        uint64_t lastEvent;
    };
    json_spirit::mObject join;
    join["time"] = 140;
    join["eventID"] = CChatClient::kEventJoin;
    join["from"] = "u2";
    json_spirit::mObject said;
    said["time"] = "141";
    said["eventID"] = CChatClient::kEventMessage;
    said["id"] = 9;
    said["body"] = "from an object";
    const std::string longText(3000, 'w');
    const Case cases[] = {
        {"no events: 204", {}, CChatClient::eStatusOK, {}, 0},
        {"an empty piece makes five", {json_spirit::mValue("7|rooms:message|1|u2||hi")},
         CChatClient::eStatusBadResponse, {}, 0},
        {"a join object is skipped, a join string is not",
         {json_spirit::mValue(join), json_spirit::mValue("150|rooms:join|2|u2|r|joined"), json_spirit::mValue(said)},
         CChatClient::eStatusOK, {"from an object", "joined"}, 151},
        {"times 7 then 3", {json_spirit::mValue("7|e|1|u2|r|seven"), json_spirit::mValue("3|e|2|u2|r|three")},
         CChatClient::eStatusOK, {"three", "seven"}, 8},
        {"a bad second element keeps the first", {json_spirit::mValue("7|e|1|u2|r|first"), json_spirit::mValue(42)},
         CChatClient::eStatusBadResponse, {"first"}, 0},
        {"a time that is no number", {json_spirit::mValue("7x|e|1|u2|r|first")}, CChatClient::eStatusBadResponse, {},
         0},
        {"a long text is cut", {json_spirit::mValue("5|e|1|u2|r|" + longText)}, CChatClient::eStatusOK,
         {longText.substr(0, CChatClient::kMaxBodyBytes)}, 6},
    };
    int room = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string address = "room" + std::to_string(++room);
        for (const json_spirit::mValue &event : c.events)
            chat->AddRawEvent(address, event);
        delivered.clear();
        MakeClient("clan1", address);
        ASSERT_TRUE(RunUntilPolling());
        EXPECT_EQ(client->GetStatus(), c.status);
        EXPECT_EQ(DeliveredTexts(), c.delivered);
        EXPECT_EQ(client->GetLastEvent(), c.lastEvent);
        // The first poll asks from there.
        ASSERT_TRUE(chat->WaitForRequests("poll", static_cast<size_t>(room), std::chrono::seconds(20)));
        EXPECT_EQ(chat->GetRequests("poll").back().since, c.lastEvent);
        client.reset();
    }
    // A later event at the last event's time leaves it where it is.
    EXPECT_EQ(CChatClient::AdvanceLastEvent(8, {{"1", "u", "r", "b", 8}}), 8u);
    EXPECT_EQ(CChatClient::AdvanceLastEvent(0, {{"1", "u", "r", "b", 7}, {"2", "u", "r", "b", 3}}), 8u);
}

TEST_F(QXChatClientTest, HistoryThenPollDeliversOtherUsersMessages)
{
    chat->Post(kChatRoom, "u2", "before");
    MakeClient();
    ASSERT_TRUE(RunUntilPolling());
    EXPECT_EQ(DeliveredTexts(), std::vector<std::string> {"before"});
    const std::vector<SChatRequestSeen> history = chat->GetRequests("history");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].method, "GET");
    EXPECT_TRUE(history[0].hasSession);
    EXPECT_EQ(history[0].session, kChatSession);

    chat->Post(kChatRoom, "u2", "during the poll");
    ASSERT_TRUE(Run([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered[1].body, "during the poll");
    EXPECT_EQ(delivered[1].from, "u2");
    const std::vector<SChatRequestSeen> polls = chat->GetRequests("poll");
    ASSERT_FALSE(polls.empty());
    EXPECT_EQ(polls[0].method, "POST");
    EXPECT_EQ(polls[0].waitMS, 200u);
    EXPECT_EQ(polls[0].since, CLoopbackChat::kFirstTime + 1);
    EXPECT_TRUE(polls[0].signatureValid);
    EXPECT_EQ(polls[0].session, kChatSession);
    EXPECT_EQ(polls[0].body, "{\"buffer\":[]}\n");
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusOK);
}

TEST_F(QXChatClientTest, QueuedMessagesLeaveWithPollsAndAFailedPollRetriesAfterTheBackoff)
{
    UseSettings(chat->MakeSettings(false, kChatPolling, kChatBackoff));
    MakeClient();
    chat->SetFault("poll", eChatFault::Hold);
    ASSERT_TRUE(RunUntilPolling());
    ASSERT_TRUE(chat->WaitForRequests("poll", 1, std::chrono::seconds(20)));

    // Waits for the next poll, which fails.
    client->SendMessage("first");
    chat->SetFault("poll", eChatFault::Fail);
    chat->ReleaseHeld();
    ASSERT_TRUE(Run([&] { return client->GetOutgoingCount() == 0; }));
    client->SendMessage("second");
    ASSERT_TRUE(Run([&] { return client->GetPollState() == CChatClient::ePollFailed; }));
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusRequestFailed);
    EXPECT_EQ(chat->GetRequests("poll").at(1).texts, std::vector<std::string> {"first"});

    // Nothing goes out before the back-off has passed.
    for (int frame = 0; frame < 5; ++frame)
        Run([] { return true; });
    EXPECT_EQ(chat->GetRequests("poll").size(), 2u);
    now += kChatBackoff;
    ASSERT_TRUE(Run([&] { return chat->GetRequests("poll").size() >= 3; }));
    const SChatRequestSeen retry = chat->GetRequests("poll").at(2);
    EXPECT_EQ(retry.waitMS, CChatClient::kRetryWaitMS);
    EXPECT_EQ(retry.texts, (std::vector<std::string> {"second", "first"}));
    ASSERT_TRUE(Run([&] { return delivered.size() == 2; }));
    EXPECT_EQ(DeliveredTexts(), (std::vector<std::string> {"second", "first"}));
    EXPECT_EQ(chat->GetTexts(kChatRoom), (std::vector<std::string> {"second", "first"}));
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusOK);
}

TEST_F(QXChatClientTest, FailedHistoryIsAskedAgainAfterTheBackoff)
{
    chat->SetFault("history", eChatFault::Close);
    MakeClient();
    ASSERT_TRUE(Run([&] { return client->GetStatus() == CChatClient::eStatusRequestFailed; }));
    EXPECT_EQ(client->GetPollState(), CChatClient::ePollHistoryNotAsked);
    EXPECT_EQ(chat->GetRequests("history").size(), 1u);
    now += kChatBackoff;
    ASSERT_TRUE(RunUntilPolling());
    EXPECT_EQ(chat->GetRequests("history").size(), 2u);
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusOK);
}

TEST_F(QXChatClientTest, AFailedSendIsNotSentAgain)
{
    // A refused send and one the service took before failing: neither leaves again with a poll.
    struct Case
    {
        eChatFault fault;
        const char *group;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {eChatFault::Fail, "clan1", {"two"}},
        {eChatFault::TakeThenFail, "clan2", {"one", "two"}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.group);
        const std::string room = std::string(c.group) + ":main";
        const size_t pollsBefore = chat->GetRequests("poll").size();
        const size_t sendsBefore = chat->GetRequests("send").size();
        MakeClient(c.group, room);
        chat->SetFault("poll", eChatFault::Hold);
        ASSERT_TRUE(RunUntilPolling());
        chat->SetFault("send", c.fault, 1);
        client->SendMessage("one");
        ASSERT_TRUE(Run([&] { return client->GetFailedSendCount() == 1; }));
        EXPECT_EQ(client->GetStatus(), CChatClient::eStatusRequestFailed);
        EXPECT_EQ(client->GetOutgoingCount(), 0u);
        EXPECT_FALSE(client->HasUnfinishedSends());
        client->SendMessage("two");
        ASSERT_TRUE(Run([&] { return chat->GetTexts(room).size() == c.posted.size(); }));

        chat->ReleaseHeld();
        ASSERT_TRUE(Run([&] { return chat->GetRequests("poll").size() >= pollsBefore + 2; }));
        EXPECT_EQ(chat->GetTexts(room), c.posted);
        const auto polls = chat->GetRequests("poll");
        for (size_t i = pollsBefore; i < polls.size(); ++i)
            EXPECT_TRUE(polls[i].texts.empty());
        EXPECT_EQ(chat->GetRequests("send").size(), sendsBefore + 2);
        EXPECT_EQ(client->GetFailedSendCount(), 1u);
        client.reset();
    }
}

TEST_F(QXChatClientTest, DestroyingTheClientDuringAHeldPollReturnsAtOnce)
{
    MakeClient();
    chat->SetFault("poll", eChatFault::Hold);
    ASSERT_TRUE(RunUntilPolling());
    ASSERT_TRUE(chat->WaitForRequests("poll", 1, std::chrono::seconds(20)));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // The poll's own time-out is its wait plus the margin; destruction must not wait for it.
    EXPECT_LT(took, std::chrono::seconds(1 + 1 + CChatClient::kTimeoutMarginS));
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST_F(QXChatClientTest, UnsafeSettingsGiveAClientThatSendsNothing)
{
    struct Case
    {
        const char *name;
        std::string baseURL; // "" keeps the loopback's
        std::string group;
        std::string room;
        int32_t status;
    };
    const std::string https = chat->GetBaseURL();
    const std::string port = https.substr(https.rfind(':'));
    const Case cases[] = {
        {"plain http", "http://127.0.0.1" + port, "clan1", kChatRoom, CChatClient::eStatusSettingsError},
        {"a host off the list", "https://localhost" + port, "clan1", kChatRoom, CChatClient::eStatusSettingsError},
        {"a query in the base", https + "?x=1", "clan1", kChatRoom, CChatClient::eStatusSettingsError},
        {"a slash in the group", "", "clan/1", kChatRoom, CChatClient::eStatusSettingsError},
        {"a parent in the room", "", "clan1", "..", CChatClient::eStatusSettingsError},
        {"a fragment in the room", "", "clan1", "a#b", CChatClient::eStatusSettingsError},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        json_spirit::mObject section = chat->MakeSettings(true, kChatPolling, kChatBackoff);
        if (!c.baseURL.empty())
            section["base_url"] = c.baseURL;
        UseSettings(section);
        MakeClient(c.group, c.room);
        EXPECT_EQ(client->GetStatus(), c.status);
        EXPECT_EQ(client->SendMessage("hi"), "ERROR");
        for (int frame = 0; frame < 3; ++frame)
            Run([] { return true; });
        EXPECT_EQ(client->GetPollState(), CChatClient::ePollHistoryNotAsked);
    }

    json_spirit::mObject disabled;
    disabled["enabled"] = false;
    UseSettings(disabled);
    MakeClient();
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusDisabled);
    json_spirit::mObject missing = chat->MakeSettings(true, kChatPolling, kChatBackoff);
    missing.erase("secret_key");
    UseSettings(missing);
    MakeClient();
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusSettingsError);

    // Without a host list the web API's own hosts are allowed.
    UseSettings(chat->MakeSettings(true, kChatPolling, kChatBackoff));
    SQXWebAPISettings fallback = QXEndpoints::GetSettings();
    fallback.chatHosts.clear();
    fallback.baseURL[3] = "https://elsewhere.test";
    QXEndpoints::SetSettings(fallback);
    MakeClient();
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusSettingsError);
    fallback.baseURL[2] = "https://127.0.0.1:1/api";
    QXEndpoints::SetSettings(fallback);
    MakeClient();
    EXPECT_EQ(client->GetStatus(), CChatClient::eStatusOK);
    client.reset();
    EXPECT_TRUE(chat->GetRequests().empty());
}

TEST_F(QXChatClientTest, EventReaderTakesStringsAndObjectsOnly)
{
    struct Case
    {
        const char *body;
        bool read;
        size_t count;
    };
    const Case cases[] = {
        {"[]", true, 0},
        {"{}", false, 0},
        {"not json", false, 0},
        {R"(["1|e|i|f|a|b", {"time":2,"id":"x"}])", true, 2},
        {R"([{"time":-2}])", false, 0},
        {R"([{"time":1.5}])", false, 0},
        {R"([{"id":"no time"}])", false, 0},
        {R"(["1|e|i|f|a|b|extra"])", false, 0},
        {R"(["18446744073709551616|e|i|f|a|b"])", false, 0},
        {R"([["1|e|i|f|a|b"]])", false, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.body);
        std::vector<SChatMessage> read;
        EXPECT_EQ(CChatClient::ReadEvents(c.body, read), c.read);
        EXPECT_EQ(read.size(), c.count);
    }
    EXPECT_TRUE(CChatClient::IsSafeURLPart("clan1:main"));
    EXPECT_FALSE(CChatClient::IsSafeURLPart("a%2Fb"));
    EXPECT_FALSE(CChatClient::IsSafeURLPart(""));
}
}
