#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/NoticeScope.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/Store/DecalShopScreen.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Game/App/AdHandler.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/UI/Screens/Menu/RecordingPopup.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Platform/Shared/AdManager.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Guilds/GuildInfoScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildListScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildTOCScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/Account/PlayerStatsScreen.h"
#include "Game/UI/Screens/Menu/PlayerStatsScreen.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenHallOfFameScreen.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXLoginWebView.h"
#include "Networking/QXAPI/QXSession.h"
#include "servers/GameDocuments.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/RecordingInterface.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace MainMenuButtonsLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using eState = CMainMenuScreen::eState;
using StartUpRunDetail::SIdleMenu;

// How a press is made: a tap on the menu's button, or on a news entry asking for a destination the menu has
// no button for.
enum class ePress
{
    Tap,
    News,
};

struct SButtonCase
{
    const char *button;
    ePress press;
    std::vector<eState> path;
    const char *screen;
    float priority;
    std::vector<eState> back;
};

TEST(MainMenuButtonsLaunch, EachButtonOpensItsScreenAndTheStandInsBackReturnsToIdle)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    const std::vector<eState> slideOut = {CMainMenuScreen::eSlideOutToSubScreen, CMainMenuScreen::eSubScreenInPlace};
    const std::vector<eState> slideIn = {CMainMenuScreen::eIntroSlideIn, CMainMenuScreen::eIdle};
    const std::vector<eState> over = {CMainMenuScreen::eSlideDownToSubScreen, CMainMenuScreen::eSubScreenOverMenu};
    const std::vector<eState> backUp = {CMainMenuScreen::eReturnToMenu, CMainMenuScreen::eIdle};
    const SButtonCase cases[] = {
        {"QuickPlay", ePress::Tap, slideOut, "SelectPlayScreen", -1.0f, slideIn},
        {"PowersTowersZorbsMenu", ePress::Tap, slideOut, "PowersTowersZorbsMenuScreen", -1.0f, slideIn},
        {"Settings", ePress::Tap, slideOut, "SettingsScreen", -1.0f, slideIn},
        {"Store", ePress::Tap, over, "StoreScreen", -1.0f, backUp},
        {"Leaderboards", ePress::Tap, over, "LeaderboardScreen", -1.0f, backUp},
        {"Towers", ePress::News, over, "TowersShopScreen", -1.0f, backUp},
        {"Zorbs", ePress::News, over, "DecalShopScreen", -1.0f, backUp},
        {"Deck", ePress::News, over, "BattleCardDeckScreen", -1.0f, backUp},
    };
    std::int32_t newsPriority = 0;
    for (const SButtonCase &entry : cases)
    {
        SCOPED_TRACE(entry.button);
        const std::size_t mark = idle.menu->GetStateHistory().size();
        if (entry.press == ePress::Tap)
            ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, entry.button));
        else
            ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, std::string("news") + entry.button, --newsPriority,
                                               entry.button, ""));
        ASSERT_TRUE(idle.RunTo(entry.path.back()));
        EXPECT_EQ(idle.HistorySince(mark), entry.path);
        CBaseScreen *opened = idle.menu->FindChildScreen(entry.screen);
        ASSERT_NE(opened, nullptr);
        EXPECT_FLOAT_EQ(opened->GetPriority(), entry.priority);
        ASSERT_TRUE(idle.run.RunUntil([&] { return opened->GetState() == CBaseScreen::eState_Running; }));
        // A menu page takes the back key once its slide-in has ended; so does the settings page.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            auto *page = dynamic_cast<CMenuSlidingPage *>(opened);
            return page == nullptr || page->GetPageState() == CMenuSlidingPage::ePageIdle;
        }));
        ASSERT_TRUE(idle.run.RunUntil([&] {
            auto *settings = dynamic_cast<CSettingsScreen *>(opened);
            return settings == nullptr || settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
        }));
        // So does the towers shop once its panels are in.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            auto *shop = dynamic_cast<CTowersShopScreen *>(opened);
            return shop == nullptr || shop->GetShopState() == CTowersShopScreen::eIdle;
        }));
        // And the decal shop once its cards are in.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            auto *decals = dynamic_cast<CDecalShopScreen *>(opened);
            return decals == nullptr || decals->GetState() == CDecalShopScreen::eRunning;
        }));
        const std::size_t backMark = idle.menu->GetStateHistory().size();
        idle.run.driver->PressBack();
        ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
        EXPECT_EQ(idle.HistorySince(backMark), entry.back);
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(idle.menu->FindChildScreen(entry.screen), nullptr);
    }
}

TEST(MainMenuButtonsLaunch, PopupButtonsOpenWhereTheyBelong)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CLoc *loc = idle.run.driver->GetGame().m_pLoc;

    ASSERT_TRUE(idle.PostNews());
    idle.run.driver->RunFrames(2);
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "EventsPanel"));
    CBaseScreen *panel = screens->FindChildScreen("EventsPanelPopup");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), static_cast<CBaseScreen *>(screens));
    EXPECT_FLOAT_EQ(panel->GetPriority(), -20.0f);
    CBaseScreen::MarkForClose(panel);
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("EventsPanelPopup") == nullptr; }));
    idle.run.driver->RunFrames(2);

    // The daily spin stands beside the social play page: it slides in with the page.
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "SocialPlay"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "DailySpin"));
    CBaseScreen *spin = idle.menu->FindChildScreen("DailySpinPopup");
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->GetPriority(), -4.0f);
    EXPECT_EQ(idle.menu->GetOpenQueuedPopup(), "DailySpinPopup");
    CBaseScreen::MarkForClose(spin);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("DailySpinPopup") == nullptr; }));
    idle.run.driver->RunFrames(2);
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    idle.run.driver->RunFrames(2);

    // The test's server settings leave clans and the replay front end off: an alert says so.
    ASSERT_FALSE(NGuild::SSettings::IsEnabled());
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "Guilds"));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), loc->GetText(156));
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "message"), loc->GetText(157));
    CBaseScreen::MarkForClose(screens->FindChildScreen(CAlertScreen::kName));
    idle.run.driver->RunFrames(2);
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) != nullptr; }));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), "Vorn TV");
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "message"), loc->GetText(191));
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
}

// A free, shown assault room of the room list the server sends.
json_spirit::mObject FreeAssaultRoom(const std::string &name, const std::string &ruleSet)
{
    json_spirit::mObject room;
    room["name"] = name;
    room["gameMode"] = "Assault";
    room["entryCost"] = 0;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = false;
    room["RuleSet"] = ruleSet;
    room["ImageIndex"] = 0;
    return room;
}

// Restores the clans and replay switches the server settings turned on.
struct SFeatureSwitchesReset
{
    ~SFeatureSwitchesReset()
    {
        NGuild::SSettings::SetEnabled(false);
        Replays::Settings::frontend_enabled = false;
    }
};

