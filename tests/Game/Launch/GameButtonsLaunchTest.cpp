#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Widgets/RadioButtons/RadioButtons.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/StatefulButton.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Management/TextureManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace GameButtonsLaunchDetail
{
constexpr int kButtonsLoadFrames = 100000;

// A blank screen holding a flashing button "Play", a sprite-change button "Other", a disabled one "Locked"
// and a radio row of the options "a" and "b". It defers the flashing button's action as game screens do: the click makes it pending, no button
// takes touches while it is, and the action runs on the first frame on which it no longer flashes.
class CButtonsHolderScreen : public CBlankScreen
{
public:
    CButtonsHolderScreen() : CBlankScreen(nullptr) {}
    void RequestAssets() override
    {
        StartUsingAsset(CAssetBag::eAssetType_Texture, "shared_sheet");
        StartUsingAsset(CAssetBag::eAssetType_Texture, "lobby_screen");
    }

    bool Build(CZorbsXR9Game &game)
    {
        CTextureManager *textures = game.m_pTextureManager;
        SCompoundSprite *layout = textures->LoadCompound("Assets/JSON/UILayout/", "flashing_button.json");
        if (layout == nullptr)
            return false;
        m_play = new CFlashingButton(game.m_pInput, "Play", layout, true, "TAP", 150.0f, 260.0f);
        m_play->AddDelegate({0xF, eButtonEvent_Clicked, this});
        GetRoot().AddChild(m_play);
        SSpriteInfo *button = textures->GetSpriteInfoPtr("shared_sheet", "button");
        SSpriteInfo *panel = textures->GetSpriteInfoPtr("shared_sheet", "panel");
        m_other = new CSpriteChangeButton(game.m_pInput, "Other", button, panel, nullptr, "TAP", true, 284.0f, 260.0f);
        m_other->AddDelegate({0xF, eButtonEvent_Clicked, this});
        GetRoot().AddChild(m_other);
        m_locked = new CSpriteChangeButton(game.m_pInput, "Locked", button, panel, panel, "TAP", true, 420.0f, 260.0f);
        m_locked->AddDelegate({0xF, eButtonEvent_Clicked, this});
        m_locked->SetDisabled(true);
        GetRoot().AddChild(m_locked);
        m_radio = new CRadioButtons(game.m_pInput, textures->GetSpriteInfoPtr("lobby_screen", "radio_button"),
                                    textures->GetSpriteInfoPtr("lobby_screen", "radio_button_fill"), true, this);
        m_radio->SetPosition(150.0f, 80.0f);
        m_radio->SetSpacing(CVec2(40.0f, 0.0f));
        m_radio->AddOption("a");
        m_radio->AddOption("b");
        GetRoot().AddChild(m_radio);
        return true;
    }

    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        if (info.event != eButtonEvent_Clicked)
            return;
        if (button == m_play)
            m_pending.Hold(m_play);
        else if (button == m_other)
            ++m_otherClicks;
        else
            m_radioPressed = button->GetName();
    }

    void HandleInput(const GameTime &time) override
    {
        ++m_frame;
        if (m_pending.TakeFinished(*this) != nullptr)
        {
            ++m_actions;
            m_actionFrame = m_frame;
        }
        if (m_pending.IsHolding())
            return;
        CBlankScreen::HandleInput(time);
        if (m_radio != nullptr)
            m_radio->ProcessButtons(m_radio);
    }

    void Process(const GameTime &time) override
    {
        const bool flashing = m_play != nullptr && m_play->IsFlashing();
        CBlankScreen::Process(time);
        if (flashing && !m_play->IsFlashing())
        {
            m_flashEndFrame = m_frame;
            m_flashEndTime = m_play->GetAnimation()->GetTime();
        }
    }

    // All in the root's tree.
    CFlashingButton *m_play = nullptr;
    CSpriteChangeButton *m_other = nullptr;
    CSpriteChangeButton *m_locked = nullptr;
    CRadioButtons *m_radio = nullptr;
    CPendingFlashClick m_pending;
    int m_frame = 0;
    int m_actions = 0;
    int m_actionFrame = -1;
    int m_flashEndFrame = -1;
    float m_flashEndTime = 0.0f;
    int m_otherClicks = 0;
    std::string m_radioPressed;
};

CVec2 CentreOf(const CBaseButton &button)
{
    CVec2 centre;
    EXPECT_TRUE(button.GetWorldCentre(centre));
    return centre;
}
} // namespace GameButtonsLaunchDetail

