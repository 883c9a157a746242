#include "Game/Objects/Profile/Tournaments/TournamentOperations.h"

#include "Events/Observer.h"
#include "Game/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/Modules/QXModuleRegistry.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"
#include "Support/WebAPI/LoopbackClient.h"
#include "servers/WebAPI/LoopbackMatchmaker.h"
#include "servers/WebAPI/LoopbackPubSub.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TournamentOperationsTest
{
using namespace Tournament;

// A made-up secret of the right form, for tests only.
const std::string kSecret = "6B89B927469EEC87";
constexpr int kLive = 3;
// Differs from the channel time set in the public start case, so a start time shows which of the
// two clocks it was taken from.
constexpr std::uint64_t kServerClock = 5000000;

// Replaces the stored session. An empty user stores a blackboard with its default fields, which is
// how the tests sign out.
void SignIn(const std::string &user)
{
    QXSessionBlackboard opened;
    if (!user.empty())
    {
        opened.m_Session.sessionID = "session-" + user;
        opened.m_Session.expires = 1;
        opened.m_User.qxapiID = user;
    }
    QXSession::Instance()->GetImpl()->StoreState(&opened);
}

// The player list stays empty, so the signed-in "host" is the creator but has not joined yet.
STournamentData Tournament4(const std::string &id = "t-1")
{
    STournamentData tournament(id);
    tournament.creator = "host";
    tournament.rules.maxPlayers = 4;
    tournament.rules.mapsPerGame = 1;
    return tournament;
}

// What arrived of the result events.
struct SSeen
{
    std::string kind;
    bool success = false;
    // Starts at -1, which is not the code for success, so an entry that was never filled in cannot
    // pass for one.
    std::int32_t error = -1;
    std::string errorName;
    STournamentData tournament;
    // Only create and start results carry public data. The other kinds record 0 here.
    std::uint64_t publicStartAt = 0;
};

// Turns four kinds of result event into one list. Each base delivers its own event type to the
// matching overload, and the overloads reduce them to the same record, so a test can check the
// total count as well as the contents.
class CSeen : public CObserver<CreateTournamentResultEvent>,
              public CObserver<JoinTournamentResultEvent>,
              public CObserver<StartTournamentResultEvent>,
              public CObserver<PresentForMapResultEvent>
{
public:
    void Subscribe(CEventManager *events)
    {
        // The base has to be named: an unqualified call would find this class's own method and
        // recurse.
        CObserver<CreateTournamentResultEvent>::Subscribe(events);
        CObserver<JoinTournamentResultEvent>::Subscribe(events);
        CObserver<StartTournamentResultEvent>::Subscribe(events);
        CObserver<PresentForMapResultEvent>::Subscribe(events);
    }
    void Unsubscribe(CEventManager *events)
    {
        CObserver<CreateTournamentResultEvent>::Unsubscribe(events);
        CObserver<JoinTournamentResultEvent>::Unsubscribe(events);
        CObserver<StartTournamentResultEvent>::Unsubscribe(events);
        CObserver<PresentForMapResultEvent>::Unsubscribe(events);
    }
    // The flag parameter is left unnamed and untouched, so recording an event does not change how
    // it is passed on.
    void HandleEvent(CreateTournamentResultEvent *event, bool &) override { Add("create", *event, event->publicData.startAt); }
    void HandleEvent(JoinTournamentResultEvent *event, bool &) override { Add("join", *event, 0); }
    void HandleEvent(StartTournamentResultEvent *event, bool &) override { Add("start", *event, event->publicData.startAt); }
    void HandleEvent(PresentForMapResultEvent *event, bool &) override { Add("present", *event, 0); }

    std::vector<SSeen> seen;

private:
    void Add(const char *kind, const TournamentEvent &event, std::uint64_t startAt)
    {
        // The fields are copied, so the records remain usable after the event itself is gone.
        seen.push_back({kind, event.success, event.error, event.errorName, event.tournament, startAt});
    }
};

// The operations against the local servers' channels, search store and clock, signed in as "host".
class TournamentOperations : public ::testing::Test
{
protected:
    // Order matters: the client comes first because the servers are built on its API, the sessions
    // are known to the servers before anyone signs in, and the registry is set before the manager
    // is initialised. The observer is attached last, so nothing from the preparation is recorded.
    void SetUp() override
    {
        Settings::Reset();
        client = std::make_unique<CLoopbackClient>(kSecret, kLive);
        // The assertion ends the set-up here if the client is not trusted, before any server is
        // built.
        ASSERT_TRUE(client->trusted);
        pubSub = std::make_unique<CLoopbackPubSub>(client->api);
        store = std::make_unique<CLoopbackSearchStore>(client->api);
        clock = std::make_unique<CLoopbackMatchmaker>(client->api);
        clock->SetServerTime(kServerClock);
        pubSub->AddSession("session-host", "host");
        store->AddSession("session-host", "host");
        QXManager::Instance()->SetModuleRegistry(&registry);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        SignIn("host");
        // The clock is asked at the web API itself, not at the fast time host.
        fastTime = QXModuleUtility::IsFastTimeOn();
        // This is a process-wide switch. Its earlier value was kept just above and is put back in
        // the tear-down.
        QXModuleUtility::SetFastTime(false);
        // The request is only started here. The loop below steps the manager until the answer has
        // arrived, so tests begin with a synchronised clock.
        QXManager::Instance()->SyncServerTime(true);
        ASSERT_TRUE(client->RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); },
                                     [] { QXManager::Instance()->Update(0.0f); }));
        // The table test runs the set-up repeatedly on one fixture object, so events of the
        // previous case would otherwise still be listed.
        observer.seen.clear();
        observer.Subscribe(&events);
    }
    // Undoes the set-up so that it can run again on the same object. The manager lets go of the
    // fixture's registry before that member can be destroyed, and the servers go before the client
    // whose API they use.
    void TearDown() override
    {
        observer.Unsubscribe(&events);
        QXModuleUtility::SetFastTime(fastTime);
        SignIn("");
        QXManager::Instance()->SetModuleRegistry(nullptr);
        QXManager::Instance()->Init(2, 5, kSecret, kLive, nullptr, nullptr, nullptr, "iphoneos", {});
        clock.reset();
        store.reset();
        pubSub.reset();
        client.reset();
        Settings::Reset();
    }

    std::size_t Calls(const std::string &path) const
    {
        std::size_t count = 0;
        for (const SWebAPICall &call : client->api.GetCalls())
            count += call.path == path ? 1 : 0;
        return count;
    }
    bool RunUntilSeen(std::size_t count)
    {
        // Stops at the wanted number or more, so a caller that needs an exact count has to compare
        // it afterwards.
        return client->RunUntil([&] { return observer.seen.size() >= count; },
                                [] { QXManager::Instance()->Update(0.0f); });
    }
    // Puts a record into the store without going through an operation. The record is serialised to
    // text and parsed again because the store takes a json_spirit object. Its 3 likes are the
    // starting value for the counter test.
    void AddStoredRecord(const std::string &id)
    {
        STournamentPublicData record(id);
        record.creator = "host";
        record.likes = 3;
        std::string text;
        ASSERT_TRUE(jsoncpp_archive().Serialize(record, text, false));
        json_spirit::mValue document;
        ASSERT_TRUE(json_spirit::read(text, document));
        ASSERT_TRUE(store->AddDocument("tournaments", document.get_obj(), "host"));
    }

    // Not renewed by the tear-down, so within the table test its counts run on from case to case.
    CLogCapture log;
    bool fastTime = false;
    // Owned by the fixture while the manager holds only a pointer to it, hence the reset to null
    // in the tear-down.
    QXModuleRegistry registry;
    CEventManager events;
    CSeen observer;
    std::unique_ptr<CLoopbackClient> client;
    std::unique_ptr<CLoopbackPubSub> pubSub;
    std::unique_ptr<CLoopbackSearchStore> store;
    std::unique_ptr<CLoopbackMatchmaker> clock;
};