json_spirit::mObject ButtonsSettingsSection(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value));
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST(MainMenuButtonsLaunch, WithTheServerSwitchesOnClansOpenTheirScreenAndVornTVTheBrowser)
{
    SFeatureSwitchesReset reset;
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    ASSERT_TRUE(NGuild::SSettings::ReadFromSKU(ButtonsSettingsSection(R"({"Enabled": true})"), nullptr));
    ASSERT_TRUE(Replays::Settings::ReadFromSKU(ButtonsSettingsSection(R"({"frontend_enabled": true})"), nullptr));

    struct SClanCase
    {
        const char *what;
        const char *joined; // the clan joined or applied to, newest in the history; empty: none
        bool termsAccepted;
        const char *screen;
    };
    const SClanCase cases[] = {
        {"no clan, terms not accepted", "", false, "GuildTOCScreen"},
        {"no clan, terms accepted", "", true, "GuildListScreen"},
        {"a clan applied to", "clan-7", true, "GuildInfoScreen"},
    };
    for (const SClanCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        profile->SetAcceptedGuildTOC(c.termsAccepted);
        if (*c.joined != '\0')
            profile->AddGuildMembership(c.joined, "Seven", true);
        ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "Guilds"));
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(c.screen) != nullptr; }));
        CBaseScreen *opened = idle.menu->FindChildScreen(c.screen);
        ASSERT_NE(opened, nullptr);
        EXPECT_FLOAT_EQ(opened->GetPriority(), -4.0f);
        EXPECT_EQ(idle.menu->GetOpenQueuedPopup(), c.screen);
        // The terms popup, the list and the information screen (with its copy of the clan) are built.
        if (std::string(c.screen) == CGuildTOCScreen::kName)
        {
            EXPECT_NE(dynamic_cast<CGuildTOCScreen *>(opened), nullptr);
        }
        else if (std::string(c.screen) == CGuildListScreen::kName)
        {
            EXPECT_NE(dynamic_cast<CGuildListScreen *>(opened), nullptr);
        }
        else
        {
            auto *info = dynamic_cast<CGuildInfoScreen *>(opened);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->GetGuildInfo().sGuildID, c.joined);
            EXPECT_FALSE(info->IsFromGuildList());
        }
        EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
        CBaseScreen::MarkForClose(opened);
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen(c.screen) == nullptr; }));
        idle.run.driver->RunFrames(2);
    }

    // The replay browser slides the menu down, opened with its record (no complaint logged), and its Back
    // brings the menu back.
    const std::size_t mark = idle.menu->GetStateHistory().size();
    CLogCapture log;
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "VornTV"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    const std::vector<eState> over = {CMainMenuScreen::eSlideDownToSubScreen, CMainMenuScreen::eSubScreenOverMenu};
    EXPECT_EQ(idle.HistorySince(mark), over);
    CBaseScreen *browser = idle.menu->FindChildScreen("ReplaySelectScreen");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CAlertScreen::kName), nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetState() == CBaseScreen::eState_Running; }));
    EXPECT_EQ(log.Text().find("Invalid screen data"), std::string::npos) << log.Text();
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.menu->FindChildScreen("ReplaySelectScreen"), nullptr);
}

TEST(MainMenuButtonsLaunch, TheTutorialPromptComesBackUntilAnswered)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(MenuTaps::TapMenu(idle, "SocialPlay"));
        ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CConfirmationScreen::kName) != nullptr; }));
        ASSERT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYes_PlayTutorial"), nullptr);
        EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmNo_PlayTutorial"), nullptr);
        EXPECT_FALSE(profile->IsNewFeatureSeen("Tournaments_TutorialPrompt"));
        CBaseScreen::MarkForClose(screens->FindChildScreen(CConfirmationScreen::kName));
        ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CConfirmationScreen::kName) == nullptr; }));
        idle.run.driver->RunFrames(2);
    }
    // NO: marked seen and on to the social play screen through the slide-out.
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "SocialPlay"));
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600));
    idle.run.driver->RunFrames(30);
    ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmNo_PlayTutorial"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    EXPECT_TRUE(profile->IsNewFeatureSeen("Tournaments_TutorialPrompt"));
    EXPECT_NE(idle.menu->FindChildScreen(GetRegisteredScreenName("SocialPlayScreen")), nullptr);
}

TEST(MainMenuButtonsLaunch, AddressesOpenOnlyWhenHttpsOnAnAllowedHost)
{
    // The test's clock from the start: the menu's first notice check is set on it.
    CNoticeScope notices;
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    std::vector<std::string> opened;
    CMainMenuScreen::SetURLOpener([&opened](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    SetStorePageAddress("https://store.example.test/zorbs");
    // The news panel passes on https addresses on the events' hosts; the menu opens only those on its page hosts.
    CVornSpecialEvents::SetAllowedURLHosts({"store.example.test", "elsewhere.example.test"});
    CLogCapture log;
    // Addresses that are no https address on an allowed host never reach the menu (the panel drops them); its own
    // check of them is MainMenuButtonRules' unit test. One on an events' host that is no page host does.
    ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, "newsElsewhere", 0, "OpenURL", "https://elsewhere.example.test/a"));
    ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, "newsAddress", -1, "OpenURL", "https://store.example.test/news"));
    // An update notice's YES opens the store page.
    notices.now += 10;
    notices.Receive({{"ID", "Update"}, {"NewVersion", "99999999"}});
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CConfirmationScreen::kName, "ConfirmYesUpdate"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        return idle.run.driver->GetGame().m_pScreenManager->FindChildScreen(CConfirmationScreen::kName) == nullptr;
    }));
    CMainMenuScreen::SetURLOpener(nullptr);
    CVornSpecialEvents::SetAllowedURLHosts({});
    SetStorePageAddress("");
    EXPECT_EQ(opened, std::vector<std::string>({"https://store.example.test/news", "https://store.example.test/zorbs"}));
    EXPECT_EQ(log.Count("not an https address on an allowed host"), 1u);

    // Leaving the game: the back key at idle asks, and YES leaves.
    bool quit = false;
    CMainMenuScreen::SetQuitHandler([&quit] { quit = true; });
    idle.run.driver->PressBackKey();
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CConfirmationScreen::kName, 600));
    ASSERT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYesQuit"), nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CConfirmationScreen::kName, "ConfirmYesQuit"));
    EXPECT_TRUE(idle.run.RunUntil([&quit] { return quit; }));
    CMainMenuScreen::SetQuitHandler(nullptr);
}
TEST(MainMenuButtonsLaunch, TheDesktopShowsNoChangeLogButtonAndAnUnlistedRoomIsPlayedAsAssault)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CScreenManager *screens = game.m_pScreenManager;

    // The change log is a web page, and the desktop has no web popup: the menu shows no button for it. (No
    // button, popup or news entry sends "VeLOLogin", the sign-in screens press "CloudConnect": its offline
    // refusal is MainMenuButtonRules' unit test.)
    EXPECT_EQ(idle.run.driver->FindButton(CMainMenuScreen::kName, "ChangeLog"), nullptr);
    EXPECT_NE(idle.run.driver->FindButton(CMainMenuScreen::kName, "Settings"), nullptr);
    EXPECT_EQ(screens->FindChildScreen("QXLoginInputBlockingScreen"), nullptr);

    // A room id the room list lacks is played as an assault room of that id.
    ASSERT_TRUE(MenuTaps::TapNewsEntry(idle, "newsRoom", 0, "RoomSelect", "NoSuchRoom"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("RoomSelectScreen") != nullptr; }));
    ASSERT_NE(dynamic_cast<CRoomSelectScreen *>(idle.Child("RoomSelectScreen")), nullptr);
    const SMatchMakingScreenData &data = CRoomSelectScreen::GetCurrentMatchData();
    EXPECT_EQ(data.sRoomID, "NoSuchRoom");
    EXPECT_EQ(data.iGameMode, 0);
    EXPECT_FALSE(data.bPrivate);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenOverMenu);
    // (Outside idle a big button's click would act at once, without its flash; no tap makes one, the big buttons
    // standing off the screen whenever the menu is not idle: MainMenuButtonRules' unit test.)
}

