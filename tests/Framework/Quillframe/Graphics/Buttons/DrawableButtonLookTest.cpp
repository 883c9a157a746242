/*
 * Drives a small button, put together from the button base and a positionable quad, with simulated
 * touches and checks both the events it sends and the scale it is drawn at. The fixture places the
 * quad, turns points of its own space into screen points and feeds them to the input object.
 * Frame() then processes the buttons and returns what the delegate recorded. Screen points have to
 * be worked out before a press or hover changes the scale, because the conversion uses the current
 * matrix.
 */
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A centred quad of the given size that is also a button: how the drawable buttons put the shared parts
// together.
class CQuadButton : public CBaseButton, public CBasePositionableObject
{
public:
    CQuadButton(CInput *input, float width, float height) : CBaseButton(input, "quad", true)
    {
        SetSize(width, height);
    }

    using CBasePositionableObject::Process;
    void Process(IButtonDelegate *caller) override
    {
        // The hit area is refreshed before the base class tests touches against it, and the hover
        // look comes last so that it follows the hover state left by this frame's processing.
        UpdateHitArea();
        CBaseButton::Process(caller);
        UpdateHoverLook(*this);
    }
    void UpdateHitArea() override
    {
        TrackDrawable(*this);
        SetDefaultHitBox(-GetHalfWidth(), GetHalfWidth(), -GetHalfHeight(), GetHalfHeight());
    }
    void ShowPressed() override { ApplyPressLook(*this); }
    void ShowReleased() override { UndoPressLook(*this); }
};

class CDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &info) override { events.push_back(info.event); }
    std::vector<uint32_t> events;
};

int g_touch;

class DrawableButtonLookTest : public ::testing::Test
{
protected:
    DrawableButtonLookTest()
    {
        // A 100 x 40 frame drawn at scale 2, turned by 30 degrees, at (200, 100).
        button.SetPosition(200.0f, 100.0f);
        button.SetScale(2.0f, 2.0f);
        button.SetAngle(30.0f);
        // Registering the delegate is also what lets ProcessButtons reach the button; without it
        // Frame() would return no events.
        button.AddDelegate({0xF, 0x3F, &delegate});
    }
    // Where a point of the button's own space is on screen, before any look is applied.
    CVec2 Screen(float x, float y)
    {
        // The matrix is rebuilt first, as position, scale or angle may have changed since. For
        // example, local (10, 0) becomes 20 units long at scale 2 and lands at x = 200 + 20 * cos
        // 30, about 217.3.
        button.UpdateWorldMatrix(false);
        return button.GetMatrix().TransformPoint(CVec2(x, y));
    }
    std::vector<uint32_t> Frame()
    {
        delegate.events.clear();
        delegate.ProcessButtons(&delegate);
        input.EndFrame();
        return delegate.events;
    }

    CInput input;
    // The input is declared first so that it exists when the button takes its address, and it is
    // destroyed after the button.
    CQuadButton button {&input, 100.0f, 40.0f};
    CDelegate delegate;
};
}

TEST_F(DrawableButtonLookTest, ScaledAndRotatedButtonHitsInItsLocalSpace)
{
    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    const Case cases[] = {{0, 0, true}, {49, 19, true}, {-49, -19, true}, {51, 0, false}, {0, 21, false},
                          {-51, 0, false}, {0, -21, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const CVec2 p = Screen(c.x, c.y);
        input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y, 1.0f);
        const std::vector<uint32_t> events = Frame();
        // A miss must send an event too, so the cases differ in which event comes first, not in
        // whether there is one.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front() == eButtonEvent_Pressed, c.hit);
        input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y);
        Frame();
        EXPECT_FLOAT_EQ(button.GetScale().x, 2.0f);
    }
}

TEST_F(DrawableButtonLookTest, PressedLookShrinksTheDrawableButKeepsTheTouchArea)
{
    // At scale 1.8 the drawn edge is at 45 of the original units, so x = 48 is outside the
    // shrunken quad but inside the touch area's 50. A touch area that shrank along with it would
    // lose this touch.
    const CVec2 nearEdge = Screen(48.0f, 0.0f);
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, nearEdge.x, nearEdge.y, 1.0f);
    EXPECT_EQ(Frame().front(), eButtonEvent_Pressed);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.8f);
    EXPECT_FLOAT_EQ(button.GetScale().y, 1.8f);

    // Held just inside the unpressed edge: still inside while the drawable is smaller.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Frame(), (std::vector<uint32_t> {eButtonEvent_MovedInside}));

    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, nearEdge.x, nearEdge.y);
    EXPECT_EQ(Frame(), (std::vector<uint32_t> {eButtonEvent_ReleasedInside, eButtonEvent_Clicked}));
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(button.GetHitScale().x, 1.0f, 1e-6f);
}

TEST_F(DrawableButtonLookTest, HoverGrowsOnlyAnEnabledButton)
{
    const CVec2 inside = Screen(10.0f, 0.0f);
    const CVec2 outside = Screen(300.0f, 0.0f);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, inside.x, inside.y, 0.0f);
    Frame();
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FLOAT_EQ(button.GetScale().x, 2.1f);
    // Once grown it stays so while hovering.
    Frame();
    // The hover factor is 1.05, so applying it again in this second frame would give 2.205.
    EXPECT_FLOAT_EQ(button.GetScale().x, 2.1f);

    // Disabled while hovered: it shrinks back when the hover ends and does not grow again.
    button.SetDisabled(true);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, outside.x, outside.y, 0.0f);
    button.Process(&delegate);
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, inside.x, inside.y, 0.0f);
    button.Process(&delegate);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
}
