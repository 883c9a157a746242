#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"
#include "Support/LogCapture.h"
#include "Support/UI/ScreenshotPixel.h"

#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/CustomClubScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Menu/SettingsScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace MainMenuLaunchTestDetail
{
using StartUpRunDetail::CStartUpRun;
using eState = CMainMenuScreen::eState;
using StartUpRunDetail::SIdleMenu;

std::vector<std::string> NamesOf(const std::vector<CMainMenuScreen::SMenuButtonDef> &buttons)
{
    std::vector<std::string> names;
    for (const CMainMenuScreen::SMenuButtonDef &button : buttons)
        names.push_back(button.sName);
    return names;
}

TEST(MainMenuLaunch, TheFirstEntryWalksToIdleAndDrawsTheMenu)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetStateHistory(),
              std::vector<eState>({CMainMenuScreen::eWaitForEntryTask, CMainMenuScreen::eFadeIn,
                                   CMainMenuScreen::eStartupTasks, CMainMenuScreen::eIntroZoom,
                                   CMainMenuScreen::eIntroSlideIn, CMainMenuScreen::eIdle}));
    EXPECT_EQ(menu->GetStatusHistory().front(), "Loading...");
    idle.run.driver->RunFrames(2);

    // Four big buttons, alternating either side of the centre line, the last on the right.
    const int width = GetScreenMetrics()->logicalWidth;
    ASSERT_EQ(NamesOf(menu->GetMenuButtons()),
              std::vector<std::string>({"QuickPlay", "SocialPlay", "VornTV", "PowersTowersZorbsMenu"}));
    for (std::size_t i = 0; i < menu->GetMenuButtons().size(); ++i)
    {
        SCOPED_TRACE(menu->GetMenuButtons()[i].sName);
        const float expected = static_cast<float>(width / 2) + (i % 2 == 0 ? -23.0f : 23.0f);
        EXPECT_FLOAT_EQ(menu->GetMenuButtons()[i].pContainer->GetPosition().x, expected);
    }
    ASSERT_NE(menu->GetPowersTowersBadge(), nullptr);
    EXPECT_FLOAT_EQ(menu->GetPowersTowersBadge()->GetPosition().x, 90.0f);
    EXPECT_EQ(idle.run.driver->ReadText(CMainMenuScreen::kName, "caption_QuickPlay"), "QUICK PLAY");

    if (!idle.run.driver->HasGraphics())
        return;
    // News the player has seen: the news button shows, without its badge.
    ASSERT_TRUE(idle.PostNews());
    CGameSystemPointers *systems = idle.run.driver->GetGame().GetSystemPointers();
    systems->m_pProfile->m_social.NewsContentHash = static_cast<std::int32_t>(systems->m_pEventsPanelManager->GetContentHash());
    idle.run.driver->RunFrames(2);
    const std::string shot = idle.run.driver->SaveScreenshot("main_menu_idle.png");
    ASSERT_FALSE(shot.empty());
    // The big buttons' gold faces, below their captions.
    for (const CMainMenuScreen::SMenuButtonDef &button : menu->GetMenuButtons())
    {
        SCOPED_TRACE(button.sName);
        const CVec3 at = button.pContainer->GetWorldPosition();
        const std::array<int, 3> face = ScreenshotPixelAt(shot, CVec2(at.x, at.y + 10.0f));
        EXPECT_GT(face[0], 200);
        EXPECT_LT(face[2], 130);
    }
    // The information bar along the top edge: dark blue. Sampled inside its left half: its two halves meet at
    // the centre, where a drifting cloud can show between their rounded ends.
    const std::array<int, 3> bar = ScreenshotPixelAt(shot, CVec2(static_cast<float>(width / 4), 20.0f));
    EXPECT_LT(bar[0], 80);
    EXPECT_GT(bar[2], 50);
    EXPECT_LT(bar[2], 110);
    // News red, clans blue, store orange, settings white, account white, each at a spot clear of its label.
    const CVec2 news = idle.Centre("EventsPanel");
    const std::array<int, 3> newsPixel = ScreenshotPixelAt(shot, CVec2(news.x, news.y - 17.0f));
    EXPECT_GT(newsPixel[0], 180);
    EXPECT_LT(newsPixel[1], 110);
    const CVec2 clans = idle.Centre("Guilds");
    const std::array<int, 3> clansPixel = ScreenshotPixelAt(shot, CVec2(clans.x + 46.0f, clans.y));
    EXPECT_LT(clansPixel[0], 100);
    EXPECT_LT(clansPixel[1], 120);
    EXPECT_GT(clansPixel[2], 130);
    const CVec2 store = idle.Centre("Store");
    const std::array<int, 3> storePixel = ScreenshotPixelAt(shot, CVec2(store.x - 30.0f, store.y + 12.0f));
    EXPECT_GT(storePixel[0], 180);
    EXPECT_LT(storePixel[2], 90);
    const CVec2 settings = idle.Centre("Settings");
    const std::array<int, 3> settingsPixel = ScreenshotPixelAt(shot, CVec2(settings.x + 17.0f, settings.y));
    EXPECT_GT(settingsPixel[0], 200);
    EXPECT_GT(settingsPixel[1], 200);
    const CVec2 account = idle.Centre("CloudConnect");
    const std::array<int, 3> accountPixel = ScreenshotPixelAt(shot, CVec2(account.x + 71.0f, account.y));
    EXPECT_GT(accountPixel[0], 200);
    EXPECT_GT(accountPixel[1], 200);
    // Every text reads against what it is drawn on: the account note's "I've played before" on its paper, the
    // version notice over the sky's clouds, the counters and the captions.
    TextContrast::ExpectTextsReadable(*idle.run.driver, "main_menu_idle_texts.png");
}

