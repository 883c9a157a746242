/*
 * Checks which frame two kinds of multi-frame button show as they are pressed, selected, disabled
 * or given too few frames. The fixture supplies four frames, whose indexes serve as the expected
 * values in the tables, along with the input and a delegate that ignores clicks. Press and Release
 * change one touch and then run a frame, after which the tests read the button's own state. One
 * test also follows the objects a stateful button keeps for its states through attaching,
 * detaching and deletion.
 */
#include "Game/UI/Widgets/SelectableButton.h"
#include "Game/UI/Widgets/StatefulButton.h"

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Input/Input.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace StatefulButtonTests
{
// Its address ties the end of the touch to its beginning.
int g_statefulTouch;

// The frames are processed through a delegate, so one is needed even though these tests ignore the
// clicks.
class CNoDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &) override {}
};

// Four 30 x 30 frames, and a touch on a button at (50, 50).
class StatefulButtonTest : public ::testing::Test
{
protected:
    // Buttons are processed while the input frame with the touch change is still open; closing it
    // comes second.
    void Frame()
    {
        m_delegate.ProcessButtons(&m_delegate);
        m_input.EndFrame();
    }
    void Press()
    {
        m_input.TouchBegan(0, &g_statefulTouch, CInput::eTouchKind_Finger, 50.0f, 50.0f, 1.0f);
        Frame();
    }
    void Release()
    {
        m_input.TouchEnded(0, &g_statefulTouch, CInput::eTouchKind_Finger, 50.0f, 50.0f);
        Frame();
    }

    // For CStatefulButton the index equals the state number: 0 normal, 1 pressed, 2 selected, 3
    // selected and pressed.
    SSpriteInfo m_frames[4] = {drawable_test::MakeQuadFrame(30.0f, 30.0f), drawable_test::MakeQuadFrame(30.0f, 30.0f),
                               drawable_test::MakeQuadFrame(30.0f, 30.0f), drawable_test::MakeQuadFrame(30.0f, 30.0f)};
    CInput m_input;
    CNoDelegate m_delegate;
};
} // namespace StatefulButtonTests

using StatefulButtonTests::StatefulButtonTest;

