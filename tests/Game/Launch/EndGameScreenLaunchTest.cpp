#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Game/EndGameScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <string>

namespace EndGameScreenLaunchTests
{
// The result screen over the main menu, waited for and tapped through the input path.
TEST(EndGameScreenLaunch, VictoryAndDefeatWaitForHomeWhichActsAfterItsFlash)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", 100000) && driver.RunUntilMenuSettled(100000));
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
} // namespace EndGameScreenLaunchTests