TEST(MainMenuLaunch, TheSiblingTitlesButtonMakesFiveAndMovesTheBadgeLeft)
{
    Vorn2CrossPromo::Settings::loaded = true;
    Vorn2CrossPromo::Settings::show_button = true;
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    Vorn2CrossPromo::Settings::loaded = false;
    Vorn2CrossPromo::Settings::show_button = false;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(NamesOf(menu->GetMenuButtons()), std::vector<std::string>({"QuickPlay", "Vorn2CrossPromo", "SocialPlay",
                                                                         "VornTV", "PowersTowersZorbsMenu"}));
    const int width = GetScreenMetrics()->logicalWidth;
    EXPECT_FLOAT_EQ(menu->GetMenuButtons()[4].pContainer->GetPosition().x, static_cast<float>(width / 2) - 23.0f);
    EXPECT_FLOAT_EQ(menu->GetPowersTowersBadge()->GetPosition().x, -90.0f);
    EXPECT_EQ(idle.run.driver->ReadText(CMainMenuScreen::kName, "caption_Vorn2CrossPromo"), "PLAY VORN 2");
}

TEST(MainMenuLaunch, SubScreensWalkTheStateProtocol)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    profile->SetTutorialComplete(true);
    const int width = GetScreenMetrics()->logicalWidth;

    // A tap on a big button acts once its flash has ended; meanwhile other taps are not taken.
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
    ASSERT_NE(menu->GetFlashingButton(), nullptr);
    EXPECT_EQ(menu->GetFlashingButton()->GetName(), "QuickPlay");
    idle.run.driver->Tap(CMainMenuScreen::kName, "SocialPlay");
    EXPECT_EQ(menu->GetFlashingButton()->GetName(), "QuickPlay");
    std::size_t mark = menu->GetStateHistory().size();
    // Back during the flash: no quit question, the flash goes on.
    idle.run.driver->PressBack();
    EXPECT_EQ(idle.run.driver->FindScreen(CConfirmationScreen::kName), nullptr);
    ASSERT_NE(menu->GetFlashingButton(), nullptr);
    EXPECT_EQ(menu->GetFlashingButton()->GetName(), "QuickPlay");
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_EQ(menu->GetStateHistory().size(), mark);
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    EXPECT_EQ(idle.HistorySince(mark),
              std::vector<eState>({CMainMenuScreen::eSlideOutToSubScreen, CMainMenuScreen::eSubScreenInPlace}));
    CBaseScreen *selectPlay = idle.Child("SelectPlayScreen");
    ASSERT_NE(selectPlay, nullptr);
    EXPECT_FLOAT_EQ(selectPlay->GetPriority(), -1.0f);
    EXPECT_EQ(menu->GetFlashingButton(), nullptr);
    // The buttons stand a screen width further out.
    for (std::size_t i = 0; i < menu->GetMenuButtons().size(); ++i)
        EXPECT_FLOAT_EQ(menu->GetMenuButtons()[i].pContainer->GetPosition().x,
                        static_cast<float>(width / 2) + (i % 2 == 0 ? -1.0f : 1.0f) * static_cast<float>(width + 23));
    auto *page = dynamic_cast<CSelectPlayScreen *>(selectPlay);
    ASSERT_NE(page, nullptr);
    // Back while the page still slides in: neither the page nor the menu takes it.
    ASSERT_NE(page->GetPageState(), CMenuSlidingPage::ePageIdle);
    mark = menu->GetStateHistory().size();
    idle.run.driver->PressBack();
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->FindScreen(CConfirmationScreen::kName), nullptr);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);
    EXPECT_EQ(menu->GetStateHistory().size(), mark);
    EXPECT_EQ(idle.Child("SelectPlayScreen"), selectPlay);

    // Back from a sub-screen opened by the slide-out: the page's BACK.
    ASSERT_TRUE(idle.run.RunUntil([page] { return page->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    mark = menu->GetStateHistory().size();
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CSelectPlayScreen::kName, "Back"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(idle.HistorySince(mark), std::vector<eState>({CMainMenuScreen::eIntroSlideIn, CMainMenuScreen::eIdle}));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("SelectPlayScreen") == nullptr; }));

    // Over the darkened menu and back by the back key: 7 > 8 > 10 > 12 > 7.
    mark = menu->GetStateHistory().size();
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Leaderboards"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    CBaseScreen *boards = idle.Child("LeaderboardScreen");
    ASSERT_NE(boards, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([boards] { return boards->GetState() == CBaseScreen::eState_Running; }));
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    EXPECT_EQ(idle.HistorySince(mark),
              std::vector<eState>({CMainMenuScreen::eSlideDownToSubScreen, CMainMenuScreen::eSubScreenOverMenu,
                                   CMainMenuScreen::eReturnToMenu, CMainMenuScreen::eIdle}));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("LeaderboardScreen") == nullptr; }));

    // Back and on to a pending screen over the lit menu: 10 > 14 > 6. The settings page's buy shortcut opens the
    // store over the darkened menu; the store's back hands the menu the page to open again.
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Settings"));
    ASSERT_TRUE(idle.run.RunUntil([&] {
        auto *settings = dynamic_cast<CSettingsScreen *>(idle.Child("SettingsScreen"));
        return settings != nullptr && settings->GetSettingsState() == CSettingsScreen::eSettingsIdle;
    }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(*idle.run.driver, CPlayerStatsOverlayScreen::kName, "Medallions"));
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    auto *store = dynamic_cast<CStoreScreen *>(idle.Child("StoreScreen"));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("SettingsScreen") == nullptr; }));
    // It opened on the medallions' strip: back shows the grid, and back again leaves.
    ASSERT_TRUE(idle.run.RunUntil([store] { return store->GetViewState() == CStoreScreen::eStrip; }));
    mark = menu->GetStateHistory().size();
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.run.RunUntil([store] { return store->GetViewState() == CStoreScreen::eGrid; }));
    idle.run.driver->PressBack();
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    EXPECT_EQ(idle.HistorySince(mark),
              std::vector<eState>({CMainMenuScreen::eReturnToPending, CMainMenuScreen::eSubScreenInPlace}));
    EXPECT_NE(idle.Child("SettingsScreen"), nullptr);
    EXPECT_TRUE(menu->m_sPendingButton.empty());
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("StoreScreen") == nullptr; }));

    // State 0 is ignored; a switch to the pending screen re-enters its state. By hand: no input asks for state 0,
    // and none switches the menu to a pending play-with-friends or training page (SOCIAL PLAY's PLAY WITH FRIENDS
    // opens its page in place, and no button leads to the training page).
    mark = menu->GetStateHistory().size();
    menu->ChangeState(CMainMenuScreen::eWaitForEntryTask);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);
    menu->m_sPendingButton = "PlayWithFriendsScreen";
    menu->ChangeState(CMainMenuScreen::eSwitchToPending);
    EXPECT_NE(idle.Child("PlayWithFriendsScreen"), nullptr);
    menu->m_sPendingButton = "TrainingScreen";
    menu->ChangeState(CMainMenuScreen::eSwitchToPending);
    EXPECT_NE(idle.Child("TrainingScreen"), nullptr);
    EXPECT_EQ(idle.HistorySince(mark),
              std::vector<eState>({CMainMenuScreen::eSwitchToPending, CMainMenuScreen::eSubScreenOverMenu,
                                   CMainMenuScreen::eSwitchToPending, CMainMenuScreen::eSubScreenOverMenu}));

    // An unknown hit is logged and the state still changes. (No page shows a button that sends the menu a bare
    // "CustomClub": the play-with-friends page's CUSTOM MATCH, tapped in PrivateMatchLaunch, sends it with data
    // of its own. The screen and room the bare hit asks for are MainMenuButtonRules' unit test.)
    CLogCapture log;
    menu->m_sHitButton = "NoSuchButton";
    menu->ActOnHitButton(CMainMenuScreen::eReturnToMenu);
    EXPECT_TRUE(log.Contains("Unhandled hit button: 'NoSuchButton'."));
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eReturnToMenu);
    EXPECT_TRUE(menu->m_sHitButton.empty());
}

