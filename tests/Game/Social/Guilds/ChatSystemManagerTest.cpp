/*
 * Runs the chat manager against a loopback chat service, from connecting to a clan's channel to
 * letting the connection go. Reload starts a client, whose requests are answered outside the
 * test's own calls; Update then moves what has arrived into the history, from which
 * GetMessagesSince reads by position. Tests therefore pump Update through Run until a condition
 * holds instead of expecting results at once. The service records the requests it gets and can be
 * told to fail or hold them, which lets a test check both ends of the exchange.
 */
#include "Game/Social/Guilds/ChatSystemManager.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/ChatService.h"
#include "Support/WebAPI/SignedInSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The channel name Reload is expected to form for the clan id "clan1".
constexpr const char *kRoom = "clan1:main";
// A safety net for the loopback service's answers.
constexpr std::chrono::seconds kDeadline(120);

// Builds the text a sender's client would post, so a stored event carries the same JSON that the
// manager has to parse.
std::string Body(const std::string &text, const std::string &name = "Bo", int rank = 8)
{
    return CChatMessage(CChatMessage::eRegular, name, text, rank).ToJSON();
}

// The fixture observes both availability events itself and notes them in one list, so their order
// and number can be compared. Both bases have a Subscribe, which is why the calls name the base.
class ChatSystemManagerTest : public ::testing::Test,
                              public CObserver<CChatSystemBecameAvailable>,
                              public CObserver<CChatSystemBecameUnavailable>
{
protected:
    void SetUp() override
    {
        StoreSignedInSession("u1");
        CObserver<CChatSystemBecameAvailable>::Subscribe(&events);
        CObserver<CChatSystemBecameUnavailable>::Subscribe(&events);
    }
    void TearDown() override
    {
        // The manager goes first, while the event manager and the service it works with still
        // exist.
        manager.reset();
        // Base classes are destroyed after members, so the observers let go of events here, before
        // that member is gone.
        CObserver<CChatSystemBecameAvailable>::Subscribe(nullptr);
        CObserver<CChatSystemBecameUnavailable>::Subscribe(nullptr);
        StoreSignedInSession("");
    }

    void HandleEvent(CChatSystemBecameAvailable *, bool &) override { seen.push_back("available"); }
    void HandleEvent(CChatSystemBecameUnavailable *, bool &) override { seen.push_back("unavailable"); }

    // Updates until done holds, within a deadline.
    bool Run(const std::function<bool()> &done)
    {
        // Each pass updates before it asks, so done sees the state right after one Update and no
        // state in between is skipped. Running out of time gives false, which the callers turn
        // into a failed assertion instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < deadline)
        {
            manager->Update(0.016f);
            if (done())
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    std::vector<CChatMessage> History() const
    {
        std::vector<CChatMessage> messages;
        // Position 0 lies before the first message, so this reads all that the history still
        // holds.
        manager->GetMessagesSince(messages, 0);
        return messages;
    }

    // Members are built in this order and destroyed in reverse: the manager receives a pointer to
    // events, so events must be declared before it.
    CChatService service;
    CEventManager events;
    std::unique_ptr<CChatSystemManager> manager = std::make_unique<CChatSystemManager>(&events);
    std::vector<std::string> seen;
};

TEST_F(ChatSystemManagerTest, ReloadConnectsToTheClansChannelAsTheUser)
{
    EXPECT_FALSE(manager->IsAvailable());
    manager->Reload("clan1", "u1");
    EXPECT_EQ(manager->GetChannel(), kRoom);
    // Holds straight after Reload, before any Update has run or the service's answers have been
    // handled.
    EXPECT_TRUE(manager->IsAvailable());
    // Polling starts after the history was asked for, so once a poll is seen the history request
    // is on record too.
    ASSERT_TRUE(Run([&] { return !service.chat->GetRequests("poll").empty(); }));
    const std::vector<SChatRequestSeen> history = service.chat->GetRequests("history");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].group, "clan1");
    EXPECT_EQ(history[0].room, kRoom);
    EXPECT_EQ(history[0].user, "u1");
    // Connecting for the first time is not announced, as the manager counts as available from the
    // Reload on. The events report later changes only.
    EXPECT_TRUE(seen.empty());
}

