/*
 * Drives a sprite-changing button with simulated touches and checks the frame, scale, sounds and
 * clicks that follow. The fixture owns the input, a click counter and a sound log; Make builds a
 * button on them, while Press and Release each change the touch and then run one frame so the
 * button can react. Frames are told apart by address, since all four have the same size.
 */
#include "Game/UI/Widgets/SpriteChangeButton.h"

#include "Game/Match/Managers/SFXManager.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Input/Input.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SpriteChangeButtonTests
{
// Its address identifies the touch, so Press and Release must pass the same one.
int g_changeButtonTouch;

// Counts the clicks of its buttons.
class CClickCounter : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &info) override
    {
        if (info.event == eButtonEvent_Clicked)
            ++clicks;
    }
    int clicks = 0;
};

// A 40 x 20 button at (100, 100) with three frames, and a record of the sounds asked for.
class SpriteChangeButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_GameSFXManager::GetInstance()->SetPlayObserver([this](std::int32_t id) { m_sounds.push_back(id); });
    }
    // The observer captured this fixture and the sound manager is a singleton that outlives it, so
    // the observer has to go before the fixture does.
    void TearDown() override { C_GameSFXManager::GetInstance()->SetPlayObserver(nullptr); }

    // A null frame means the button is made without one. The button keeps using the fixture's
    // input and delegate, so it must be destroyed before them, as a local in a test body is.
    std::unique_ptr<CSpriteChangeButton> Make(SSpriteInfo *pressed, SSpriteInfo *disabled, const char *sound = "TAP")
    {
        auto button = std::make_unique<CSpriteChangeButton>(&m_input, "Play", &m_normal, pressed, disabled, sound, true,
                                                            100.0f, 100.0f);
        button->AddDelegate({0xF, eButtonEvent_Clicked, &m_delegate});
        return button;
    }
    // The touch change belongs to the input frame still open, so the buttons are processed first
    // and that frame is closed afterwards.
    void Frame()
    {
        m_delegate.ProcessButtons(&m_delegate);
        m_input.EndFrame();
    }
    void Press()
    {
        m_input.TouchBegan(0, &g_changeButtonTouch, CInput::eTouchKind_Finger, 100.0f, 100.0f, 1.0f);
        Frame();
    }
    void Release()
    {
        m_input.TouchEnded(0, &g_changeButtonTouch, CInput::eTouchKind_Finger, 100.0f, 100.0f);
        Frame();
    }

    SSpriteInfo m_normal = drawable_test::MakeQuadFrame(40.0f, 20.0f);
    SSpriteInfo m_pressed = drawable_test::MakeQuadFrame(40.0f, 20.0f);
    SSpriteInfo m_disabled = drawable_test::MakeQuadFrame(40.0f, 20.0f);
    SSpriteInfo m_other = drawable_test::MakeQuadFrame(40.0f, 20.0f);
    CInput m_input;
    CClickCounter m_delegate;
    std::vector<std::int32_t> m_sounds;
};
} // namespace SpriteChangeButtonTests

using SpriteChangeButtonTests::SpriteChangeButtonTest;

