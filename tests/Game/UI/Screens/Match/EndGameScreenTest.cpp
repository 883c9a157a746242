/*
 * Steps the end-game screen through its states in tenth-of-a-second frames and checks what it
 * shows and where it leaves to. A test fills in the match result, opens the screen on a side's
 * bundle and lets Run collect the state changes. Button presses are read back from the analytics
 * events the screen sends, through a sink on the shared hub that the fixture removes when it ends.
 */
#include "Game/UI/Screens/Match/EndGameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EndGameScreenTestDetail
{
// A recorder that is recording until it is stopped.
class CEndGameRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool IsRecording() const override { return m_recording; }
    void StopRecording() override
    {
        // Stopping also makes IsRecording false, so a caller that asks first stops once, while
        // m_stops would still count a second call.
        m_recording = false;
        ++m_stops;
    }
    bool m_recording = true;
    int m_stops = 0;
};

// An end-game screen on a side's bundle, stepped by frames of a tenth of a second.
class EndGameScreenTest : public testing::Test
{
protected:
    EndGameScreenTest()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                // Other events are ignored. The pressed button's name is the last value of this
                // event, such as "Home".
                if (event.GetName() == "endGameButtonPressed")
                    m_presses.push_back(event.GetValues().back().second);
            });
    }
    // The sink captures this fixture and the hub outlives it.
    ~EndGameScreenTest() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    std::unique_ptr<CEndGameScreen> Open(const SEndGameScreenData &data)
    {
        auto screen = std::make_unique<CEndGameScreen>(m_side.get());
        // Init takes a pointer to data that may be changed, so it gets a copy and the caller can
        // alter one field and open another screen from the same data.
        SEndGameScreenData copy = data;
        screen->Init(&copy);
        screen->Activate();
        return screen;
    }

    // The states the screen passes through, one entry per change, over the given seconds.
    static std::vector<std::int32_t> Run(CEndGameScreen &screen, float seconds)
    {
        // The state before the first frame counts as the first entry. States are sampled after a
        // frame, so one entered and left within a single frame would not be listed.
        std::vector<std::int32_t> states{screen.GetState()};
        GameTime frame;
        frame.elapsed = 0.1f;
        for (float t = 0.0f; t < seconds; t += frame.elapsed)
        {
            screen.Process(frame);
            if (screen.GetState() != states.back())
                states.push_back(screen.GetState());
        }
        return states;
    }

    CTestMatchSide m_side;
    std::vector<std::string> m_presses;
};

// The same win opened online and then offline. Offline the run skips state 4 and has no Report
// button.
TEST_F(EndGameScreenTest, OnlineAndOfflineSequences)
{
    SEndGameScreenData data;
    data.won = true;
    data.online = true;
    data.medallions = 12;
    std::unique_ptr<CEndGameScreen> online = Open(data);
    EXPECT_EQ(Run(*online, 5.0f), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(online->GetButton("Report"), nullptr);
    EXPECT_EQ(online->GetNamedTexts().count("medallions"), 1u);
    EXPECT_EQ(online->GetNamedTexts().count("points"), 0u) << "0 battle points show no display";

    data.online = false;
    std::unique_ptr<CEndGameScreen> offline = Open(data);
    EXPECT_EQ(Run(*offline, 5.0f), (std::vector<std::int32_t>{1, 2, 3, 5, 6})) << "no title pop-out offline";
    EXPECT_EQ(offline->GetButton("Report"), nullptr);
}

// When the match returns to the lobby by itself, the screen goes from state 3 to 0 without
// stopping to wait for a press, and the tournament flag decides the target.
TEST_F(EndGameScreenTest, ReturnToLobbyLeavesByItselfAfterThePause)
{
    struct Case
    {
        bool tournament;
        const char *target;
    };
    for (const Case &c : {Case{false, "Lobby"}, Case{true, "Tournament"}})
    {
        SCOPED_TRACE(c.target);
        SEndGameScreenData data;
        data.returnToLobbyAfterGame = true;
        data.returnToTournament = c.tournament;
        std::unique_ptr<CEndGameScreen> screen = Open(data);
        EXPECT_EQ(Run(*screen, 5.0f), (std::vector<std::int32_t>{1, 2, 3, 0}));
        EXPECT_EQ(screen->GetLeaveTarget(), c.target);
    }
}

// The back button is refused until the screen waits for input. After that it acts like a press of
// Home, sets the target at once without a further frame, and is reported as "Home".
TEST_F(EndGameScreenTest, BackLeavesHomeOnlyWhileWaitingAndUpgradesIsMissingInAGhostMatch)
{
    SEndGameScreenData data;
    data.ghost = true;
    std::unique_ptr<CEndGameScreen> screen = Open(data);
    EXPECT_FALSE(screen->HandleBackButton()) << "not yet waiting";
    // Five seconds are enough for the opening sequence to finish, which the state check below
    // confirms.
    Run(*screen, 5.0f);
    ASSERT_EQ(screen->GetState(), CEndGameScreen::eState_Waiting);
    EXPECT_EQ(screen->GetButton("Upgrades"), nullptr);
    EXPECT_NE(screen->GetButton("Home"), nullptr);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetLeaveTarget(), "Home");
    EXPECT_EQ(m_presses, std::vector<std::string>{"Home"});
}

