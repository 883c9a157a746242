/*
 * Drives a slider with simulated touches and direct calls, and checks its step, knob position and
 * label. Touches go into the input object, and Frame lets the slider process them before the input
 * closes the frame. Steps are spread evenly over the usable width, so the tests can work out the
 * expected step from a screen x.
 */
#include "Game/UI/Widgets/SliderControl.h"

#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"

#include "../../../Framework/Quillframe/Graphics/Objects/DrawableTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace SliderControlTests
{
// Counts what the slider writes into it.
class CCountingText : public CTextObject
{
public:
    void SetText(const std::string &text) override
    {
        // Counted before the text is compared with anything, so writing the same text again also
        // shows up.
        ++writes;
        CTextObject::SetText(text);
    }
    int writes = 0;
};

// Only its address matters: it identifies the touch, so began, moved and ended have to pass the
// same one.
int g_sliderTouch;

// A 220 wide track at (300, 200) with an inset of 10: the usable width is 200, 20 per step of 11.
class SliderControlTest : public ::testing::Test
{
protected:
    // A touch pressed at x on the track's line, one frame, released, one more frame.
    void TouchAt(float x)
    {
        m_input.TouchBegan(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, x, 200.0f, 1.0f);
        Frame();
        m_input.TouchEnded(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, x, 200.0f);
        Frame();
    }
    void Frame()
    {
        // Processing comes before EndFrame, so the slider sees the input state of the current
        // frame before it moves on.
        m_slider->ProcessButtons(m_slider.get());
        m_input.EndFrame();
    }
    // Relative to the slider's centre: screen x 200 to 400 corresponds to -100 to 100 here.
    float KnobX() const { return m_slider->GetKnob()->GetPosition().x; }

    SSpriteInfo m_track = drawable_test::MakeQuadFrame(220.0f, 12.0f);
    SSpriteInfo m_knob = drawable_test::MakeQuadFrame(28.0f, 28.0f);
    CInput m_input;
    // Declared after the input and the frames it points to, so they exist first and outlive it.
    // The touch area adds 30 and 20 on every side of the track: 300 ± (110 + 30) across and 200 ±
    // (6 + 20) down.
    std::unique_ptr<CSliderControl> m_slider = std::make_unique<CSliderControl>(
        &m_input, CVec2(300.0f, 200.0f), &m_track, &m_knob, CVec2(30.0f, 20.0f), 10.0f);
    CCountingText m_label;
};
} // namespace SliderControlTests

using SliderControlTests::SliderControlTest;