TEST_F(SpriteChangeButtonTest, PressAndReleaseLooksByStateTable)
{
    struct Case
    {
        const char *name;
        bool withPressedFrame;
        bool disabled;
        // Frame shown while held: 0 normal, 1 pressed, 2 disabled.
        int heldFrame;
        float heldScale;
        // Numbered like heldFrame.
        int afterFrame;
        int clicks;
    };
    const Case cases[] = {
        {"enabled with a pressed frame", true, false, 1, 0.9f, 0, 1},
        {"enabled without a pressed frame keeps the image", false, false, 0, 0.9f, 0, 1},
        {"disabled changes no image and no scale", true, true, 2, 1.0f, 2, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        auto button = Make(test.withPressedFrame ? &m_pressed : nullptr, &m_disabled);
        SSpriteInfo *frames[] = {&m_normal, &m_pressed, &m_disabled};
        button->SetDisabled(test.disabled);
        Press();
        EXPECT_EQ(button->GetSpriteInfo(), frames[test.heldFrame]);
        EXPECT_FLOAT_EQ(button->GetScale().x, test.heldScale);
        // In the disabled row the right-hand side is already true, so this demands a pressed
        // button from the enabled rows alone.
        EXPECT_TRUE(button->IsPressed() || test.disabled);
        Release();
        EXPECT_EQ(button->GetSpriteInfo(), frames[test.afterFrame]);
        EXPECT_FLOAT_EQ(button->GetScale().x, 1.0f);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(m_delegate.clicks, test.clicks);
        // The counter outlives the row's button; without the reset the second row would read 2
        // instead of 1.
        m_delegate.clicks = 0;
    }
}

TEST_F(SpriteChangeButtonTest, ClickSoundPlaysByNameAndAnUnknownNameGivesASilentWorkingButton)
{
    auto tapping = Make(&m_pressed, nullptr);
    ASSERT_NE(tapping->GetClickSound(), -1);
    Press();
    Release();
    EXPECT_EQ(m_sounds, std::vector<std::int32_t>{tapping->GetClickSound()});
    // Both buttons sit at (100, 100), so the first goes before the next touches, which then reach
    // the silent one alone.
    tapping.reset();

    auto silent = Make(&m_pressed, nullptr, "NO_SUCH_SOUND");
    EXPECT_EQ(silent->GetClickSound(), -1);
    Press();
    Release();
    // The count runs on from the first button: one click each makes 2, while the sound log stays
    // at its single entry.
    EXPECT_EQ(m_delegate.clicks, 2);
    EXPECT_EQ(m_sounds.size(), 1u);
}

TEST_F(SpriteChangeButtonTest, DisablingShowsItsFrameAndEnablingAgainShowsTheNormalOne)
{
    auto button = Make(&m_pressed, nullptr);
    // Without a disabled frame the normal one stands in.
    EXPECT_EQ(button->GetDisabledSprite(), &m_normal);
    // Assigning straight away would build the second button while the first still existed.
    button.reset();
    button = Make(&m_pressed, &m_disabled);
    button->SetDisabled(true);
    EXPECT_TRUE(button->IsDisabled());
    EXPECT_EQ(button->GetSpriteInfo(), &m_disabled);
    // Without the sprite update the image stays.
    button->SetDisabled(false, false);
    // The button is enabled by now although the old image shows, so the next call changes no flag
    // and must still refresh the frame.
    EXPECT_EQ(button->GetSpriteInfo(), &m_disabled);
    // Enabling an enabled button still shows the normal frame.
    button->SetDisabled(false);
    EXPECT_EQ(button->GetSpriteInfo(), &m_normal);
}

TEST_F(SpriteChangeButtonTest, NewNormalFrameWaitsWhileThePressedOrDisabledFrameIsOnShow)
{
    auto button = Make(&m_pressed, &m_disabled);
    Press();
    // The new frame is stored but not shown; the release then picks it up in place of m_normal.
    button->SetNormalSprite(&m_other);
    EXPECT_EQ(button->GetSpriteInfo(), &m_pressed);
    Release();
    EXPECT_EQ(button->GetSpriteInfo(), &m_other);

    button->SetDisabled(true);
    button->SetNormalSprite(&m_normal);
    EXPECT_EQ(button->GetSpriteInfo(), &m_disabled);
    button->SetDisabled(false);
    EXPECT_EQ(button->GetSpriteInfo(), &m_normal);
    // While the normal frame shows, a new one shows at once.
    button->SetNormalSprite(&m_other);
    EXPECT_EQ(button->GetSpriteInfo(), &m_other);
    EXPECT_EQ(button->GetPressedSprite(), &m_pressed);
}
