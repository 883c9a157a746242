/*
 * Runs a sprite button through taps, holds and pointer moves and checks its events, its hit box
 * and the scale of its press and hover looks. Points are mostly given in the sprite's own space,
 * converted to the screen by the fixture and passed to the input object, after which a frame is
 * processed and the delegate's recorded events are compared. The later tests change the button
 * between frames, by alignment, visibility, sprite or custom hit area, and check that the hit box
 * follows or stays as it should. The last test works without the fixture, since its delegate owns
 * the button and destroys it from within an event.
 */
#include "Graphics/Buttons/SpriteButton.h"

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A centred frame of the given size in the usual quad order.
SSpriteInfo MakeFrame(float width, float height)
{
    SSpriteInfo info;
    info.width = width;
    info.height = height;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // Two triangles that share the diagonal from (-hw, -hh) to (hw, hh). A 100 x 40 frame has its
    // corners at +-50 and +-20.
    info.vertices = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    info.vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    return info;
}

class CDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *, SButtonCB &info) override { events.push_back(info.event); }
    std::vector<uint32_t> events;
};

int g_touch;
using Events = std::vector<uint32_t>;

class SpriteButtonTest : public ::testing::Test
{
protected:
    SpriteButtonTest()
    {
        // 100 x 40, centred, drawn at scale 2 and turned by 30 degrees.
        button.SetScale(2.0f, 2.0f);
        button.SetAngle(30.0f);
        button.AddDelegate({0xF, 0x3F, &delegate});
    }
    // Where a point of the sprite's own space is on screen, before any look is applied.
    CVec2 Screen(float x, float y)
    {
        button.UpdateWorldMatrix(false);
        return button.GetMatrix().TransformPoint(CVec2(x, y));
    }
    Events Frame()
    {
        delegate.events.clear();
        delegate.ProcessButtons(&delegate);
        input.EndFrame();
        return delegate.events;
    }
    // Press and release fall in separate frames. Frame() clears the list each time, so the events
    // of both are joined here for the caller to search.
    Events Tap(CVec2 p)
    {
        input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y, 1.0f);
        Events events = Frame();
        input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, p.x, p.y);
        const Events end = Frame();
        events.insert(events.end(), end.begin(), end.end());
        return events;
    }

    // Declared before the button because the button is given its address; it is therefore built
    // earlier and destroyed later.
    SSpriteInfo frame = MakeFrame(100.0f, 40.0f);
    CInput input;
    CSpriteButton button {&input, "play", &frame, true, 200.0f, 100.0f};
    CDelegate delegate;
};

bool Has(const Events &events, uint32_t event) { return std::find(events.begin(), events.end(), event) != events.end(); }
// A tap that pressed and clicked the button, or one that did neither.
bool Clicked(const Events &events) { return Has(events, eButtonEvent_Pressed) && Has(events, eButtonEvent_Clicked); }
// This is not the negation of Clicked: a tap that presses without clicking satisfies neither, so
// it fails whichever of the two a test expects.
bool Missed(const Events &events) { return !Has(events, eButtonEvent_Pressed) && !Has(events, eButtonEvent_Clicked); }
}