TEST_F(TournamentOperations, EachCallEndsAsItsCaseSays)
{
    struct SCase
    {
        const char *name;
        std::function<bool()> call; // the operation's return
        bool returns;
        // The exact number of result events. Zero means the caller learns of the failure from the
        // return value alone.
        std::size_t events;
        std::function<void(const std::vector<SSeen> &)> check;
    };
    const std::vector<SCase> cases {
        {"joining when already joined needs no request",
         [&] {
             STournamentData tournament = Tournament4();
             // The signed-in user is already in the player list, so success is reported without
             // anything being sent to the channel.
             tournament.players = {"host"};
             return JoinTournament(&events, 0, tournament);
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_EQ(seen[0].kind, "join");
             EXPECT_TRUE(seen[0].success);
             EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_NO_ERROR);
             EXPECT_EQ(Calls("/pubsub/global/send"), 0u);
         }},
        {"joining sends the join",
         [&] { return JoinTournament(&events, 0, Tournament4()); }, true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_TRUE(seen[0].success);
             // The channel's name is "tournament_" followed by the tournament's id.
             EXPECT_EQ(pubSub->CountMessages("tournament_t-1"), 1u);
         }},
        {"without a session a join fails with the reachability error",
         [&] {
             // Signing out lasts for this case only, as the next set-up signs "host" in again.
             SignIn("");
             return JoinTournament(&events, 0, Tournament4());
         },
         false, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_FALSE(seen[0].success);
             // The operation returns false and still sends an event, so a listener that ignores
             // the return value learns of the failure too.
             EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_INTERNAL_REACHABILITY);
             EXPECT_EQ(seen[0].errorName, "ERR_TOURNAMENT_INTERNAL_REACHABILITY");
         }},
        {"without a session a presence notice is not sent and tells nobody",
         [&] {
             SignIn("");
             return NotifyPresentForMatch(&events, 0, Tournament4());
         },
         false, 0, [&](const std::vector<SSeen> &) { EXPECT_EQ(Calls("/pubsub/global/send"), 0u); }},
        {"a store that has the feature off fails the create with 6",
         [&] {
             // The create itself returns true because the request could be made. The store's
             // refusal comes later, in the event.
             store->FailNext(CLoopbackSearchStore::kCreatePath, 3, "ERR_FEATURE_UNAVAILABLE");
             return CreateTournament(&events, 0, Tournament4().rules, STournamentState(), STournamentPublicData());
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_FEATURE_UNAVAILABLE);
             EXPECT_EQ(log.Count("[Tournaments] Error creating tournament in ES"), 1u);
             // The record is stored before the announcement, so a failed store must leave the
             // channel silent.
             EXPECT_EQ(Calls("/pubsub/global/send"), 0u);
         }},
        {"any other store failure fails the create with 1",
         [&] {
             store->FailNext(CLoopbackSearchStore::kCreatePath, 3);
             // The same number 3 as in the case above but without the error name, so it is the
             // name that selects the more specific error.
             return CreateTournament(&events, 0, Tournament4().rules, STournamentState(), STournamentPublicData());
         },
         true, 1, [&](const std::vector<SSeen> &seen) { EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_UNKNOWN); }},
        {"a create stores the record, then announces it on its channel",
         [&] {
             STournamentRules rules = Tournament4().rules;
             // This is what puts the creator into the player list of the new tournament.
             rules.creatorIsPlayer = true;
             STournamentPublicData given("t-new");
             given.creator = "host";
             given.creatorName = "Host";
             return CreateTournament(&events, 0, rules, STournamentState(), given);
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_TRUE(seen[0].success);
             EXPECT_EQ(seen[0].tournament.id, "t-new");
             EXPECT_EQ(seen[0].tournament.creator, "host");
             EXPECT_EQ(seen[0].tournament.creatorName, "Host");
             EXPECT_EQ(seen[0].tournament.players, std::vector<std::string> {"host"});
             EXPECT_TRUE(store->GetDocument("tournaments", "t-new").has_value());
             EXPECT_EQ(pubSub->CountMessages("tournament_t-new"), 1u);
         }},
        {"a public start begins the public delay after the channel's time",
         [&] {
             // The start also writes its time to the public record, so a record has to exist for
             // the check at the end.
             AddStoredRecord("t-1");
             pubSub->SetTime(77000);
             return StartTournament(&events, 0, Tournament4(), true);
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_TRUE(seen[0].success);
             // The channel's 77000 plus the delay of 1200000 gives 1277000. Based on the server
             // clock of 5000000 it would be 6200000.
             EXPECT_EQ(seen[0].tournament.state.startAt, 77000u + 1200000u);
             EXPECT_EQ(seen[0].publicStartAt, 77000u + 1200000u);
             // The result event can arrive before the stored record is updated, so the check keeps
             // stepping until the new time appears there.
             ASSERT_TRUE(client->RunUntil(
                 [&] {
                     const auto document = store->GetDocument("tournaments", "t-1");
                     return document && document->at("startAt").get_int64() == 77000 + 1200000;
                 },
                 [] { QXManager::Instance()->Update(0.0f); }));
         }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run the set-up once, so each case first takes that down and
        // builds a fresh one. The framework's own tear-down then matches the last set-up. The case
        // functions reach the servers through the fixture's members and therefore see the new
        // ones.
        TearDown();
        SetUp();
        EXPECT_EQ(c.call(), c.returns);
        // With no event expected there is nothing to wait for, so completed requests are processed
        // once to let an unwanted event show itself.
        if (c.events > 0)
            ASSERT_TRUE(RunUntilSeen(c.events));
        else
            client->counting.ProcessCompletedRequests();
        EXPECT_EQ(observer.seen.size(), c.events);
        c.check(observer.seen);
    }
}

