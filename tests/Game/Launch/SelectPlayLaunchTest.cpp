#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/LogCapture.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/PlayWithFriendsScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/UI/Screens/Menu/GettingIntoGame/VeLOMatchmakingScreen.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Game/UI/Screens/Menu/SocialPlayScreen.h"
#include "Game/UI/Screens/Menu/Store/StoreScreen.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/StandInScreen.h"
#include "platform/desktop/UIScript.h"
#include "servers/GameDocuments.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <filesystem>

namespace SelectPlayLaunchTestDetail
{
using StartUpRunDetail::SIdleMenu;

json_spirit::mObject PlayRoom(const std::string &name, const std::string &mode, int entryCost)
{
    json_spirit::mObject room;
    room["name"] = name;
    room["gameMode"] = mode;
    room["entryCost"] = entryCost;
    room["payout"] = 0;
    room["enabled"] = true;
    room["hidden"] = false;
    room["RuleSet"] = "Default";
    room["ImageIndex"] = 0;
    return room;
}

// Two assault rooms (the room select), one free defense room (straight to matchmaking), a practice and a
// sandbox room; no arena or card battle room.
void ServePlayRooms(CRoomDataList &rooms)
{
    json_spirit::mArray list;
    list.push_back(PlayRoom("Assault_Beginner", "Assault", 0));
    list.push_back(PlayRoom("Assault_Pro", "Assault", 50));
    list.push_back(PlayRoom("Defense_Open", "Defense", 0));
    list.push_back(PlayRoom("Training_Practice", "Training", 0));
    list.push_back(PlayRoom("Sandbox_Club", "Sandbox", 0));
    rooms.RebuildCache(list, true);
}

// The idle menu of a player past the tutorial, with the rooms above.
struct SPlayMenu
{
    SIdleMenu idle;
    // servePlayRooms: the rooms above; otherwise the shipped servers' settings with their rooms.
    CMainMenuScreen *Reach(bool servePlayRooms = true)
    {
        if (!servePlayRooms)
            idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
        if (idle.Reach() == nullptr)
            return nullptr;
        CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
        bundle->m_pProfile->SetTutorialComplete(true);
        if (servePlayRooms)
            ServePlayRooms(*bundle->m_pRoomList);
        return idle.menu;
    }
    // The play-mode page slid in and idle: from the idle menu QUICK PLAY tapped; a screen the page opened went
    // back to it.
    CSelectPlayScreen *OpenSelectPlay()
    {
        if (!idle.run.RunUntil([this] {
                return idle.Child(CSelectPlayScreen::kName) != nullptr ||
                       idle.menu->GetMenuState() == CMainMenuScreen::eIdle;
            }))
            return nullptr;
        if (idle.Child(CSelectPlayScreen::kName) == nullptr &&
            (!idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay") ||
             !idle.RunTo(CMainMenuScreen::eSubScreenInPlace)))
            return nullptr;
        auto *page = dynamic_cast<CSelectPlayScreen *>(idle.Child(CSelectPlayScreen::kName));
        if (page == nullptr ||
            !idle.run.RunUntil([page] { return page->GetPageState() == CMenuSlidingPage::ePageIdle; }))
            return nullptr;
        return page;
    }
    // A tap through the program's script verb: once the widget is on screen and has stopped moving.
    bool TapWhenStill(const std::string &screen, const std::string &widget)
    {
        return MenuTaps::TapWhenStill(*idle.run.driver, screen, widget);
    }
    // The lobby's QUIT, and yes to the question it asks.
    bool QuitLobby()
    {
        return TapWhenStill("LobbyScreen", "Quit") &&
               idle.run.driver->RunUntilScreenRunning(CConfirmationScreen::kName, 600) &&
               TapWhenStill(CConfirmationScreen::kName, "ConfirmYes_Quit");
    }
    // Nothing but the menu's own overlays left over it, and the menu idle.
    bool MenuAloneAndIdle()
    {
        for (const char *name : {CSelectPlayScreen::kName, "RoomSelectScreen", "VeLOMatchmakingScreen",
                                 CAlertScreen::kName})
            if (idle.run.driver->FindScreen(name) != nullptr)
                return false;
        return idle.menu->GetMenuState() == CMainMenuScreen::eIdle;
    }
};

TEST(SelectPlayLaunch, ListsTheServedModesThenTrainingAndSandboxAndEachButtonLeadsOn)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    struct SCase
    {
        const char *button;
        // The screen the menu opens in the page's place; empty for the idle menu.
        const char *screen;
        std::int32_t gameMode;
        bool privateMatch;
    };
    const SCase cases[] = {
        {"AssaultMode", "RoomSelectScreen", 0, false},
        {"DefenseMode", "VeLOMatchmakingScreen", 1, false},
        {"Training", "VeLOMatchmakingScreen", 4, true},
        {"Sandbox", "VeLOMatchmakingScreen", 5, true},
        {"Back", "", 0, false},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(entry.button);
        CUIDriver &driver = *play.idle.run.driver;
        CSelectPlayScreen *page = play.OpenSelectPlay();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetModeButtons(),
                  std::vector<std::string>({"AssaultMode", "DefenseMode", "Training", "Sandbox"}));
        EXPECT_EQ(driver.ReadText(CSelectPlayScreen::kName, "DefenseMode"), "DEFENSE");
        if (entry.button == std::string("AssaultMode") && driver.HasGraphics())
        {
            // The page's first drawing follows its assets' upload by some frames.
            driver.RunFrames(60);
            EXPECT_FALSE(driver.SaveScreenshot("select_play.png").empty());
        }
        ASSERT_TRUE(play.TapWhenStill(CSelectPlayScreen::kName, entry.button));
        if (std::string(entry.screen).empty())
        {
            ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.MenuAloneAndIdle(); }));
            continue;
        }
        ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.idle.Child(entry.screen) != nullptr; }));
        CBaseScreen *opened = play.idle.Child(entry.screen);
        EXPECT_EQ(play.idle.Child(CSelectPlayScreen::kName), nullptr);
        auto *rooms = dynamic_cast<CRoomSelectScreen *>(opened);
        auto *matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(opened);
        const SMatchMakingScreenData *data = nullptr;
        if (rooms != nullptr)
            data = &CRoomSelectScreen::GetCurrentMatchData();
        else if (matchmaking != nullptr)
            data = &matchmaking->GetMatchData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->iGameMode, entry.gameMode);
        EXPECT_EQ(data->bPrivate, entry.privateMatch);
        EXPECT_EQ(data->sBackScreen, CSelectPlayScreen::kName);
        const auto backOnPage = [&] {
            return play.idle.Child(entry.screen) == nullptr && driver.FindScreen("LobbyScreen") == nullptr &&
                   play.idle.Child(CSelectPlayScreen::kName) != nullptr;
        };
        if (entry.gameMode >= 4)
        {
            // Training and sandbox need no matchmaking: their lobby opens at once, and its QUIT returns to the page.
            ASSERT_TRUE(play.idle.run.RunUntil([&] { return driver.FindScreen("LobbyScreen") != nullptr; }));
            if (entry.gameMode == 4 && driver.HasGraphics())
            {
                driver.RunFrames(60);
                EXPECT_FALSE(driver.SaveScreenshot("select_play_training_lobby.png").empty());
            }
            ASSERT_TRUE(play.QuitLobby());
            ASSERT_TRUE(play.idle.run.RunUntil(backOnPage));
            continue;
        }
        // Its BACK returns to the page for the next case. Matchmaking takes a tap only once its intro has ended.
        if (rooms != nullptr)
        {
            ASSERT_TRUE(MenuTaps::LeaveRooms(play.idle));
            continue;
        }
        ASSERT_TRUE(play.idle.run.RunUntil([matchmaking] {
            return matchmaking->GetScreenState() == CVeLOMatchmakingScreen::eState_Waiting;
        }));
        ASSERT_TRUE(play.TapWhenStill(entry.screen, "Back"));
        ASSERT_TRUE(play.idle.run.RunUntil(backOnPage));
    }
}

