#include "Game/Launch/StartUpRun.h"
#include "Game/Launch/TextContrast.h"
#include "Support/UI/ScreenshotPixel.h"
#include "platform/desktop/UIDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// The idle menu a second after it settled, drawn offscreen (skipped where this machine cannot draw).
class UIDriverDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(idle.Reach(), nullptr);
        if (!idle.run.driver->HasGraphics())
            GTEST_SKIP() << "no offscreen drawing on this machine";
        idle.run.driver->RunFrames(60);
    }

    StartUpRunDetail::SIdleMenu idle;
};

// With only every eighth frame drawn, a picture taken between two drawn frames still shows the screen (a drawn
// frame runs before it), not the empty frame one left out would leave.
TEST_F(UIDriverDrawing, APictureBetweenTheDrawnFramesShowsTheScreen)
{
    const CUIDriver::SDefaults shipped = CUIDriver::GetDefaults();
    CUIDriver &driver = *idle.run.driver;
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

// The menu drawn without its texts differs from the menu drawn with them only where the texts were drawn (elsewhere
// by no more than the contrast check leaves aside: the sky's clouds drift by a level between the frames), and the
// next picture draws the texts again.
TEST_F(UIDriverDrawing, StillPicturesDifferOnlyWhereTheTextsWereDrawn)
{
    CUIDriver &driver = *idle.run.driver;
    CUIDriver::SStillPictures pictures;
    ASSERT_TRUE(driver.SaveStillPictures("driver_still_texts.png", "driver_still_no_texts.png", pictures));
    TextContrast::SPicture withTexts;
    TextContrast::SPicture withoutTexts;
    ASSERT_TRUE(TextContrast::ReadPicture(pictures.withTexts, withTexts));
    ASSERT_TRUE(TextContrast::ReadPicture(pictures.withoutTexts, withoutTexts));
    ASSERT_EQ(withTexts.rgba.size(), withoutTexts.rgba.size());
    ASSERT_FALSE(pictures.layout.texts.empty());

    const float scale = static_cast<float>(withTexts.width) / static_cast<float>(GetScreenMetrics()->fullLogicalWidth);
    const auto inText = [&](int x, int y) {
        for (const DrawnLayout::SText &text : pictures.layout.texts)
            if (x + 1 >= (text.rect.left - 1.0f) * scale && x <= (text.rect.right + 1.0f) * scale &&
                y + 1 >= (text.rect.top - 1.0f) * scale && y <= (text.rect.bottom + 1.0f) * scale)
                return true;
        return false;
    };
    int changed = 0;
    int strays = 0;
    std::string stray;
    for (int y = 0; y < withTexts.height; ++y)
        for (int x = 0; x < withTexts.width; ++x)
        {
            const std::uint8_t *a = withTexts.At(x, y);
            const std::uint8_t *b = withoutTexts.At(x, y);
            if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <=
                TextContrast::kChanged)
                continue;
            ++changed;
            if (!inText(x, y) && ++strays == 1)
                stray = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a[0]) + "," +
                        std::to_string(a[1]) + "," + std::to_string(a[2]) + " against " + std::to_string(b[0]) + "," +
                        std::to_string(b[1]) + "," + std::to_string(b[2]);
        }
    EXPECT_GT(changed, 1000);
    EXPECT_EQ(strays, 0) << "the first at " << stray;

    TextContrast::SPicture next;
    ASSERT_TRUE(TextContrast::ReadPicture(driver.SaveScreenshot("driver_still_next.png"), next));
    int differing = 0;
    for (std::size_t i = 0; i < next.rgba.size(); i += 4)
        if (next.rgba[i] != withoutTexts.rgba[i] || next.rgba[i + 1] != withoutTexts.rgba[i + 1])
            ++differing;
    EXPECT_GT(differing, changed / 2);
}
} // namespace