TEST(GameButtonsLaunch, FlashingButtonDefersItsActionDisabledButtonShowsNoPressLookAndRadioRowSelects)
{
    using namespace GameButtonsLaunchDetail;
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kButtonsLoadFrames) &&
                driver.RunUntilMenuSettled(kButtonsLoadFrames));
    auto *holder = new CButtonsHolderScreen();
    driver.GetGame().m_pScreenManager->AddScreen(holder, nullptr, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kButtonsLoadFrames));
    ASSERT_TRUE(holder->Build(driver.GetGame()));
    driver.RunFrames(1);

    // A disabled sprite-change button keeps its disabled frame and scale through a press, and sends nothing.
    CSpriteChangeButton &locked = *holder->m_locked;
    SSpriteInfo *lockedFrame = locked.GetSpriteInfo();
    ASSERT_EQ(lockedFrame, locked.GetDisabledSprite());
    const CVec2 lockedCentre = CentreOf(locked);
    driver.PressAt(lockedCentre);
    driver.RunFrames(1);
    EXPECT_EQ(locked.GetSpriteInfo(), lockedFrame);
    EXPECT_FLOAT_EQ(locked.GetScale().x, 1.0f);
    driver.ReleaseAt(lockedCentre);
    driver.RunFrames(1);
    EXPECT_EQ(locked.GetSpriteInfo(), lockedFrame);
    EXPECT_EQ(holder->m_otherClicks, 0);

    // Held, the flashing button shows its pressed look; its touch area keeps its size.
    CFlashingButton &play = *holder->m_play;
    const CVec2 playCentre = CentreOf(play);
    driver.PressAt(playCentre);
    driver.RunFrames(1);
    ASSERT_NE(play.GetAnimation(), nullptr);
    EXPECT_FLOAT_EQ(play.GetAnimation()->GetTime(), CFlashingButton::kPressedTime);
    EXPECT_FLOAT_EQ(play.GetScale().x, CFlashingButton::kPressScale);
    EXPECT_FLOAT_EQ(play.GetHitScale().x, 1.0f / CFlashingButton::kPressScale);
    EXPECT_FALSE(play.IsFlashing());

    // The click starts the flash from the idle look at one and a half times the speed; nothing acts yet.
    driver.ReleaseAt(playCentre);
    driver.RunFrames(1);
    EXPECT_TRUE(play.IsFlashing());
    EXPECT_EQ(holder->m_pending.GetButton(), &play);
    EXPECT_EQ(holder->m_actions, 0);
    EXPECT_FLOAT_EQ(play.GetAnimation()->GetSpeed(), CFlashingButton::kFlashSpeed);
    EXPECT_EQ(play.GetAnimation()->GetState(), CAnimationSystem::eState_PlayToStop);
    EXPECT_FLOAT_EQ(play.GetScale().x, 1.0f);
    EXPECT_EQ(play.GetTouchCount(), 0u);

    // Another button takes no touch while the action is pending, nor later from a tap made meanwhile.
    ASSERT_TRUE(driver.Tap("BlankScreen", "Other"));
    EXPECT_EQ(holder->m_otherClicks, 0);
    EXPECT_TRUE(play.IsFlashing());

    ASSERT_TRUE(driver.RunUntil([&] { return holder->m_actions > 0; }, 120));
    EXPECT_EQ(holder->m_actions, 1);
    EXPECT_EQ(holder->m_actionFrame, holder->m_flashEndFrame + 1);
    // The flash ran to the end of the layout's animation.
    EXPECT_GE(holder->m_flashEndTime, play.GetAnimation()->GetLength() - 0.001f);

    // Once the action has run the other buttons answer again.
    ASSERT_TRUE(driver.Tap("BlankScreen", "Other"));
    EXPECT_EQ(holder->m_otherClicks, 1);

    // A tap on the second option selects it and reaches the screen; an unknown id selects nothing.
    CRadioButtons &radio = *holder->m_radio;
    EXPECT_EQ(radio.GetSelectedID(), "a");
    driver.TapAt(CentreOf(*radio.GetOptions()[1]));
    EXPECT_EQ(radio.GetSelectedID(), "b");
    EXPECT_EQ(holder->m_radioPressed, "b");
    CLogCapture log;
    EXPECT_FALSE(radio.SetSelectedID("zz"));
    EXPECT_EQ(log.Count("Could not find option with id 'zz', valid ids: [a, b, ]."), 1u);
    EXPECT_EQ(radio.GetSelectedID(), "");
    EXPECT_TRUE(radio.SetSelectedID("b"));
    driver.RunFrames(2);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("game_buttons.png").empty());
    }
}
