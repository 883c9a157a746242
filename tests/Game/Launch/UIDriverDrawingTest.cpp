#include "Game/Launch/StartUpRun.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// With only every eighth frame drawn, a picture taken between two drawn frames still shows the screen (a drawn
// frame runs before it), not the empty frame one left out would leave.
TEST(UIDriverDrawing, APictureBetweenTheDrawnFramesShowsTheScreen)
{
    const CUIDriver::SDefaults shipped = CUIDriver::GetDefaults();
    StartUpRunDetail::SIdleMenu idle;
    ASSERT_NE(idle.Reach(), nullptr);
    CUIDriver &driver = *idle.run.driver;
    if (!driver.HasGraphics())
        GTEST_SKIP() << "no offscreen drawing on this machine";
    driver.RunFrames(60);
    const double everyFrame = ScreenshotMeanBrightness(driver.SaveScreenshot("driver_every_frame_drawn.png"));

    CUIDriver::SDefaults eighth = shipped;
    eighth.drawEveryNthFrame = 8;
    CUIDriver::SetDefaults(eighth);
    while (driver.GetFramesRun() % 8 != 3)
        driver.RunFrames(1);
    const double between = ScreenshotMeanBrightness(driver.SaveScreenshot("driver_every_eighth_frame_drawn.png"));
    CUIDriver::SetDefaults(shipped);

    ASSERT_GT(everyFrame, 10.0);
    EXPECT_NEAR(between, everyFrame, everyFrame * 0.2);
}
} // namespace