TEST_F(StatefulButtonTest, MissingFramesFallBackByTable)
{
    struct Case
    {
        const char *name;
        bool pressed;
        bool selected;
        bool selectedPressed;
        // The frame index shown in each state 0..3.
        int shown[4];
    };
    // In the third row state 3 has no frame of its own and takes frame 1. In the second row
    // pressed is missing as well, so the same state ends at frame 0.
    const Case cases[] = {
        {"all four", true, true, true, {0, 1, 2, 3}},
        {"only the normal frame shows in every state", false, false, false, {0, 0, 0, 0}},
        {"selected-pressed falls back to pressed", true, true, false, {0, 1, 2, 1}},
        {"selected falls back to normal", true, false, true, {0, 1, 0, 3}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        CStatefulButton button(&m_input, "b", CVec2(50.0f, 50.0f), &m_frames[0], test.pressed ? &m_frames[1] : nullptr,
                               test.selected ? &m_frames[2] : nullptr, test.selectedPressed ? &m_frames[3] : nullptr);
        for (std::int32_t state = 0; state < 4; ++state)
            EXPECT_EQ(button.GetStateSprite(state), &m_frames[test.shown[state]]) << state;
        EXPECT_EQ(button.GetSpriteInfo(), &m_frames[0]);
    }
}

TEST_F(StatefulButtonTest, PressSelectAndLostTouchesMoveThroughTheStates)
{
    CStatefulButton button(&m_input, "b", CVec2(50.0f, 50.0f), &m_frames[0], &m_frames[1], &m_frames[2], &m_frames[3]);
    button.AddDelegate({0xF, eButtonEvent_Clicked, &m_delegate});
    Press();
    EXPECT_EQ(button.GetState(), CStatefulButton::eState_Pressed);
    EXPECT_EQ(button.GetSpriteInfo(), &m_frames[1]);
    // Selecting during a press keeps the press: state 1 becomes 3, and the release then takes it
    // to 2 rather than back to 0.
    button.SetSelected(true);
    EXPECT_EQ(button.GetState(), CStatefulButton::eState_SelectedPressed);
    EXPECT_EQ(button.GetSpriteInfo(), &m_frames[3]);
    Release();
    EXPECT_EQ(button.GetState(), CStatefulButton::eState_Selected);
    EXPECT_EQ(button.GetSpriteInfo(), &m_frames[2]);

    // Touches dropped while pressed: the next frame shows the released look.
    button.SetSelected(false);
    Press();
    ASSERT_TRUE(button.IsPressed());
    // The input state takes the touch away without an end.
    button.OnTouchRemoved(0);
    // Losing the touch does not clear the press at once; the Process call below does, and it
    // brings back the normal frame.
    EXPECT_TRUE(button.IsPressed());
    button.Process(0.016f);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(button.GetSpriteInfo(), &m_frames[0]);
}

TEST_F(StatefulButtonTest, OnlyTheCurrentStatesLayerIsInTheTreeAndDeletingChildrenDropsThem)
{
    // Made with new because root takes it over below and deletes it.
    auto *button = new CStatefulButton(&m_input, "b", CVec2(50.0f, 50.0f), &m_frames[0], nullptr, nullptr, nullptr);
    CBasePositionableObject *selectedLayer = button->GetStateLayer(CStatefulButton::eState_Selected);
    CBasePositionableObject *normalLayer = button->GetStateLayer(CStatefulButton::eState_Normal);
    // Kept alive while detached; the mark in it goes with the layer.
    selectedLayer->AddChild(new CBasePositionableObject());
    EXPECT_EQ(selectedLayer->GetParent(), nullptr);
    ASSERT_NE(normalLayer->GetParent(), nullptr);
    // A layer hangs two levels below the button, under an object that is the button's own child.
    EXPECT_EQ(normalLayer->GetParent()->GetParent(), button);
    // Changing state swaps the layers: the normal one is detached but stays alive, and the
    // selected one takes its place in the tree.
    button->SetSelected(true);
    EXPECT_EQ(normalLayer->GetParent(), nullptr);
    ASSERT_NE(selectedLayer->GetParent(), nullptr);
    EXPECT_EQ(selectedLayer->GetParent()->GetParent(), button);
    // The same request hands back the same layer.
    EXPECT_EQ(button->GetStateLayer(CStatefulButton::eState_Selected), selectedLayer);

    CBasePositionableObject root;
    root.AddChild(button);
    // The old selected layer held one child, so the count of 0 below shows that the layer handed
    // out after this call is a new one.
    button->DeleteChildren();
    // A new request after the deletion makes a fresh layer; ASan reports any leak or double deletion.
    EXPECT_EQ(button->GetStateLayer(CStatefulButton::eState_Selected)->GetChildren().size(), 0u);
    root.DeleteChildren();
}

TEST_F(StatefulButtonTest, SelectableButtonDeselectsToTheDisabledOrNormalFrame)
{
    struct Case
    {
        const char *name;
        bool disabled;
        int shownAfterDeselect;
    };
    const Case cases[] = {
        {"enabled shows the normal frame", false, 0},
        {"disabled shows the disabled frame", true, 2},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // The frame order differs from the stateful button's: normal, pressed, disabled, selected.
        // Index 2 is therefore the disabled frame and index 3 the selected one.
        CSelectableButton button(&m_input, "power", &m_frames[0], &m_frames[1], &m_frames[2], &m_frames[3], "TAP", true,
                                 50.0f, 50.0f);
        button.SetDisabled(test.disabled);
        button.SetSelected(true, true);
        EXPECT_EQ(button.GetSpriteInfo(), &m_frames[3]);
        // Without the update the frame stays.
        button.SetSelected(false, false);
        EXPECT_EQ(button.GetSpriteInfo(), &m_frames[3]);
        // The button is already deselected here, so the call must refresh the frame even though
        // the selection does not change.
        button.SetSelected(false, true);
        EXPECT_EQ(button.GetSpriteInfo(), &m_frames[test.shownAfterDeselect]);
    }
    // A release shows the normal frame, selected or not.
    CSelectableButton button(&m_input, "power", &m_frames[0], &m_frames[1], nullptr, nullptr, "TAP", false, 50.0f, 50.0f);
    // Without a selected frame the normal one stands in.
    EXPECT_EQ(button.GetSelectedSprite(), &m_frames[0]);
    button.SetSelected(true, true);
    button.AddDelegate({0xF, eButtonEvent_Clicked, &m_delegate});
    Press();
    Release();
    // Neither the press nor the release clears the selection.
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(button.GetSpriteInfo(), &m_frames[0]);
}
