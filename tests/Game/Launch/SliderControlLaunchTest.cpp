#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/SliderControl.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace SliderLaunchTestDetail
{
constexpr int kSliderLoadFrames = 100000;
// Logical units from the top left: centred below the menu's panel.
const CVec2 kSliderPlace(284.0f, 290.0f);
constexpr float kSliderInset = 10.0f;

// A blank screen holding a slider of the lobby sheet's track and knob, and a label that shows its value. It
// drives the slider once per frame, as an owner does.
class CSliderHolderScreen : public CBlankScreen
{
public:
    CSliderHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
        StartUsingAsset(CAssetBag::eAssetType_Font, "verodizu_24");
    }

    void Build(CZorbsXR9Game &game)
    {
        CTextureManager *textures = game.m_pTextureManager;
        m_slider = new CSliderControl(game.m_pInput, kSliderPlace, textures->GetSpriteInfoPtr("lobby_screen", "slider_track"),
                                      textures->GetSpriteInfoPtr("lobby_screen", "slider_knob"), CVec2(20.0f, 20.0f),
                                      kSliderInset);
        GetRoot().AddChild(m_slider);
        m_label = new CTextObject(CVec2(kSliderPlace.x + 150.0f, kSliderPlace.y), game.m_pFontManager->GetFont("verodizu_24"), "");
        GetRoot().AddChild(m_label);
        m_slider->SetLabel(m_label);
    }

    void HandleInput(const GameTime &time) override
    {
        CBlankScreen::HandleInput(time);
        if (m_slider != nullptr)
            m_slider->ProcessButtons(m_slider);
    }

    CSliderControl *m_slider = nullptr; // in the root's tree
    CTextObject *m_label = nullptr;     // in the root's tree; the slider only writes it
};

// The picture's knob-coloured pixels in the row at logical y: their mean x in logical units, or a large
// negative value when there are none.
float KnobColumn(const std::string &path, float y)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (path.empty() || !png_image_begin_read_from_file(&image, path.c_str()))
        return -1.0e6f;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return -1.0e6f;
    const int width = static_cast<int>(image.width);
    // The picture may be drawn at another scale than the logical units.
    const float scale = static_cast<float>(width) / static_cast<float>(GetScreenMetrics()->fullLogicalWidth);
    const int row = static_cast<int>(y * scale);
    double sum = 0.0;
    int count = 0;
    for (int x = 0; x < width; ++x)
    {
        const uint8_t *p = &pixels[(static_cast<size_t>(row) * image.width + x) * 4];
        // The knob is yellow (255, 210, 40); the track is dark grey.
        if (p[0] > 200 && p[1] > 160 && p[2] < 100)
        {
            sum += x;
            ++count;
        }
    }
    return count == 0 ? -1.0e6f : (static_cast<float>(sum / count) + 0.5f) / scale;
}
} // namespace SliderLaunchTestDetail

TEST(SliderControlLaunch, TouchOnStepFiveShowsHalfAndDrawsTheKnobThere)
{
    using namespace SliderLaunchTestDetail;
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kSliderLoadFrames) &&
                driver.RunUntilMenuSettled(kSliderLoadFrames));
    auto *holder = new CSliderHolderScreen();
    driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kSliderLoadFrames));
    holder->Build(driver.GetGame());
    CSliderControl &slider = *holder->m_slider;
    slider.SetRange(11, 0.0f, 1.0f);
    driver.RunFrames(1);

    // Step 5 of 11 is the track's centre.
    const float width = slider.GetScaledWidth() - 2.0f * kSliderInset;
    const float stepFive = slider.GetWorldPosition().x - width / 2.0f + width / 10.0f * 5.0f;
    driver.TapAt(CVec2(stepFive, kSliderPlace.y));
    EXPECT_EQ(slider.GetIndex(), 5u);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.5f);
    EXPECT_EQ(holder->m_label->GetText(), "0.5");

    // Then the last step, whose knob sits at the right end of the usable width.
    driver.TapAt(CVec2(stepFive + width / 2.0f, kSliderPlace.y));
    EXPECT_EQ(slider.GetIndex(), 10u);
    EXPECT_EQ(holder->m_label->GetText(), "1");
    if (!driver.HasGraphics())
        return;
    // A picture shows the scene of an earlier frame.
    driver.RunFrames(2);
    const std::string path = driver.SaveScreenshot("slider_control.png");
    ASSERT_FALSE(path.empty());
    const float knobX = KnobColumn(path, kSliderPlace.y);
    EXPECT_NEAR(knobX, slider.GetKnob()->GetWorldPosition().x, 2.0f);
    EXPECT_NEAR(knobX, kSliderPlace.x + width / 2.0f, 2.0f);
}
