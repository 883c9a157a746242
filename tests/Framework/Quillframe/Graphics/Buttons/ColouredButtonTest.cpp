/*
 * Taps a CColouredButton through a real CInput and checks where it can be hit, how it looks when
 * pressed and what its state calls do. Tap joins the events of a press frame and a release frame,
 * and Clicked and Missed judge the result. The hit tests change position, angle, size or scale
 * first and then tap in screen coordinates, so they show that the hit area follows the quad.
 */
#include "Graphics/Buttons/ColouredButton.h"

#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class CDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &info) override { events.push_back(info.event); }
    std::vector<uint32_t> events;
};

int g_touch;
using Events = std::vector<uint32_t>;

class ColouredButtonTest : public ::testing::Test
{
protected:
    // The body runs after all members are built, so the delegate exists here although it is
    // declared after the button.
    ColouredButtonTest() { button.AddDelegate({0xF, 0x3F, &delegate}); }
    Events Frame()
    {
        delegate.events.clear();
        delegate.ProcessButtons(&delegate);
        input.EndFrame();
        return delegate.events;
    }
    // Uses two frames, one for the press and one for the release, and returns the events of both
    // in order. No touch is left on the button afterwards.
    Events Tap(CVec2 p)
    {
        input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y, 1.0f);
        Events events = Frame();
        input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y);
        const Events end = Frame();
        events.insert(events.end(), end.begin(), end.end());
        return events;
    }

    CInput input;
    // Centre (50, 60) and size 80 x 30, so it covers x 10..90 and y 45..75.
    CColouredButton button {&input, "ok", true, 50.0f, 60.0f, 80.0f, 30.0f};
    CDelegate delegate;
};

bool Has(const Events &events, uint32_t event) { return std::find(events.begin(), events.end(), event) != events.end(); }
// A tap that pressed and clicked the button, or one that did neither.
bool Clicked(const Events &events) { return Has(events, eButtonEvent_Pressed) && Has(events, eButtonEvent_Clicked); }
// Not the opposite of Clicked: a tap with a press but no click satisfies neither, so such a half
// result fails both kinds of check.
bool Missed(const Events &events) { return !Has(events, eButtonEvent_Pressed) && !Has(events, eButtonEvent_Clicked); }
}

TEST_F(ColouredButtonTest, StartsWhiteAtItsPlaceAndHitsItsRectangle)
{
    EXPECT_EQ(button.GetColour(CColouredQuad::kAllCorners), CRGBA(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(button.GetMatrix().TransformPoint(CVec2()).x, 50.0f) << "the world matrix is set at once";
    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    // The hits at (89, 74) and (11, 46) lie one unit inside two opposite corners. The misses at x
    // = 91 and y = 76 lie one unit beyond an edge.
    const Case cases[] = {{50, 60, true}, {89, 74, true}, {11, 46, true}, {91, 60, false}, {50, 76, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Events events = Tap(CVec2(c.x, c.y));
        EXPECT_TRUE(c.hit ? Clicked(events) : Missed(events));
    }
}

TEST_F(ColouredButtonTest, TurnedAndResizedButtonHitsInItsLocalSpace)
{
    // The half extents swap to 15 across and 40 down. y = 95 is 35 from the centre and hits, while
    // x = 80 is 30 away and misses, though it would hit the unturned button.
    button.SetAngle(90.0f);
    // Now 80 tall and 30 wide on screen.
    EXPECT_TRUE(Clicked(Tap(CVec2(50.0f, 95.0f))));
    EXPECT_TRUE(Missed(Tap(CVec2(80.0f, 60.0f))));
    // A new size reaches the hit area before the quad is drawn again.
    button.SetSize(200.0f, 30.0f);
    // 90 from the centre along the turned width: within the new half width of 100, far beyond the
    // old 40.
    EXPECT_TRUE(Clicked(Tap(CVec2(50.0f, 150.0f))));
}

TEST_F(ColouredButtonTest, PressLookScalesTheQuadAndHoverChangesNothing)
{
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, 88.0f, 60.0f, 1.0f);
    EXPECT_EQ(Frame().front(), eButtonEvent_Pressed);
    EXPECT_FLOAT_EQ(button.GetScale().x, 0.9f);
    // The touch is 38 from the centre. The shrunk quad reaches only 0.9 * 40 = 36, so the hit area
    // has to keep its unpressed size, or the touch would count as having left.
    EXPECT_EQ(Frame(), Events {eButtonEvent_MovedInside}) << "the edge still answers while shrunk";
    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, 88.0f, 60.0f);
    EXPECT_EQ(Frame(), (Events {eButtonEvent_ReleasedInside, eButtonEvent_Clicked}));
    EXPECT_NEAR(button.GetScale().x, 1.0f, 1e-6f);

    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, 50.0f, 60.0f, 0.0f);
    // Two frames, so that a scale applied again in each pass would show up in the second.
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame();
        EXPECT_TRUE(button.IsHovered());
        EXPECT_FLOAT_EQ(button.GetScale().x, 1.0f);
        EXPECT_FLOAT_EQ(button.GetHitScale().x, 1.0f);
    }
}

TEST_F(ColouredButtonTest, InvisibleAndDisabledHidesAndIgnoresTouches)
{
    button.SetInvisibleAndDisabled();
    EXPECT_FALSE(button.IsShown());
    EXPECT_TRUE(button.IsDisabled());
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, 50.0f, 60.0f, 1.0f);
    EXPECT_TRUE(Frame().empty());
    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, 50.0f, 60.0f);
    // Uses up the release, so the tap further down starts without an old touch.
    Frame();

    button.SetVisibleAndEnabled();
    EXPECT_TRUE(button.IsShown());
    EXPECT_TRUE(Clicked(Tap(CVec2(50.0f, 60.0f))));
}

TEST_F(ColouredButtonTest, ButtonScaledToNearlyNothingIsNeverHit)
{
    EXPECT_TRUE(Clicked(Tap(CVec2(50.0f, 60.0f))));
    // The world matrix has no inverse: the last good one must not be used instead.
    button.SetScale(1e-4f, 1e-4f);
    // The tap is at the exact centre, which would hit with any usable inverse.
    EXPECT_TRUE(Missed(Tap(CVec2(50.0f, 60.0f))));
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, 50.0f, 60.0f, 0.0f);
    Frame();
    EXPECT_FALSE(button.IsHovered());
    button.SetScale(1.0f, 1.0f);
    // The button recovers as soon as its matrix can be inverted again.
    EXPECT_TRUE(Clicked(Tap(CVec2(50.0f, 60.0f))));
}

TEST_F(ColouredButtonTest, WorldCentreIsWhereATapPressesIt)
{
    // Its place is known once its delegate has processed it.
    Frame();
    CVec2 centre;
    ASSERT_TRUE(button.GetWorldCentre(centre));
    EXPECT_NEAR(centre.x, 50.0f, 0.01f);
    EXPECT_NEAR(centre.y, 60.0f, 0.01f);
    EXPECT_TRUE(Clicked(Tap(centre)));

    button.SetPosition(200.0f, 100.0f);
    button.SetAngle(90.0f);
    Frame();
    ASSERT_TRUE(button.GetWorldCentre(centre));
    // Turning the button leaves its centre where SetPosition put it.
    EXPECT_NEAR(centre.x, 200.0f, 0.01f);
    EXPECT_NEAR(centre.y, 100.0f, 0.01f);

    // A button that cannot be hit has no centre.
    button.SetScale(1e-4f, 1e-4f);
    // The centre is asked for only after a pass has seen the new scale.
    Frame();
    EXPECT_FALSE(button.GetWorldCentre(centre));
}