// Turns the tournaments' server switch back off however the test ends.
struct STournamentSwitchReset
{
    ~STournamentSwitchReset() { Tournament::Settings::Reset(); }
};

// The hall of fame's file as the local servers keep it, and its address there.
const std::string kHallOfFamePath = std::string(CLocalServers::kPriorityPrefix) + CLocalServers::kStaticFolder + "/" +
                                    std::to_string(CLocalServers::kAppID) + "/" + CLocalServers::kHallOfFameID +
                                    "/halloffame";

void ServeHallOfFame(CLoopbackStorage &storage, const std::string &text)
{
    storage.ChangeFromAnotherDevice(CLocalServers::kAppID, CLocalServers::kHallOfFameID, "halloffame", text, true,
                                    true);
}

// The hall of fame is reached only through the tournaments hub (off the screen at idle); it shows the file the
// servers keep, opens a player's statistics from a name and goes back to the hub. Failed, held, oversized and
// malformed files, and one with a theme name that is no name, then show through the same walk.
TEST(MainMenuButtonsLaunch, TheHallOfFameOpensFromTheTournamentsHubAndShowsTheServersFile)
{
    STournamentSwitchReset reset;
    SIdleMenu idle("u03-hall-player");
    ASSERT_NE(idle.Reach(), nullptr);
    ASSERT_TRUE(idle.run.RunUntil([] {
        const int state = static_cast<int>(QXSession::Instance()->GetState());
        return state == 1 || state == 2;
    }));
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CUIDriver &driver = *idle.run.driver;
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    driver.RunFrames(2);
    EXPECT_GT(idle.Centre("OpenHallOfFame").x, width) << "off the screen at idle";
    // Off the screen, so no tap reaches it at idle (that its press leads nowhere without the hub is
    // MainMenuButtonRules' unit test).

    // The hub from the social play page: a signed-in player, the tournament room and the server switch.
    game.GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    json_spirit::mArray rooms;
    rooms.push_back(FreeAssaultRoom(CSocialPlayScreen::kTournamentRoom, ""));
    game.GetSystemPointers()->m_pRoomList->RebuildCache(rooms, true);
    Tournament::Settings::enabled = true;
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "SocialPlay"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    auto *social = dynamic_cast<CSocialPlayScreen *>(idle.Child(CSocialPlayScreen::kName));
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return social->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CSocialPlayScreen::kName, "Tournaments"));
    const auto hubIdle = [&] {
        auto *hub = dynamic_cast<CMenuSlidingPage *>(idle.Child("TournamentsMenuScreen"));
        return hub != nullptr && hub->GetPageState() == CMenuSlidingPage::ePageIdle;
    };
    ASSERT_TRUE(idle.run.RunUntil(hubIdle));
    // A button takes its place from the frame's input pass.
    driver.RunFrames(2);
    EXPECT_LT(idle.Centre("OpenHallOfFame").x, width) << "on the screen with the hub";
    EXPECT_FALSE(driver.SaveScreenshot("main_menu_tournaments_hub_hall_of_fame.png").empty());

    // Opens the hall of fame from the hub; null when it does not run.
    const auto open = [&]() -> CTournamentOpenHallOfFameScreen * {
        if (!idle.run.RunUntil(hubIdle))
            return nullptr;
        driver.RunFrames(2);
        if (!MenuTaps::TapMenu(idle, "OpenHallOfFame") ||
            !driver.RunUntilScreenRunning(CTournamentOpenHallOfFameScreen::kName, 6000))
            return nullptr;
        return dynamic_cast<CTournamentOpenHallOfFameScreen *>(
            driver.FindScreen(CTournamentOpenHallOfFameScreen::kName));
    };
    // Until the screen is ready and its download has ended (rows or the error row). A back-off between tries
    // passes in frames of half a second; a download runs in the servers' time, with frames at the time step
    // (half-second frames then would bring the game's own polls to the servers hundreds of times a second).
    const auto settle = [&](CTournamentOpenHallOfFameScreen *hall) {
        return idle.run.RunUntil([&] {
            if (hall->IsWaitingToRetry())
                driver.RunFrameWithStep(0.5);
            return hall->GetSubState() == CTournamentOpenHallOfFameScreen::eReady &&
                   (!hall->GetRows().empty() || hall->ShowsError());
        });
    };
    // Back leaves to the hub.
    const auto leave = [&](CTournamentOpenHallOfFameScreen *hall) {
        ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CTournamentOpenHallOfFameScreen::kName, "Back"));
        ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CTournamentOpenHallOfFameScreen::kName) == nullptr; }));
        (void)hall;
        ASSERT_TRUE(idle.run.RunUntil(hubIdle));
    };

    // The shipped file: two rows (the entry without a winner's name left out), in file order.
    CTournamentOpenHallOfFameScreen *hall = open();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(settle(hall));
    std::vector<CHallOfFameListItem *> rows = hall->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(hall->GetTries(), 1);
    // The menu darkens under it in game time, which may end after the download.
    EXPECT_TRUE(idle.run.RunUntil([&] { return idle.menu->GetMenuState() == CMainMenuScreen::eSubScreenOverMenu; }))
        << "the menu darkened under it";
    const CRGBA first = rows[0]->bar->GetColour(0);
    EXPECT_EQ(std::vector<int>({first.r, first.g, first.b}), std::vector<int>({150, 70, 30}));
    // Without a colour: 10, 65, 140.
    const CRGBA second = rows[1]->bar->GetColour(0);
    EXPECT_EQ(std::vector<int>({second.r, second.g, second.b}), std::vector<int>({10, 65, 140}));
    EXPECT_EQ(rows[0]->iconLayout, "qx_open_icon_alpha.json");
    EXPECT_EQ(rows[1]->iconLayout, NHallOfFame::kDefaultIcon) << "a theme without an icon of its own";
    EXPECT_EQ(rows[0]->winnerText->GetText(), "Commander Quill");
    EXPECT_EQ(rows[1]->winnerText->GetText(), "Zoe Skold");
    // A long name is cut at a character with "...".
    const std::string cut = rows[0]->runnerUpText->GetText();
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(std::string("Admiral Bramblewick of the Far Northern Marches").rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    // The empty runner-up: "N/A" in grey.
    EXPECT_EQ(rows[1]->runnerUpText->GetText(), "N/A");
    EXPECT_EQ(rows[1]->runnerUpText->GetColourTop().r, 128);
    EXPECT_EQ(driver.ReadText(CTournamentOpenHallOfFameScreen::kName, "title"), "HALL OF FAME");
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("hall_of_fame.png").empty());

    // At rest both rows show whole; a row's centre on the list's top edge shows at half alpha, 10 inside whole.
    EXPECT_FLOAT_EQ(rows[0]->alpha, 1.0f);
    const CVec2 home(rows[0]->GetPosition().x, rows[0]->GetPosition().y);
    const float top = hall->GetList()->GetAccumulatedPosition().y - rows[0]->GetParent()->GetAccumulatedPosition().y;
    for (const auto &[inside, alpha] : {std::pair {0.0f, 0.5f}, std::pair {10.0f, 1.0f}, std::pair {-10.0f, 0.0f}})
    {
        rows[0]->SetPosition(home.x, top + inside);
        rows[0]->UpdateAllMatrices();
        rows[0]->UpdateVisibility();
        EXPECT_FLOAT_EQ(rows[0]->alpha, alpha) << inside;
    }
    rows[0]->SetPosition(home.x, home.y);
    driver.RunFrames(2);

    // A tap on the empty runner-up does nothing.
    CVec2 at;
    ASSERT_TRUE(rows[1]->runnerUpButton->GetWorldCentre(at));
    driver.TapAt(at);
    driver.RunFrames(3);
    EXPECT_FALSE(hall->IsLoadingStats());
    EXPECT_EQ(driver.FindScreen("PlayerStatsScreen"), nullptr);

    // A winner not cached: "Loading..." until the statistics arrive, then they open (not the local player's).
    const std::string statsPath = std::string(CLocalServers::kPriorityPrefix) + CLocalServers::kStaticFolder + "/" +
                                  std::to_string(CLocalServers::kAppID) + "/hof-champion-01/PublicProfile.save";
    idle.run.api->SetFault(statsPath, eWebAPIFault::Held, 1);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CTournamentOpenHallOfFameScreen::kName, "profile_hof-champion-01"));
    driver.RunFrames(3);
    EXPECT_TRUE(hall->IsLoadingStats());
    EXPECT_EQ(driver.ReadText(CTournamentOpenHallOfFameScreen::kName, "statsLoading"), "Loading...");
    EXPECT_EQ(driver.FindScreen("PlayerStatsScreen"), nullptr);
    idle.run.api->ReleaseHeld();
    ASSERT_TRUE(driver.RunUntilScreenRunning("PlayerStatsScreen", 6000));
    auto *stats = dynamic_cast<CPlayerStatsScreen *>(driver.FindScreen("PlayerStatsScreen"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetStats().QXID, "hof-champion-01");
    EXPECT_EQ(stats->GetStats().Name, "Commander Quill");
    EXPECT_FALSE(stats->IsLocalPlayer());
    EXPECT_FALSE(hall->IsLoadingStats());
    // The back key with the statistics open is theirs: the hall of fame stays.
    const std::size_t statsMark = idle.menu->GetStateHistory().size();
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen("PlayerStatsScreen") == nullptr; }));
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen(CTournamentOpenHallOfFameScreen::kName), hall);
    EXPECT_EQ(hall->GetState(), CBaseScreen::eState_Running);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenOverMenu);
    EXPECT_EQ(idle.menu->GetStateHistory().size(), statsMark);
    leave(hall);

    // The file failing four times: the rows after the back-off, on the fifth try.
    idle.run.api->SetFault(kHallOfFamePath, eWebAPIFault::ServerError, 4);
    hall = open();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(settle(hall));
    EXPECT_EQ(hall->GetTries(), 5);
    EXPECT_EQ(hall->GetRows().size(), 2u);
    EXPECT_FALSE(hall->ShowsError());
    leave(hall);

    // Failing always: the error row after five tries, no row.
    idle.run.api->SetFault(kHallOfFamePath, eWebAPIFault::Unavailable);
    hall = open();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(settle(hall));
    for (int i = 0; i < 40; ++i)
        driver.RunFrameWithStep(0.5);
    EXPECT_EQ(hall->GetTries(), NHallOfFame::kMaxTries);
    EXPECT_TRUE(hall->GetRows().empty());
    EXPECT_EQ(driver.ReadText(CTournamentOpenHallOfFameScreen::kName, "message"),
              game.m_pLoc->GetText("LOC_HALL_OF_FAME_UNAVAILABLE"));
    driver.RunFrames(2);
    EXPECT_FALSE(driver.SaveScreenshot("hall_of_fame_unavailable.png").empty());
    leave(hall);
    idle.run.api->SetFault(kHallOfFamePath, eWebAPIFault::None);

    // Files that are no hall of fame leave the list empty; a theme name that is no name shows the default icon.
    struct SFileCase
    {
        const char *what;
        std::string text;
        std::size_t rows;
    };
    const std::string entry = R"({"season_id":"s","season_theme_name":"../x","season_display_name":"S",)"
                              R"("open_id":"o","open_display_name":"O","winner_id":"w","winner_name":"W"})";
    const SFileCase files[] = {
        {"2 MiB", R"({"entries":[)" + entry + "]}" + std::string(2 * 1024 * 1024, ' '), 0},
        {"not JSON", "<html>not a hall of fame</html>", 0},
        {"a theme name with a path", R"({"entries":[)" + entry + "]}", 1},
    };
    for (const SFileCase &file : files)
    {
        SCOPED_TRACE(file.what);
        ServeHallOfFame(*idle.run.storage, file.text);
        hall = open();
        ASSERT_NE(hall, nullptr);
        ASSERT_TRUE(settle(hall));
        rows = hall->GetRows();
        ASSERT_EQ(rows.size(), file.rows);
        EXPECT_EQ(hall->ShowsError(), file.rows == 0);
        if (!rows.empty())
        {
            EXPECT_EQ(rows[0]->iconLayout, NHallOfFame::kDefaultIcon);
        }
        leave(hall);
    }

    // Closed while its download is held: the answer that comes later reaches no screen.
    ServeHallOfFame(*idle.run.storage, GameDocuments::kHallOfFame);
    idle.run.api->SetFault(kHallOfFamePath, eWebAPIFault::Held, 1);
    hall = open();
    ASSERT_NE(hall, nullptr);
    driver.PressBack();
    ASSERT_TRUE(idle.run.RunUntil([&] { return driver.FindScreen(CTournamentOpenHallOfFameScreen::kName) == nullptr; }));
    {
        CLogCapture log;
        idle.run.api->ReleaseHeld();
        // The held answer completes its download: the file client has no task left.
        ASSERT_TRUE(idle.run.RunUntil([] { return QXFileClient::Instance().GetImpl()->GetTaskCount() == 0; }));
        driver.RunFrames(10);
        EXPECT_EQ(log.Count("Hall of fame"), 0u);
    }
    ASSERT_TRUE(idle.run.RunUntil(hubIdle));
}