// On the local servers' own rooms, TRAINING and SANDBOX play a match in their own room without an opponent to
// search for (the sandbox's with its own HUD over it, neither a tutorial). Surrendering the training match ends
// in the lobby of the next one, whose QUIT returns to the play-mode page of a new menu; quitting the sandbox
// returns to a new menu at once.
TEST(SelectPlayLaunch, TrainingAndSandboxPlayAMatchAndLeaveItForTheMenu)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(false), nullptr);
    CUIDriver &driver = *play.idle.run.driver;
    const auto running = [&driver](const char *name) {
        const CBaseScreen *screen = driver.FindScreen(name);
        return screen != nullptr && screen->GetState() == CBaseScreen::eState_Running;
    };
    struct SCase
    {
        const char *button;
        bool sandbox;
        const char *question;
        // Whether leaving the match ends in the next match's lobby.
        bool lobby;
        // The local servers' room of the mode.
        const char *room;
    };
    for (const SCase &entry : {SCase {"Training", false, "Are you sure you want to surrender and lose the game?", true,
                                      "Training_Practice"},
                               SCase {"Sandbox", true, "Are you sure you want to quit?", false, "Sandbox_Practice"}})
    {
        SCOPED_TRACE(entry.button);
        ASSERT_NE(play.OpenSelectPlay(), nullptr);
        ASSERT_TRUE(play.TapWhenStill(CSelectPlayScreen::kName, entry.button));
        ASSERT_TRUE(play.idle.run.RunUntil([&] { return running("GameScreen") && running("GameHudScreen"); }));
        EXPECT_EQ(driver.FindScreen("SandboxHud") != nullptr, entry.sandbox);
        EXPECT_EQ(driver.FindScreen("TutorialOverlayScreen"), nullptr);
        const auto *match = dynamic_cast<const CGameScreen *>(driver.FindScreen("GameScreen"));
        const RoomInfo *room = driver.GetGame().GetSystemPointers()->m_pRoomList->FindRoom(entry.room);
        ASSERT_NE(match, nullptr);
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(static_cast<std::uint32_t>(match->GetPacket().roomValue), room->listPosition);
        if (driver.HasGraphics())
        {
            driver.RunFrames(120);
            const std::string picture = std::string(entry.sandbox ? "sandbox" : "training") + "_match.png";
            EXPECT_FALSE(driver.SaveScreenshot(picture).empty());
        }
        // On the phone the first tap on QUIT slides its tab out; the next asks.
        for (int tap = 0; tap < 4 && driver.FindScreen(CConfirmationScreen::kName) == nullptr; ++tap)
        {
            ASSERT_TRUE(play.TapWhenStill("GameHudScreen", "Quit"));
            driver.RunUntil([&] { return driver.FindScreen(CConfirmationScreen::kName) != nullptr; }, 120);
        }
        ASSERT_TRUE(driver.RunUntilScreenRunning(CConfirmationScreen::kName, 600));
        EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "message"), entry.question);
        ASSERT_TRUE(play.TapWhenStill(CConfirmationScreen::kName, "ConfirmYes"));
        if (entry.lobby)
        {
            ASSERT_TRUE(play.idle.run.RunUntil(
                [&] { return driver.FindScreen("GameScreen") == nullptr && running("LobbyScreen"); }));
            ASSERT_TRUE(play.QuitLobby());
        }
        ASSERT_TRUE(MenuTaps::FollowNewMenu(play.idle));
        if (entry.lobby)
        {
            ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.idle.Child(CSelectPlayScreen::kName) != nullptr; }));
        }
    }
    ASSERT_NE(play.OpenSelectPlay(), nullptr);
}

