#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/Definitions/Settings/ReplaySettings.h"

#include <gtest/gtest.h>

namespace
{
// The replay switch the server settings would turn on, put back after the test.
struct SReplaySwitch
{
    SReplaySwitch() { Replays::Settings::frontend_enabled = true; }
    ~SReplaySwitch()
    {
        Replays::Settings::frontend_enabled = false;
        Replays::ResetWatchStatics();
    }
};

// Clans switched on as the server settings would, off again after the test.
struct SWatchClansOn
{
    SWatchClansOn() { NGuild::SSettings::SetEnabled(true); }
    ~SWatchClansOn() { NGuild::SSettings::SetEnabled(false); }
};
} // namespace

TEST(MainMenuWatchLaunch, AWatchRequestOpensTheReplayBrowserOnTheLaterMatchOnALaterFrame)
{
    SReplaySwitch replays;
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CEventManager *events = idle.run.driver->GetGame().m_pEventManager;

    events->SendEvent(new CWatchMatchEvent("AAA111", "DeepLink"));
    events->SendEvent(new CWatchMatchEvent("BBB222", "Clan"));
    CMainMenuWatchRequests *requests = idle.menu->GetWatchRequests();
    ASSERT_NE(requests, nullptr);
    EXPECT_TRUE(requests->HasPending());
    EXPECT_EQ(requests->GetPendingMatch(), "BBB222") << "the later request is kept";
    EXPECT_EQ(idle.Child("ReplaySelectScreen"), nullptr) << "not in the frame of the request";

    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("ReplaySelectScreen") != nullptr; }));
    EXPECT_EQ(idle.menu->m_sHitButton, "");
    EXPECT_FALSE(requests->HasPending());
    auto *browser = dynamic_cast<Replays::CReplaySelectScreen *>(idle.Child("ReplaySelectScreen"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetData().matchText, "BBB222");
    EXPECT_EQ(browser->GetData().ownerText, "Clan");
    ASSERT_TRUE(idle.RunTo(CMainMenuScreen::eSubScreenOverMenu));
    EXPECT_FALSE(idle.run.driver->SaveScreenshot("main_menu_watch_request.png").empty());

    // With the browser open the request is the browser's: it looks that match up instead.
    events->SendEvent(new CWatchMatchEvent("CCC333", "DeepLink"));
    EXPECT_FALSE(requests->HasPending());
    EXPECT_EQ(browser->GetData().matchText, "CCC333");
    EXPECT_EQ(browser->GetSubState(), Replays::CReplaySelectScreen::eSearchByMatchID);
    // The local servers hold no such match: the search ends in the browser's not-found answer.
    ASSERT_TRUE(idle.run.RunUntil([&] { return browser->GetSubState() != Replays::CReplaySelectScreen::eSearchByMatchID; }));
    EXPECT_EQ(browser->GetData().matchText, "");
}

TEST(MainMenuWatchLaunch, AWatchRequestWithTheClanListOpenClosesItAndOpensTheReplayBrowserOnALaterFrame)
{
    SReplaySwitch replays;
    SWatchClansOn clans;
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    CScreenManager *screens = game.m_pScreenManager;
    // The clan list the menu's CLANS button opens for a player past the clan terms: a child of the menu.
    game.GetSystemPointers()->m_pProfile->SetAcceptedGuildTOC(true);
    ASSERT_TRUE(MenuTaps::TapMenu(idle, "Guilds"));
    ASSERT_TRUE(idle.run.driver->RunUntilScreenRunning("GuildListScreen", 600));
    EXPECT_NE(idle.Child("GuildListScreen"), nullptr);

    game.m_pEventManager->SendEvent(new CWatchMatchEvent("DDD444", "Clan"));
    bool sameFrame = false;
    ASSERT_TRUE(idle.run.RunUntil([&] {
        const bool list = screens->FindChildScreen("GuildListScreen") != nullptr;
        const bool browser = idle.Child("ReplaySelectScreen") != nullptr;
        sameFrame = sameFrame || (list && browser);
        return !list && browser;
    }));
    EXPECT_FALSE(sameFrame) << "the browser opens once the clan list has gone";
    auto *browser = dynamic_cast<Replays::CReplaySelectScreen *>(idle.Child("ReplaySelectScreen"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetData().matchText, "DDD444");
    EXPECT_FALSE(idle.menu->GetWatchRequests()->HasPending());
}

TEST(MainMenuWatchLaunch, AClanChatRequestQueuedOnTheWayToTheMenuOpensTheClanListOnceTheMenuRests)
{
    SWatchClansOn clans;
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CZorbsXR9Game &game = idle.run.driver->GetGame();
    game.GetSystemPointers()->m_pProfile->SetAcceptedGuildTOC(true);
    CMainMenuWatchRequests *requests = idle.menu->GetWatchRequests();
    ASSERT_NE(requests, nullptr);

    // Queued as a leaving screen queues it: it waits in the queue until the menu takes it.
    game.m_pEventManager->QueueEvent(new COpenClanChatEvent());
    ASSERT_TRUE(idle.run.RunUntil([&] { return idle.Child("GuildListScreen") != nullptr; }));
    EXPECT_FALSE(requests->HasPendingClanChat());

    // With the clan list open a second request is done at once and opens nothing more.
    game.m_pEventManager->SendEvent(new COpenClanChatEvent());
    EXPECT_TRUE(requests->HasPendingClanChat());
    ASSERT_TRUE(idle.run.RunUntil([&] { return !requests->HasPendingClanChat(); }));
    EXPECT_NE(idle.Child("GuildListScreen"), nullptr);
}
