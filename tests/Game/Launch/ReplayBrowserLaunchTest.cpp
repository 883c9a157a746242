#include "Game/Launch/StartUpRun.h"

#include "Game/Objects/UI/Replays/ReplayCardListItem.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/SpectatorLoadoutScreens.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Settings/ReplaySettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Networking/QXAPI/QXSession.h"
#include "Loc/Loc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace
{
using Replays::CReplaySelectScreen;

// The replay switch the server settings would turn on, and the watching statics, put back after the test.
struct SReplaySwitchReset
{
    SReplaySwitchReset()
    {
        Replays::Settings::frontend_enabled = true;
        Replays::ResetWatchStatics();
    }
    ~SReplaySwitchReset()
    {
        Replays::Settings::frontend_enabled = false;
        Replays::ResetWatchStatics();
        Replays::RememberedBrowserState() = Replays::CReplaySelectScreenData();
    }
};

CReplayCardListItem *FindCard(const CReplaySelectScreen &browser, const std::string &matchID)
{
    for (CUIListItem *item : browser.GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item); card != nullptr && card->GetReplay()->matchID == matchID)
            return card;
    return nullptr;
}

std::vector<std::string> CardMatches(const CReplaySelectScreen &browser)
{
    std::vector<std::string> ids;
    for (CUIListItem *item : browser.GetCards()->GetItems())
        if (auto *card = dynamic_cast<CReplayCardListItem *>(item))
            ids.push_back(card->GetReplay()->matchID);
    return ids;
}
} // namespace