TEST(MainMenuButtonsLaunch, ABigButtonTappedAtIdleActsInTheFrameItsFlashEnds)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
    CFlashingButton *flashing = idle.menu->GetFlashingButton();
    ASSERT_NE(flashing, nullptr);
    EXPECT_EQ(flashing->GetName(), "QuickPlay");
    int frames = 0;
    while (flashing->IsFlashing() && frames < 600)
    {
        EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
        idle.run.driver->RunFrames(1);
        ++frames;
    }
    ASSERT_FALSE(flashing->IsFlashing());
    EXPECT_GT(frames, 1);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSlideOutToSubScreen);
    EXPECT_EQ(idle.menu->GetFlashingButton(), nullptr);
}

TEST(MainMenuButtonsLaunch, ThePreBattleAdvertIsOfferedOnceAndItsNoGoesOnToTheRooms)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    C_AdHandler *ads = game.GetSystemPointers()->m_pAdHandler;
    ASSERT_NE(ads, nullptr);
    // Two assault rooms for a player past the tutorial: the play-mode page offers the mode and it leads to the
    // room select.
    game.GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    json_spirit::mArray rooms;
    for (const char *name : {"Assault_Beginner", "Assault_Pro"})
        rooms.push_back(FreeAssaultRoom(name, "Default"));
    game.GetSystemPointers()->m_pRoomList->RebuildCache(rooms, true);
    ads->SetAdsAllowed(true);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ads->SetPendingRewardPrompt(true);
        ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
        if (round == 0)
        {
            // The mode waits behind the offer; NO goes on to the rooms.
            ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600));
            EXPECT_EQ(idle.Child("RoomSelectScreen"), nullptr);
            EXPECT_EQ(idle.menu->m_sHitButton, "AssaultMode");
            CBaseButton *no = idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmNoVideoEnergy");
            if (no == nullptr)
                no = idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmNoVideoMedallions");
            ASSERT_NE(no, nullptr);
            idle.run.driver->RunFrames(30);
            ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, no->GetName()));
        }
        // The second time no offer stands between the mode and its rooms.
        bool offered = false;
        ASSERT_TRUE(idle.run.RunUntil([&] {
            offered = offered || game.m_pScreenManager->FindChildScreen(CConfirmationScreen::kName) != nullptr;
            return idle.Child("RoomSelectScreen") != nullptr;
        }));
        EXPECT_EQ(offered, round == 0);
        // The rooms' BACK, then the play-mode page's.
        ASSERT_TRUE(MenuTaps::LeaveRooms(idle));
        ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSelectPlayScreen::kName, "Back"));
        ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
        ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child(CSelectPlayScreen::kName) == nullptr; }));
    }
    ads->SetAdsAllowed(false);
}

