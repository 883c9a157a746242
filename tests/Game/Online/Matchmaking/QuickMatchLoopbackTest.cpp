/*
 * Plays complete quick matches of two players, each with a manager of its own, against one
 * loopback matchmaker. A creator opens a match, and a finder with the same wish must end up
 * joining it. The web-API session is shared by the whole process, so the player's session has to
 * be opened before each call into that player's manager. Each test then compares the states
 * reached with the matchmaker's records and the calls it received, also when answers are late, a
 * relay is refused or a find has to wait.
 */
#include "Game/Online/MatchmakingManager.h"

#include "Game/Online/Matchmaking/States/PendingMatchStates.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXSession.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include "Game/Online/Matchmaking/MatchmakingLoopback.h"

#include <future>

namespace quick_match_loopback_test
{
// One player: a manager, a profile, a session of its own, and the chance that its look-up creates at once.
struct SQuickMatchClient
{
    // The full session id. The matchmaker takes the part after "session-" as the player's account.
    std::string session;
    // Declared before the manager, which is given its address, so that it is destroyed after it.
    CPlayerProfileV1 profile;
    std::unique_ptr<CMatchmakingManager> manager;
};

// Two players on one loopback matchmaker. Each frame steps both managers, each under its own session, so the
// matchmaker tells them apart (a find never returns the finder's own match).
class QuickMatchLoopbackTest : public CMatchmakingLoopbackTest
{
protected:
    void SetUp() override
    {
        CMatchmakingLoopbackTest::SetUp();
        // A cap of 5 ms keeps waits on the matchmaker's side short in real time, which the frames
        // do not measure.
        matchmaker->SetRetryDelayCap(std::chrono::milliseconds(5));
        // A chance of 1 makes this player create at once and a chance of 0 makes the other one
        // search, so the roles do not hang on a random draw.
        MakeClient(creator, "creator", 1.0f);
        MakeClient(finder, "finder", 0.0f);
        // Both players use this one wish, so their ideal buckets are the same. The score 1200 lies
        // between the bounds 1000 and 2000, and a ratio of 3 means three wins in four games, in
        // the upper of two divisions.
        blueprint.roomCRC = 321;
        blueprint.battleScore = 1200;
        blueprint.winLossRatio = 3.0f;
    }

    void TearDown() override
    {
        // Both managers go before the base takes down the client and the HTTP manager. As members
        // of the fixture, they would otherwise outlive them.
        creator.manager.reset();
        finder.manager.reset();
        UseSession("");
        CMatchmakingLoopbackTest::TearDown();
    }

    // Takes the complete session id, unlike UseMatchmakingSession, which adds the prefix itself.
    // An empty id stores a blackboard without a session and so closes the current one.
    static void UseSession(const std::string &session)
    {
        QXSessionBlackboard opened;
        if (!session.empty())
        {
            opened.m_Session.sessionID = session;
            opened.m_Session.expires = 1;
            opened.m_User.qxapiID = session;
        }
        QXSession::Instance()->GetImpl()->StoreState(&opened);
    }