TEST(SelectPlayLaunch, TheInternetSkipSwitchTogglesItsLabelAndThePrivateFlagGoesOnToMatchmaking)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    ASSERT_TRUE(MenuTaps::TapMenu(play.idle, "PowersTowersZorbsMenu"));
    ASSERT_TRUE(play.idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    CBaseScreen::MarkForClose(play.idle.Child("PowersTowersZorbsMenuScreen"));
    // Opened privately, as the menu opens it behind the lobby after a private match the player hosted (no button
    // of the menu opens the page private).
    play.idle.menu->OpenSubScreen(CSelectPlayScreen::kName, std::make_unique<SSelectPlayScreenData>(true));
    auto *page = dynamic_cast<CSelectPlayScreen *>(play.idle.Child(CSelectPlayScreen::kName));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(play.idle.run.RunUntil([page] { return page->GetPageState() == CMenuSlidingPage::ePageIdle; }));
    EXPECT_TRUE(page->IsPrivate());

    ASSERT_FALSE(IsInternetSkipSet());
    EXPECT_EQ(play.idle.run.driver->ReadText(CSelectPlayScreen::kName, CSelectPlayScreen::kInternetSkipButton),
              "ONLINE");
    ASSERT_TRUE(play.TapWhenStill(CSelectPlayScreen::kName, CSelectPlayScreen::kInternetSkipButton));
    EXPECT_TRUE(play.idle.run.RunUntil([] { return IsInternetSkipSet(); }));
    EXPECT_EQ(play.idle.run.driver->ReadText(CSelectPlayScreen::kName, CSelectPlayScreen::kInternetSkipButton),
              "OFFLINE");
    ASSERT_TRUE(play.TapWhenStill(CSelectPlayScreen::kName, CSelectPlayScreen::kInternetSkipButton));
    EXPECT_TRUE(play.idle.run.RunUntil([] { return !IsInternetSkipSet(); }));
    EXPECT_EQ(page->GetPageState(), CMenuSlidingPage::ePageIdle);

    ASSERT_TRUE(play.TapWhenStill(CSelectPlayScreen::kName, "AssaultMode"));
    ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.idle.Child("RoomSelectScreen") != nullptr; }));
    ASSERT_NE(dynamic_cast<CRoomSelectScreen *>(play.idle.Child("RoomSelectScreen")), nullptr);
    EXPECT_TRUE(CRoomSelectScreen::GetCurrentMatchData().bPrivate);
}