// The account button: offline an alert; signed in, the player's own statistics popup over the menu.
TEST(MainMenuButtonsLaunch, TheAccountButtonOfflineAlertsAndSignedInOpensThePlayersStatistics)
{
    SIdleMenu idle("u03-account-player");
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CScreenManager *screens = game.m_pScreenManager;
    ASSERT_EQ(static_cast<int>(QXSession::Instance()->GetState()), 1);
    CMainMenuScreen::SetSignInOrigin("");
    game.SetConnectivity(eREACH_NotReachable);
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "CloudConnect"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) != nullptr; }));
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), "NOT CONNECTED!");
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "MainMenuButton");
    EXPECT_EQ(idle.menu->FindChildScreen("PlayerStatsScreen"), nullptr);
    CBaseScreen::MarkForClose(screens->FindChildScreen(CAlertScreen::kName));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CAlertScreen::kName) == nullptr; }));
    idle.run.driver->RunFrames(2);

    // Online and signed in: the player's own statistics, with every profile action, over the menu.
    game.SetConnectivity(eREACH_WiFi);
    CMainMenuScreen::SetSignInOrigin("Earlier");
    // Two badges, the first of an id no display takes.
    CPlayerProfileV1 *profile = game.GetSystemPointers()->m_pProfile;
    SBadgeWinData unshown;
    unshown.id = "no such badge!";
    unshown.type = "WORLD";
    SBadgeWinData gold;
    gold.id = "gold";
    gold.type = "WORLD";
    gold.rank = 0;
    gold.count = 1;
    profile->m_social.BadgesList = {unshown, gold};
    profile->m_social.BadgeFeatured = SBadgeWinData();
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "CloudConnect"));
    EXPECT_EQ(CMainMenuScreen::GetSignInOrigin(), "Earlier") << "an origin already recorded is kept";
    EXPECT_EQ(screens->FindChildScreen("QXLoginInputBlockingScreen"), nullptr);
    auto *stats = dynamic_cast<CPlayerStatsScreen *>(idle.menu->FindChildScreen("PlayerStatsScreen"));
    ASSERT_NE(stats, nullptr);
    EXPECT_FLOAT_EQ(stats->GetPriority(), -10.0f);
    const SPlayerStats own = game.GetSystemPointers()->m_pProfile->GetPlayerStats(false);
    EXPECT_EQ(stats->GetStats().QXID, own.QXID);
    EXPECT_EQ(stats->HasReplayRow(), Replays::Settings::frontend_enabled);

    // The popup itself: the player's own statistics, no Follow, the avatar enabled, the profile actions.
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen("PlayerStatsScreen", 600));
    EXPECT_TRUE(stats->IsLocalPlayer());
    EXPECT_FALSE(stats->HasFollowButton());
    EXPECT_TRUE(stats->IsAvatarEnabled());
    EXPECT_EQ(stats->HasClanBlock(), !own.GuildID.empty());
    EXPECT_EQ(idle.run.driver->ReadText("PlayerStatsScreen", "standard"),
              std::to_string(own.WinsStandard) + "/" + std::to_string(own.LossesStandard));
    EXPECT_EQ(idle.run.driver->ReadText("PlayerStatsScreen", "Back"), "BACK");
    EXPECT_NE(idle.run.driver->FindButton("PlayerStatsScreen", "BackUpData"), nullptr);
    EXPECT_NE(idle.run.driver->FindButton("PlayerStatsScreen", "Achievements"), nullptr);
    // MANAGE PROFILE opens the platform's account view, which a run without a window has not: no button then (the
    // windowed program's walk opens its page).
    EXPECT_EQ(idle.run.driver->FindButton("PlayerStatsScreen", "MyProfile") != nullptr,
              C_QXLoginWebView::HasPlatformView());
    // The ranks and, with the replay service, the replay searches are answered by the local servers.
    EXPECT_NE(stats->GetRanksRequest(), 0u);
    if (stats->HasReplayRow())
    {
        EXPECT_TRUE(idle.run.RunUntil([&] { return stats->GetPendingReplaySearches() <= 0; }, 60));
    }
    idle.run.driver->RunFrames(2);
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("player_stats_local.png").empty());

    // The strip leaves no gap for the badge it cannot show; a tap selects the shown one, whose featuring
    // toggles its highlight and the profile's featured badge.
    ASSERT_EQ(stats->GetBadges().size(), 1u);
    ASSERT_EQ(stats->GetBadges().count(0), 1u);
    const CPlayerStatsScreen::SPlayerStatsBadgeEntry &strip = stats->GetBadges().at(0);
    EXPECT_EQ(strip.badge.id, "gold");
    ASSERT_NE(strip.highlight, nullptr);
    EXPECT_FALSE(strip.highlight->IsShown());
    ASSERT_TRUE(idle.run.driver->Tap("PlayerStatsScreen", "badge_0"));
    EXPECT_EQ(stats->GetSelectedBadgeIndex(), 0);
    EXPECT_EQ(idle.run.driver->ReadText("PlayerStatsScreen", "feature_badge"), "Feature Badge");
    ASSERT_TRUE(idle.run.driver->Tap("PlayerStatsScreen", "feature_badge"));
    EXPECT_TRUE(strip.highlight->IsShown());
    EXPECT_EQ(profile->m_social.BadgeFeatured, gold);
    EXPECT_EQ(idle.run.driver->ReadText("PlayerStatsScreen", "feature_badge"), "Featured");
    idle.run.driver->RunFrames(2);
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("player_stats_featured_badge.png").empty());
    ASSERT_TRUE(idle.run.driver->Tap("PlayerStatsScreen", "feature_badge"));
    EXPECT_FALSE(strip.highlight->IsShown());
    EXPECT_EQ(profile->m_social.BadgeFeatured, SBadgeWinData());

    // Back acts once its flash has ended: the popup slides away and the menu takes taps again.
    ASSERT_TRUE(idle.run.driver->Tap("PlayerStatsScreen", "Back"));
    EXPECT_EQ(stats->GetPopupState(), CPopupScreenBase::ePopup_Open) << "Back waits for its flash";
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("PlayerStatsScreen") == nullptr; }, 60));
    EXPECT_TRUE(idle.run.RunUntil([&] { return idle.menu->GetMenuState() == CMainMenuScreen::eIdle; }, 60));
    CMainMenuScreen::SetSignInOrigin("");
}