TEST(MainMenuLaunch, AModeWithOneFreeRoomGoesStraightToMatchmaking)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);
    CRoomDataList *rooms = idle.run.driver->GetGame().GetSystemPointers()->m_pRoomList;
    ASSERT_NE(rooms, nullptr);
    // Two rooms, one a free assault room, the other one of another game type.
    json_spirit::mArray definitions;
    for (const char *name : {"Room_Free", "Room_Other"})
    {
        json_spirit::mObject room;
        room["name"] = name;
        room["gameMode"] = std::string(name) == "Room_Free" ? "Assault" : "Sandbox";
        room["entryCost"] = 0;
        room["payout"] = 0;
        room["enabled"] = true;
        room["hidden"] = false;
        room["RuleSet"] = "Default";
        room["ImageIndex"] = 0;
        definitions.push_back(room);
    }
    rooms->RebuildCache(definitions, true);
    const std::vector<RoomInfo *> all = rooms->GetAllVisibleRooms();
    ASSERT_EQ(all.size(), 2u);
    for (RoomInfo *room : all)
        room->showInQuickMatch = true;
    idle.run.driver->GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("VeLOMatchmakingScreen") != nullptr; }));
    auto *matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(idle.Child("VeLOMatchmakingScreen"));
    ASSERT_NE(matchmaking, nullptr);
    const SMatchMakingScreenData *data = &matchmaking->GetMatchData();
    EXPECT_EQ(data->sRoomID, all[0]->name);
    EXPECT_EQ(data->iGameMode, 0);
    EXPECT_FALSE(data->bJoinByCode);
    EXPECT_EQ(idle.Child("RoomSelectScreen"), nullptr);

    // Back at the menu with two rooms: the player chooses.
    CBaseScreen::MarkForClose(matchmaking);
    menu->ChangeState(CMainMenuScreen::eReturnToMenu);
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eIdle));
    idle.run.driver->RunFrames(2);
    all[1]->gameMode = 0;
    ASSERT_TRUE(MenuTaps::TapPlayMode(idle, "AssaultMode"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("RoomSelectScreen") != nullptr; }));
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eSubScreenOverMenu);
}