TEST_F(SpriteButtonTest, ScaledAndRotatedSpriteHitsInItsLocalSpace)
{
    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    const Case cases[] = {{0, 0, true},     {49, 19, true},   {-49, -19, true}, {49, -19, true}, {51, 0, false},
                          {-51, 0, false},  {0, 21, false},   {0, -21, false},  {52, 22, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Events events = Tap(Screen(c.x, c.y));
        EXPECT_TRUE(c.hit ? Clicked(events) : Missed(events));
        EXPECT_FLOAT_EQ(button.GetScale().x, 2.0f);
    }
    // 90 units right of the centre on screen is inside an unturned box of +-100 x +-40, but the box turned.
    EXPECT_TRUE(Missed(Tap(CVec2(290.0f, 100.0f))));
    // The box is stored in the sprite's own space, so scale and angle do not show in it: the
    // bounds are 50 and 20, not the 100 and 40 seen on screen.
    const auto *box = static_cast<const AABoundingBox2D *>(button.GetHitGeometry());
    EXPECT_FLOAT_EQ(box->minX, -50.0f);
    EXPECT_FLOAT_EQ(box->maxX, 50.0f);
    EXPECT_FLOAT_EQ(box->minY, -20.0f);
    EXPECT_FLOAT_EQ(box->maxY, 20.0f);
}

TEST_F(SpriteButtonTest, AlignmentMovesTheHitArea)
{
    button.SetAngle(0.0f);
    button.SetScale(1.0f, 1.0f);
    // With its top left corner at (200, 100) the box covers 200..300 by 100..140. The old centred
    // box covered 150..250 by 80..120, so each of the three taps below would give the opposite
    // result if the box had not moved.
    button.SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    // The frame now reaches from the position to the right and down; the box follows before the next draw.
    EXPECT_TRUE(Clicked(Tap(CVec2(290.0f, 130.0f))));
    EXPECT_TRUE(Missed(Tap(CVec2(190.0f, 110.0f))));
    EXPECT_TRUE(Missed(Tap(CVec2(210.0f, 90.0f))));
}

TEST_F(SpriteButtonTest, PressedLookShrinksTheSpriteButKeepsTheTouchArea)
{
    // The sprite shrunk to 1.8 reaches only 45 of its original units sideways, so x = 48 is off
    // the drawn sprite while still inside the touch area's 50.
    const CVec2 nearEdge = Screen(48.0f, 18.0f);
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, nearEdge.x, nearEdge.y, 1.0f);
    EXPECT_EQ(Frame().front(), eButtonEvent_Pressed);
    EXPECT_FLOAT_EQ(button.GetScale().x, 1.8f);
    EXPECT_FLOAT_EQ(button.GetScale().y, 1.8f);
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(Frame(), Events {eButtonEvent_MovedInside}) << "step " << step;

    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, nearEdge.x, nearEdge.y);
    EXPECT_EQ(Frame(), (Events {eButtonEvent_ReleasedInside, eButtonEvent_Clicked}));
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
    EXPECT_NEAR(button.GetScale().y, 2.0f, 1e-6f);
    EXPECT_NEAR(button.GetHitScale().x, 1.0f, 1e-6f);
}

TEST_F(SpriteButtonTest, PressLookIsOffWhenTheLookIsDisabled)
{
    // The origin is well away from the fixture's button at (200, 100), so the touch below can only
    // press this one. With the look switched on, the press would have taken its scale from 1 to
    // 0.9.
    CSpriteButton plain(&input, "plain", &frame, false, 0.0f, 0.0f);
    plain.AddDelegate({0xF, 0x3F, &delegate});
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, 0.0f, 0.0f, 1.0f);
    Frame();
    EXPECT_FLOAT_EQ(plain.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(plain.GetHitScale().x, 1.0f);
    // This button is destroyed before the fixture's delegate, so it is detached while both still
    // exist.
    plain.RemoveDelegate(&delegate);
}

TEST_F(SpriteButtonTest, HoverGrowsOnlyWhileEnabled)
{
    // Both points are taken while the scale is still 2; after the sprite has grown to 2.1, the
    // same local 10 units would come out as 21 on screen instead of 20.
    const CVec2 inside = Screen(10.0f, 0.0f);
    const CVec2 outside = Screen(300.0f, 0.0f);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, inside.x, inside.y, 0.0f);
    Frame();
    EXPECT_TRUE(button.IsHovered());
    EXPECT_FLOAT_EQ(button.GetScale().x, 2.1f);

    // Disabling comes while the sprite is grown, so the pointer leaving must still undo the
    // factor, 2.1 back to 2.0, or the button would stay enlarged.
    button.SetDisabled(true);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, outside.x, outside.y, 0.0f);
    button.Process(&delegate);
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
    input.TouchMoved(0, &g_touch, CInput::eTouchKind_Pointer, inside.x, inside.y, 0.0f);
    button.Process(&delegate);
    // A disabled button goes on tracking the hover; only the growth is withheld.
    EXPECT_TRUE(button.IsHovered());
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f);
}

