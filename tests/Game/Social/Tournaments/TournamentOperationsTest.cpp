/*
 * Runs the tournament operations against the loopback servers and checks what a call returns,
 * which result event follows and what reached the channels or the search store. The first test is
 * a table whose cases each get a freshly built client and servers, so faults, sessions and stored
 * records do not carry over. The second checks error names and the like and view counters, which
 * are followed through the store, the call list and the log instead of an event.
 */
#include "Game/Social/Tournaments/TournamentOperations.h"

#include "TournamentLoopback.h"

#include <functional>

namespace TournamentOperationsTest
{
using namespace Tournament;
using namespace TournamentLoopback;

using TournamentOperations = CTournamentLoopbackTest;

TEST_F(TournamentOperations, EachCallEndsAsItsCaseSays)
{
    struct SCase
    {
        const char *name;
        std::function<bool()> call; // the operation's return
        // Tells whether the operation got under way, not whether it succeeded: both failing
        // creates return true and bring their error in the event.
        bool returns;
        std::size_t events;
        std::function<void(const std::vector<SSeen> &)> check;
    };
    const std::vector<SCase> cases {
        {"joining when already joined needs no request",
         [&] {
             STournamentData tournament = Tournament4();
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
             EXPECT_EQ(pubSub->CountMessages("tournament_t-1"), 1u);
         }},
        {"without a session a join fails with the reachability error",
         [&] {
             StoreSignedInSession("");
             return JoinTournament(&events, 0, Tournament4());
         },
         false, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_FALSE(seen[0].success);
             EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_INTERNAL_REACHABILITY);
             EXPECT_EQ(seen[0].errorName, "ERR_TOURNAMENT_INTERNAL_REACHABILITY");
         }},
        {"without a session a presence notice is not sent and tells nobody",
         [&] {
             StoreSignedInSession("");
             return NotifyPresentForMatch(&events, 0, Tournament4());
         },
         false, 0, [&](const std::vector<SSeen> &) { EXPECT_EQ(Calls("/pubsub/global/send"), 0u); }},
        {"a store that has the feature off fails the create with 6",
         [&] {
             // Three failures are queued so that retries meet one too; a single failure could be
             // outlived by the next try.
             store->FailNext(CLoopbackSearchStore::kCreatePath, 3, "ERR_FEATURE_UNAVAILABLE");
             return CreateTournament(&events, 0, Tournament4().rules, STournamentState(), STournamentPublicData());
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_FEATURE_UNAVAILABLE);
             // The log outlives a case, so 1 holds only while no earlier case fails a create.
             EXPECT_EQ(log.Count("[Tournaments] Error creating tournament in ES"), 1u);
             EXPECT_EQ(Calls("/pubsub/global/send"), 0u);
         }},
        {"any other store failure fails the create with 1",
         [&] {
             store->FailNext(CLoopbackSearchStore::kCreatePath, 3);
             return CreateTournament(&events, 0, Tournament4().rules, STournamentState(), STournamentPublicData());
         },
         true, 1, [&](const std::vector<SSeen> &seen) { EXPECT_EQ(seen[0].error, ERR_TOURNAMENT_UNKNOWN); }},
        {"a create stores the record, then announces it on its channel",
         [&] {
             STournamentRules rules = Tournament4().rules;
             // Puts the creator in the player list from the start, which the check below sees as
             // the one player host.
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
             // The public start time is written into the stored record, so one has to exist first.
             AddStoredRecord("t-1");
             // Set far from the server clock of 5000000, so the result tells which clock was used:
             // 77000 + 1200000 = 1277000, against 6200000 from the server clock.
             pubSub->SetTime(77000);
             return StartTournament(&events, 0, Tournament4(), true);
         },
         true, 1,
         [&](const std::vector<SSeen> &seen) {
             EXPECT_TRUE(seen[0].success);
             EXPECT_EQ(seen[0].tournament.state.startAt, 77000u + 1200000u);
             EXPECT_EQ(seen[0].publicStartAt, 77000u + 1200000u);
             // The result event can come before the store has the new time, so the manager is
             // pumped until the record shows it.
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
        // gtest has already called SetUp for this test and will call TearDown after it, so the
        // pair runs in this order between cases. The lambdas reach the new servers through the
        // fixture's members.
        TearDown();
        SetUp();
        EXPECT_EQ(c.call(), c.returns);
        // A wait for zero events would end at once, so that branch handles the finished requests
        // instead, giving an unwanted event its chance to appear.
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
    EXPECT_STREQ(GetErrorName(static_cast<EError>(9)), "INVALID");
    EXPECT_STREQ(GetErrorName(static_cast<EError>(-1)), "INVALID");

    AddStoredRecord("t-1");
    // The player's like, then its unlike.
    const int64_t likes = store->GetDocument("tournaments", "t-1")->at("likes").get_int64();
    ModifyTournamentLikes("t-1", 1);
    // The counter change is watched in the store itself: 3 likes, then 4, then 3 again.
    ASSERT_TRUE(client->RunUntil(
        [&] { return store->GetDocument("tournaments", "t-1")->at("likes").get_int64() == likes + 1; },
        [] { QXManager::Instance()->Update(0.0f); }));
    ModifyTournamentLikes("t-1", -1);
    ASSERT_TRUE(client->RunUntil(
        [&] { return store->GetDocument("tournaments", "t-1")->at("likes").get_int64() == likes; },
        [] { QXManager::Instance()->Update(0.0f); }));
    // The total alone does not show how the step was sent; the request must carry inc:-1, a change
    // relative to the stored number, not a new total.
    bool sentDecrement = false;
    for (const SWebAPICall &call : client->api.GetCalls())
        sentDecrement = sentDecrement || (call.path == CLoopbackSearchStore::kUpdatePath &&
                                          call.data.find("\"inc:-1\"") != std::string::npos);
    EXPECT_TRUE(sentDecrement);
    // An id that is not one never reaches the store.
    const std::size_t updates = Calls(CLoopbackSearchStore::kUpdatePath);
    // The id is turned down before any request is made, so the count can be compared at once
    // without pumping.
    ModifyTournamentViews("t-1\" OR x", 1);
    EXPECT_EQ(Calls(CLoopbackSearchStore::kUpdatePath), updates);
    EXPECT_EQ(log.Count("were not changed"), 1u);
}
} // namespace TournamentOperationsTest
