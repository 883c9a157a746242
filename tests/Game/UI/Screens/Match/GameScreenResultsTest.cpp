/*
 * Hands win and loss events straight to a match screen and checks what the screen does with them:
 * which analytics it sends, which pop-up it queues, and whether a defeat message goes out before
 * the result counts. The fixture puts its own rules and ad handler into the bundle and watches
 * through the analytics sink, a finished-match observer and the defeat sender. Open empties the
 * event list once the screen is set up, so what a test counts afterwards comes from the match
 * itself.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Online/Matchmaking/MatchmakingEvents.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameScreenResultsTestDetail
{
// Tallies the finished-match events on the bundle's event manager, so that one event can be told
// from two.
class CFinishedMatches : public CObserver<MatchmakingEvents::CFinishedMatchEvent>
{
public:
    void HandleEvent(MatchmakingEvents::CFinishedMatchEvent *, bool &) override { ++count; }
    int count = 0;
};

// A played match's screen on side 0 whose ends are handed to it directly; the analytics, the finished-match
// events and the defeat messages it sends are recorded.
class GameScreenResults : public testing::Test
{
protected:
    GameScreenResults()
    {
        m_side->m_pGameRules = &m_rules;
        m_side->m_pAdHandler = &m_ads;
        // The sink captures the fixture while the analytics object is a singleton, so the
        // destructor has to take the sink out again. Names are kept for counting; values are kept
        // for gameTimeCheck alone, the latest replacing the one before.
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                m_events.push_back(event.GetName());
                if (event.GetName() == "gameTimeCheck")
                    m_timing = event.GetValues();
            });
        m_finished.Subscribe(m_side->m_pEventManager);
    }

    ~GameScreenResults() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    std::unique_ptr<CGameScreen> Open(bool online)
    {
        auto screen = std::make_unique<CGameScreen>(m_side.get());
        screen->SetBundle(0, m_side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = 0;
        packet->onlineMatch = online;
        screen->Init(packet);
        // Stands in for the relay connection: a defeat's reason byte is recorded and nothing is
        // sent.
        screen->SetDefeatSender([this](const LegacyNet::CPlayerDefeatedMessage &defeat)
                                { m_defeats.push_back(defeat.Reason); });
        // Drops what opening the screen reported, so that Count starts from zero for the match's
        // end.
        m_events.clear();
        return screen;
    }

    static void Win(CGameScreen &screen, std::uint32_t reason)
    {
        CWonGameEvent won(CWonGameEvent::kPopupKind, 0, 0, reason);
        bool stop = false;
        screen.HandleEvent(&won, stop);
    }

    // With confirmed false an online loss is still waiting for the relay; true plays the relay's
    // answer.
    static void Lose(CGameScreen &screen, std::uint32_t reason, bool confirmed, const std::string &returnScreen = {})
    {
        CLostGameEvent lost(reason, 0, 0, returnScreen, confirmed);
        bool stop = false;
        screen.HandleEvent(&lost, stop);
    }

    long Count(const char *name) const { return std::count(m_events.begin(), m_events.end(), name); }

    C_AdHandler m_ads{nullptr};
    CTestMatchSide m_side;
    // Has to be declared before m_rules, which is built from it.
    SGameRulesInfo m_info;
    CGameRules m_rules{m_info};
    CFinishedMatches m_finished;
    std::vector<std::string> m_events;
    std::vector<std::uint8_t> m_defeats;
    std::vector<std::pair<std::string, std::string>> m_timing;
};

TEST_F(GameScreenResults, OneResultPerMatchWhateverComesAfterIt)
{
    struct Case
    {
        const char *what;
        bool firstIsWin;
    };
    // In both cases a further loss and a further win follow the first result, so three results
    // arrive and the first has to stand.
    for (const Case &c : {Case{"win, then a loss", true}, Case{"two confirmed losses", false}})
    {
        SCOPED_TRACE(c.what);
        m_finished.count = 0;
        std::unique_ptr<CGameScreen> screen = Open(true);
        if (c.firstIsWin)
            Win(*screen, 0);
        else
            Lose(*screen, 0, true);
        Lose(*screen, 0, true);
        Win(*screen, 0);
        EXPECT_TRUE(screen->IsResultReported());
        EXPECT_EQ(Count("endGame"), 1);
        EXPECT_EQ(Count("gameTimeCheck"), 1);
        EXPECT_EQ(m_finished.count, 1);
        // One result pop-up, beside any achievement the win completed.
        EXPECT_EQ(screen->GetPendingPopUpCount(),
                  screen->IsPopUpQueued(CAchievementUnlockedEvent::kPopupKind) ? 2u : 1u);
        // A win queues pop-up kind 5 and a loss kind 6; the opposite result that comes later must
        // not queue its own.
        EXPECT_EQ(screen->IsPopUpQueued(c.firstIsWin ? 5 : 6), true);
        EXPECT_EQ(screen->IsPopUpQueued(c.firstIsWin ? 6 : 5), false);
        EXPECT_EQ(m_ads.GetGamesFinished(), 1);
        EXPECT_EQ(m_ads.GetLastGameWon(), c.firstIsWin);
        // Assigned by value, so the bundle's pointer to the handler stays good and the next case
        // counts finished games from zero.
        m_ads = C_AdHandler(nullptr);
    }
}

TEST_F(GameScreenResults, AnOnlineLossWaitsForTheRelayExceptADisconnection)
{
    struct Case
    {
        std::uint32_t reason;
        int code; // -1: not deferred
    };
    // Reasons 0, 1 and 5 send defeat code 3 and reason 2 sends code 2. Reason 3 sends nothing and
    // is final at once, although the event is not confirmed.
    for (const Case &c : {Case{0, 3}, Case{1, 3}, Case{2, 2}, Case{5, 3}, Case{3, -1}})
    {
        SCOPED_TRACE(c.reason);
        m_defeats.clear();
        std::unique_ptr<CGameScreen> screen = Open(true);
        Lose(*screen, c.reason, false, "TournamentScreen");
        if (c.code < 0)
        {
            EXPECT_TRUE(m_defeats.empty());
            EXPECT_TRUE(screen->IsResultReported());
            continue;
        }
        ASSERT_EQ(m_defeats, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.code)}));
        EXPECT_FALSE(screen->IsResultReported()) << "nothing until the relay confirms";
        EXPECT_EQ(Count("endGame"), 0);
        EXPECT_EQ(screen->GetPendingPopUpCount(), 0u);
        // The same loss, now confirmed, produces the result: endGame goes from 0 to 1.
        Lose(*screen, c.reason, true);
        EXPECT_TRUE(screen->IsResultReported());
        EXPECT_EQ(Count("endGame"), 1);
    }
    // Offline, the loss is final at once.
    m_defeats.clear();
    std::unique_ptr<CGameScreen> offline = Open(false);
    Lose(*offline, 0, false);
    EXPECT_TRUE(m_defeats.empty());
    EXPECT_TRUE(offline->IsResultReported());
}

TEST_F(GameScreenResults, TutorialsReportPlayedTutorialAndSandboxLossesShowNothing)
{
    m_rules.m_values.loadTutorialScreens = true;
    std::unique_ptr<CGameScreen> tutorial = Open(false);
    Win(*tutorial, 0);
    EXPECT_EQ(Count("playedTutorial"), 1);
    EXPECT_EQ(Count("endGame"), 0);
    EXPECT_EQ(tutorial->GetPendingPopUpCount(), 0u);

    m_rules.m_values.loadTutorialScreens = false;
    m_rules.m_values.sandboxGame = 1;
    std::unique_ptr<CGameScreen> sandbox = Open(false);
    Lose(*sandbox, 0, true);
    EXPECT_EQ(sandbox->GetPendingPopUpCount(), 0u);
    QFAnalytics::Instance()->ResetEventGroups();
}

TEST_F(GameScreenResults, StartingTheMatchDropsAnAdPromptLeftFromTheMenus)
{
    std::unique_ptr<CGameScreen> screen = Open(false);
    // Set after Open, so that StartGame and not the opening has to clear it.
    m_ads.SetPendingRewardPrompt(true);
    screen->StartGame();
    EXPECT_TRUE(screen->IsStarted());
    EXPECT_FALSE(m_ads.HasPendingRewardPrompt());
}

TEST_F(GameScreenResults, TheEndReportsTheMatchLengthOnTheProfilesClocks)
{
    // The profile's first clock reads this variable by reference, so moving it on by 93250 makes
    // the match that long. The second clock stands 5000 ahead, which shows that the reported start
    // comes from it and not from the first.
    std::int64_t local = 1700000000000;
    m_side->m_pProfile->SetClocks({[&local] { return local; }, [] { return std::int64_t{1700000005000}; },
                                   [] { return true; }});
    std::unique_ptr<CGameScreen> screen = Open(false);
    local += 93250;
    Win(*screen, 0);
    const std::vector<std::pair<std::string, std::string>> expected{{"duration", "93250"},
                                                                     {"start", "1700000005000"}};
    EXPECT_EQ(m_timing, expected);
}
} // namespace GameScreenResultsTestDetail
