#include "Game/Launch/TournamentWalk.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Social/Tournaments/TournamentOperations.h"
#include "Game/Social/Tournaments/TournamentService.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_StagingArea.h"
#include "Loc/Loc.h"
#include "servers/LocalServers.h"
#include "servers/WebAPI/LoopbackLogin.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ShippedOpenLaunchTestDetail
{
using TournamentWalk::STournamentWalk;

// The launch runs' server clock (StartUpRun.h): the settings are served as at that time.
constexpr std::uint64_t kServerNowMS = 1700000000000ull;

struct SShippedOpen
{
    STournamentWalk walk;
    CUIDriver &Driver() { return walk.Driver(); }
    CGameSystemPointers *Bundle() { return Driver().GetGame().GetSystemPointers(); }
    CTournamentOpenScreen *Screen()
    {
        return dynamic_cast<CTournamentOpenScreen *>(Driver().FindScreen(CTournamentOpenScreen::kName));
    }
    CTournamentOpenSubScreen_StagingArea *Staging()
    {
        CTournamentOpenScreen *screen = Screen();
        return screen != nullptr ? dynamic_cast<CTournamentOpenSubScreen_StagingArea *>(screen->GetCurrentSubScreen())
                                 : nullptr;
    }
    bool ForwardUsable()
    {
        CTournamentOpenScreen *screen = Screen();
        CFlashingButton *forward = screen != nullptr ? screen->GetForwardButton() : nullptr;
        return forward != nullptr && forward->IsShown() && !forward->IsDisabled() &&
               Driver().FindScreen(CAlertScreen::kName) == nullptr &&
               Driver().FindScreen(CConfirmationScreen::kName) == nullptr;
    }
    bool ServersHoldPlayer()
    {
        return walk.idle.run.servers->GetTournament()
                   .GetPlayers(CLocalServers::kSeasonID, CLocalServers::kLiveSeasonOpenID)
                   .count(Tournament::LocalPlayer()) != 0;
    }
};
} // namespace ShippedOpenLaunchTestDetail

using namespace ShippedOpenLaunchTestDetail;

// With the settings the shipped servers serve, their season's running open is the game's current open: the
// tournaments hub shows TAVROCK OPEN, which opens its staging area with the season's two badges as its prizes;
// a player without tokens joins it for free (JOIN 0, the confirmation, the joined alert), the servers list the
// player by name and the next view shows QUIT; QUIT and YES leave it on the servers too.
TEST(ShippedOpenLaunch, TheServedOpenIsEnteredFromTheHubAndLeft)
{
    SShippedOpen open;
    open.walk.settings = CLocalServers::ShippedSettings(kServerNowMS);
    ASSERT_TRUE(open.walk.Reach());
    CUIDriver &driver = open.Driver();
    auto &run = open.walk.idle.run;
    const CLoc *loc = driver.GetGame().m_pLoc;

    // The tournament service follows the open that runs now and views it from the servers.
    ASSERT_TRUE(run.RunUntil([&] {
        const std::shared_ptr<CTournamentOpenManager> &manager = open.Bundle()->m_pOpenTournamentManager;
        return manager != nullptr && manager->GetCurrentTournamentId() == CLocalServers::kLiveSeasonOpenID &&
               manager->IsViewLoaded();
    }));
    ASSERT_NE(open.walk.OpenHub(), nullptr);
    ASSERT_TRUE(open.walk.Tap(CTournamentsMenuScreen::kName, "QXOpen"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTournamentOpenScreen::kName, 600));
    ASSERT_TRUE(run.RunUntil([&] { return open.Staging() != nullptr && open.Staging()->CanGoForward(); }));
    ASSERT_TRUE(run.RunUntil([&] { return open.ForwardUsable(); }));
    EXPECT_EQ(open.Staging()->GetCapacity(), CLocalServers::kLiveOpenPlayers);
    EXPECT_EQ(driver.ReadText(TournamentOpenRules::kStagingArea, "players_waiting"), "0/64 PLAYERS WAITING...");
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward"), "JOIN");
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward_sub"), "0");
    // The servers' view gives the stages' start times.
    for (int stage = 0; stage < 3; ++stage)
    {
        const std::string when = driver.ReadText(TournamentOpenRules::kStagingArea, "stage_" + std::to_string(stage));
        EXPECT_FALSE(when.empty() || when == "-") << stage << ": " << when;
    }
    // Its final's prizes are the season's badges, which the staging area shows.
    const std::shared_ptr<CTournamentOpenManager> &manager = open.Bundle()->m_pOpenTournamentManager;
    ASSERT_EQ(manager->GetCurrentOpen().prizeTiers.size(), 2u);
    for (std::uint32_t tier = 0; tier < 2; ++tier)
    {
        const std::vector<SPrizeInfo> prizes = manager->GetPrizesForTier(tier);
        ASSERT_EQ(prizes.size(), 1u) << tier;
        EXPECT_NE(prizes[0].type & 4096u, 0u) << "a badge";
        EXPECT_EQ(prizes[0].name, tier == 0 ? "alpha_badge_gold" : "alpha_badge_silver");
    }
    // The bands a player of the final ends with take their badges: its winner 0, its loser (or a player who
    // quits it before its bracket) 10; a player out before the final none.
    struct SBand
    {
        int tournament;
        int round;
        const char *badge;
    };
    for (const SBand &band : {SBand {0, 0, "alpha_badge_gold"}, SBand {1, 0, "alpha_badge_silver"},
                              SBand {2, 2, ""}, SBand {3, 0, ""}})
    {
        const std::vector<SPrizeInfo> prizes = manager->GetPrizesForBand(band.tournament, band.round);
        EXPECT_EQ(prizes.empty() ? std::string() : prizes[0].name, band.badge) << band.tournament << band.round;
    }
    open.walk.Screenshot("shipped_open_staging.png");

    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), loc->GetText(320));
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Entry"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(322));
    EXPECT_TRUE(open.ServersHoldPlayer());
    open.walk.Screenshot("shipped_open_joined.png");
    driver.PressBack();
    ASSERT_TRUE(run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }));

    // The next view lists the player: QUIT.
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(run.RunUntil([&] {
        return open.ForwardUsable() && driver.ReadText(CTournamentOpenScreen::kName, "forward") == "QUIT" &&
               driver.ReadText(TournamentOpenRules::kStagingArea, "players_waiting") == "1/64 PLAYERS WAITING...";
    }));
    // The servers' view lists the player as joined, under the name they know.
    const std::string name = run.login->DisplayNameOf(Tournament::LocalPlayer());
    EXPECT_FALSE(name.empty());
    ASSERT_TRUE(run.RunUntil([&] {
        const auto &players = open.Bundle()->m_pOpenTournamentManager->GetOpenView().playerInfo;
        const auto found = players.find(Tournament::LocalPlayer());
        return found != players.end() && found->second.status == 2 && found->second.displayName == name;
    }));
    EXPECT_EQ(driver.ReadText(CTournamentOpenScreen::kName, "forward"), "QUIT");

    ASSERT_TRUE(open.walk.Tap(CTournamentOpenScreen::kName, "Forward"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(open.walk.Tap(CConfirmationScreen::kName, "ConfirmYes_Leave"));
    ASSERT_TRUE(run.RunUntil([&] { return !open.ServersHoldPlayer(); }));
    open.Bundle()->m_pTournamentService->SetOpenPollDelay(0.0f);
    ASSERT_TRUE(run.RunUntil([&] {
        return open.ForwardUsable() && driver.ReadText(CTournamentOpenScreen::kName, "forward") == "JOIN";
    }));
}