// Hears what the advert and free-entry popups announce; on a reward, reads the saved profile back.
class CAdvertEar : public CObserver<CAdRewardEvent>,
                   public CObserver<CAdEndedEvent>,
                   public CObserver<CAdWillNotShow>,
                   public CObserver<CAdRewardPopupAcceptedEvent>
{
public:
    CAdvertEar(CEventManager *events, CBaseFileIO *fileIO) : m_events(events), m_fileIO(fileIO)
    {
        CObserver<CAdRewardEvent>::Subscribe(events);
        CObserver<CAdEndedEvent>::Subscribe(events);
        CObserver<CAdWillNotShow>::Subscribe(events);
        CObserver<CAdRewardPopupAcceptedEvent>::Subscribe(events);
    }
    ~CAdvertEar() override
    {
        CObserver<CAdRewardEvent>::Unsubscribe(m_events);
        CObserver<CAdEndedEvent>::Unsubscribe(m_events);
        CObserver<CAdWillNotShow>::Unsubscribe(m_events);
        CObserver<CAdRewardPopupAcceptedEvent>::Unsubscribe(m_events);
    }
    void HandleEvent(CAdRewardEvent *event, bool &) override
    {
        rewards.push_back(event->m_rewardType + "/" + event->m_placement + "/" + std::to_string(event->m_amount));
        CPlayerProfileV1 saved;
        saved.SetFileName("Profile.save");
        savedEnergyAtReward = saved.LoadFromCurrentDirectory(m_fileIO, false) ? saved.GetEnergy() : 0;
    }
    void HandleEvent(CAdEndedEvent *, bool &) override { ++ended; }
    void HandleEvent(CAdWillNotShow *, bool &) override { ++willNotShow; }
    void HandleEvent(CAdRewardPopupAcceptedEvent *, bool &) override { ++accepted; }

    std::vector<std::string> rewards;
    std::uint64_t savedEnergyAtReward = 0;
    int ended = 0;
    int willNotShow = 0;
    int accepted = 0;

private:
    CEventManager *m_events;
    CBaseFileIO *m_fileIO;
};

// The launched menu with two free assault rooms for a player past the tutorial, adverts allowed, and the
// pre-battle offer's YES, tapped once the popup stands still: the play-mode page's assault mode waits behind it.
struct SAdvertOfferMenu
{
    SAdvertOfferMenu()
    {
        if (idle.Reach() == nullptr)
            return;
        bundle = idle.run.driver->GetGame().GetSystemPointers();
        bundle->m_pProfile->SetTutorialComplete(true);
        json_spirit::mArray rooms;
        for (const char *name : {"Assault_Beginner", "Assault_Pro"})
            rooms.push_back(FreeAssaultRoom(name, "Default"));
        bundle->m_pRoomList->RebuildCache(rooms, true);
        bundle->m_pAdHandler->SetAdsAllowed(true);
    }
    ~SAdvertOfferMenu()
    {
        if (bundle != nullptr)
            bundle->m_pAdHandler->SetAdsAllowed(false);
    }
    bool AcceptOffer()
    {
        bundle->m_pAdHandler->SetPendingRewardPrompt(true);
        CUIDriver &driver = *idle.run.driver;
        if (!MenuTaps::TapPlayMode(idle, "AssaultMode") ||
            !driver.RunUntilScreenRunning(CConfirmationScreen::kName, 600))
            return false;
        const char *yes = driver.FindButton(CConfirmationScreen::kName, "ConfirmYesVideoEnergy") != nullptr
                              ? "ConfirmYesVideoEnergy"
                              : "ConfirmYesVideoMedallions";
        return MenuTaps::TapWhenStill(driver, CConfirmationScreen::kName, yes);
    }

    SIdleMenu idle;
    CGameSystemPointers *bundle = nullptr;
};