TEST_F(ChatSystemManagerTest, TenMessagesReachTheHistoryOneUpdateAtATimeInOrder)
{
    // Posted before Reload, so the messages are already stored when the client connects.
    for (int i = 0; i < 10; ++i)
        service.chat->Post(kRoom, "u2", Body("m" + std::to_string(i)));
    manager->Reload("clan1", "u1");
    // Run stops right after the Update that brought the first message. From there each single
    // Update must add exactly one, so the size follows the loop from 2 to 10 without any waiting.
    ASSERT_TRUE(Run([&] { return manager->GetHistorySize() == 1; }));
    for (size_t size = 2; size <= 10; ++size)
    {
        manager->Update(0.016f);
        EXPECT_EQ(manager->GetHistorySize(), size);
    }
    const std::vector<CChatMessage> history = History();
    ASSERT_EQ(history.size(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(history[i].sText, "m" + std::to_string(i));
        EXPECT_EQ(history[i].sName, "Bo");
        EXPECT_EQ(history[i].iRank, 8);
        EXPECT_EQ(history[i].sSenderID, "u2");
        EXPECT_EQ(history[i].eType, CChatMessage::eRegular);
    }
}

TEST_F(ChatSystemManagerTest, AFailingThenRecoveringServiceIsReportedOnceEachWay)
{
    CLogCapture log;
    manager->Reload("clan1", "u1");
    ASSERT_TRUE(Run([&] { return !service.chat->GetRequests("poll").empty(); }));
    // The poll under way was answered already; the next two fail.
    service.chat->SetFault("poll", eChatFault::Fail, 2);
    // Two polls fail in a row, yet just one "unavailable" is expected: the event marks the change
    // of state, not each failure.
    ASSERT_TRUE(Run([&] { return !seen.empty() && seen.back() == "available"; }));
    EXPECT_EQ(seen, std::vector<std::string>({"unavailable", "available"}));
    // One poll answered before the fault, two that fail and one that succeeds again make at least
    // 4.
    EXPECT_GE(service.chat->GetRequests("poll").size(), 4u);
    EXPECT_TRUE(manager->IsAvailable());
    // Neither the signing key nor the session id reach the log.
    EXPECT_FALSE(log.Contains(CChatService::kKey));
    EXPECT_FALSE(log.Contains("session-u1"));
}

TEST_F(ChatSystemManagerTest, SentNamesAndTextsAreCensoredBeforeTheyLeave)
{
    auto filter = std::make_shared<CProfanityFilterConfig>();
    filter->blacklist = {"gronk"};
    manager->SetProfanityFilter(nullptr);
    // Passing null does not leave the manager without a filter.
    EXPECT_NE(manager->GetProfanityFilter(), nullptr);
    manager->SetProfanityFilter(filter);
    std::string id = "untouched";
    CChatMessage message(CChatMessage::eRegular, "gronk", "you gronk", 8);
    // There is no channel before Reload, so the send is refused and the caller's id stays as it
    // was.
    EXPECT_FALSE(manager->SendMessage(id, message));
    EXPECT_EQ(id, "untouched");
    manager->Reload("clan1", "u1");
    ASSERT_TRUE(manager->SendMessage(id, message));
    EXPECT_NE(id, "ERROR");
    // SendMessage censors the caller's own object, so the sender sees the same text as the
    // receivers. The five letters of the listed word become five asterisks.
    EXPECT_EQ(message.sName, "*****");
    EXPECT_EQ(message.sText, "you *****");
    // SendMessage returns before the request has reached the service, so the record is read only
    // after this wait.
    ASSERT_TRUE(service.chat->WaitForRequests("send", 1, kDeadline));
    const std::vector<SChatRequestSeen> sends = service.chat->GetRequests("send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].ids, std::vector<std::string>({id}));
    EXPECT_EQ(sends[0].texts,
              std::vector<std::string>({"{\"name\":\"*****\",\"rank\":8,\"text\":\"you *****\",\"type\":\"regular\"}\n"}));
    // Empty name and text still give a JSON body with its four members, so what is sent is not
    // empty and the message is accepted.
    CChatMessage empty(CChatMessage::eRegular, "", "", 8);
    ASSERT_TRUE(manager->SendMessage(id, empty));
    EXPECT_NE(id, "EMPTY_MESSAGE");
}

TEST_F(ChatSystemManagerTest, WhatTheSenderWroteIsCensoredAndCheckedOnReceipt)
{
    auto filter = std::make_shared<CProfanityFilterConfig>();
    filter->blacklist = {"gronk"};
    manager->SetProfanityFilter(filter);
    service.chat->Post(kRoom, "u2", Body("gronk!", "gronk", 1016));
    // Not JSON, so reading the body fails. The event still takes a place in the history, as an
    // eInvalid message with no text and rank -1.
    service.chat->Post(kRoom, "u3", "not a message");
    // The fields of a raw event are time, kind, message id, sender id, room and body, parted by
    // bars. Here the sender id holds a space, and in the next event the message id holds a slash;
    // either one gets the event dropped.
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("150|rooms:message|a1|u 4|clan1:main|" + Body("bad sender")));
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("151|rooms:message|a/2|u4|clan1:main|" + Body("bad id")));
    service.chat->Post(kRoom, "u5", Body("last"));
    CLogCapture log;
    manager->Reload("clan1", "u1");
    // Five events less the two with unusable ids leave three.
    ASSERT_TRUE(Run([&] { return manager->GetHistorySize() == 3; }));
    const std::vector<CChatMessage> history = History();
    EXPECT_EQ(history[0].sName, "*****");
    EXPECT_EQ(history[0].sText, "*****!");
    EXPECT_EQ(history[0].iRank, 1016);
    EXPECT_EQ(history[0].sSenderID, "u2");
    EXPECT_EQ(history[1].eType, CChatMessage::eInvalid);
    EXPECT_TRUE(history[1].sText.empty());
    EXPECT_EQ(history[1].iRank, -1);
    EXPECT_EQ(history[2].sText, "last");
    EXPECT_EQ(log.Count("unusable id or sender was dropped"), 2u);
}

