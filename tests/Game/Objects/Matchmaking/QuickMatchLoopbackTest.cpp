#include "Game/MatchmakingManager.h"

#include "Game/Objects/Matchmaking/States/PendingMatchStates.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXSession.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Game/Objects/Matchmaking/MatchmakingLoopback.h"

namespace quick_match_loopback_test
{
// One player: a manager, a profile, a session of its own, and the chance that its look-up creates at once.
struct SQuickMatchClient
{
    std::string session;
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
        matchmaker->SetRetryDelayCap(std::chrono::milliseconds(5));
        MakeClient(creator, "creator", 1.0f);
        MakeClient(finder, "finder", 0.0f);
        blueprint.roomCRC = 321;
        blueprint.battleScore = 1200;
        blueprint.winLossRatio = 3.0f;
    }

    void TearDown() override
    {
        creator.manager.reset();
        finder.manager.reset();
        UseSession("");
        CMatchmakingLoopbackTest::TearDown();
    }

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

    void MakeClient(SQuickMatchClient &player, const std::string &session, float chance)
    {
        player.session = "session-" + session;
        player.manager = std::make_unique<CMatchmakingManager>(std::make_unique<QXModuleMatchMaker>(&scheduler),
                                                               &events, nullptr, &player.profile, nullptr);
        json_spirit::mValue settings;
        ASSERT_TRUE(json_spirit::read(
            R"({"relay_server_domain":"relays.loopback.test","bucket_expansion":{"max_wait_time":60,)"
            R"("battlescore_bounds":[0,500,1000,2000],"battlescore_newbie_threshold":499,"win_loss_divisions":2,)"
            R"("early_create_chance":)" + std::to_string(chance) + "}}",
            settings));
        player.manager->SetConfiguration(settings.get_obj());
    }

    void FindMatch(SQuickMatchClient &player)
    {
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
                BothFrame(dt);
                return player.manager->GetState() == id;
            });
    }

    const CMatchData &CreatedMatch()
    {
        return dynamic_cast<CConnectToRelayState &>(*creator.manager->GetForegroundStateObject()).GetMatch();
    }

    const std::string &FoundMatchID()
    {
        return dynamic_cast<CJoinMatchState &>(*finder.manager->GetForegroundStateObject()).GetMatchID();
    }

    // The finder's quick match ends in the join of the creator's match.
    void ExpectTheFinderJoinsTheCreatedMatch()
    {
        FindMatch(finder);
        ASSERT_TRUE(FramesUntil(finder, CMatchmakingManager::eJoinMatch));
        EXPECT_EQ(FoundMatchID(), CreatedMatch().matchId);
        const std::map<std::string, SLoopbackMatch> matches = matchmaker->GetMatchRecords();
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
    EXPECT_EQ(CreatedMatch().relayAddress, CLoopbackMatchmaker::kDefaultRelayHost);
    ExpectTheFinderJoinsTheCreatedMatch();

    // The finder asked once, with only its ideal bucket open, which is the creator's bucket.
    size_t finds = 0;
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
        EXPECT_EQ(buckets[0].get_str(), "ZWQ_Vorn:7.38:321:BS.1000-1999:WL.50-100:0");
    }
    EXPECT_EQ(finds, 1u);
    EXPECT_EQ(creator.manager->GetRegion(), "LEGACY-EU");

    // The region is remembered: the next quick match asks no more.
    const size_t regionCalls = CallsTo("/matchmaking/region");
    creator.manager->Reset();
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eIdle));
    FindMatch(creator);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    EXPECT_EQ(CallsTo("/matchmaking/region"), regionCalls);
}

// A create answered after 8 s is waited for: exactly one findable match exists afterwards.
TEST_F(QuickMatchLoopbackTest, ACreateAnswerHeldEightSecondsLeavesOneMatch)
{
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::Held);
    FindMatch(creator);
    ASSERT_TRUE(DeliverUntil(
        [&]
        {
            BothFrame(0.1f);
            return CallsTo("/matchmaking/anon/create") == 1u;
        }));
    for (int step = 0; step < 16; ++step)
        BothFrame(0.5f);
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    EXPECT_EQ(creator.manager->GetState(), CMatchmakingManager::eCreateMatch);
    Api().SetFault("/matchmaking/anon/create", eWebAPIFault::None);
    Api().ReleaseHeld();
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 1u);
    ExpectTheFinderJoinsTheCreatedMatch();
}

TEST_F(QuickMatchLoopbackTest, ARelayOutsideTheAllowListLeadsToCreateAgain)
{
    matchmaker->SetRelay("relay.elsewhere.example", 7000);
    FindMatch(creator);
    ASSERT_TRUE(DeliverUntil(
        [&]
        {
            BothFrame(0.1f);
            return CallsTo("/matchmaking/remove") == 1u;
        }));
    EXPECT_TRUE(matchmaker->GetMatches().empty());
    matchmaker->SetRelay(CLoopbackMatchmaker::kDefaultRelayHost, CLoopbackMatchmaker::kDefaultRelayPort);
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay, 0.5f));
    EXPECT_EQ(CallsTo("/matchmaking/anon/create"), 2u);
    ExpectTheFinderJoinsTheCreatedMatch();
}

// The finder searches first: its find is held on the matchmaker until the creator's match appears.
TEST_F(QuickMatchLoopbackTest, AHeldFindReturnsTheMatchCreatedMeanwhile)
{
    matchmaker->SetRetryDelayCap(std::chrono::milliseconds(100));
    FindMatch(finder);
    ASSERT_TRUE(DeliverUntil(
        [&]
        {
            BothFrame(0.1f);
            return matchmaker->GetHeldFinds() == 1;
        }));
    FindMatch(creator);
    ASSERT_TRUE(FramesUntil(finder, CMatchmakingManager::eJoinMatch));
    ASSERT_TRUE(FramesUntil(creator, CMatchmakingManager::eConnectToRelay));
    EXPECT_EQ(FoundMatchID(), CreatedMatch().matchId);
    EXPECT_EQ(CallsTo("/matchmaking/find"), 1u);
}
} // namespace quick_match_loopback_test
