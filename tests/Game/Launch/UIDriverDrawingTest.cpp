#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The mean of a saved picture's red, green and blue; -1 when it cannot be read.
double MeanBrightness(const std::string &path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (path.empty() || !png_image_begin_read_from_file(&image, path.c_str()))
        return -1.0;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) || pixels.empty())
        return -1.0;
    double sum = 0.0;
    for (const std::uint8_t value : pixels)
        sum += value;
    return sum / static_cast<double>(pixels.size());
}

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
    const double everyFrame = MeanBrightness(driver.SaveScreenshot("driver_every_frame_drawn.png"));

    CUIDriver::SDefaults eighth = shipped;
    eighth.drawEveryNthFrame = 8;
    CUIDriver::SetDefaults(eighth);
    while (driver.GetFramesRun() % 8 != 3)
        driver.RunFrames(1);
    const double between = MeanBrightness(driver.SaveScreenshot("driver_every_eighth_frame_drawn.png"));
    CUIDriver::SetDefaults(shipped);

    ASSERT_GT(everyFrame, 10.0);
    EXPECT_NEAR(between, everyFrame, everyFrame * 0.2);
}
} // namespace