// The knob stays at 0 although the index is 0, and only SetRange moves it to the left end at -100.
TEST_F(SliderControlTest, NewSliderKeepsItsKnobCentredUntilARangeIsSet)
{
    EXPECT_EQ(m_slider->GetSteps(), 11u);
    EXPECT_EQ(m_slider->GetIndex(), 0u);
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
    EXPECT_EQ(m_slider->GetKnob()->GetParent(), m_slider.get());
    m_slider->SetRange(11, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(KnobX(), -100.0f);
}

TEST_F(SliderControlTest, RangeAndStepTable)
{
    struct Case
    {
        const char *name;
        std::uint32_t steps;
        std::uint32_t index;
        std::uint32_t expectedSteps;
        std::uint32_t expectedIndex;
        float knobX;
        const char *label;
    };
    // Fewer than two steps become two, and an index past the end becomes the last. The knob is at
    // -100 + 200 * index / (steps - 1), so step 1 of 5 gives -50 and the value 0.25.
    const Case cases[] = {
        {"no steps gives the two ends", 0, 1, 2, 1, 100.0f, "1"},
        {"one step gives the two ends", 1, 0, 2, 0, -100.0f, "0"},
        {"two steps", 2, 1, 2, 1, 100.0f, "1"},
        {"a step beyond the range is the last", 11, 40, 11, 10, 100.0f, "1"},
        {"middle of eleven", 11, 5, 11, 5, 0.0f, "0.5"},
        {"a quarter of five", 5, 1, 5, 1, -50.0f, "0.25"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        m_slider->SetLabel(&m_label);
        m_slider->SetRange(test.steps, 0.0f, 1.0f);
        m_slider->SetIndex(test.index);
        EXPECT_EQ(m_slider->GetSteps(), test.expectedSteps);
        EXPECT_EQ(m_slider->GetIndex(), test.expectedIndex);
        EXPECT_FLOAT_EQ(KnobX(), test.knobX);
        EXPECT_EQ(m_label.GetText(), test.label);
        // Back to the first step, so that a row does not start from the index of the row before.
        m_slider->SetIndex(0);
    }
}

TEST_F(SliderControlTest, TouchesPickTheNearestStep)
{
    struct Case
    {
        const char *name;
        float x;
        std::uint32_t index;
    };
    // Step i is at 200 + 20 i on screen; the track spans 190 .. 410, the touch area 160 .. 440.
    const Case cases[] = {
        {"left of the track", 170.0f, 0},
        {"right of the track", 430.0f, 10},
        {"exactly between steps 4 and 5", 290.0f, 5},
        {"on step 3", 260.0f, 3},
        {"just short of halfway to step 8", 349.0f, 7},
    };
    m_slider->SetRange(11, 0.0f, 1.0f);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Starts on a step other than the expected one, so a touch that was ignored would fail the
        // check.
        m_slider->SetIndex(test.index == 0 ? 10 : 0);
        TouchAt(test.x);
        EXPECT_EQ(m_slider->GetIndex(), test.index);
    }
}

TEST_F(SliderControlTest, DraggingMovesTheKnobAlong)
{
    m_slider->SetRange(11, 0.0f, 10.0f);
    m_input.TouchBegan(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, 200.0f, 200.0f, 1.0f);
    Frame();
    EXPECT_EQ(m_slider->GetIndex(), 0u);
    // (281 - 200) / 20 = 4.05, so step 4; with a range of 0 to 10 over 11 steps the value equals
    // the index.
    m_input.TouchMoved(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, 281.0f, 200.0f, 1.0f);
    // The input state hands the move on at the end of the frame; the next frame's processing sees it.
    Frame();
    Frame();
    EXPECT_EQ(m_slider->GetIndex(), 4u);
    EXPECT_FLOAT_EQ(m_slider->GetValue(), 4.0f);
    m_input.TouchEnded(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, 281.0f, 200.0f);
    Frame();
}

// A drag that began on the slider is followed past the touch area and stops at an end; a touch that began
// elsewhere and moves outside the area changes nothing.
TEST_F(SliderControlTest, ADragPastAnEndFollowsTheTouchThatPressedTheSlider)
{
    struct Case
    {
        const char *name;
        float startX;
        float startY;
        float endX;
        std::uint32_t index;
    };
    // The touch area spans 160 .. 440 across and 174 .. 226 down.
    const Case cases[] = {
        {"from the middle far past the right end", 300.0f, 200.0f, 900.0f, 10},
        {"from the middle far past the left end", 300.0f, 200.0f, -300.0f, 0},
        {"past the end and back onto step 2", 300.0f, 200.0f, 240.0f, 2},
        {"begun below the area", 300.0f, 260.0f, 900.0f, 3},
    };
    m_slider->SetRange(11, 0.0f, 1.0f);
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // Step 3 is the expected result only for the ignored touch; a press at x = 300 that
        // counted would give step 5.
        m_slider->SetIndex(3);
        m_input.TouchBegan(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, test.startX, test.startY,
                           1.0f);
        Frame();
        // The touch first goes far out on the side of its target. For the third row that is -300,
        // and coming back to 240 gives (240 - 200) / 20 = 2.
        const float farX = test.endX < test.startX ? -300.0f : 900.0f;
        m_input.TouchMoved(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, farX, test.startY, 1.0f);
        // Two frames, because a move reaches the slider only in the frame after the one that hands
        // it on.
        Frame();
        Frame();
        m_input.TouchMoved(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, test.endX, test.startY,
                           1.0f);
        Frame();
        Frame();
        m_input.TouchEnded(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, test.endX, test.startY);
        Frame();
        EXPECT_EQ(m_slider->GetIndex(), test.index);
    }
}

// One touch misses to the right (450 against a limit of 440), the other below (230 against 226).
// At x = 300 the second would select step 5 if height were ignored.
TEST_F(SliderControlTest, TouchesOutsideTheTouchAreaChangeNothing)
{
    m_slider->SetRange(11, 0.0f, 1.0f);
    m_slider->SetIndex(3);
    TouchAt(450.0f);
    EXPECT_EQ(m_slider->GetIndex(), 3u);
    m_input.TouchBegan(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, 300.0f, 230.0f, 1.0f);
    Frame();
    m_input.TouchEnded(0, &SliderControlTests::g_sliderTouch, CInput::eTouchKind_Finger, 300.0f, 230.0f);
    Frame();
    EXPECT_EQ(m_slider->GetIndex(), 3u);
}

TEST_F(SliderControlTest, TheSameStepDoesNotRewriteTheLabel)
{
    m_slider->SetRange(11, 0.0f, 1.0f);
    m_slider->SetIndex(5);
    m_slider->SetLabel(&m_label);
    // Attaching the label writes the current value once.
    EXPECT_EQ(m_label.writes, 1);
    m_slider->SetIndex(5);
    EXPECT_EQ(m_label.writes, 1);
    // A range always rewrites it.
    m_slider->SetRange(11, 0.0f, 1.0f);
    EXPECT_EQ(m_label.writes, 2);
    EXPECT_EQ(m_label.GetText(), "0.5");
    m_slider->SetLabel(nullptr);
    // The step does change here, but the detached label must get no further write.
    m_slider->SetIndex(6);
    EXPECT_EQ(m_label.writes, 2);
}