    // Both managers share the scheduler and the event manager, while each has its own module,
    // profile and configuration. A failed ASSERT in here leaves just this helper, not the test
    // that called it.
    void MakeClient(SQuickMatchClient &player, const std::string &session, float chance)
    {
        player.session = "session-" + session;
        player.manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler),
                                                               &events, nullptr, &player.profile, nullptr);
        json_spirit::mValue settings;
        // The relay domain decides which relay hosts a client accepts. The score bounds and the
        // number of win-loss divisions shape the bucket names, and the chance is written in as a
        // plain number such as 1.000000.
        ASSERT_TRUE(json_spirit::read(
            R"({"relay_server_domain":"relays.loopback.test","bucket_expansion":{"max_wait_time":60,)"
            R"("battlescore_bounds":[0,500,1000,2000],"battlescore_newbie_threshold":499,"win_loss_divisions":2,)"
            R"("early_create_chance":)" + std::to_string(chance) + "}}",
            settings));
        player.manager->SetConfiguration(settings.get_obj());
    }

    void FindMatch(SQuickMatchClient &player)
    {
        // The session is switched first, because the manager has no idea which player it acts for.
        UseSession(player.session);
        player.manager->FindMatch(blueprint);
    }

    // One frame of both clients. The creator goes last: answers are handed back between frames, and the only
    // request sent from an answer (the removal of an unusable room) is the creator's.
    void BothFrame(float dt)
    {
        Frame(dt,
              [&](const GameTime &time)
              {
                  for (SQuickMatchClient *player : {&finder, &creator})
                  {
                      // Without this switch the second manager's requests would go out under the
                      // first player's session, and the finder's search could be taken for the
                      // creator's.
                      UseSession(player->session);
                      player->manager->Process(time);
                  }
              });
    }

    // Frames (bounded) until the client's foreground is id.
    bool FramesUntil(SQuickMatchClient &player, CMatchmakingManager::eState id, float dt = 0.1f)
    {
        return DeliverUntil(
            [&]
            {
                // Both clients are stepped even though one is watched, so the other player's state
                // and timers move on as well.
                BothFrame(dt);
                return player.manager->GetState() == id;
            });
    }

    const CMatchData &CreatedMatch()
    {
        // The cast to a reference throws if the foreground is another state, so call this once the
        // creator has reached eConnectToRelay. The result belongs to that state and is valid while
        // the state is in place.
        return dynamic_cast<CConnectToRelayState &>(*creator.manager->GetForegroundStateObject()).GetMatch();
    }

    const std::string &FoundMatchID()
    {
        // As with CreatedMatch, the finder must already be in eJoinMatch.
        return dynamic_cast<CJoinMatchState &>(*finder.manager->GetForegroundStateObject()).GetMatchID();
    }

    // The finder's quick match ends in the join of the creator's match.
    void ExpectTheFinderJoinsTheCreatedMatch()
    {
        // The creator must be connecting to its relay by now, since its match is compared below.
        FindMatch(finder);
        ASSERT_TRUE(FramesUntil(finder, CMatchmakingManager::eJoinMatch));
        EXPECT_EQ(FoundMatchID(), CreatedMatch().matchId);
        const std::map<std::string, SLoopbackMatch> matches = matchmaker->GetMatchRecords();
        // A single record proves that the finder did not open a match of its own on the way.
        ASSERT_EQ(matches.size(), 1u);
        EXPECT_EQ(matches.begin()->second.creatorSession, creator.session);
    }

    CMatchmakingBlueprint blueprint;
    SQuickMatchClient creator;
    SQuickMatchClient finder;
};

TEST_F(QuickMatchLoopbackTest, TheSecondPlayerFindsTheFirstPlayersMatchInItsFirstBucket)
{
    FindMatch(creator);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    // The loopback's default relay lies within the configured domain, so the creator accepts it
    // and goes on to connect.
    EXPECT_EQ(CreatedMatch().relayAddress, CLoopbackMatchmaker::kDefaultRelayHost);
    ExpectTheFinderJoinsTheCreatedMatch();

    // The finder asked once, with only its ideal bucket open, which is the creator's bucket.
    size_t finds = 0;
    // Looks at what the finder really sent, since the join alone would not show how wide it
    // searched.
    for (const SWebAPICall &call : Api().GetCalls())
    {
        if (call.path != "/matchmaking/find")
            continue;
        ++finds;
        json_spirit::mValue data;
        ASSERT_TRUE(json_spirit::read(call.data, data));
        const json_spirit::mArray &buckets = data.get_obj().at("buckets").get_array();
        ASSERT_EQ(buckets.size(), 1u);
        EXPECT_EQ(buckets[0].get_str(), matchmaker->GetMatchRecords().begin()->second.bucket);
        // The wish can be read in the name: room 321, score 1200 in 1000-1999, and a win rate of
        // 75 percent in 50-100.
        EXPECT_EQ(buckets[0].get_str(), "ZWQ_Vorn:7.38:321:BS.1000-1999:WL.50-100:0");
    }
    EXPECT_EQ(finds, 1u);
    EXPECT_EQ(creator.manager->GetRegion(), "LEGACY-EU");

    // The region is remembered: the next quick match asks no more.
    const size_t regionCalls = CallsTo("/matchmaking/region");
    // Reset passes through the internet test, and a quick match is accepted once idle is reached.
    // The region survives both steps.
    creator.manager->Reset();
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eIdle));
    FindMatch(creator);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    // The count covers both players, so it is compared with the value taken before the second
    // quick match and not with a fixed number.
    EXPECT_EQ(CallsTo("/matchmaking/region"), regionCalls);
}

// A create answered after 8 s is waited for: exactly one findable match exists afterwards.
TEST_F(QuickMatchLoopbackTest, ACreateAnswerHeldEightSecondsLeavesOneMatch)
{
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::Held);
    FindMatch(creator);
    // Steps frames up to the one in which the create request goes out, so the 8 s are counted from
    // there.
    ASSERT_TRUE(DeliverUntil(
        [&]
        {
            BothFrame(0.1f);
            return CallsTo("/matchmaking/anon/create") == 1u;
        }));
    // 16 frames of 0.5 s make 8 s of game time. No real time has to pass, as frames do not sleep.
    for (int step = 0; step < 16; ++step)
        BothFrame(0.5f);
    // A retry in this time would have opened a second match on the server, which nobody would ever
    // play.
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    EXPECT_EQ(creator.manager->GetState(), CMatchmakingManager::eCreateMatch);
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::None);
    // The late answer still belongs to the current attempt, so the creator takes it and connects
    // without asking again.
    Api().ReleaseHeld();
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    ExpectTheFinderJoinsTheCreatedMatch();
}

