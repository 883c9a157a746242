/*
 * Opens end-game screens with different match data, steps them through time and compares the
 * states they pass through. Open() initialises and activates a screen, and Run() then processes
 * frames and records each state change it sees. Button presses are observed through the analytics
 * sink, which the fixture installs and removes again.
 */
#include "Game/Screens/Generic/Game/EndGameScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Platform/Shared/GameTime.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EndGameScreenTestDetail
{
// An end-game screen on a side's bundle, stepped by frames of a tenth of a second.
class EndGameScreenTest : public testing::Test
{
protected:
    // The sink captures this fixture, while the analytics instance is shared and outlives it.
    EndGameScreenTest()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int, unsigned)
            {
                // The name of the pressed button is read from the event's last value, so the event
                // must carry at least one.
                if (event.GetName() == "endGameButtonPressed")
                    m_presses.push_back(event.GetValues().back().second);
            });
    }
    // Without this, later events would call a sink that refers to a destroyed fixture.
    ~EndGameScreenTest() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    // Init() takes a non-const pointer, so it gets a copy and the caller's data stays unchanged
    // for the next screen. The copy ends when Open() returns.
    std::unique_ptr<CEndGameScreen> Open(const SEndGameScreenData &data)
    {
        auto screen = std::make_unique<CEndGameScreen>(m_side.get());
        SEndGameScreenData copy = data;
        screen->Init(&copy);
        screen->Activate();
        return screen;
    }

    // The states the screen passes through, one entry per change, over the given seconds.
    static std::vector<std::int32_t> Run(CEndGameScreen &screen, float seconds)
    {
        // The list begins with the state left by Activate(), before any frame. States are compared
        // once per frame, so one entered and left within a single Process() call would not appear.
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

    // The other data, including the 12 medallions, stays the same, so the online flag alone
    // accounts for the missing state 4 and Report button.
    data.online = false;
    std::unique_ptr<CEndGameScreen> offline = Open(data);
    EXPECT_EQ(Run(*offline, 5.0f), (std::vector<std::int32_t>{1, 2, 3, 5, 6})) << "no title pop-out offline";
    EXPECT_EQ(offline->GetButton("Report"), nullptr);
}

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
        // The screen goes from 3 straight to 0 and skips the waiting state, so no button is needed
        // to set the target.
        EXPECT_EQ(Run(*screen, 5.0f), (std::vector<std::int32_t>{1, 2, 3, 0}));
        EXPECT_EQ(screen->GetLeaveTarget(), c.target);
    }
}

TEST_F(EndGameScreenTest, BackLeavesHomeOnlyWhileWaitingAndUpgradesIsMissingInAGhostMatch)
{
    SEndGameScreenData data;
    data.ghost = true;
    std::unique_ptr<CEndGameScreen> screen = Open(data);
    EXPECT_FALSE(screen->HandleBackButton()) << "not yet waiting";
    // Five seconds is enough to reach the waiting state, where the back button is accepted.
    Run(*screen, 5.0f);
    ASSERT_EQ(screen->GetState(), CEndGameScreen::eState_Waiting);
    EXPECT_EQ(screen->GetButton("Upgrades"), nullptr);
    EXPECT_NE(screen->GetButton("Home"), nullptr);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetLeaveTarget(), "Home");
    // The accepted back press is reported as a press of Home. The refused one before it left no
    // entry.
    EXPECT_EQ(m_presses, std::vector<std::string>{"Home"});
}
} // namespace EndGameScreenTestDetail