// Every way a player leaves the menu, then back by the back key or the page's Back button: the menu is idle
// again with nothing left over it.
TEST(SelectPlayLaunch, EveryMenuButtonAndStandInGoesBackToTheIdleMenu)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    enum class eBack
    {
        Key,
        Button,
    };
    struct SCase
    {
        const char *button;
        const char *screen;
        eBack back;
    };
    const SCase cases[] = {
        {"QuickPlay", CSelectPlayScreen::kName, eBack::Key},
        {"QuickPlay", CSelectPlayScreen::kName, eBack::Button},
        {"PowersTowersZorbsMenu", "PowersTowersZorbsMenuScreen", eBack::Key},
        {"PowersTowersZorbsMenu", "PowersTowersZorbsMenuScreen", eBack::Button},
        {"Settings", "SettingsScreen", eBack::Key},
        {"Settings", "SettingsScreen", eBack::Button},
        {"Store", "StoreScreen", eBack::Key},
        {"Store", "StoreScreen", eBack::Button},
        {"Leaderboards", "LeaderboardScreen", eBack::Key},
        {"Leaderboards", "LeaderboardScreen", eBack::Button},
        {"SocialPlay", "SocialPlayScreen", eBack::Key},
        {"SocialPlay", "SocialPlayScreen", eBack::Button},
    };
    for (const SCase &entry : cases)
    {
        SCOPED_TRACE(std::string(entry.button) + (entry.back == eBack::Key ? " by the key" : " by Back"));
        // The social play page keeps the tree name of the play-with-friends screen.
        const std::string screen = GetRegisteredScreenName(entry.screen);
        const CPlayerProfileV1 &profile = *play.idle.run.driver->GetGame().GetSystemPointers()->m_pProfile;
        const bool askedToSignIn = profile.m_bLeaderboardSignInPromptShown;
        ASSERT_TRUE(play.idle.run.driver->Tap(CMainMenuScreen::kName, entry.button));
        ASSERT_TRUE(play.idle.run.RunUntil([&] {
            const CBaseScreen *opened = play.idle.run.driver->FindScreen(screen);
            return opened != nullptr && opened->GetState() == CBaseScreen::eState_Running;
        }));
        // Pages take the back key once they have slid in; the leaderboard takes taps once its rows are shown
        // (a tap while they are revealed is let go, as a player's is).
        play.idle.run.driver->RunFrames(30);
        if (screen == CLeaderboardScreen::kName)
        {
            const auto *board = dynamic_cast<const CLeaderboardScreen *>(play.idle.run.driver->FindScreen(screen));
            ASSERT_NE(board, nullptr);
            ASSERT_TRUE(play.idle.run.RunUntil([board] { return board->GetSubState() == CLeaderboardScreen::eReady; }));
            // Without a session yet (a fresh device's account may come later on a loaded machine) the board asks
            // the player once to sign in: the back key closes that question first, and the board stays.
            if (!askedToSignIn && profile.m_bLeaderboardSignInPromptShown)
            {
                const auto prompt = [&] { return play.idle.run.driver->FindScreen("SignInPopup"); };
                ASSERT_TRUE(play.idle.run.RunUntil([&] {
                    return prompt() != nullptr && prompt()->GetState() == CBaseScreen::eState_Running;
                }));
                play.idle.run.driver->PressBackKey();
                ASSERT_TRUE(play.idle.run.RunUntil([&] { return prompt() == nullptr; }));
                EXPECT_EQ(board->GetSubState(), CLeaderboardScreen::eReady);
            }
        }
        if (entry.back == eBack::Key)
            play.idle.run.driver->PressBackKey();
        else
            // The store's back button is its "Home" button.
            ASSERT_TRUE(play.TapWhenStill(screen, screen == CStoreScreen::kName ? CStoreScreen::kHomeButton : "Back"));
        if (!play.idle.RunTo(CMainMenuScreen::eIdle))
        {
            std::string states;
            for (CMainMenuScreen::eState state : play.idle.menu->GetStateHistory())
                states += std::to_string(static_cast<int>(state)) + " ";
            const CBaseScreen *left = play.idle.run.driver->FindScreen(screen);
            if (const auto *board = dynamic_cast<const CLeaderboardScreen *>(left))
                states += "; the board's own state " + std::to_string(static_cast<int>(board->GetSubState()));
            for (const char *popup : {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "StoreScreen",
                                      "QXLoginInputBlockingScreen", "ConfirmationScreen"})
                if (play.idle.run.driver->FindScreen(popup) != nullptr)
                    states += std::string("; ") + popup + " is open";
            StartUpRunDetail::PrintNewestLogLines(play.idle.log.Lines(), 60);
            FAIL() << "the menu never idled; its states: " << states << "; the page "
                   << (left == nullptr ? "is gone" : "is still there in state " + std::to_string(left->GetState()))
                   << "; an alert " << (play.idle.run.driver->FindScreen(CAlertScreen::kName) ? "is" : "is not")
                   << " open";
        }
        play.idle.run.driver->RunFrames(2);
        EXPECT_EQ(play.idle.run.driver->FindScreen(screen), nullptr);
        EXPECT_TRUE(play.MenuAloneAndIdle());
    }
}