TEST_F(QuickMatchLoopbackTest, ARelayOutsideTheAllowListLeadsToCreateAgain)
{
    // This host is outside the configured relay domain. The creator refuses the match it was given
    // and asks the matchmaker to remove it.
    matchmaker->SetRelay("relay.elsewhere.example", 7000);
    FindMatch(creator);
    ASSERT_TRUE(DeliverUntil(
        [&]
        {
            BothFrame(0.1f);
            return CallsTo("/matchmaking/remove") == 1u;
        }));
    // The refused match is gone from the server, so a finder cannot be sent to it.
    EXPECT_TRUE(matchmaker->GetMatches().empty());
    // The relay is put right before the next frame, so the following create gets a host the client
    // accepts.
    matchmaker->SetRelay(CLoopbackMatchmaker::kDefaultRelayHost, CLoopbackMatchmaker::kDefaultRelayPort);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay, 0.5f));
    // One create for the refused relay and one for the good one.
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 2u);
    ExpectTheFinderJoinsTheCreatedMatch();
}

// The finder searches first: its find is held on the matchmaker until a match appears in its bucket. The held
// request keeps the frame waiting, so the match appears from another thread, as another player's create would.
TEST_F(QuickMatchLoopbackTest, AHeldFindReturnsTheMatchCreatedMeanwhile)
{
    matchmaker->SetRetryDelayCap(std::chrono::milliseconds(20));
    // The future's destructor waits for the thread, so the references captured here stay valid
    // even if an ASSERT below leaves the test early.
    std::future<bool> appeared = std::async(std::launch::async,
                                            [&]
                                            {
                                                // The match may be added only once the find is being
                                                // held. Added earlier, it would be found at once and
                                                // nothing would have waited.
                                                if (!matchmaker->WaitForHeldFinds(1, std::chrono::seconds(20)))
                                                    return false;
                                                for (const SWebAPICall &call : Api().GetCalls())
                                                {
                                                    json_spirit::mValue data;
                                                    if (call.path != "/matchmaking/find" ||
                                                        !json_spirit::read(call.data, data))
                                                        continue;
                                                    const json_spirit::mArray &buckets =
                                                        data.get_obj().at("buckets").get_array();
                                                    // The bucket is read from the finder's own request,
                                                    // so the new match is sure to fit the search.
                                                    matchmaker->AddMatch("match-meanwhile", {"someone"},
                                                                         buckets.at(0).get_str());
                                                    return true;
                                                }
                                                return false;
                                            });
    FindMatch(finder);
    ASSERT_TRUE(FramesUntil(finder, CMatchmakingManager::eJoinMatch));
    // False means that no find was held in time or that none could be read, and the join seen
    // above would then need another explanation.
    ASSERT_TRUE(appeared.get());
    EXPECT_EQ(FoundMatchID(), "match-meanwhile");
    EXPECT_EQ(CallsTo("/matchmaking/find"), 1u);
    // The find has been answered by now and still counts, so this number is a total of finds that
    // had to wait.
    EXPECT_EQ(matchmaker->GetHeldFinds(), 1);
}
} // namespace quick_match_loopback_test

