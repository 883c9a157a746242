#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/MenuTaps.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/StoreButton.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Platform/Shared/AdManager.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentSelectScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Networking/QXAPI/QXSession.h"
#include "Loc/Loc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>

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

// The values of each "VTVViewMatch" sent while it lives, oldest first.
struct SViewEvents
{
    SViewEvents()
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "VTVViewMatch" && event.GetName() != "VTVSearch")
                return;
            std::map<std::string, std::string> values(event.GetValues().begin(), event.GetValues().end());
            (event.GetName() == "VTVViewMatch" ? views : searches).push_back(std::move(values));
        });
    }
    ~SViewEvents() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::vector<std::map<std::string, std::string>> views;
    std::vector<std::map<std::string, std::string>> searches;
};

// A third recorded match, of card mode (both loadouts dropped, so the hands show), by players the typed
// search does not find.
constexpr const char *kCardsMatchID = "recorded-cards-01";
bool AddCardModeMatch(CLoopbackSearchStore &store)
{
    std::optional<json_spirit::mObject> document = store.GetDocument("matches", CLocalServers::kRecordedMatchIDs[0]);
    if (!document || (*document)["metadata"].type() != json_spirit::obj_type)
        return false;
    (*document)["id"] = std::string(kCardsMatchID);
    (*document)["matchID"] = std::string(kCardsMatchID);
    json_spirit::mObject &metadata = (*document)["metadata"].get_obj();
    metadata["match_game_mode_string"] = std::string("CardBattle");
    json_spirit::mObject players;
    for (const char *side : {"host", "guest"})
    {
        json_spirit::mObject player;
        player["name"] = std::string(side) == "host" ? std::string("Dealer") : std::string("Shuffler");
        player["loadout"] = json_spirit::mArray {std::string("TestTower"), std::string("RoadSpikes")};
        player["hand"] = json_spirit::mArray {0, 2, 3, 6};
        players[side] = player;
    }
    metadata["players"] = players;
    return store.AddDocument("matches", *document, CLocalServers::kRecordingOwner);
}
} // namespace