TEST(MainMenuLaunch, BackAtIdleAsksToQuitOnce)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);
    idle.run.driver->PressBack();
    idle.run.driver->RunFrames(2);
    ASSERT_EQ(idle.run.driver->GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_EQ(idle.run.driver->ReadText(CConfirmationScreen::kName, "title"), "Quit Zorbs TD Vorn");
    EXPECT_EQ(idle.run.driver->ReadText(CConfirmationScreen::kName, "message"),
              "Are you sure you want to leave the game?");
    // Under the popup the back key is the popup's (nothing while it opens), and the menu asks no second time.
    const auto *question = dynamic_cast<CConfirmationScreen *>(idle.run.driver->FindScreen(CConfirmationScreen::kName));
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->GetPopupState(), CPopupScreenBase::ePopup_Opening);
    const std::size_t mark = menu->GetStateHistory().size();
    idle.run.driver->PressBack();
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(idle.run.driver->GetGame().m_pScreenManager->CountScreensNamed(CConfirmationScreen::kName), 1u);
    EXPECT_NE(question->GetPopupState(), CPopupScreenBase::ePopup_Closing);
    EXPECT_EQ(menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_EQ(menu->GetStateHistory().size(), mark);
    EXPECT_NE(idle.run.driver->FindButton(CConfirmationScreen::kName, "ConfirmYesQuit"), nullptr);
}

