#include "Support/UI/LocalMatchOpening.h"
#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"

#include <gtest/gtest.h>

namespace TournamentPendingBarLaunchDetail
{
// The tournament service's notice that the player's game against "rival-1" waits, at round 0, matchup 0, map 0,
// whose room is the given match.
Tournament::PendingMatchupEvent *WaitingGame(const std::string &roomMatch)
{
    auto *event = new Tournament::PendingMatchupEvent();
    Tournament::SMatchupData matchup;
    matchup.players = {"me", "rival-1"};
    matchup.maps.resize(1);
    matchup.maps[0].matchId = roomMatch;
    Tournament::SBracketRound round;
    round.matchups = {matchup};
    event->bracket.rounds = {round};
    event->position.round = 0;
    event->position.match = 0;
    event->position.map = 0;
    event->position.side = 0;
    event->opponentIndex = 1;
    return event;
}
} // namespace TournamentPendingBarLaunchDetail

using namespace TournamentPendingBarLaunchDetail;

// While a match runs, a waiting tournament game slides its bar over the match HUD, naming the opponent; a tap
// on the bar closes it and asks the player to surrender toward the tournament screen. A notice about the match
// being played opens nothing.
TEST(TournamentPendingBarLaunch, AWaitingTournamentGameShowsItsBarOverARunningMatchAndATapAsksToLeave)
{
    CUIDriver driver;
    ASSERT_TRUE(NLocalMatchOpening::OpenLocalMatch(driver));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CGameHudScreen::kName, 600));
    CEventManager *events = driver.GetGame().GetSystemPointers()->m_pEventManager;
    const auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    const std::string playing = hud->GetData().packet->matchData.matchId;

    // The notice about this very match: no bar.
    if (!playing.empty())
    {
        events->SendEvent(WaitingGame(playing));
        driver.RunFrames(5);
        EXPECT_EQ(driver.FindScreen(CTournamentGamePendingScreen::kName), nullptr);
    }

    events->SendEvent(WaitingGame("other-room"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CTournamentGamePendingScreen::kName, 600));
    auto *bar = dynamic_cast<CTournamentGamePendingScreen *>(driver.FindScreen(CTournamentGamePendingScreen::kName));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetOpponent(), "rival-1");
    EXPECT_NE(driver.FindScreen("GameScreen"), nullptr) << "the match runs on under the bar";
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot("tournament_pending_bar_over_match.png").empty());

    ASSERT_TRUE(driver.Tap(CTournamentGamePendingScreen::kName, CTournamentGamePendingScreen::kButtonName));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), CGameHudScreen::kLeaveTitle);
    EXPECT_NE(driver.FindButton(CConfirmationScreen::kName,
                                std::string(CConfirmationScreen::kNoPrefix) + CGameHudScreen::kMenuSuffix),
              nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTournamentGamePendingScreen::kName) == nullptr; }, 600));
    // Declining the surrender keeps the match.
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName,
                           std::string(CConfirmationScreen::kNoPrefix) + CGameHudScreen::kMenuSuffix));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) == nullptr; }, 600));
    EXPECT_NE(driver.FindScreen("GameScreen"), nullptr);
}
