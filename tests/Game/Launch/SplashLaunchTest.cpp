#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/QFSplashScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "BaseApplication/Screens/ScreenManager.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace SplashLaunchTestDetail
{
struct SPixel
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// The pixel at the picture's centre; false when it cannot be read.
bool CentrePixel(const std::string &path, SPixel &out)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    const size_t at = (static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 4;
    out = {pixels[at], pixels[at + 1], pixels[at + 2]};
    return true;
}

bool IsBlack(const SPixel &pixel)
{
    return pixel.r < 8 && pixel.g < 8 && pixel.b < 8;
}

// 60 frames a second.
constexpr int kHalfSecond = 30;
constexpr int kLaunchFrameLimit = 600;
// Frames run back to back while the loader thread decodes the splash's sheets.
constexpr int kLoadFrameLimit = 100000;

TEST(SplashLaunch, SplashFadesInAndHandsOverToTheMainMenu)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_NE(driver.FindScreen("QFSplashScreen"), nullptr);
    // Its sheets are decoded on the loader thread meanwhile.
    ASSERT_TRUE(driver.RunUntilScreenRunning("QFSplashScreen", kLoadFrameLimit));

    // Frame 1 is black at the centre: the overlay covers the logo.
    const std::string first = driver.SaveScreenshot("splash_frame1.png");
    const bool drawn = !first.empty();
    SPixel pixel;
    if (drawn)
    {
        ASSERT_TRUE(CentrePixel(first, pixel));
        EXPECT_TRUE(IsBlack(pixel)) << pixel.r << " " << pixel.g << " " << pixel.b;
    }

    // Touches during the splash have no effect.
    driver.TapAt(CVec2(284.0f, 160.0f));
    driver.RunFrames(kHalfSecond);
    auto *splash = dynamic_cast<CQFSplashScreen *>(driver.FindScreen("QFSplashScreen"));
    ASSERT_NE(splash, nullptr);
    EXPECT_GE(splash->GetPhase(), 1);
    if (drawn)
    {
        const std::string faded = driver.SaveScreenshot("splash_half_second.png");
        ASSERT_FALSE(faded.empty());
        ASSERT_TRUE(CentrePixel(faded, pixel));
        EXPECT_FALSE(IsBlack(pixel)) << "the layout is not shown after 0.5 s";
    }

    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLaunchFrameLimit));
    EXPECT_TRUE(CQFSplashScreen::HasPlayedSchwing());
    driver.RunFrames(2);
    EXPECT_EQ(driver.FindScreen("QFSplashScreen"), nullptr);
    auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindScreen("MainMenuScreen"));
    ASSERT_NE(menu, nullptr);
    if (drawn)
    {
        const std::string shot = driver.SaveScreenshot("main_menu.png");
        ASSERT_FALSE(shot.empty());
    }
}

// A game screen with one named button, counting its clicks.
class CTapTargetScreen : public CZorbsBaseScreen
{
public:
    CTapTargetScreen() : CZorbsBaseScreen("TapTargetScreen", nullptr) {}
    void Init(IScreenData *data) override
    {
        CZorbsBaseScreen::Init(data);
        m_button = std::make_unique<CColouredButton>(m_pInput, "ok", true, 400.0f, 100.0f, 60.0f, 30.0f);
        m_button->AddDelegate({0xF, eButtonEvent_Clicked, this});
        AddButton(m_button.get());
    }
    void HandleInput(const GameTime &) override { ProcessButtons(this); }
    void ButtonPressed(CBaseButton *button, SButtonCB &) override { clicks += button == m_button.get(); }
    int clicks = 0;

private:
    std::unique_ptr<CColouredButton> m_button;
};

TEST(SplashLaunch, ATapPressesTheNamedButtonThroughTheInputState)
{
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    auto *target = new CTapTargetScreen();
    driver.GetGame().m_pScreenManager->AddScreen(target, nullptr, 0, -5.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("TapTargetScreen", kLoadFrameLimit));
    ASSERT_NE(driver.FindButton("TapTargetScreen", "ok"), nullptr);
    EXPECT_EQ(driver.FindButton("TapTargetScreen", "missing"), nullptr);
    ASSERT_TRUE(driver.Tap("TapTargetScreen", "ok"));
    EXPECT_EQ(target->clicks, 1);
    // A tap beside the button clicks nothing.
    driver.TapAt(CVec2(300.0f, 100.0f));
    EXPECT_EQ(target->clicks, 1);
}

TEST(SplashLaunch, WithoutGraphicsNothingIsDrawnOrSaved)
{
    CUIDriver::SOptions options;
    options.graphics = false;
    CUIDriver driver(options);
    ASSERT_TRUE(driver.Launch());
    ASSERT_NE(driver.FindScreen("QFSplashScreen"), nullptr);
    EXPECT_EQ(driver.SaveScreenshot("never.png"), "");
    EXPECT_FALSE(driver.Tap("QFSplashScreen", "no such button"));
    // Nothing is uploaded, but decoded pictures count as loaded: the splash runs and hands over. Without drawing,
    // frames run back to back while the loader thread still decodes the next screen's sheets.
    ASSERT_TRUE(driver.RunUntilScreenRunning("QFSplashScreen", kLoadFrameLimit));
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kLoadFrameLimit));
}
}
