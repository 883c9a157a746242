/*
 * Tests the match screen in its watching role, with side index -1. ComputeSpectateSpeed is checked
 * on its own, as a function from a playback state to a speed, a state name and the step for one
 * frame. The other tests run a screen over empty streams, feed it frames of 1/60 s and events
 * through the bundle's event manager, and observe it from outside: the view count, the bank
 * counter, the analytics sink and the alert it opens.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace GameScreenSpectateTestDetail
{
constexpr float kFrame = 1.0f / 60.0f;

TEST(GameScreenSpectate, PlaybackSpeedKeepsTheViewerTheLeadTimeBehindTheStreams)
{
    struct SCase
    {
        const char *name;
        float lead;           // target - playback, the default lead time of 5 s behind the streams
        float disconnect;     // negative: none
        float speed;
        const char *state;
        bool catchingUp;
    };
    // The speed follows the lead, the distance from playback to the target 5 s behind the streams.
    // It is 0 without a lead, half at 0.5 s, normal at 2 s and 20 at 6 s. The catching-up sign
    // does not go with one state: it shows for a full stop and, while playing fast, at 7 s but not
    // yet at 6 s.
    const SCase cases[] = {
        {"lead 0 stops", 0.0f, -1.0f, 0.0f, "stall_stop", true},
        {"lead 0.5 s plays at half speed", 0.5f, -1.0f, 0.5f, "slow", false},
        {"lead 2 s plays at normal speed", 2.0f, -1.0f, 1.0f, "normal", false},
        {"far behind plays fast", 6.0f, -1.0f, 20.0f, "fast", false},
        {"far enough behind shows the catching-up sign", 7.0f, -1.0f, 20.0f, "fast", true},
    };
    for (const SCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        CGameScreen::SSpectateState state;
        state.playback = 10.0f;
        // The case is turned into stream time: with playback at 10 and a lead of 2, the streams
        // reach 17 and the target is 17 - 5 = 12.
        state.available = state.playback + test.lead + 5.0f;
        state.frameStep = kFrame;
        state.advance = kFrame;
        state.disconnectMarker = test.disconnect;
        const CGameScreen::SSpectateSpeed speed = CGameScreen::ComputeSpectateSpeed(state);
        EXPECT_NEAR(speed.speed, test.speed, 1.0e-4f);
        EXPECT_STREQ(speed.state, test.state);
        EXPECT_EQ(speed.showCatchingUp, test.catchingUp);
        // One frame never advances by more than 0.25 s. At speed 20 a frame would be 20 / 60 =
        // 0.33 s, so the limit applies there; the slower cases stay below it.
        EXPECT_NEAR(speed.advance, std::min(test.speed * kFrame, 0.25f), 1.0e-6f);
    }
    // A disconnect in a stream is where playback heads while both players count as connected.
    CGameScreen::SSpectateState state;
    state.playback = 10.0f;
    state.available = 40.0f;
    state.frameStep = kFrame;
    // The streams reach 40, so the lead alone would ask for fast play. The marker is only 0.005 s
    // ahead, less than one frame, and the step is shortened to land on it instead of passing it.
    state.disconnectMarker = 10.005f;
    EXPECT_STREQ(CGameScreen::ComputeSpectateSpeed(state).state, "reach_disconnect");
    EXPECT_NEAR(CGameScreen::ComputeSpectateSpeed(state).advance, 0.005f, 1.0e-5f);
}

// A watched match over two empty streams on a bundle without factories: no sides, only the playback.
class GameScreenWatching : public testing::Test
{
protected:
    GameScreenWatching()
    {
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = -1;
        packet->matchData.matchId = "M1";
        packet->spectateClients = std::make_shared<Replays::tSpectateClients>();
        m_screen.Init(packet);
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            m_events.push_back(event);
        });
    }
    // The analytics object is shared and outlives the fixture, while the sink refers to m_events.
    // It is removed here, before the members are destroyed, so no later event can reach a vector
    // that is gone.
    ~GameScreenWatching() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    void Frames(int count)
    {
        GameTime frame;
        frame.elapsed = kFrame;
        for (int i = 0; i < count; ++i)
            m_screen.Process(frame);
    }

    CTestMatchSide m_bundle;
    // Initialised from m_bundle, which therefore has to be declared first.
    CGameScreen m_screen {m_bundle.get()};
    std::vector<AnalyticsEventBuilder> m_events;
};

TEST_F(GameScreenWatching, AViewCountsAfterThirtySecondsOfWatching)
{
    // The first frame starts the match and adds no watched time, so 1 + 1800 frames of 1/60 s make
    // exactly 30 s. One more frame passes the limit.
    Frames(1 + 30 * 60);
    EXPECT_TRUE(m_screen.IsStarted());
    EXPECT_FALSE(m_screen.IsViewCounted()) << "exactly 30 s is not past 30 s";
    Frames(1);
    EXPECT_TRUE(m_screen.IsViewCounted());
}

TEST_F(GameScreenWatching, ACountedViewAddsToEachKnownPlayersViewsCounter)
{
    auto *bank = new CBankData(false);
    // Player 0 gets a user id and player 1 none, so the bank should hold one counter. Counting
    // twice shows that CountReplayView adds to it at each call.
    m_bundle->m_pBankData[0] = bank;
    SGameScreenPacket watched;
    watched.sideIndex = -1;
    watched.players[0].stats.QXID = "user-a";
    watched.metadata.tournament_id = "T9";
    watched.spectateClients = std::make_shared<Replays::tSpectateClients>();
    CGameScreen screen(m_bundle.get());
    screen.Init(new SGameScreenPacket(watched));
    // The reports are kept outside the screen, so they are cleared before counting and again
    // afterwards to keep tests apart.
    Tournament::ClearMapReports();
    screen.CountReplayView();
    screen.CountReplayView();
    EXPECT_EQ(bank->GetCurrency("user-a", "replay_stats", "views"), 2);
    ASSERT_EQ(Tournament::GetMapReports().size(), 2u) << "the tournament's views";
    EXPECT_EQ(Tournament::GetMapReports()[0].kind, Tournament::SMapReport::eKind::View);
    EXPECT_EQ(Tournament::GetMapReports()[0].tournamentId, "T9");
    Tournament::ClearMapReports();
    // Starts as true, so the call itself has to write false for the check to pass.
    bool exists = true;
    bank->GetCurrency("", "replay_stats", "views", exists);
    EXPECT_FALSE(exists) << "a player without a user id has no counter";
}

TEST_F(GameScreenWatching, AStopWithReasonZeroLeavesAndReportsTheQuitAndAnyOtherReasonStays)
{
    // The watched match is second in the list, so finding it takes more than a look at the first
    // entry. The quit event below reads this as "likedMatch".
    m_bundle->m_pProfile->m_social.LikedReplayMatchIDs = {"M0", "M1"};
    Frames(10);
    m_bundle->m_pEventManager->SendEvent(new CStopSpectatingEvent(1, "MainMenuScreen"));
    // Only 10 frames were watched, far less than 30 s, so the view was counted because of the stop
    // event.
    EXPECT_TRUE(m_screen.IsViewCounted()) << "a match that ended counts its view";
    EXPECT_LT(m_screen.GetState(), CBaseScreen::eState_CloseRequested);
    EXPECT_TRUE(m_events.empty());

    // Without an exit screen the match screen closes at once (with one it closes once that screen opens).
    m_bundle->m_pEventManager->SendEvent(new CStopSpectatingEvent(0, ""));
    EXPECT_GE(m_screen.GetState(), CBaseScreen::eState_CloseRequested);
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].GetName(), "VTVQuitMatch");
    std::vector<std::string> keys;
    for (const auto &[key, value] : m_events[0].GetValues())
        keys.push_back(key);
    // The order of the keys is part of the check, and the lines below rely on it when they pick
    // values by position: 1 is the match id, 5 the like, 7 the type.
    EXPECT_EQ(keys, (std::vector<std::string> {"start_game_timestamp", "matchID", "gameTime", "currentRound", "finished",
                                               "likedMatch", "viewedMatch", "type", "sessionMatches"}));
    EXPECT_EQ(m_events[0].GetValues()[1].second, "M1");
    EXPECT_EQ(m_events[0].GetValues()[5].second, "1") << "a liked match";
    EXPECT_EQ(m_events[0].GetValues()[7].second, "live");
}
// The watcher's own relay connection lost during a live match: the connection-lost alert opens once over the HUD
// and the match pauses; a replay, which needs no connection, asks nothing.
TEST_F(GameScreenWatching, ALiveWatchWhoseRelayConnectionIsGoneShowsTheConnectionLostAlertOnce)
{
    for (const bool live : {true, false})
    {
        SCOPED_TRACE(live ? "live" : "replay");
        int alerts = 0;
        SetScreenMaker(CAlertScreen::kName, [&alerts](CGameSystemPointers *bundle) {
            ++alerts;
            return new CStandInScreen(CAlertScreen::kName, "CAlertScreen", bundle);
        });
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = -1;
        packet->matchData.matchId = "M2";
        packet->spectateClients = std::make_shared<Replays::tSpectateClients>();
        (*packet->spectateClients)[0].SetRecorded(live ? 0 : 1);
        CGameScreen screen(m_bundle.get());
        screen.Init(packet);
        bool connected = true;
        screen.SetConnectionTest([&connected] { return connected; });
        auto *hud = new CStandInScreen("SpectatorHudScreen", "CSpectatorHudScreen", m_bundle.get());
        screen.AddScreen(hud, nullptr, 0, -2.0f);
        GameTime frame;
        frame.elapsed = kFrame;
        for (int i = 0; i < 10; ++i)
            screen.Process(frame);
        EXPECT_EQ(alerts, 0);
        connected = false;
        // Ten frames run without a connection, so an alert opened per frame would give 10 and not
        // 1.
        for (int i = 0; i < 10; ++i)
            screen.Process(frame);
        EXPECT_EQ(alerts, live ? 1 : 0);
        EXPECT_EQ(hud->FindChildScreen(CAlertScreen::kName) != nullptr, live);
        SetScreenMaker(CAlertScreen::kName, nullptr);
    }
}
} // namespace GameScreenSpectateTestDetail