// Any press first closes an advert still marked as showing. The pre-battle offer's YES with no advert ready (the
// desktop's case): nothing opens, the refusal is announced and the mode goes on to its rooms. (The menu's plain
// advert, its video-sharing popup and the free-entry alert's OK come by no button of the game: their decisions
// are the unit tests of MainMenuButtonRules, CRewardedAdPopup and CRecordingPopup.)
TEST(MainMenuButtonsLaunch, APressClosesAStaleAdvertAndTheOffersYesWithoutAnAdvertGoesOnToTheRooms)
{
    SAdvertOfferMenu offer;
    ASSERT_NE(offer.bundle, nullptr);
    SIdleMenu &idle = offer.idle;
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CAdvertEar ear(offer.bundle->m_pEventManager, offer.bundle->m_pFileIO);

    // The settings button's tap; its page's BACK returns to the idle menu.
    offer.bundle->m_pAdHandler->SetShowingAd(true);
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Settings"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return !offer.bundle->m_pAdHandler->IsShowingAd(); }));
    EXPECT_EQ(offer.bundle->m_pAdHandler->GetStaleAdReportCount(), 1);
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *settings = dynamic_cast<CSettingsScreen *>(idle.Child(CSettingsScreen::kName));
        return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
    }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSettingsScreen::kName, "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child(CSettingsScreen::kName) == nullptr; }));

    ASSERT_TRUE(offer.AcceptOffer());
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("RoomSelectScreen") != nullptr; }));
    EXPECT_EQ(game.m_pScreenManager->FindChildScreen(CRewardedAdPopup::kName), nullptr);
    EXPECT_EQ(ear.willNotShow, 1);
    EXPECT_TRUE(ear.rewards.empty());
}

// The offer's YES with an advert ready: it shows, pauses the music while it plays and ends once.
TEST(MainMenuButtonsLaunch, TheOffersYesShowsAReadyAdvertWhichPausesTheMusicAndEndsOnce)
{
    SAdvertOfferMenu offer;
    ASSERT_NE(offer.bundle, nullptr);
    SIdleMenu &idle = offer.idle;
    CGameSystemPointers *bundle = offer.bundle;
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CAdvertEar ear(bundle->m_pEventManager, bundle->m_pFileIO);
    C_GameMusicManager *music = C_GameMusicManager::GetInstance();
    const std::int32_t suspended = music->GetSuspendCount();

    bundle->m_pAdManager->SetAdvertReady("medallions", 40);
    ASSERT_TRUE(offer.AcceptOffer());
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CRewardedAdPopup::kName, 600));
    CBaseScreen *advert = screens->FindChildScreen(CRewardedAdPopup::kName);
    ASSERT_NE(advert, nullptr);
    EXPECT_EQ(advert->GetParent(), static_cast<CBaseScreen *>(screens));
    EXPECT_FLOAT_EQ(advert->GetPriority(), CRewardedAdPopup::kPriority);
    EXPECT_EQ(music->GetSuspendCount(), suspended + 1);
    EXPECT_TRUE(bundle->m_pAdHandler->IsShowingAd());
    EXPECT_EQ(idle.run.driver->ReadText(CRewardedAdPopup::kName, "title"), "ADVERT");
    idle.run.driver->RunFrames(30);
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_advert_popup.png").empty());
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CRewardedAdPopup::kName, "AlertOkAdvert"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CRewardedAdPopup::kName) == nullptr; }));
    EXPECT_EQ(music->GetSuspendCount(), suspended);
    EXPECT_FALSE(bundle->m_pAdHandler->IsShowingAd());
    EXPECT_EQ(ear.rewards.size(), 1u);
    EXPECT_EQ(ear.ended, 1);
    EXPECT_EQ(ear.willNotShow, 0);
    EXPECT_FALSE(bundle->m_pAdManager->IsAdvertReady("medallions"));
}

// The currency overlay's FREE energy button, slid in over the social play page that the menu's button opens;
// null when it does not come.
CPlayerStatsOverlayScreen *EarnEnergyInView(SIdleMenu &idle)
{
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    auto *overlay = dynamic_cast<CPlayerStatsOverlayScreen *>(idle.Child(CPlayerStatsOverlayScreen::kName));
    if (overlay == nullptr || !MenuTaps::TapMenu(idle, "SocialPlay"))
        return nullptr;
    const bool shown = idle.run.RunUntil([&] {
        auto *social = dynamic_cast<CSocialPlayScreen *>(idle.Child(CSocialPlayScreen::kName));
        return social != nullptr && social->GetPageState() == CMenuSlidingPage::ePageIdle &&
               overlay->GetSlideState() == eOverlayShown && overlay->GetEarnEnergyX() == 0.0f;
    });
    return shown ? overlay : nullptr;
}

// The overlay's FREE energy, then YES on its question: the rewarded advert it asks for.
bool AskForTheEnergyAdvert(SIdleMenu &idle)
{
    CUIDriver &driver = *idle.run.driver;
    return MenuTaps::TapWhenStill(driver, CPlayerStatsOverlayScreen::kName, "EarnEnergy") &&
           driver.RunUntilPopupOpen(CConfirmationScreen::kName, 600) &&
           MenuTaps::TapWhenStill(driver, CConfirmationScreen::kName, "ConfirmYesEnergy");
}