TEST_F(ChatSystemManagerTest, AMessageWithAnOlderTimeThanOneReadIsStillDeliveredOnce)
{
    // The service stores events from time 100 on; the time the client reads is the one in the event.
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("100|rooms:message|a1|u2|clan1:main|" + Body("first")));
    manager->Reload("clan1", "u1");
    std::vector<CChatMessage> read;
    // GetMessagesSince appends to the vector and returns the position to pass in next time.
    // Handing that back on each call is what keeps a message from being read twice.
    std::uint64_t position = 0;
    ASSERT_TRUE(Run([&] {
        position = manager->GetMessagesSince(read, position);
        return !read.empty();
    }));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].uTimeMS, 100u);
    std::vector<CChatMessage> none;
    // With nothing new, the position comes back unchanged and the vector is left alone.
    EXPECT_EQ(manager->GetMessagesSince(none, position), position);
    EXPECT_TRUE(none.empty());

    // One answer brings an older and a newer message; the older comes first in time order.
    service.chat->AddRawEvents(kRoom, {json_spirit::mValue("40|rooms:message|a2|u2|clan1:main|" + Body("older")),
                                       json_spirit::mValue("200|rooms:message|a3|u2|clan1:main|" + Body("newer"))});
    // The message of time 40 is older than the one of time 100 already read, so a reader that
    // skipped all times up to the last one would lose it.
    ASSERT_TRUE(Run([&] {
        position = manager->GetMessagesSince(read, position);
        return read.size() >= 3;
    }));
    // Twenty more updates give a repeated delivery the chance to show up before the count is
    // checked.
    for (int frame = 0; frame < 20; ++frame)
    {
        manager->Update(0.016f);
        position = manager->GetMessagesSince(read, position);
    }
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].sText, "older");
    EXPECT_EQ(read[1].uTimeMS, 40u);
    // 40 ms is less than a whole second, so the division gives 0.
    EXPECT_EQ(read[1].iTimeSeconds, 0);
    EXPECT_EQ(read[2].sText, "newer");
}