TEST(SelectPlayLaunch, AMissingTutorialRoomAlertsAndTheMenuStaysIdle)
{
    SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CGameSystemPointers *bundle = idle.run.driver->GetGame().GetSystemPointers();
    ASSERT_FALSE(bundle->m_pProfile->IsTutorialComplete());
    bundle->m_pRoomList->RebuildCache(json_spirit::mArray(), true);
    CLogCapture log;
    const std::size_t mark = idle.menu->GetStateHistory().size();
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
    ASSERT_TRUE(idle.run.driver->RunUntilPopupOpen(CAlertScreen::kName, 600));
    EXPECT_TRUE(log.Contains("The room 'Tutorial' is missing; its match does not start"));
    EXPECT_EQ(idle.run.driver->ReadText(CAlertScreen::kName, "title"), "MATCH UNAVAILABLE");
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_TRUE(idle.HistorySince(mark).empty());
    EXPECT_EQ(idle.run.driver->FindScreen("TransitionScreen"), nullptr);
    // The alert's OK leaves the idle menu taking presses.
    ASSERT_TRUE(idle.run.driver->Tap(CAlertScreen::kName, "AlertOk"));
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.run.driver->FindScreen(CAlertScreen::kName) == nullptr; }));
    EXPECT_EQ(idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    // A saved profile whose tutorial match ended, won or lost, is applied with the tutorial complete: QUICK
    // PLAY then offers the play modes.
    bundle->m_pProfile->m_unlocks.TipsSeen |= static_cast<std::int32_t>(CPlayerProfileV1::kTutorialPlayedBit);
    bundle->m_pProfile->Apply();
    EXPECT_TRUE(bundle->m_pProfile->IsTutorialComplete());
    ASSERT_TRUE(idle.run.driver->Tap(CMainMenuScreen::kName, "QuickPlay"));
    EXPECT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenInPlace));
    EXPECT_NE(idle.Child(CSelectPlayScreen::kName), nullptr);
}