// One launch over the settings the servers ship (with their open-tournament season): the menu's VornTV button
// opens the browser on its Live category (no running match: the empty text, no reset notice), the filter
// cycles (a press while the list slides does nothing), the selected category again does nothing, Followed
// with nobody followed and My Replays signed out (the sign-in popup, back held under it, then a completed
// login) behave, Trending lists the servers' two recorded matches as cards, the one played in the season's
// first open in the season's look, the search box cancels, shows its placeholder for spaces, searches
// without text once cleared and cancelled, searches with a typed name and ignores an unchanged one,
// a tap on a card downloads its replay (a second card and the filter do nothing meanwhile) and
// opens the match screen watching it under the spectator's HUD (speed, pause, the quit question, a like, the
// loadout strip), the back key asks and then returns to the browser where it was left, a card whose
// replay file is damaged shows the error alert and takes its view back, the interstitial schedule as a table,
// the browser's Back brings the menu back, a third (card-mode) match makes five list items, the store button
// opens the store, and with the front end off the menu opens no browser.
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
    SViewEvents events;
    CLoopbackSearchStore &store = idle.run.servers->GetSearchStore();
    const auto searches = [&] { return store.GetSearches("matches").size(); };
    const auto idleAgain = [&] {
        return idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60);
    };
    // No version list in the shipped settings: no reset notice after the search.
    EXPECT_TRUE(Replays::Settings::compatible_matchmaking_versions.empty());
    driver.RunFrames(3);
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << "no reset notice";

    // The filter steps Prestige, Assault, Long, Any, each press searching again; a second press while the list
    // slides out, and a third while the found list slides in, do nothing, neither then nor once the browser is
    // idle (the buttons keep no touch from a slide to act on later).
    const auto filterLabel = [&](int name) { return "Filter: " + loc->GetText(name); };
    struct SFilterStep
    {
        std::int32_t filter;
        int name;
    };
    for (const SFilterStep &step : {SFilterStep {2, 178}, SFilterStep {3, 179}, SFilterStep {4, 182}, SFilterStep {1, 177}})
    {
        SCOPED_TRACE(step.filter);
        const std::size_t before = searches();
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "filter"));
        EXPECT_EQ(browser->GetFilter(), step.filter);
        EXPECT_NE(browser->GetSubState(), CReplaySelectScreen::eIdle);
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "filter"));
        ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() == CReplaySelectScreen::eShowList; }, 60));
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "filter"));
        ASSERT_TRUE(idleAgain());
        driver.RunFrames(3);
        EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle);
        EXPECT_EQ(browser->GetFilter(), step.filter) << "the presses while sliding did nothing";
        EXPECT_EQ(searches(), before + 1);
        EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, CReplaySelectScreen::kFilterTextName), filterLabel(step.name));
    }
    // The selected category again: no search.
    {
        const std::size_t before = searches();
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_live"));
        driver.RunFrames(20);
        EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle);
        EXPECT_EQ(searches(), before);
    }
    // Followed with nobody followed: the empty text at once, no search and no search event.
    {
        ASSERT_TRUE(driver.GetGame().GetSystemPointers()->m_pProfile->GetFollowing().empty());
        const std::size_t before = searches();
        const std::size_t logged = events.searches.size();
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_followed"));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return browser->GetCategory() == 4 && browser->GetSubState() == CReplaySelectScreen::eIdle;
        }, 60));
        EXPECT_EQ(searches(), before);
        EXPECT_EQ(events.searches.size(), logged);
        EXPECT_TRUE(browser->FindText(CReplaySelectScreen::kEmptyTextName)->IsShown());
    }
    // My Replays while signed out: the sign-in popup, the category stays and the back key leaves the browser
    // where it is. A failed login selects nothing; a completed one selects My Replays and searches.
    {
        ASSERT_NE(QXSession::Instance()->GetState(), QXSessionStateOpen);
        ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_myreplays"));
        ASSERT_TRUE(driver.RunUntilPopupOpen("SignInPopup", 600));
        EXPECT_EQ(driver.ReadText("SignInPopup", "text"),
                  "You must be signed in to find your replays in the 'My Replays' category.");
        EXPECT_EQ(browser->GetCategory(), 4);
        driver.PressBack();
        driver.RunFrames(20);
        ASSERT_EQ(driver.FindScreen(CReplaySelectScreen::kName), browser) << "back under the popup keeps the browser";
        EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle);
        if (driver.FindScreen("SignInPopup") != nullptr)
        {
            ASSERT_TRUE(driver.Tap("SignInPopup", "SignIn_Back"));
        }
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("SignInPopup") == nullptr; }, 60));
        CEventManager *eventManager = driver.GetGame().GetSystemPointers()->m_pEventManager;
        eventManager->QueueEvent(new LoginCompleted(QXSessionStateClosedLoginFailed));
        driver.RunFrames(20);
        EXPECT_EQ(browser->GetCategory(), 4);
        const std::size_t before = searches();
        eventManager->QueueEvent(new LoginCompleted(QXSessionStateOpen));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return browser->GetCategory() == 5 && browser->GetSubState() == CReplaySelectScreen::eIdle;
        }, 60));
        EXPECT_EQ(searches(), before + 1);
    }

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

    // The search box: typing then the back key puts the last searched text back (the placeholder) and does
    // not search, nor leave; only spaces show the placeholder and still search; clearing them and cancelling
    // searches without text.
    const auto openInput = [&] {
        return driver.Tap(CReplaySelectScreen::kName, "search_edit") && driver.RunUntilScreenRunning("TextInputScreen", 600);
    };
    const auto inputClosed = [&](const std::string &searched) {
        return idle.run.RunUntil([&] {
            return driver.FindScreen("TextInputScreen") == nullptr && browser->GetSearchFilter().searchText == searched &&
                   browser->GetSubState() == CReplaySelectScreen::eIdle;
        }, 60);
    };
    {
        const std::size_t before = searches();
        ASSERT_TRUE(openInput());
        ASSERT_TRUE(driver.TypeText("Zed"));
        driver.RunFrames(1);
        EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, "search"), "Zed");
        driver.PressBack();
        ASSERT_TRUE(inputClosed(""));
        driver.RunFrames(20);
        EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), browser);
        EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle);
        EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, "search"), loc->GetText(175));
        EXPECT_EQ(searches(), before);

        // The entry keeps no text of only spaces: the box shows its placeholder and accepting searches nothing.
        ASSERT_TRUE(openInput());
        ASSERT_TRUE(driver.TypeText("   "));
        driver.RunFrames(1);
        EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, "search"), loc->GetText(175));
        ASSERT_TRUE(driver.TypeText("\n"));
        ASSERT_TRUE(inputClosed(""));
        EXPECT_EQ(searches(), before);

        ASSERT_TRUE(openInput());
        ASSERT_TRUE(driver.TypeText("Zed"));
        driver.RunFrames(1);
        ASSERT_TRUE(driver.TypeText("\n"));
        ASSERT_TRUE(inputClosed("Zed"));
        EXPECT_EQ(searches(), before + 1);
        ASSERT_TRUE(openInput());
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_TRUE(driver.PressBackspace());
            driver.RunFrames(1);
        }
        ASSERT_TRUE(driver.Tap("TextInputScreen", "Cancel"));
        ASSERT_TRUE(inputClosed(""));
        EXPECT_EQ(searches(), before + 2);
    }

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
    // Accepting the unchanged text does not search.
    {
        const std::size_t before = searches();
        ASSERT_TRUE(openInput());
        ASSERT_TRUE(driver.TypeText("\n"));
        ASSERT_TRUE(inputClosed("Host"));
        driver.RunFrames(20);
        EXPECT_EQ(searches(), before);
    }

    // The first card opens its recorded match: the replay is downloaded, checked and played in the match screen.
    const std::string opened = CardMatches(*browser).front();
    CVec2 place;
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place));
    EXPECT_FALSE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "2", place))
        << "two cards";
    // Its download is held: while the browser waits, neither a second card nor the filter does anything.
    const std::string replayFile = std::string(CLocalServers::kReplaysPath) + "/" + std::to_string(CLocalServers::kAppID) + "/";
    const std::optional<std::string> heldBytes = idle.run.docs->GetFile(replayFile + opened);
    ASSERT_TRUE(heldBytes.has_value());
    std::atomic<int> heldServed {0};
    idle.run.api->HandlePublic(std::string(CLocalServers::kDocsPrefix) + replayFile + opened,
                               [&heldServed, bytes = *heldBytes](const SLoopbackRequest &) {
                                   ++heldServed;
                                   SLoopbackResponse response;
                                   response.body = bytes;
                                   response.hold = true;
                                   return response;
                               });
    CVec2 secondPlace;
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "1", secondPlace));
    const std::string second = CardMatches(*browser)[1];
    ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "0", place));
    driver.TapAt(place);
    ASSERT_TRUE(idle.run.RunUntil([&] { return heldServed.load() > 0; }, 120));
    EXPECT_TRUE(browser->IsOpeningMatch());
    EXPECT_EQ(driver.ReadText(CReplaySelectScreen::kName, CReplaySelectScreen::kLoadingTextName), loc->GetText(174));
    driver.TapAt(secondPlace);
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "filter"));
    driver.RunFrames(5);
    EXPECT_EQ(browser->GetFilter(), 1) << "the filter waits while a match opens";
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle);
    EXPECT_EQ(Replays::WatchStatics().sessionMatches, 1u) << "the second card was not counted";
    ASSERT_EQ(events.views.size(), 1u);
    EXPECT_EQ(events.views[0]["matchID"], opened);
    EXPECT_EQ(events.views[0]["type"], "replay");
    idle.run.api->ReleaseHeld();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("GameScreen") != nullptr; }, 120));
    EXPECT_EQ(idle.run.docs->CountRequests(second), 0) << "the second card downloaded nothing";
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
    EXPECT_EQ(browser->GetSubState(), CReplaySelectScreen::eIdle) << "idle after the failed open";
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_failed_open.png").empty());
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, 60));
    ASSERT_FALSE(events.views.empty());
    const std::string failedView = events.views.back()["sessionMatches"];

    // The interstitial schedule through the screen, each view opening the damaged card (so each ends in the
    // failure alert): the next open after a failure counts as the same view; with one ad per two views the
    // first, third and fifth show it, the advert's end or its will-not-show event opening the match once (both
    // events too), the currency overlay's buttons off while it plays; one ad per zero views only at the first;
    // none with ads off or the check skipped.
    CGameSystemPointers *pointers = driver.GetGame().GetSystemPointers();
    const std::uint64_t perAdBefore = Replays::Settings::num_watches_per_ad;
    const auto overlayButtonsOn = [&] {
        auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(driver.FindScreen(CPlayerStatsOverlayScreen::kName));
        return overlay == nullptr || overlay->m_bInputEnabled;
    };
    struct SAdCase
    {
        const char *name;
        bool preset; // the statics below are set first; else they stay as the last failure left them
        std::uint32_t viewsBefore;
        bool skip;
        bool adsAllowed;
        std::uint64_t perAd;
        const char *end; // "popup" (its CLOSE), "none" (will not show), "both" or "" (no ad)
        const char *ad;
        const char *views;
    };
    const SAdCase adCases[] = {
        {"after a failure: the same view again", false, 0, false, false, 2, "", "0", failedView.c_str()},
        {"view 1", true, 0, false, true, 2, "popup", "1", "1"},
        {"view 2", true, 1, false, true, 2, "", "0", "2"},
        {"view 3", true, 2, false, true, 2, "none", "1", "3"},
        {"view 4", true, 3, false, true, 2, "", "0", "4"},
        {"view 5, both end events", true, 4, false, true, 2, "both", "1", "5"},
        {"one per zero views: the first", true, 0, false, true, 0, "none", "1", "1"},
        {"one per zero views: a later one", true, 1, false, true, 0, "", "0", "2"},
        {"ads off", true, 0, false, false, 2, "", "0", "1"},
        {"the check skipped once", true, 2, true, true, 2, "", "0", "3"},
    };
    bool adPictureSaved = false;
    for (const SAdCase &c : adCases)
    {
        SCOPED_TRACE(c.name);
        if (c.preset)
        {
            Replays::WatchStatics().sessionMatches = c.viewsBefore;
            Replays::WatchStatics().skipNextAd = c.skip;
        }
        Replays::Settings::num_watches_per_ad = c.perAd;
        pointers->m_pAdHandler->SetAdsAllowed(c.adsAllowed);
        const std::string end = c.end;
        if (end == "popup" || end == "both")
            pointers->m_pAdManager->SetAdvertReady("interstitial", 1);
        const std::size_t viewed = events.views.size();
        ASSERT_TRUE(driver.FindPlace(CReplaySelectScreen::kName, std::string(CReplaySelectScreen::kCardPlacePrefix) + "1", place));
        driver.TapAt(place);
        if (end == "popup" || end == "both")
        {
            ASSERT_TRUE(driver.RunUntilPopupOpen(CRewardedAdPopup::kName, 600));
            EXPECT_FALSE(overlayButtonsOn()) << "the currency overlay's buttons are off while the advert plays";
            EXPECT_EQ(events.views.size(), viewed) << "the match opens after the advert";
            if (!adPictureSaved)
            {
                driver.RunFrames(1);
                EXPECT_FALSE(driver.SaveScreenshot("replay_browser_interstitial.png").empty());
                adPictureSaved = true;
            }
            ASSERT_TRUE(driver.Tap(CRewardedAdPopup::kName, std::string(CAlertScreen::kButtonPrefix) + "Advert"));
            if (end == "both")
                pointers->m_pEventManager->QueueEvent(new CAdWillNotShow());
        }
        ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 3000));
        driver.RunFrames(3);
        ASSERT_EQ(events.views.size(), viewed + 1) << "one view";
        EXPECT_EQ(events.views.back()["ad"], c.ad);
        EXPECT_EQ(events.views.back()["sessionMatches"], c.views);
        EXPECT_EQ(events.views.back()["matchID"], damaged);
        EXPECT_TRUE(overlayButtonsOn());
        ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            return driver.FindScreen(CAlertScreen::kName) == nullptr && driver.FindScreen(CRewardedAdPopup::kName) == nullptr;
        }, 60));
    }
    Replays::Settings::num_watches_per_ad = perAdBefore;
    pointers->m_pAdHandler->SetAdsAllowed(false);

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

    // A third recorded match, of card mode, and Trending again: three results make five items (two blanks fill
    // the row), and the card-mode card shows both hands.
    ASSERT_TRUE(AddCardModeMatch(store));
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(idle.run.RunUntil(reopenBrowser, 600));
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "category_trending"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return browser->GetCategory() == 2 && browser->GetSubState() == CReplaySelectScreen::eIdle;
    }, 60));
    EXPECT_EQ(CardMatches(*browser).size(), 3u);
    EXPECT_EQ(browser->GetCards()->GetItems().size(), 5u) << "three cards and two blanks";
    CReplayCardListItem *cardMode = FindCard(*browser, kCardsMatchID);
    ASSERT_NE(cardMode, nullptr);
    for (int side = 0; side < 2; ++side)
    {
        std::size_t hands = 0;
        for (const CBasePositionableObject &shownCard : cardMode->GetTowerHolder(side)->GetChildren())
            hands += dynamic_cast<const CBattleCardDisplayItem *>(&shownCard) != nullptr ? 1 : 0;
        EXPECT_EQ(hands, 4u) << side;
    }
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_hand_cards.png").empty());

    // The header's store shortcut is the compact store button: no event badge, and the offer to remove forced
    // ads to a player who has bought nothing.
    const auto *storeButton =
        dynamic_cast<CStoreButton *>(driver.FindButton(CReplaySelectScreen::kName, "store_button"));
    ASSERT_NE(storeButton, nullptr);
    EXPECT_TRUE(storeButton->m_compact);
    EXPECT_TRUE(storeButton->GetBadge().empty());
    EXPECT_TRUE(storeButton->IsShowingRemoveAds());
    // The store button leaves the browser for the store, whose home button brings the menu back.
    ASSERT_TRUE(driver.Tap(CReplaySelectScreen::kName, "store_button"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *shop = dynamic_cast<CStoreScreen *>(driver.FindScreen(CStoreScreen::kName));
        return driver.FindScreen(CReplaySelectScreen::kName) == nullptr && shop != nullptr &&
               shop->GetViewState() == CStoreScreen::eGrid;
    }, 600));
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("replay_browser_to_store.png").empty());
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CStoreScreen::kName, CStoreScreen::kHomeButton));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CStoreScreen::kName) == nullptr; }, 120));

    // With the replay front end off the menu's button only explains: no browser opens and nothing is searched.
    Replays::Settings::frontend_enabled = false;
    const std::size_t searchesBefore = searches();
    ASSERT_TRUE(driver.Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(driver.RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), loc->GetText(190));
    EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), nullptr);
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, CAlertScreen::kButtonPrefix));
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, 60));
    EXPECT_EQ(driver.FindScreen(CReplaySelectScreen::kName), nullptr);
    EXPECT_EQ(searches(), searchesBefore);
}