TEST_F(ChatSystemManagerTest, AfterShutdownNothingIsSentAndTheOwnFilterIsReleased)
{
    // A new manager already has a filter of its own, the one released by Shutdown below.
    EXPECT_NE(manager->GetProfanityFilter(), nullptr);
    manager->Reload("clan1", "u1");
    manager->Shutdown();
    EXPECT_EQ(manager->GetProfanityFilter(), nullptr);
    EXPECT_TRUE(manager->GetChannel().empty());
    EXPECT_FALSE(manager->IsAvailable());
    std::string id = "untouched";
    CChatMessage message(CChatMessage::eRegular, "Ann", "hi", 8);
    EXPECT_FALSE(manager->SendMessage(id, message));
    EXPECT_EQ(id, "untouched");
    // The game's loop may go on calling Update after Shutdown, when there is no client left to
    // serve.
    manager->Update(0.016f);

    // A filter given by the game is shared: shutting down keeps it, and it outlives the manager.
    auto filter = std::make_shared<CProfanityFilterConfig>();
    manager->SetProfanityFilter(filter);
    manager->Reload("clan1", "u1");
    manager->Shutdown();
    EXPECT_EQ(manager->GetProfanityFilter(), filter);
    manager.reset();
    // Only the test's own pointer is left, so the manager has given up its share without
    // destroying the filter.
    EXPECT_EQ(filter.use_count(), 1);
}

// A message sent just before the client is let go (a leave's announcement) still reaches the service, and the
// client let go is dropped once it has; a reload lets its client go the same way. Frames of no time here, so
// the time limit plays no part.
TEST_F(ChatSystemManagerTest, AMessageSentJustBeforeAShutdownOrReloadStillArrives)
{
    // Like Run, but with steps of 0 seconds, so a client can leave the retiring list only because
    // its send is done.
    const auto finishRetiring = [this] {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (manager->GetRetiringCount() != 0 && std::chrono::steady_clock::now() < deadline)
        {
            manager->Update(0.0f);
            std::this_thread::yield();
        }
        return manager->GetRetiringCount() == 0;
    };
    // Both rounds share one service, whose record keeps growing: the shutdown round leaves 1 send
    // and the reload round makes it 2, with the newest at the back.
    for (const bool reload : {false, true})
    {
        SCOPED_TRACE(reload ? "reload" : "shutdown");
        manager->Reload("clan1", "u1");
        std::string id;
        CChatMessage message(CChatMessage::eNeutralAnnounce, "Ann", reload ? "moved on" : "left the clan", 8);
        ASSERT_TRUE(manager->SendMessage(id, message));
        if (reload)
            manager->Reload("clan2", "u1");
        else
            manager->Shutdown();
        EXPECT_EQ(manager->GetRetiringCount(), 1u);
        ASSERT_TRUE(finishRetiring());
        const std::vector<SChatRequestSeen> sends = service.chat->GetRequests("send");
        ASSERT_EQ(sends.size(), reload ? 2u : 1u);
        EXPECT_EQ(sends.back().ids, std::vector<std::string>({id}));
    }
    // Let go with nothing on its way, a client is dropped at once.
    manager->Shutdown();
    // The client let go here is the one for "clan2", on which nothing was sent.
    EXPECT_EQ(manager->GetRetiringCount(), 0u);
}

// A send the service never answers is given up after the time limit, said once in the log.
TEST_F(ChatSystemManagerTest, ASendThatNeverFinishesIsDroppedAfterTheTimeLimit)
{
    // The service receives the send but keeps its answer back until ReleaseHeld.
    service.chat->SetFault("send", eChatFault::Hold);
    manager->Reload("clan1", "u1");
    std::string id;
    CChatMessage message(CChatMessage::eNeutralAnnounce, "Ann", "left the clan", 8);
    ASSERT_TRUE(manager->SendMessage(id, message));
    // Makes sure the request is under way before Shutdown, so the client is retired with an
    // unfinished send.
    ASSERT_TRUE(service.chat->WaitForRequests("send", 1, kDeadline));
    manager->Shutdown();
    CLogCapture log;
    // The limit is 10 s: the first 5 s keep the client, and the next 5 s bring the sum to the
    // limit and drop it. The time is the sum of what Update is given, so the test needs no real
    // waiting.
    manager->Update(CChatSystemManager::kRetireSeconds / 2.0f);
    EXPECT_EQ(manager->GetRetiringCount(), 1u);
    manager->Update(CChatSystemManager::kRetireSeconds / 2.0f);
    EXPECT_EQ(manager->GetRetiringCount(), 0u);
    EXPECT_TRUE(log.Contains("were not sent within 10 s")) << log.Text();
    // Lets the held request finish before the fixture takes the service down.
    service.chat->ReleaseHeld();
}

