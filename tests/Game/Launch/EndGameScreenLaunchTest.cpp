#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Events/OpponentEvents.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/CannedChat/CannedChatChoices.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/EndGameScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace EndGameScreenLaunchTests
{
// The result screen over the main menu, waited for and tapped through the input path.
TEST(EndGameScreenLaunch, VictoryAndDefeatWaitForHomeWhichActsAfterItsFlash)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    for (const bool won : {true, false})
    {
        SCOPED_TRACE(won ? "victory" : "defeat");
        SEndGameScreenData data;
        data.won = won;
        data.battleScore = 30;
        data.medallions = 120;
        data.players[0].stats.Name = "Local";
        data.players[1].stats.Name = "Opponent";
        auto *screen =
            dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
        ASSERT_NE(screen, nullptr);
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
        driver.RunFrames(60);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(won ? "end_game_victory.png" : "end_game_defeat.png").empty());
        }
        CFlashingButton *home = screen->GetButton("Home");
        ASSERT_NE(home, nullptr);
        CVec2 centre;
        ASSERT_TRUE(home->GetWorldCentre(centre));
        driver.TapAt(centre);
        driver.RunFrames(1);
        EXPECT_TRUE(screen->GetLeaveTarget().empty()) << "the flash runs first";
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetLeaveTarget() == "Home"; }, 240));
        CBaseScreen::MarkForClose(screen);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
    }
}

// Online, the phrase panel opens with the panels; a phrase the player picks while the screen waits is sent
// once (the bundle's queue is taken away, so each send is one "No Network Queue given" line); offline it stays
// closed to chat.
TEST(EndGameScreenLaunch, APhrasePickedWhileWaitingGoesOutOnceOnlineOnly)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000));
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    CLegacyNetworkQueue *queue = bundle->m_pNetworkQueue;
    bundle->m_pNetworkQueue = nullptr;
    for (const bool online : {true, false})
    {
        SCOPED_TRACE(online ? "online" : "offline");
        SEndGameScreenData data;
        data.online = online;
        auto *screen =
            dynamic_cast<CEndGameScreen *>(GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, bundle));
        ASSERT_NE(screen, nullptr);
        driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return screen->GetState() == CEndGameScreen::eState_Waiting; }, 600));
        ASSERT_NE(screen->GetChatChoices(), nullptr);
        EXPECT_EQ(screen->GetChatChoices()->IsAvailable(), online);
        if (online)
        {
            CLogCapture log;
            bundle->m_pEventManager->SendEvent(new CCannedChatMessageEvent(0, 1));
            driver.RunFrames(10);
            EXPECT_EQ(log.Count("No Network Queue given"), 1u);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot("end_game_chat.png").empty());
            }
        }
        CBaseScreen::MarkForClose(screen);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; }, 30));
    }
    bundle->m_pNetworkQueue = queue;
}
} // namespace EndGameScreenLaunchTests