// The program's script verbs through the driver: a script that opens the play-mode page and goes back, and the
// line a failing script stops at.
TEST(SelectPlayLaunch, AUIScriptPlaysThroughTheInputAndNamesTheLineThatFailed)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    CUIScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("# to the play-mode page and back (the first of two names that is a widget)\n"
                             "wait-menu 20\n"
                             "tap MainMenuScreen NoSuchButton|QuickPlay\n"
                             "wait-screen SelectPlayScreen 20\n"
                             "wait-text SelectPlayScreen AssaultMode ASSAULT\n"
                             "wait-any-text SelectPlayScreen AssaultMode 5\n"
                             "mark mode SelectPlayScreen AssaultMode\n"
                             "log \"on the page\" with words\n"
                             "tap SelectPlayScreen Back\n"
                             "wait-gone SelectPlayScreen 20\n"
                             "mark page-seen\n"
                             "wait-mark page-seen 1\n"
                             "tap MainMenuScreen NoSuchButton\n"
                             "quit\n",
                             error))
        << error;
    const std::string marks = CUIDriver::GetScratchFolder() + "/marks";
    std::error_code made;
    std::filesystem::create_directories(marks, made);
    script.SetMarkFolder(marks);
    CLogCapture log;
    const CUIScript::SResult result = script.Run(*play.idle.run.driver);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 13);
    EXPECT_EQ(CUIScript::Describe(result),
              "ui-script: line 13: no enabled widget 'NoSuchButton' of 'MainMenuScreen' on screen (the screen has no "
              "widget of that name)");
    EXPECT_TRUE(log.Contains("ui-script: \"on the page\" with words"));
    EXPECT_TRUE(std::filesystem::exists(marks + "/page-seen"));
    // A mark holds the text it was given, for another program's script to type.
    std::ifstream held(marks + "/mode", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "ASSAULT");
    EXPECT_EQ(play.idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    EXPECT_EQ(play.idle.Child(CSelectPlayScreen::kName), nullptr);

    // Marks: only plain names, only with a folder; a mark never left ends its wait; no board out of a match; no
    // typing without a keyboard on show.
    const struct
    {
        const char *line;
        bool withFolder;
        const char *failure;
    } refused[] = {
        {"mark ../outside", true, "'../outside' is no mark name (letters, digits, '-' and '_')"},
        {"wait-mark page-seen 1", false, "no folder for marks (--ui-marks)"},
        {"wait-mark never-left 0.1", true, "no mark 'never-left' within 6 frames"},
        {"drag-board MainMenuScreen QuickPlay 10 10", true,
         "no board to drag onto (no match is running)"},
        {"drag-board MainMenuScreen QuickPlay 10 10 20", true, "drag-board needs points of two numbers each"},
        {"type 30", true, "no keyboard on show to type '30' into"},
        {"type-mark mode", true, "no keyboard on show to type the mark 'mode' into"},
        {"type-mark never-left", true, "no mark 'never-left' to type"},
        {"mark held MainMenuScreen", true, "mark holds a screen's text given both the screen and the text"},
        {"mark held MainMenuScreen NoSuchText", true, "text 'NoSuchText' of 'MainMenuScreen' reads nothing to mark"},
        {"wait-any-text MainMenuScreen NoSuchText 0.1", true,
         "text 'NoSuchText' of 'MainMenuScreen' reads nothing after 6 frames"},
        {"key enter", true, "no keyboard on show for the enter key"},
        {"key space", true, "unknown key 'space' (back or enter)"},
    };
    for (const auto &entry : refused)
    {
        SCOPED_TRACE(entry.line);
        CUIScript one;
        ASSERT_TRUE(one.Parse(entry.line, error)) << error;
        if (entry.withFolder)
            one.SetMarkFolder(marks);
        const CUIScript::SResult failed = one.Run(*play.idle.run.driver);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.failure, entry.failure);
    }
    EXPECT_FALSE(std::filesystem::exists(CUIDriver::GetScratchFolder() + "/outside"));
}