TEST_F(SpriteButtonTest, InvisibleAndDisabledHidesAndDropsTouches)
{
    const CVec2 centre = Screen(0.0f, 0.0f);
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, centre.x, centre.y, 1.0f);
    EXPECT_EQ(Frame().front(), eButtonEvent_Pressed);
    ASSERT_EQ(button.GetTouchCount(), 1u);

    button.SetInvisibleAndDisabled();
    EXPECT_FALSE(button.IsShown());
    EXPECT_TRUE(button.IsDisabled());
    // The touch is dropped inside the call itself, without waiting for a frame. The TouchEnded
    // below then finds no press to finish, and the frame sends nothing.
    EXPECT_EQ(button.GetTouchCount(), 0u);
    EXPECT_NEAR(button.GetScale().x, 2.0f, 1e-6f) << "the pressed look is undone";
    input.TouchEnded(0, &g_touch, CInput::eTouchKind_Finger, centre.x, centre.y);
    EXPECT_TRUE(Frame().empty());

    button.SetVisibleAndEnabled();
    EXPECT_TRUE(button.IsShown());
    EXPECT_FALSE(button.IsDisabled());
    // The point taken at the start still serves, because the centre of a centred sprite does not
    // move with its scale.
    EXPECT_TRUE(Clicked(Tap(centre)));
}

TEST_F(SpriteButtonTest, SpriteWithoutVerticesKeepsThePreviousBox)
{
    button.SetAngle(0.0f);
    button.SetScale(1.0f, 1.0f);
    // Runs once with the full sprite so that a box of +-50 by +-20 is in place before the empty
    // one arrives.
    Frame();
    SSpriteInfo empty;
    empty.width = 10.0f;
    empty.height = 10.0f;
    button.SetSpriteInfo(&empty, false);
    ASSERT_EQ(button.GetVertexCount(), 0u);
    // This is local (45, 15): inside the earlier box, but outside the +-5 that the empty sprite's
    // 10 x 10 size would give.
    EXPECT_TRUE(Clicked(Tap(CVec2(245.0f, 115.0f))));
    const auto *box = static_cast<const AABoundingBox2D *>(button.GetHitGeometry());
    EXPECT_FLOAT_EQ(box->maxX, 50.0f);
}

TEST_F(SpriteButtonTest, CustomHitRectIsKeptAndTurnsWithTheSprite)
{
    // Ten units of slack all round, in the sprite's own space.
    const float insets[4] = {-10.0f, -10.0f, -10.0f, -10.0f};
    // Negative insets push the edges outwards, so the half extents grow from 50 x 20 to 60 x 30.
    // Hence (58, 28) hits beyond the sprite's own edge and x = 62 misses.
    button.SetHitRect(insets);
    EXPECT_TRUE(Clicked(Tap(Screen(58.0f, 28.0f))));
    EXPECT_TRUE(Missed(Tap(Screen(62.0f, 0.0f))));
    // The sprite changing its frame does not replace the custom area.
    SSpriteInfo small = MakeFrame(10.0f, 10.0f);
    button.SetSpriteInfo(&small, false);
    EXPECT_TRUE(Clicked(Tap(Screen(58.0f, 28.0f))));
    // Pressing changes the hit scale halfway through a frame; the stored area must not creep.
    const auto *box = static_cast<const AABoundingBox2D *>(button.GetHitGeometry());
    EXPECT_FLOAT_EQ(box->maxX, 60.0f);
    EXPECT_FLOAT_EQ(box->maxY, 30.0f);
}

TEST(SpriteButtonDeletion, HandlerDeletesTheButtonBeforeItsHoverLook)
{
    class CClosingDelegate : public IButtonDelegate
    {
    public:
        void ButtonPressed(CBaseButton *, SButtonCB &) override
        {
            ++presses;
            // The button is destroyed in the middle of its own event call, so nothing on the way
            // back up may use it again. The delegate itself lives on, which keeps the counter
            // readable.
            button.reset();
        }
        std::unique_ptr<CSpriteButton> button;
        int presses = 0;
    };
    SSpriteInfo frame = MakeFrame(100.0f, 40.0f);
    CInput input;
    CClosingDelegate delegate;
    delegate.button = std::make_unique<CSpriteButton>(&input, "close", &frame, true, 0.0f, 0.0f);
    // The counter rises for each event delivered. With MovedInside in the mask as well, a button
    // that kept sending after its deletion would take it past 1.
    delegate.button->AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_MovedInside, &delegate});
    input.TouchBegan(0, &g_touch, CInput::eTouchKind_Finger, 0.0f, 0.0f, 1.0f);
    delegate.ProcessButtons(&delegate);
    EXPECT_EQ(delegate.presses, 1);
    EXPECT_EQ(delegate.button, nullptr);
    // The destroyed button must also have left the delegate's list, or a later ProcessButtons
    // would follow a dangling pointer.
    EXPECT_TRUE(delegate.GetButtons().empty());
    input.EndFrame();
}