TEST(MainMenuButtonsLaunch, AWatchedRewardedAdvertPaysOnceAndIsSavedBeforeItIsAnnounced)
{
    SIdleMenu idle;
    ASSERT_TRUE(idle.ReachWithAdvertsAllowed());
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CPlayerProfileV1 *profile = bundle->m_pProfile;
    ASSERT_NE(EarnEnergyInView(idle), nullptr);
    CFaultFileIO faults;
    CBaseFileIO *oldFiles = bundle->m_pFileIO;
    bundle->m_pFileIO = &faults;
    struct SRewardCase
    {
        const char *what;
        bool writeFails;
    };
    const SRewardCase cases[] = {{"the save succeeds", false}, {"the save's write fails", true}};
    for (const SRewardCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // At or above the cap, so no recharge adds to it meanwhile.
        const std::uint64_t energy = std::max(profile->GetEnergy(), profile->GetMaxEnergy());
        profile->AddEnergy(energy - profile->GetEnergy(), "test", false);
        profile->RequestUpload(CPlayerProfileV1::kUploadPriority);
        ASSERT_TRUE(profile->Save(&faults, nullptr));
        const std::string before = faults.Contents(profile->GetFileName());
        CAdvertEar ear(bundle->m_pEventManager, &faults);
        bundle->m_pAdManager->SetAdvertReady("medallions", 5);
        ASSERT_TRUE(AskForTheEnergyAdvert(idle));
        ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CRewardedAdPopup::kName, 600));
        // The FREE button under the open advert asks nothing more.
        ASSERT_TRUE(idle.run.driver->Tap(CPlayerStatsOverlayScreen::kName, "EarnEnergy"));
        idle.run.driver->RunFrames(40);
        EXPECT_EQ(idle.run.driver->FindScreen(CConfirmationScreen::kName), nullptr);
        // No input reaches a second advert while one shows; this stands for another screen's request then.
        EXPECT_FALSE(CRewardedAdPopup::Show(bundle, "medallions", "energy", "MainMenu"));
        idle.run.driver->RunFrames(30);
        faults.StartCounting();
        if (c.writeFails)
            faults.Arm(1, CFaultFileIO::eFault::Fail);
        ASSERT_TRUE(idle.run.driver->Tap(CRewardedAdPopup::kName, "AlertOkAdvert"));
        // The back key while the popup closes answers nothing more.
        idle.run.driver->PressBack();
        ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CRewardedAdPopup::kName) == nullptr; }));
        idle.run.driver->RunFrames(2);
        EXPECT_EQ(profile->GetEnergy(), energy + 5);
        const std::vector<std::string> paid = {"energy/MainMenu/5"};
        EXPECT_EQ(ear.rewards, paid);
        EXPECT_EQ(ear.ended, 1);
        if (!c.writeFails)
        {
            EXPECT_EQ(ear.savedEnergyAtReward, energy + 5);
            continue;
        }
        // The failed write leaves the saved file as it was; the reward waits for the game's next save (through
        // the game's own storage), which keeps it.
        EXPECT_EQ(ear.savedEnergyAtReward, energy);
        EXPECT_EQ(faults.Contents(profile->GetFileName()), before);
        faults.Disarm();
        CPlayerProfileV1::ForgetLastSaveSecond();
        ASSERT_TRUE(idle.run.RunUntil([&] {
            CPlayerProfileV1 saved;
            saved.SetFileName("Profile.save");
            return !profile->IsDirty() && saved.LoadFromCurrentDirectory(oldFiles, false) &&
                   saved.GetEnergy() == energy + 5;
        }));
    }
    bundle->m_pFileIO = oldFiles;
}

// A recorder that can record and holds a last recording; counts its share popups.
class CButtonsTestRecorder : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool HasRecording() const override { return hasRecording; }
    void ShowSharePopup() override { ++shares; }

    bool hasRecording = true;
    int shares = 0;
};

// The settings page, opened by its menu button, at rest; null when it does not come.
CSettingsScreen *OpenSettings(SIdleMenu &idle)
{
    if (!MenuTaps::TapMenu(idle, "Settings"))
        return nullptr;
    CSettingsScreen *settings = nullptr;
    const bool atRest = idle.run.RunUntil(
        [&] {
            settings = dynamic_cast<CSettingsScreen *>(idle.Child("SettingsScreen"));
            return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
        },
        StartUpRunDetail::kMenuWalkSeconds);
    return atRest ? settings : nullptr;
}

// The settings page's SAVE/SHARE VIDEO opens the popup on the last recording; the recording may be gone by the
// press. The popup's other mode is opened by no button.
TEST(MainMenuButtonsLaunch, TheVideoSharingPopupOffersTheLastRecordingOnlyInItsModeAndReplacesAnOpenOne)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CButtonsTestRecorder recorder;
    // The game's recorder is this one until the walk ends.
    struct SLentRecorder
    {
        SLentRecorder(CGameSystemPointers *systems, CRecordingInterface *lent)
            : pointers(systems), own(systems->m_pScreenRecorder)
        {
            pointers->m_pScreenRecorder = lent;
        }
        ~SLentRecorder() { pointers->m_pScreenRecorder = own; }
        CGameSystemPointers *pointers;
        CRecordingInterface *own;
    } lent(bundle, &recorder);
    // The page offers the video button only while there is a recording.
    ASSERT_NE(OpenSettings(idle), nullptr);
    ASSERT_NE(idle.run.driver->FindButton("SettingsScreen", "Videos"), nullptr);
    struct SRecordingCase
    {
        const char *what;
        int mode;
        bool hasRecording;
        const char *message;
        const char *button;
        int shares;
    };
    const SRecordingCase cases[] = {
        {"mode 1 with a recording", 1, true, "Watch, save or share your last recording.", "AlertOkShareRecording", 1},
        {"mode 1 without one", 1, false, "Your matches can be recorded from the lobby.", "AlertOkRecording", 0},
        {"mode 0 with a recording", 0, true, "Your matches can be recorded from the lobby.", "AlertOkRecording", 0},
    };
    for (const SRecordingCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        recorder.hasRecording = c.hasRecording;
        recorder.shares = 0;
        // The music pauses while the popup shows.
        const std::int32_t suspended = C_GameMusicManager::GetInstance()->GetSuspendCount();
        if (c.mode == CRecordingPopup::kModeLastRecording)
            ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, "SettingsScreen", "Videos"));
        else
            // No button opens this mode: only the menu's "Recording" name, which neither a button nor a news entry
            // presses.
            ASSERT_TRUE(CRecordingPopup::Show(bundle, &recorder, c.mode, {}));
        ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CRecordingPopup::kName, 600));
        EXPECT_EQ(C_GameMusicManager::GetInstance()->GetSuspendCount(), suspended + 1);
        EXPECT_EQ(idle.run.driver->ReadText(CRecordingPopup::kName, "message"), c.message);
        idle.run.driver->RunFrames(30);
        ASSERT_TRUE(idle.run.driver->Tap(CRecordingPopup::kName, c.button));
        ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CRecordingPopup::kName) == nullptr; }));
        EXPECT_EQ(recorder.shares, c.shares);
        EXPECT_EQ(C_GameMusicManager::GetInstance()->GetSuspendCount(), suspended);
    }
    // A second popup takes the place of the open one. No input asks for one while one shows (the open popup
    // holds the taps, and the menu's "Recording" name is pressed by nothing).
    recorder.hasRecording = true;
    ASSERT_TRUE(CRecordingPopup::Show(bundle, &recorder, 0, {}));
    CRecordingPopup *first = CRecordingPopup::GetOpen();
    ASSERT_TRUE(CRecordingPopup::Show(bundle, &recorder, 1, {}));
    EXPECT_NE(CRecordingPopup::GetOpen(), first);
    ASSERT_NE(CRecordingPopup::GetOpen(), nullptr);
    EXPECT_TRUE(CRecordingPopup::GetOpen()->OffersRecording());
    ASSERT_TRUE(idle.run.RunUntil([&] {
        std::size_t open = 0;
        for (CBaseScreen *child : screens->GetChildren())
            open += child->GetName() == CRecordingPopup::kName && child->GetState() < CBaseScreen::eState_CloseRequested;
        return open == 1;
    }));
    CBaseScreen::MarkForClose(CRecordingPopup::GetOpen());
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen(CRecordingPopup::kName) == nullptr; }));
    EXPECT_EQ(CRecordingPopup::GetOpen(), nullptr);
}
} // namespace MainMenuButtonsLaunchTestDetail