// close-prompt: on the idle menu without a prompt it does nothing; a prompt the menu queued (the offerwall prompt,
// an event offer's information) is pictured and closed by its button through the input, and the menu is idle
// again.
TEST(SelectPlayLaunch, AUIScriptClosesTheMenusPromptAndPassesWhenThereIsNone)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    CUIDriver &driver = *play.idle.run.driver;
    std::string error;
    CUIScript none;
    ASSERT_TRUE(none.Parse("close-prompt no-prompt.png 5\n", error)) << error;
    CLogCapture log;
    EXPECT_TRUE(none.Run(driver).ok);
    EXPECT_FALSE(std::filesystem::exists(CUIDriver::GetTestOutputFolder() + "/no-prompt.png"));
    EXPECT_FALSE(log.Contains("ui-script: prompt"));

    // An active medallion multiplier whose information the popup shows (closed by OK); a sale's information
    // without an active sale closes itself.
    json_spirit::mValue events;
    ASSERT_TRUE(json_spirit::read(R"([{"type": "zwqy_multiplierMedallions", "id": "script-double", "start": 0,
                                       "end": 4102444800000, "rewards": [], "description": "Every win pays twice!",
                                       "metadata": {"multiplier": 2, "showPopup": true}}])",
                                  events));
    ASSERT_FALSE(CSpecialEvents::Instance()->LoadSpecialEventList(events).empty());
    struct SForgetEvents
    {
        ~SForgetEvents() { CSpecialEvents::Instance()->LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray())); }
    } forgetEvents;
    const struct
    {
        const char *screen;
        const char *eventType;
        const char *logged;
    } prompts[] = {
        {OfferwallPromptPopup::kName, nullptr, "closed"},
        {CEventInfoPopup::kName, CVornSpecialEvents::MultiplierEvent::kMedallionsType, "closed"},
        {CEventInfoPopup::kName, CVornSpecialEvents::IAPSaleEvent::kType, "closed itself"},
    };
    for (const auto &prompt : prompts)
    {
        SCOPED_TRACE(std::string(prompt.screen) + " " + prompt.logged);
        IScreenData *data = new SOfferwallPromptPopupData();
        if (prompt.eventType != nullptr)
        {
            delete data;
            auto *info = new SEventInfoPopupData();
            info->sBackgroundFile = "event_info_popup.json";
            info->sEventType = prompt.eventType;
            data = info;
        }
        const std::string picture = std::string("ui-script-prompt-") + prompt.screen + ".png";
        std::filesystem::remove(CUIDriver::GetTestOutputFolder() + "/" + picture);
        CLogCapture shown;
        // The menu forgets the popup it opened last a frame after it has gone (a unique one is not queued twice).
        driver.RunFrames(2);
        driver.GetGame().m_pEventManager->SendEvent(new COpenMenuPopupEvent(prompt.screen, -10, data, true, true));
        CUIScript script;
        ASSERT_TRUE(script.Parse("close-prompt " + picture + " 20\n", error)) << error;
        const CUIScript::SResult result = script.Run(driver);
        EXPECT_TRUE(result.ok) << CUIScript::Describe(result);
        EXPECT_TRUE(shown.Contains(std::string("ui-script: prompt ") + prompt.screen + " " + prompt.logged));
        EXPECT_EQ(std::filesystem::exists(CUIDriver::GetTestOutputFolder() + "/" + picture),
                  std::string(prompt.logged) == "closed");
        EXPECT_EQ(driver.FindScreen(prompt.screen), nullptr);
        EXPECT_EQ(play.idle.menu->GetMenuState(), CMainMenuScreen::eIdle);
    }
}

TEST(UIScriptParse, RefusesUnknownVerbsWrongWordCountsAndUnclosedQuotes)
{
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"tap A B\nclick A B\n", "ui-script: line 2: unknown verb 'click'"},
        {"tap A\n", "ui-script: line 1: wrong number of words for 'tap'"},
        {"tap A B 5 6\n", "ui-script: line 1: wrong number of words for 'tap'"},
        {"wait-text A B \"C D\n", "ui-script: line 1: unclosed quote"},
        {"\n# only a comment\ndrag A B 1\n", "ui-script: line 3: wrong number of words for 'drag'"},
        {"wait-menu 1 2\n", "ui-script: line 1: wrong number of words for 'wait-menu'"},
        {"wait-gone\n", "ui-script: line 1: wrong number of words for 'wait-gone'"},
        {"drag-board A B 1\n", "ui-script: line 1: wrong number of words for 'drag-board'"},
        {"mark\n", "ui-script: line 1: wrong number of words for 'mark'"},
        {"wait-mark a 1 2\n", "ui-script: line 1: wrong number of words for 'wait-mark'"},
        {"store-answer\n", "ui-script: line 1: wrong number of words for 'store-answer'"},
        {"stop-at Granted now\n", "ui-script: line 1: wrong number of words for 'stop-at'"},
        {"type\n", "ui-script: line 1: wrong number of words for 'type'"},
        {"type 30 years\n", "ui-script: line 1: wrong number of words for 'type'"},
        {"type-mark\n", "ui-script: line 1: wrong number of words for 'type-mark'"},
        {"mark a B C D\n", "ui-script: line 1: wrong number of words for 'mark'"},
        {"wait-any-text A\n", "ui-script: line 1: wrong number of words for 'wait-any-text'"},
        {"close-prompt\n", "ui-script: line 1: wrong number of words for 'close-prompt'"},
        {"close-prompt a.png 5 6\n", "ui-script: line 1: wrong number of words for 'close-prompt'"},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.text);
        CUIScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(entry.text, error));
        EXPECT_EQ(error, entry.error);
    }
    CUIScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("wait-text S T \"two words\" 5\r\nkey back\nlog  kept   as is\ntype \"7 a\"\nkey enter\n",
                             error))
        << error;
    ASSERT_EQ(script.GetLines().size(), 5u);
    EXPECT_EQ(script.GetLines()[0].words, std::vector<std::string>({"wait-text", "S", "T", "two words", "5"}));
    EXPECT_EQ(script.GetLines()[2].rest, "kept   as is");
    EXPECT_EQ(script.GetLines()[3].words, std::vector<std::string>({"type", "7 a"}));
}
}