TEST_F(TournamentOperations, ErrorNamesAndCounterSteps)
{
    EXPECT_STREQ(GetErrorName(ERR_TOURNAMENT_FEATURE_UNAVAILABLE), "ERR_TOURNAMENT_FEATURE_UNAVAILABLE");
    // Numbers outside the known errors, above and below, get a fixed name.
    EXPECT_STREQ(GetErrorName(static_cast<EError>(9)), "INVALID");
    EXPECT_STREQ(GetErrorName(static_cast<EError>(-1)), "INVALID");

    AddStoredRecord("t-1");
    ModifyTournamentLikes("t-1", -1);
    // No result event is awaited for a counter step, so the store is polled until the likes have
    // gone from 3 to 2.
    ASSERT_TRUE(client->RunUntil(
        [&] { return store->GetDocument("tournaments", "t-1")->at("likes").get_int64() == 2; },
        [] { QXManager::Instance()->Update(0.0f); }));
    // The request must carry the step "inc:-1" and not the computed total of 2.
    bool sentDecrement = false;
    for (const SWebAPICall &call : client->api.GetCalls())
        sentDecrement = sentDecrement || (call.path == CLoopbackSearchStore::kUpdatePath &&
                                          call.data.find("\"inc:-1\"") != std::string::npos);
    EXPECT_TRUE(sentDecrement);
    // An id that is not one never reaches the store.
    const std::size_t updates = Calls(CLoopbackSearchStore::kUpdatePath);
    // The quote and the spaces make this an invalid id. The update count taken just before must
    // stay the same, and the refusal is logged once.
    ModifyTournamentViews("t-1\" OR x", 1);
    EXPECT_EQ(Calls(CLoopbackSearchStore::kUpdatePath), updates);
    EXPECT_EQ(log.Count("were not changed"), 1u);
}
} // namespace TournamentOperationsTest