TEST(MainMenuLaunch, FrameStepsTurnCloudsOpenQueuedPopupsAndKeepTheSpinButton)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);

    // Clouds wrap at either end of their arc.
    ASSERT_EQ(menu->GetClouds().size(), 5u);
    CMainMenuScreen::SCloud &cloud = menu->GetClouds().front();
    cloud.fSpeed = 1.0f;
    cloud.pPivot->SetAngle(69.5f);
    menu->UpdateClouds(1.0f);
    EXPECT_FLOAT_EQ(cloud.pPivot->GetAngle(), -10.0f);
    cloud.fSpeed = -1.0f;
    cloud.pPivot->SetAngle(-9.5f);
    menu->UpdateClouds(1.0f);
    EXPECT_FLOAT_EQ(cloud.pPivot->GetAngle(), 70.0f);
    cloud.pPivot->SetAngle(30.0f);
    menu->UpdateClouds(1.0f);
    EXPECT_FLOAT_EQ(cloud.pPivot->GetAngle(), 29.0f);

    // Queued popups open one at a time, the next once the previous has closed; unique repeats drop.
    CEventManager *events = idle.run.driver->GetGame().m_pEventManager;
    CScreenManager *screens = idle.run.driver->GetGame().m_pScreenManager;
    events->SendEvent(new COpenMenuPopupEvent("LeaderboardRewardScreen", -10, nullptr, true, true));
    events->SendEvent(new COpenMenuPopupEvent("LeaderboardRewardScreen", -10, nullptr, true, true));
    NGuild::SWarChestInfo chest;
    chest.iGuildKeys = 7;
    events->SendEvent(new COpenMenuPopupEvent("GuildWarChestRewardScreen", -10, new SGuildWarChestRewardScreenData(chest), false, false));
    EXPECT_EQ(screens->CountScreensNamed("LeaderboardRewardScreen"), 0u);
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(screens->CountScreensNamed("LeaderboardRewardScreen"), 1u);
    EXPECT_EQ(screens->CountScreensNamed("GuildWarChestRewardScreen"), 0u);
    EXPECT_EQ(menu->GetOpenQueuedPopup(), "LeaderboardRewardScreen");
    // A repeat of the popup open now is dropped too.
    events->SendEvent(new COpenMenuPopupEvent("LeaderboardRewardScreen", -10, nullptr, true, true));
    EXPECT_FALSE(menu->IsPopupQueued("LeaderboardRewardScreen"));
    CBaseScreen::MarkForClose(screens->FindChildScreen("LeaderboardRewardScreen"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->CountScreensNamed("GuildWarChestRewardScreen") == 1u; }));
    EXPECT_EQ(screens->CountScreensNamed("LeaderboardRewardScreen"), 0u);
    auto *laterPopup = dynamic_cast<CGuildWarChestRewardScreen *>(screens->FindChildScreen("GuildWarChestRewardScreen"));
    ASSERT_NE(laterPopup, nullptr);
    EXPECT_EQ(laterPopup->GetWarChest().iGuildKeys, 7);
    CBaseScreen::MarkForClose(laterPopup);
    ASSERT_TRUE(idle.run.RunUntil([&] { return screens->CountScreensNamed("GuildWarChestRewardScreen") == 0u; }));
    idle.run.driver->RunFrames(2);

    // A discard keeps only the requests kept on discard, unless forced.
    menu->TakeQueuedPopups(true);
    ASSERT_TRUE(idle.Button("QuickPlay") != nullptr);
    idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay");
    events->SendEvent(new COpenMenuPopupEvent("A", -10, nullptr, false, false));
    events->SendEvent(new COpenMenuPopupEvent("B", -10, nullptr, false, true));
    // Never while a flash is pending.
    EXPECT_NE(menu->GetFlashingButton(), nullptr);
    events->SendEvent(new CDiscardMenuPopupsEvent());
    EXPECT_FALSE(menu->IsPopupQueued("A"));
    EXPECT_TRUE(menu->IsPopupQueued("B"));
    events->SendEvent(new CDiscardMenuPopupsEvent("B", true));
    EXPECT_FALSE(menu->HasQueuedPopups());
    idle.run.driver->RunFrames(1);
}

TEST(MainMenuLaunch, TheDailySpinTextFollowsTheProfile)
{
    SIdleMenu idle;
    CMainMenuScreen *menu = idle.Reach();
    ASSERT_NE(menu, nullptr);
    CPlayerProfileV1 *profile = idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
    const std::string before = menu->GetDailySpinTimerText()->GetText();
    // Unsynced with no interval: no waiting time is known, the text stays.
    SPlayerProfileClocks unsynced;
    unsynced.serverSynced = [] { return false; };
    profile->SetClocks(unsynced);
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(menu->GetDailySpinTimerText()->GetText(), before);

    SPlayerProfileClocks synced;
    synced.serverSynced = [] { return true; };
    synced.serverMS = [] { return std::int64_t(1700000000000); };
    synced.localMS = synced.serverMS;
    profile->SetClocks(synced);
    SAllowanceSettings allowances;
    allowances.spinIntervalMS = 3600000;
    profile->SetAllowanceSettings(allowances);
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(menu->GetDailySpinTimerText()->GetText(), "SPIN!");
    ASSERT_TRUE(profile->UseSpin());
    idle.run.driver->RunFrames(2);
    EXPECT_EQ(menu->GetDailySpinTimerText()->GetText(), idle.run.driver->GetGame().m_pLoc->FormatTime(3600));
    profile->SetClocks(SPlayerProfileClocks());
}
} // namespace MainMenuLaunchTestDetail
