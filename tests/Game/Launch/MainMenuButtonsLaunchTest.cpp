#include "Game/Launch/StartUpRun.h"
#include "Support/LogCapture.h"

#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/SettingsScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/Screens/Generic/Menu/RoomSelectScreen.h"

#include <gtest/gtest.h>

namespace MainMenuButtonsLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using eState = CMainMenuScreen::eState;
using StartUpRunDetail::SIdleMenu;

// How a press is made: a tap through the input, or the name handed to the menu (buttons not on the menu).
enum class ePress
{
    Tap,
    Handle,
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
        {"Towers", ePress::Handle, over, "TowersShopScreen", -1.0f, backUp},
        {"Zorbs", ePress::Handle, over, "DecalShopScreen", -1.0f, backUp},
        {"Deck", ePress::Handle, over, "BattleCardDeckScreen", -1.0f, backUp},
    };
    for (const SButtonCase &entry : cases)
    {
        SCOPED_TRACE(entry.button);
        const std::size_t mark = idle.menu->GetStateHistory().size();
        if (entry.press == ePress::Tap)
            ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, entry.button));
        else
            idle.menu->HandleButton(entry.button, "");
        ASSERT_TRUE(idle.RunTo(entry.path.back()));
        EXPECT_EQ(idle.HistorySince(mark), entry.path);
        CBaseScreen *opened = idle.menu->FindChildScreen(entry.screen);
        ASSERT_NE(opened, nullptr);
        EXPECT_FLOAT_EQ(opened->GetPriority(), entry.priority);
        ASSERT_TRUE(idle.run.RunUntil([&] { return opened->GetState() == CBaseScreen::eState_Running; }));
        // The settings page takes the back key once its slide-in has ended.
        ASSERT_TRUE(idle.run.RunUntil([&] {
            auto *settings = dynamic_cast<CSettingsScreen *>(opened);
            return settings == nullptr || settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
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

    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "EventsPanel"));
    CBaseScreen *panel = screens->FindChildScreen("EventsPanelPopup");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetParent(), static_cast<CBaseScreen *>(screens));
    EXPECT_FLOAT_EQ(panel->GetPriority(), -20.0f);
    CBaseScreen::MarkForClose(panel);
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->FindChildScreen("EventsPanelPopup") == nullptr; }));
    idle.run.driver->RunFrames(2);

    idle.menu->HandleButton("DailySpin", "");
    CBaseScreen *spin = idle.menu->FindChildScreen("DailySpinPopup");
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->GetPriority(), -4.0f);
    EXPECT_EQ(idle.menu->GetOpenQueuedPopup(), "DailySpinPopup");
    CBaseScreen::MarkForClose(spin);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.menu->FindChildScreen("DailySpinPopup") == nullptr; }));
    idle.run.driver->RunFrames(2);

    // Clans and the replay front end are off: an alert says so.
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

TEST(MainMenuButtonsLaunch, TheTutorialPromptComesBackUntilAnswered)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        idle.menu->HandleButton("SocialPlay", "");
        idle.run.driver->RunFrames(2);
        ASSERT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYes_PlayTutorial"), nullptr);
        EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmNo_PlayTutorial"), nullptr);
        EXPECT_FALSE(profile->IsNewFeatureSeen("Tournaments_TutorialPrompt"));
        CBaseScreen::MarkForClose(screens->FindChildScreen(CConfirmationScreen::kName));
        idle.run.driver->RunFrames(2);
    }
    // NO: marked seen and on to the social play screen through the slide-out.
    idle.menu->HandleButton("SocialPlay", "");
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600));
    idle.run.driver->RunFrames(30);
    ASSERT_TRUE(idle.run.driver->Tap(CConfirmationScreen::kName, "ConfirmNo_PlayTutorial"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    EXPECT_TRUE(profile->IsNewFeatureSeen("Tournaments_TutorialPrompt"));
    EXPECT_NE(idle.menu->FindChildScreen(GetRegisteredScreenName("SocialPlayScreen")), nullptr);
}

TEST(MainMenuButtonsLaunch, AddressesOpenOnlyWhenHttpsOnAnAllowedHost)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    std::vector<std::string> opened;
    CMainMenuScreen::SetURLOpener([&opened](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    SetStorePageAddress("https://store.example.test/zorbs");
    CLogCapture log;
    for (const char *refused : {"javascript:x", "http://store.example.test/a", "zorbstdvorn://store",
                                "https://elsewhere.example.test/a", "https://user@store.example.test/a", ""})
        idle.menu->HandleButton("OpenURL", refused);
    idle.menu->HandleButton("OpenURL", "https://store.example.test/news");
    idle.menu->HandleButton("ConfirmYesUpdate", "");
    CMainMenuScreen::SetURLOpener(nullptr);
    SetStorePageAddress("");
    EXPECT_EQ(opened, std::vector<std::string>({"https://store.example.test/news", "https://store.example.test/zorbs"}));
    EXPECT_EQ(log.Count("not an https address on an allowed host"), 5u);

    // Leaving the game is confirmed through the quit confirmation.
    bool quit = false;
    CMainMenuScreen::SetQuitHandler([&quit] { quit = true; });
    idle.menu->HandleButton("Quit", "");
    idle.run.driver->RunFrames(2);
    ASSERT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYesQuit"), nullptr);
    idle.menu->HandleButton("ConfirmYesQuit", "");
    CMainMenuScreen::SetQuitHandler(nullptr);
    EXPECT_TRUE(quit);
}
TEST(MainMenuButtonsLaunch, PressesOutsideIdleActAtOnceAndOfflineButtonsDoNothing)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CScreenManager *screens = game.m_pScreenManager;

    // Offline the sign-in and the change log do nothing.
    game.SetConnectivity(eREACH_NotReachable);
    idle.menu->HandleButton("VeLOLogin", "");
    idle.menu->HandleButton("ChangeLog", "");
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(screens->FindChildScreen("QXLoginInputBlockingScreen"), nullptr);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    game.SetConnectivity(eREACH_WiFi);

    // A room id the room list lacks is played as an assault room of that id.
    idle.menu->HandleButton("RoomSelect", "NoSuchRoom");
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("RoomSelectScreen") != nullptr; }));
    ASSERT_NE(dynamic_cast<CRoomSelectScreen *>(idle.Child("RoomSelectScreen")), nullptr);
    const SMatchMakingScreenData &data = CRoomSelectScreen::GetCurrentMatchData();
    EXPECT_EQ(data.sRoomID, "NoSuchRoom");
    EXPECT_EQ(data.iGameMode, 0);
    EXPECT_FALSE(data.bPrivate);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenOverMenu);

    // Outside idle a big button's click acts at once, without waiting for its flash.
    game.GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    CBaseButton *quickPlay = idle.Button("QuickPlay");
    ASSERT_NE(quickPlay, nullptr);
    SButtonCB click(0, 0, eButtonEvent_Clicked, nullptr);
    idle.menu->ButtonPressed(quickPlay, click);
    EXPECT_EQ(idle.menu->GetFlashingButton(), nullptr);
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eSlideOutToSubScreen);
    EXPECT_EQ(idle.menu->m_sHitButton, "QuickPlay");
}
} // namespace MainMenuButtonsLaunchTestDetail