// The round-limit line shows only after a win or a normal defeat whose loser kept lives; the ghost win's
// medallions join the title.
TEST_F(EndGameScreenTest, TheRoundLimitLineAndTheGhostWinsMedallions)
{
    struct Case
    {
        // Printed by the trace when a case fails.
        const char *what;
        bool won;
        bool normalDefeat;
        bool roundLimit;
        std::int32_t loserLives;
        bool line;
    };
    const Case cases[] = {
        {"a win at the round limit", true, false, true, 5, true},
        {"a normal defeat at the round limit", false, true, true, 5, true},
        {"a defeat by disconnection", false, false, true, 5, false},
        {"no round limit", true, false, false, 5, false},
        {"the loser has no lives left", true, false, true, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEndGameScreenData data;
        data.won = c.won;
        data.normalDefeat = c.normalDefeat;
        data.roundLimit = c.roundLimit;
        data.loserLives = c.loserLives;
        // Differs from the loser's 5 so that the text shows whose lives were taken.
        data.winnerLives = 9;
        std::unique_ptr<CEndGameScreen> screen = Open(data);
        EXPECT_EQ(screen->GetNamedTexts().count("roundLimit"), c.line ? 1u : 0u);
        if (c.line)
        {
            // The number is the local player's own lives: 9, the winner's, after a win and 5, the
            // loser's, after a defeat.
            EXPECT_EQ(screen->GetNamedTexts().at("roundLimitLives")->GetText(), c.won ? "9" : "5");
        }
        EXPECT_EQ(screen->GetNamedTexts().count("ghostMedallions"), 0u);
    }
    // A won ghost match with 40 medallions shows them as "+40", sign included.
    SEndGameScreenData ghost;
    ghost.won = true;
    ghost.ghost = true;
    ghost.ghostWin = true;
    ghost.medallions = 40;
    std::unique_ptr<CEndGameScreen> screen = Open(ghost);
    ASSERT_EQ(screen->GetNamedTexts().count("ghostMedallions"), 1u);
    EXPECT_EQ(screen->GetNamedTexts().at("ghostMedallions")->GetText(), "+40");
}

// A press while the match is being recorded stops the recording once; the press still acts after its flash.
TEST_F(EndGameScreenTest, APressStopsTheMatchsRecording)
{
    // Declared before the screen so that it outlives it. The bundle only borrows it, and its
    // pointer is cleared at the end because the bundle lives longer still.
    CEndGameRecorder recorder;
    m_side->m_pScreenRecorder = &recorder;
    SEndGameScreenData data;
    std::unique_ptr<CEndGameScreen> screen = Open(data);
    Run(*screen, 5.0f);
    ASSERT_EQ(screen->GetState(), CEndGameScreen::eState_Waiting);
    CFlashingButton *home = screen->GetButton("Home");
    ASSERT_NE(home, nullptr);
    SButtonCB click{};
    screen->ButtonPressed(home, click);
    // Checked before any further frame: the recording stops on the press itself, not when the
    // button's action follows.
    EXPECT_EQ(recorder.m_stops, 1);
    // Gives the button time to finish flashing; the leave target is set by then.
    Run(*screen, 3.0f);
    EXPECT_EQ(screen->GetLeaveTarget(), "Home");
    EXPECT_EQ(recorder.m_stops, 1);
    m_side->m_pScreenRecorder = nullptr;
}
} // namespace EndGameScreenTestDetail