// One launch over the settings the servers ship (with their open-tournament season): the menu's VornTV button
// opens the browser on its Live category (no running match: the empty text), Trending lists the servers' two
// recorded matches as cards, the one played in the season's first open in the season's look, the search box
// searches with a typed name,
// a tap on a card downloads its replay and
// opens the match screen watching it under the spectator's HUD (speed, pause, the quit question, a like, the
// loadout strip), the back key asks and then returns to the browser where it was left, a card whose
// replay file is damaged shows the error alert and takes its view back, and the browser's Back brings the menu
// back.
TEST(ReplayBrowserLaunch, TheMenuOpensTheBrowserWhoseRecordedCardOpensTheMatchScreenAndBackReturns)
{
    SReplaySwitchReset reset;
    StartUpRunDetail::SIdleMenu idle;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    idle.run.docs->SetSettings(Md5Hex("2_5main"), CLocalServers::ShippedSettings(now));
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    const CLoc *loc = driver.GetGame().GetSystemPointers()->m_pLoc;

    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CReplaySelectScreen::kName, 600));
    auto *browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60));
    EXPECT_EQ(browser->GetCategory(), 1);
    EXPECT_EQ(browser->GetSearchFilter().state, "running");
    EXPECT_TRUE(CardMatches(*browser).empty()) << "no match is running";
    EXPECT_TRUE(browser->FindText(CReplaySelectScreen::kEmptyTextName)->IsShown());
    EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, CReplaySelectScreen::kEmptyTextName), "No replays found.");
    EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, CReplaySelectScreen::kFilterTextName), "Filter: Any");
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_live_empty.png").empty());

    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_trending"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle;
    }, 60));
    const std::vector<std::string> recorded(std::begin(CLocalServers::kRecordedMatchIDs),
                                            std::end(CLocalServers::kRecordedMatchIDs));
    std::vector<std::string> shown = CardMatches(*browser);
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = recorded;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(browser->FindText(CReplaySelectScreen::kEmptyTextName)->IsShown());
    // The open-tournament match's card takes the season's look once the browser has its sheet.
    CReplayCardListItem *themed = FindCard(*browser, CLocalServers::kOpenRecordedMatchID);
    ASSERT_NE(themed, nullptr);
    EXPECT_EQ(themed->GetThemeSheet(), "qx_open_ui_alpha");
    ASSERT_TRUE(idle.run.RunUntil([&] { return themed->IsThemed(); }, 120));
    EXPECT_EQ(themed->GetModeText()->GetText(), "TAVROCK OPEN 1");
    ASSERT_NE(themed->GetStageText(), nullptr);
    EXPECT_EQ(themed->GetStageText()->GetText(),
              "Group 2 - " + loc->GetText("LOC_QXOPEN_STAGE_0") + " 3 - Round 1");
    EXPECT_LE(themed->GetStageText()->GetScaledWidth(), CReplayCardListItem::kPreviewWidth) << "inside its band";
    for (const std::string &id : recorded)
        if (id != CLocalServers::kOpenRecordedMatchID)
        {
            EXPECT_FALSE(FindCard(*browser, id)->IsThemed()) << "a match of no open keeps the ordinary look";
        }
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_cards.png").empty());
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_themed_card.png").empty());

    // The search box takes a typed name and searches with it.
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "search_edit"));
    ASSERT_TRUE(driver.RunUntilScreenRunning("TextInputScreen", 600));
    ASSERT_TRUE(driver.TypeText("Host"));
    driver.RunFrames(1);
    // A line feed accepts.
    ASSERT_TRUE(driver.TypeText("\n"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return driver.FindScreen("TextInputScreen") == nullptr && browser->GetSearchFilter().searchText == "Host" &&
               browser->GetSubState() == CReplaySelectScreen::eIdle;
    }, 60));
    EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, "search"), "Host");
    EXPECT_EQ(CardMatches(*browser).size(), 2u);

    // The first card opens its recorded match: the replay is downloaded, checked and played in the match screen.
    const std::string opened = CardMatches(*browser).front();
    CVec2 place;
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place));
    EXPECT_FALSE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "2", place))
        << "two cards";
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place));
    driver.TapAt(place);
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("GameScreen") != nullptr; }, 120));
    EXPECT_EQ(Replays::WatchStatics().sessionMatches, 1u);
    ASSERT_TRUE(driver.RunUntilScreenRunning("GameScreen", 3000));
    auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetLocalSide(), -1) << "watching: neither side is this device's";
    EXPECT_EQ(match->GetPacket().matchData.matchId, opened);
    driver.RunFrames(60);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_watching.png").empty());

    // The spectator's HUD over the replay: its length, the speed toggle's steps (with the special key held
    // through 50), a held drag back to 1, the toggle while paused sending nothing, the quit question declined
    // (a pause of the player's own stays, the question's own is undone) and a like committed in the next frame.
    ASSERT_TRUE(driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, 600));
    auto *hud = dynamic_cast<CSpectatorHudScreen *>(driver.FindScreen(CSpectatorHudScreen::kName));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->IsLive());
    driver.RunFrames(2);
    EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, CSpectatorHudScreen::kLengthText),
              NSpectatorHud::LengthText(match->GetPacket().metadata.duration));
    EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, "Name0"), match->GetPacket().players[0].stats.Name);
    const auto speedAfterTaps = [&](const std::vector<std::string> &factors) {
        for (const std::string &factor : factors)
        {
            EXPECT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedButton));
            driver.RunFrames(1);
            EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedText), factor);
            EXPECT_EQ(match->GetSimulationSpeed(), std::stof(factor));
        }
    };
    speedAfterTaps({"2", "5", "10", "1"});
    driver.HoldSpecialKey(256);
    speedAfterTaps({"2", "5", "10", "50", "1"});
    driver.ReleaseSpecialKey(256);
    speedAfterTaps({"2"});
    CVec2 speedAt;
    ASSERT_TRUE(driver.FindPlace(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedButton, speedAt));
    driver.PressAt(speedAt);
    for (int frame = 0; frame < 75; ++frame)
    {
        driver.MoveTo(CVec2(speedAt.x + static_cast<float>(frame % 2), speedAt.y));
        driver.RunFrames(1);
    }
    driver.ReleaseAt(speedAt);
    driver.RunFrames(2);
    EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedText), "1")
        << "a second's drag resets the factor, and its release changes nothing";
    EXPECT_EQ(match->GetSimulationSpeed(), 1.0f);

    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kPlayPauseButton));
    driver.RunFrames(1);
    EXPECT_TRUE(hud->IsPaused());
    EXPECT_EQ(match->GetSimulationSpeed(), 0.0f);
    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedButton));
    driver.RunFrames(1);
    EXPECT_EQ(driver.ReadText(CSpectatorHudScreen::kName, CSpectatorHudScreen::kSpeedText), "2");
    EXPECT_EQ(match->GetSimulationSpeed(), 0.0f) << "paused: the toggle sends nothing";
    const auto declineQuit = [&] {
        EXPECT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kQuitButton));
        EXPECT_TRUE(driver.RunUntilPopupOpen("ConfirmationScreen", 600));
        EXPECT_EQ(match->GetSimulationSpeed(), 0.0f);
        EXPECT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmNo_Quit"));
        EXPECT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("ConfirmationScreen") == nullptr; }, 120));
    };
    declineQuit();
    EXPECT_TRUE(hud->IsPaused()) << "a pause of the player's own stays";
    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kPlayPauseButton));
    driver.RunFrames(1);
    EXPECT_EQ(match->GetSimulationSpeed(), 2.0f) << "resumed at the factor shown";
    declineQuit();
    EXPECT_FALSE(hud->IsPaused());
    EXPECT_EQ(match->GetSimulationSpeed(), 2.0f) << "the question's own pause is undone";

    const std::vector<std::string> &liked =
        driver.GetGame().GetSystemPointers()->m_pProfile->m_social.LikedReplayMatchIDs;
    EXPECT_EQ(std::count(liked.begin(), liked.end(), opened), 0);
    ASSERT_TRUE(driver.Tap(CSpectatorHudScreen::kName, CSpectatorHudScreen::kLikeButton));
    driver.RunFrames(1);
    EXPECT_EQ(std::count(liked.begin(), liked.end(), opened), 1) << "committed in the next frame";
    EXPECT_GT(hud->GetLike().cooldown, 9.0f);
    // The replay's loadouts show at once, one box per tower.
    auto *loadout = dynamic_cast<CSpectatorTowerLoadoutScreen *>(driver.FindScreen(CSpectatorTowerLoadoutScreen::kName));
    ASSERT_NE(loadout, nullptr);
    EXPECT_FALSE(loadout->IsHidden());
    EXPECT_FALSE(loadout->GetTowerIcons(0).empty());
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_spectator_hud.png").empty());

    // The back key asks before leaving; yes leaves the watched match for the browser, opened again where the
    // player left it.
    driver.PressBackKey();
    ASSERT_TRUE(driver.RunUntilPopupOpen("ConfirmationScreen", 600));
    EXPECT_TRUE(hud->IsPaused()) << "paused while the question is open";
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_Quit"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *again = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
        return driver.FindScreen("GameScreen") == nullptr && again != nullptr &&
               again->GetSubState() == CReplaySelectScreen::eIdle;
    }, 120));
    browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    EXPECT_EQ(browser->GetCategory(), 2) << "the remembered category";
    EXPECT_EQ(CardMatches(*browser).size(), 2u);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_again.png").empty());

    // A damaged replay file is refused by the download's checks: the error alert shows, nothing opens, and the
    // failed view is taken back.
    const std::string damaged = CardMatches(*browser)[1];
    idle.run.docs->SetFile(std::string(CLocalServers::kReplaysPath) + "/" + std::to_string(CLocalServers::kAppID) +
                               "/" + damaged,
                           "not a replay");
    const std::uint32_t viewsBefore = Replays::WatchStatics().sessionMatches;
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "1", place));
    driver.TapAt(place);
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 3000));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(192));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"), loc->GetText(193));
    EXPECT_EQ(driver.FindScreen("GameScreen"), nullptr);
    EXPECT_FALSE(browser->IsOpeningMatch());
    EXPECT_EQ(Replays::WatchStatics().sessionMatches, viewsBefore) << "the failed view is taken back";
    EXPECT_TRUE(Replays::WatchStatics().skipNextAd);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_failed_open.png").empty());
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, 60));

    // Back in the browser brings the menu back.
    idle.menu = idle.run.Menu();
    ASSERT_NE(idle.menu, nullptr);
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), nullptr);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_back_at_menu.png").empty());
    (void)opened;

    // The TOURNAMENTS tab: with tournaments off, the settings' alert and nothing else; signed out, the sign-in
    // prompt (signed in, the tournament launch walks switch between the browsers).
    const auto reopenBrowser = [&] {
        browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
        return browser != nullptr && browser->GetSubState() == CReplaySelectScreen::eIdle &&
               driver.FindScreen(CTournamentSelectScreen::kName) == nullptr;
    };
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(idle.run.RunUntil(reopenBrowser, 600));
    EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, "title"), loc->GetText(171));
    {
        const bool enabled = Tournament::Settings::enabled;
        Tournament::Settings::enabled = false;
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, CReplaySelectScreen::kTournamentsTabName));
        Tournament::Settings::enabled = enabled;
    }
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), Tournament::Settings::tournaments_disabled_title);
    EXPECT_EQ(driver.FindScreen(CTournamentSelectScreen::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, 60));
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_tabs.png").empty());

    // On, but this device's player is not signed in: the tournament sign-in prompt, and the browser stays.
    ASSERT_TRUE(Tournament::Settings::enabled) << "the shipped settings turn tournaments on";
    ASSERT_NE(QXSession::Instance()->GetState(), QXSessionStateOpen);
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, CReplaySelectScreen::kTournamentsTabName));
    ASSERT_TRUE(driver.RunUntilPopupOpen("SignInPopup", 600));
    EXPECT_EQ(driver.ReadText("SignInPopup", "title"), loc->GetText(253));
    EXPECT_EQ(driver.ReadText("SignInPopup", "text"), loc->GetText(254));
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_tournaments_sign_in.png").empty());
    ASSERT_TRUE(driver.Tap("SignInPopup", "SignIn_Back"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("SignInPopup") == nullptr; }, 60));
    EXPECT_EQ(driver.FindScreen(CTournamentSelectScreen::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), nullptr);
}