namespace SelectPlayLaunchTestDetail
{
// The social play page's PLAY WITH FRIENDS: Back returns to social play; CREATE MATCH opens a private match's
// matchmaking that comes back here; JOIN MATCH asks for the code and joins that match.
TEST(SelectPlayLaunch, PlayWithFriendsCreatesOrJoinsAPrivateMatchAndGoesBackToSocialPlay)
{
    SPlayMenu play;
    ASSERT_NE(play.Reach(), nullptr);
    CUIDriver &driver = *play.idle.run.driver;
    const auto openPage = [&]() -> CPlayWithFriendsScreen * {
        if (!driver.Tap(CMainMenuScreen::kName, "SocialPlay") ||
            !play.TapWhenStill(CSocialPlayScreen::kName, "PlayWithFriends"))
            return nullptr;
        CPlayWithFriendsScreen *page = nullptr;
        play.idle.run.RunUntil([&] {
            page = dynamic_cast<CPlayWithFriendsScreen *>(driver.FindScreen(CPlayWithFriendsScreen::kName));
            return page != nullptr && page->GetPageState() == CMenuSlidingPage::ePageIdle;
        });
        return page;
    };

    CPlayWithFriendsScreen *page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(play.TapWhenStill(CPlayWithFriendsScreen::kName, "Back"));
    ASSERT_TRUE(play.idle.run.RunUntil(
        [&] { return dynamic_cast<CSocialPlayScreen *>(driver.FindScreen(CSocialPlayScreen::kName)) != nullptr; }));
    EXPECT_EQ(play.idle.menu->GetMenuState(), CMainMenuScreen::eSubScreenInPlace);
    ASSERT_TRUE(play.TapWhenStill(CSocialPlayScreen::kName, "Back"));
    ASSERT_TRUE(play.idle.RunTo(CMainMenuScreen::eIdle));

    page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(play.TapWhenStill(CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kCreateButton));
    ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.idle.Child("VeLOMatchmakingScreen") != nullptr; }));
    auto *matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(play.idle.Child("VeLOMatchmakingScreen"));
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->GetMatchData().bPrivate);
    EXPECT_FALSE(matchmaking->GetMatchData().bJoinByCode);
    EXPECT_EQ(matchmaking->GetMatchData().sBackScreen, CPlayWithFriendsScreen::kName);
    CBaseScreen::MarkForClose(matchmaking);
    play.idle.menu->ChangeState(CMainMenuScreen::eReturnToMenu);
    ASSERT_TRUE(play.idle.RunTo(CMainMenuScreen::eIdle));
    driver.RunFrames(2);

    page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(play.TapWhenStill(CPlayWithFriendsScreen::kName, CPlayWithFriendsScreen::kJoinButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, 1200));
    ASSERT_TRUE(driver.TypeText("frog42"));
    driver.RunFrames(2);
    // The keyboard's return accepts the code.
    ASSERT_TRUE(driver.TypeText("\n"));
    ASSERT_TRUE(play.idle.run.RunUntil([&] { return play.idle.Child("VeLOMatchmakingScreen") != nullptr; }));
    matchmaking = dynamic_cast<CVeLOMatchmakingScreen *>(play.idle.Child("VeLOMatchmakingScreen"));
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_TRUE(matchmaking->GetMatchData().bJoinByCode);
    EXPECT_EQ(matchmaking->GetMatchData().sBattleCode, "FROG42");
    EXPECT_EQ(driver.FindScreen(CJoinPrivateMatchPopup::kName), nullptr);
}
}