namespace quick_match_loopback_test
{
// The match document's counters and keys as the loopback matchmaker guards them, and its switches.
TEST_F(QuickMatchLoopbackTest, LikesAndViewsCountOncePerPlayerAndOnlyPlayersChangeTheDocument)
{
    FindMatch(creator);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    const std::string matchID = CreatedMatch().matchId;
    // Reads the record afresh on each call, so a check sees the latest change and not an old copy.
    const auto metadata = [&] { return matchmaker->GetMatchRecords().at(matchID).metadata; };
    const auto updates = [&] { return CallsTo("/matchmaking/update"); };

    UseSession(finder.session);
    // The client sends every like, even a repeated one, and the matchmaker decides what counts.
    // That is why four calls are awaited here.
    finder.manager->LikeMatch(matchID);
    finder.manager->LikeMatch(matchID);
    finder.manager->ViewMatch(matchID);
    finder.manager->ViewMatch(matchID);
    ASSERT_TRUE(DeliverUntil([&] { return updates() == 4u; }));
    UseSession(creator.session);
    creator.manager->LikeMatch(matchID);
    ASSERT_TRUE(DeliverUntil([&] { return updates() == 5u; }));
    // The finder's two likes count once and the creator's adds one, which makes 2. Both views came
    // from the finder, so they count as 1.
    EXPECT_EQ(metadata().at("likes").get_int64(), 2);
    EXPECT_EQ(metadata().at("views").get_int64(), 1);
    UseSession(finder.session);
    // The second unlike has nothing left to take back, so the likes go from 2 to 1 and not to 0.
    finder.manager->UnlikeMatch(matchID);
    finder.manager->UnlikeMatch(matchID);
    ASSERT_TRUE(DeliverUntil([&] { return updates() == 7u; }));
    EXPECT_EQ(metadata().at("likes").get_int64(), 1);

    struct Case
    {
        const char *session;
        const char *path;
        const char *change;
        bool applied;
    };
    // The first two rows differ in the session alone: the finder is not a player of this match,
    // the creator is. The third shows that even a player may not change the relay address.
    const Case cases[] = {
        {"session-finder", "metadata.visible", "setraw:false", false},
        {"session-creator", "metadata.visible", "setraw:false", true},
        {"session-creator", "metadata.relay_server_ip", "set:relay.elsewhere.example", false},
        {"session-creator", "metadata.players.host.hand", "add:\"card-7\"", true},
        {"session-creator", "metadata.duration", "inc:95000", true},
    };
    // A module used directly can send any key and operation, which the manager's own calls do not
    // offer.
    QXModuleMatchMaker module(&scheduler);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.session) + " " + c.path);
        // The whole metadata is compared as text, so a change to any key would be noticed, not
        // just one to the key sent.
        const std::string before = json_spirit::write(json_spirit::mValue(metadata()));
        UseSession(c.session);
        QXMessageMatchmakingUpdate update;
        update.matchID = matchID;
        update.modify[c.path] = c.change;
        bool answered = false;
        bool failed = false;
        module.Update(update,
                      [&](const QXError *error, QXResponseMatchmakingUpdate)
                      {
                          answered = true;
                          failed = error != nullptr;
                      });
        ASSERT_TRUE(DeliverUntil([&] { return answered; }));
        // A refused update is reported to the sender as an error and is not dropped silently.
        EXPECT_EQ(failed, !c.applied);
        EXPECT_EQ(json_spirit::write(json_spirit::mValue(metadata())) != before, c.applied);
    }
    EXPECT_FALSE(metadata().at("visible").get_bool());
    // The increase of 95000 gives exactly 95000, so the duration counted from zero.
    EXPECT_EQ(metadata().at("duration").get_int64(), 95000);
    EXPECT_EQ(metadata().at("relay_server_ip").get_str(), CLoopbackMatchmaker::kDefaultRelayHost);

    // With the checks off, a stranger may rewrite the relay and like without limit.
    SLoopbackMatchmakerChecks off;
    off.onlyPlayersUpdate = false;
    off.onlyWhitelistedKeys = false;
    off.oncePerUser = false;
    matchmaker->SetChecks(off);
    UseSession(finder.session);
    QXMessageMatchmakingUpdate rewrite;
    rewrite.matchID = matchID;
    rewrite.modify["metadata.relay_server_ip"] = "set:relay.elsewhere.example";
    rewrite.modify["metadata.likes"] = "inc:1";
    bool answered = false;
    module.Update(rewrite, [&](const QXError *, QXResponseMatchmakingUpdate) { answered = true; });
    ASSERT_TRUE(DeliverUntil([&] { return answered; }));
    EXPECT_EQ(metadata().at("relay_server_ip").get_str(), "relay.elsewhere.example");
    // The likes stood at 1 after the unlikes, and the plain increase brings them to 2.
    EXPECT_EQ(metadata().at("likes").get_int64(), 2);

    // Only the creator's session removes the match.
    matchmaker->SetChecks(SLoopbackMatchmakerChecks());
    // Starting from true, the flag can become false only through the answer. The other flag must
    // be cleared, or the wait below would end before the answer arrives.
    bool removed = true;
    answered = false;
    // The finder's session is still open, so this is a stranger's removal. It is answered without
    // removing anything, and the match stays on the server.
    module.Remove(matchID, [&](const QXError *, QXResponseMatchmakingRemoveMatch answer)
                  {
                      answered = true;
                      removed = answer.removed_match;
                  });
    ASSERT_TRUE(DeliverUntil([&] { return answered; }));
    EXPECT_FALSE(removed);
    EXPECT_EQ(matchmaker->GetMatches().count(matchID), 1u);
}
} // namespace quick_match_loopback_test