// A message at exactly the time the client asks from next (the last time read + 1) is handed over again by every
// poll until a later one comes; it still counts once, and a later message with the same sender id (a restarted
// sender counts from 0 again) is another message.
TEST_F(ChatSystemManagerTest, AMessageHandedOverAgainCountsOnceInTheHistory)
{
    CLogCapture log;
    // Raw events fix the times and ids exactly, which the repeat below depends on.
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("100|rooms:message|0|u2|clan1:main|" + Body("first")));
    manager->Reload("clan1", "u1");
    ASSERT_TRUE(Run([&] { return manager->GetHistorySize() == 1; }));
    // The last time read is 100, so the client asks from 101 on, which is just where this message
    // lies.
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("101|rooms:message|1|u2|clan1:main|" + Body("second")));
    const std::size_t polls = service.chat->GetRequests("poll").size();
    // Five further polls give the same message several chances to be counted again.
    ASSERT_TRUE(Run([&] { return service.chat->GetRequests("poll").size() >= polls + 5; }));
    // Shares sender "u2" and id "0" with the first message and differs in its time. Telling
    // repeats by sender and id alone would lose it.
    service.chat->AddRawEvent(kRoom, json_spirit::mValue("300|rooms:message|0|u2|clan1:main|" + Body("third")));
    ASSERT_TRUE(Run([&] { return manager->GetHistorySize() >= 3; }));
    for (int frame = 0; frame < 20; ++frame)
        manager->Update(0.016f);
    const std::vector<CChatMessage> history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].sText, "first");
    EXPECT_EQ(history[1].sText, "second");
    EXPECT_EQ(history[2].sText, "third");
    EXPECT_EQ(log.Count("the oldest are dropped"), 0u);
}

TEST_F(ChatSystemManagerTest, TheHistoryKeepsTheNewestFiveHundredAndSaysSoOnce)
{
    constexpr int kPosted = 1000;
    for (int i = 0; i < kPosted; ++i)
        service.chat->Post(kRoom, "u2", Body("m" + std::to_string(i)));
    CLogCapture log;
    manager->Reload("clan1", "u1");
    const std::string newest = "m" + std::to_string(kPosted - 1);
    // Waits for the newest text rather than for a size, because the size stops growing at the
    // limit while messages are still coming in.
    ASSERT_TRUE(Run([&] {
        const std::vector<CChatMessage> history = History();
        return !history.empty() && history.back().sText == newest;
    }));
    const std::vector<CChatMessage> history = History();
    ASSERT_EQ(history.size(), CChatSystemManager::kMaxHistory);
    // With 1000 posted and 500 kept, m0 to m499 are gone and m500 is the oldest left.
    EXPECT_EQ(history.front().sText, "m" + std::to_string(kPosted - CChatSystemManager::kMaxHistory));
    // Five hundred messages are dropped, but the log line appears for the first drop only.
    EXPECT_EQ(log.Count("the oldest are dropped"), 1u);
    // A position from before the drops still gives only what came after it.
    std::vector<CChatMessage> none;
    // A position counts the messages ever added, not places in the vector: it reaches 1000
    // although 500 are held, so dropping old messages does not shift it.
    const std::uint64_t position = manager->GetMessagesSince(none, 0);
    EXPECT_EQ(position, static_cast<std::uint64_t>(kPosted));
    none.clear();
    EXPECT_EQ(manager->GetMessagesSince(none, position), position);
    EXPECT_TRUE(none.empty());
}
}
