/*
 * Drives the click, scroller and drag-off controllers of a CUIList with simulated touches and
 * checks offsets, velocities and listener calls. A touch enters through CInput, the list's Update
 * and Process let the controllers react to it, and the transition pool then advances the eases.
 * The fixture's Frame keeps that order, and the tests count its calls to measure time. Recorders
 * stand in as listeners, so a test can see which events came and how often.
 */
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_DragOff.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Graphics/Objects/UIList/UIListItem.h"

#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/GameTime.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"

#include <boost/make_shared.hpp>
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The default step in seconds. Tests that wait by counting frames depend on it: ten frames make
// one second.
constexpr float kFrame = 0.1f;

// Writes each callback with its item index into one list, so a test can compare the order of
// different events as well as their number.
class CClickRecorder : public IUIListListener_Click
{
public:
    void OnItemPressed(CUIList *, int index) override { calls.push_back("pressed " + std::to_string(index)); }
    void OnItemReleased(CUIList *, int index) override { calls.push_back("released " + std::to_string(index)); }
    void OnItemClicked(CUIList *, int index) override { calls.push_back("clicked " + std::to_string(index)); }
    void OnItemDragStarted(CUIList *, int index) override { calls.push_back("drag " + std::to_string(index)); }

    std::vector<std::string> calls;
};

class CScrollRecorder : public IUIListListener_Scroller
{
public:
    void OnScrollDragStarted(CUIList *, float, float, float, float) override { ++dragStarts; }
    void OnMomentumStarted(CUIList *, float vx, float vy, float, float) override
    {
        ++momentumStarts;
        startVelocity = CVec2(vx, vy);
    }
    void OnMomentumStopped(CUIList *, float, float) override { ++momentumStops; }

    int dragStarts = 0;
    int momentumStarts = 0;
    int momentumStops = 0;
    CVec2 startVelocity;
};

class CDragOffRecorder : public IUIListListener_DragOff
{
public:
    void OnItemDraggedOff(CUIList *, int index) override { indices.push_back(index); }

    std::vector<int> indices;
};

// A horizontal strip 200 wide of ten 40-unit cells, centred on the origin.
class UIListControllersTest : public ::testing::Test
{
protected:
    UIListControllersTest()
    {
        // The input and the pool are put in place before the list is made, since the list receives
        // the address of this struct.
        pointers.m_pInput = &input;
        pointers.m_pTransitions = &pool;
        list = std::make_unique<CUIList>(&pointers, 0.0f, 0.0f, 200.0f, 40.0f);
        // The cell size is set before the first AddItem, which already lays items out by it.
        // Centred, the 400 units of cells run from -200 to 200, so item i has its centre at -180 +
        // 40 * i.
        list->m_cellWidth = 40.0f;
        list->m_cellHeight = 40.0f;
        for (int i = 0; i < 10; ++i)
            list->AddItem(new CUIListItem(40.0f, 40.0f));
    }

    // One frame: the input pass, the list's step, the pool, the end of the input frame.
    void Frame(float dt = kFrame)
    {
        GameTime time;
        time.elapsed = dt;
        list->Update(time, true);
        list->Process(dt);
        // The pool steps after the list, so the list notices the end of an ease one frame later.
        // Waiting loops need a frame more than the ease's own length.
        pool.Update(dt);
        input.EndFrame();
    }
    // Plays a whole touch: one frame for the press, one for each further point, and one for the
    // release at the last point, so n points take n + 1 frames. The path must hold at least one
    // point, since front() and back() are read unchecked.
    void Touch(std::vector<CVec2> path)
    {
        input.TouchBegan(0, &touchId, CInput::eTouchKind_Finger, path.front().x, path.front().y, 0.0f);
        Frame();
        for (size_t i = 1; i < path.size(); ++i)
        {
            input.TouchMoved(0, &touchId, CInput::eTouchKind_Finger, path[i].x, path[i].y, 0.0f);
            Frame();
        }
        input.TouchEnded(0, &touchId, CInput::eTouchKind_Finger, path.back().x, path.back().y);
        Frame();
    }

    // The address of this member identifies the touch in all three input calls; its value is not
    // used. The members are destroyed in reverse order, so the list, declared last, goes before
    // the input, pool and pointers it was given.
    int touchId = 0;
    CInput input;
    CTransitions pool;
    IBasePointers pointers;
    std::unique_ptr<CUIList> list;
};

TEST_F(UIListControllersTest, ShortDragDoesNotScrollAndStillClicks)
{
    auto click = boost::make_shared<CUIListController_Click>(&pointers, true, 10.0f);
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    CClickRecorder clicks;
    CScrollRecorder scrolls;
    click->AddListener(&clicks);
    scroller->AddListener(&scrolls);
    list->AddController(scroller);
    list->AddController(click);

    // The centre of item 3: -180 + 3 * 40 = -60, inside the visible range of -100 to 100.
    const CVec2 item0 = list->GetItem(3)->GetPosition();
    // Nine units stay below the click controller's limit of 10 and inside the item's own cell,
    // which runs from -80 to -40.
    Touch({{item0.x, 0.0f}, {item0.x + 9.0f, 0.0f}});
    EXPECT_EQ(scrolls.dragStarts, 0);
    EXPECT_EQ(scroller->GetOffset(), CVec2());
    EXPECT_EQ(clicks.calls, std::vector<std::string>({"pressed 3", "released 3", "clicked 3"}));

    // Beyond the threshold the drag is reported and the click suppressed.
    clicks.calls.clear();
    // One move of 30 crosses the threshold, and the finger lifts at the same spot. The drag
    // therefore starts but has no distance left to scroll.
    Touch({{item0.x, 0.0f}, {item0.x + 30.0f, 0.0f}});
    EXPECT_EQ(scrolls.dragStarts, 1);
    EXPECT_EQ(scroller->GetOffset().x, 0.0f) << "the drag starts at the crossing point";
    EXPECT_EQ(clicks.calls.front(), "pressed 3");
    // Checks just that no click came, so the test does not depend on which release or drag calls
    // the recorder received.
    EXPECT_EQ(std::count(clicks.calls.begin(), clicks.calls.end(), "clicked 3"), 0);
}

TEST_F(UIListControllersTest, TouchFromOutsideNeitherScrollsNorClicks)
{
    auto click = boost::make_shared<CUIListController_Click>(&pointers, true, 10.0f);
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    CClickRecorder clicks;
    click->AddListener(&clicks);
    list->AddController(scroller);
    list->AddController(click);
    // The press at y = 100 is outside the list, which reaches from -20 to 20. The finger then
    // enters and moves 80 units along the strip, far enough to scroll had the touch begun inside.
    Touch({{0.0f, 100.0f}, {0.0f, 0.0f}, {50.0f, 0.0f}, {80.0f, 0.0f}});
    EXPECT_EQ(scroller->GetOffset(), CVec2());
    EXPECT_EQ(std::count(clicks.calls.begin(), clicks.calls.end(), "clicked 0"), 0);
    EXPECT_EQ(std::count(clicks.calls.begin(), clicks.calls.end(), "pressed 0"), 0);
}

TEST_F(UIListControllersTest, OffAxisDragIsRejectedForTheWholeTouch)
{
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, true);
    scroller->m_maxDragAngle = 30.0f;
    list->AddController(scroller);
    // The first move goes straight down, 90 degrees from the horizontal against a limit of 30. The
    // following 120 units of sideways movement must not bring the scroll back.
    Touch({{0.0f, 0.0f}, {0.0f, 15.0f}, {60.0f, 15.0f}, {120.0f, 15.0f}});
    EXPECT_EQ(scroller->GetOffset(), CVec2());
}

TEST_F(UIListControllersTest, FlingIsCappedAndDecaysLinearly)
{
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    scroller->m_momentumEnabled = true;
    CScrollRecorder scrolls;
    scroller->AddListener(&scrolls);
    list->AddController(scroller);
    // 300 units in one 0.1 s frame: 3000 units/s, measured as 2000.
    Touch({{0.0f, 0.0f}, {20.0f, 0.0f}, {320.0f, 0.0f}});
    ASSERT_EQ(scrolls.momentumStarts, 1);
    EXPECT_FLOAT_EQ(scrolls.startVelocity.x, 2000.0f);
    // The release frame already coasted once; nine more frames make one second.
    for (int i = 0; i < 9; ++i)
        Frame();
    // Ten frames of 0.1 s have slowed it by 1500, which is 150 per frame.
    EXPECT_NEAR(scroller->GetVelocity().x, 2000.0f - 1500.0f, 0.01f);
    // The remaining 500 units/s last another third of a second, so ten frames are ample. The stop
    // must be reported once, although frames keep running after it.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(scroller->GetVelocity(), CVec2());
    EXPECT_FALSE(scroller->IsMomentumActive());
    EXPECT_EQ(scrolls.momentumStops, 1);
}

TEST_F(UIListControllersTest, OverscrolledReleaseEasesBackInTheSnapDuration)
{
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    // The last pair of values is the overscroll: 100 units past the resting limit on x while the
    // finger holds the content.
    scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 100.0f, 0.0f);
    list->AddController(scroller);
    // Content 400 in a 200 list: the offset may lie in [-100, 100] at rest.
    Touch({{0.0f, 0.0f}, {20.0f, 0.0f}, {170.0f, 0.0f}});
    // The drag counts from x = 20, where it crossed the threshold: 170 - 20 = 150. That is 50
    // beyond the resting limit but within the overscroll.
    EXPECT_EQ(scroller->GetOffset().x, 150.0f);
    EXPECT_TRUE(scroller->IsSnapping());
    for (int i = 0; i < 4; ++i)
        Frame();
    // Either state passes here, since rounding may end the ease in this frame or the next. The
    // checks after the next frame are the strict ones.
    EXPECT_TRUE(scroller->IsSnapping() || scroller->GetOffset().x == 100.0f);
    Frame();
    EXPECT_FALSE(scroller->IsSnapping());
    EXPECT_EQ(scroller->GetOffset().x, 100.0f);
    // Items are placed at their home position plus the offset; the home position itself does not
    // move with scrolling.
    EXPECT_EQ(list->GetItem(0)->GetPosition().x, list->GetItem(0)->m_homePosition.x + 100.0f);
}

TEST_F(UIListControllersTest, ScrollToPastTheEdgeBouncesOutAndBack)
{
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 100.0f, 0.0f);
    list->AddController(scroller);
    scroller->SetOffset(100.0f, 0.0f);
    // The target of 500 lies beyond the limit of 100, where the offset already is. With the last
    // argument true, the content goes out to 100 + 100 / 2 = 150 and returns.
    scroller->ScrollTo(500.0f, 0.0f, -1.0f, true);
    float furthest = 0.0f;
    // Four steps of the pool, a fifth for its end to be seen, one frame of slack for rounding.
    for (int i = 0; i < 6; ++i)
    {
        // The offset is read only at the end of a frame, so the tight tolerance on the furthest
        // point relies on a 0.05 s step landing at the turning point.
        Frame(0.05f);
        furthest = std::max(furthest, scroller->GetOffset().x);
    }
    EXPECT_NEAR(furthest, 150.0f, 0.01f) << "out by half the overscroll";
    EXPECT_FALSE(scroller->IsSnapping()) << "over after 0.2 s";
    EXPECT_EQ(scroller->GetOffset().x, 100.0f);

    // A reachable target eases there.
    scroller->ScrollTo(-60.0f, 0.0f, 0.2f, false);
    for (int i = 0; i < 7; ++i)
        Frame(0.05f);
    EXPECT_EQ(scroller->GetOffset().x, -60.0f);
}

TEST_F(UIListControllersTest, ScrollLimitsFollowTheBoundsMode)
{
    auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
    list->AddController(scroller);
    // Without a SetBounds call both limits are zero.
    EXPECT_EQ(scroller->GetScrollLimit(true), CVec2());
    EXPECT_EQ(scroller->GetScrollLimit(false), CVec2());
    scroller->SetBounds(CUIListController_Scroller::eBounds_CentreStop, 10.0f, 0.0f, 0.0f, 0.0f);
    // Half the content is 200, and the margin of 10 is added to it. The argument picks the side:
    // true gives the negative limit.
    EXPECT_EQ(scroller->GetScrollLimit(false).x, 210.0f);
    EXPECT_EQ(scroller->GetScrollLimit(true).x, -210.0f);
    list->m_cellWidth = 0.0f;
    // With offset and cell width both zero, a plain division would give NaN, which is not equal to
    // zero.
    EXPECT_EQ(scroller->GetOffsetInCells(list.get()), CVec2()) << "a zero cell size is guarded";
}

TEST_F(UIListControllersTest, DragOffReportsOnceWithTheStartItem)
{
    // The axis is (0, 1), straight down, across the direction in which the strip scrolls.
    auto dragOff = boost::make_shared<CUIListController_DragOff>(&pointers, 0.0f, 1.0f, 30.0f, 10.0f);
    CDragOffRecorder recorder;
    dragOff->AddListener(&recorder);
    list->AddController(dragOff);
    const CVec2 item2 = list->GetItem(4)->GetPosition();
    // The first move is about 8 degrees off the axis and still inside the list, whose edge is at y
    // = 20; the second leaves it at y = 60. The finger has moved 4 units sideways by then, and the
    // report must name the item under the press.
    Touch({{item2.x, 0.0f}, {item2.x + 2.0f, 15.0f}, {item2.x + 4.0f, 60.0f}});
    EXPECT_EQ(recorder.indices, std::vector<int>({4}));
    // Sideways is off the axis.
    Touch({{item2.x, 0.0f}, {item2.x + 30.0f, 2.0f}, {item2.x + 30.0f, 60.0f}});
    EXPECT_EQ(recorder.indices.size(), 1u);
}
// Snapping strips three cells wide, left-aligned, whose middle cell may hold any item (one cell of margin):
// at rest the offset reaches from (2 - items) cells to one cell, also when the cell size has no exact float.
TEST_F(UIListControllersTest, ASnappingStripReachesItsLastItemWhateverTheCellSize)
{
    struct SStrip
    {
        float cell;
        int items;
    };
    for (const SStrip &strip : {SStrip {42.6f, 2}, SStrip {42.6f, 3}, SStrip {42.6f, 4}, SStrip {42.6f, 5},
                                SStrip {33.3f, 3}, SStrip {33.3f, 4}, SStrip {40.0f, 3}})
    {
        SCOPED_TRACE(std::to_string(strip.cell) + " x " + std::to_string(strip.items));
        // Replaces the list of the previous round, so no items or controllers carry over.
        list = std::make_unique<CUIList>(&pointers, 0.0f, 0.0f, 3.0f * strip.cell, 36.0f);
        list->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        // Filling by columns with a single row gives every item a column of its own, which makes a
        // horizontal strip.
        list->m_fillOrder = 1;
        list->m_rows = 1;
        list->m_cellWidth = strip.cell;
        list->m_cellHeight = 36.0f;
        for (int i = 0; i < strip.items; ++i)
            list->AddItem(new CUIListItem(strip.cell, 36.0f));
        auto scroller = boost::make_shared<CUIListController_Scroller>(&pointers, true, false);
        scroller->m_snapToCells = true;
        scroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, strip.cell, 0.0f, 40.0f, 0.0f);
        list->AddController(scroller);
        // For 5 items of 42.6 this is -3 * 42.6 = -127.8: the content is two cells longer than the
        // list, and the margin adds one more.
        const float last = static_cast<float>(2 - strip.items) * strip.cell;
        // Far beyond any limit, so the clamp alone decides where the offset ends.
        scroller->SetOffset(-1000.0f, 0.0f);
        scroller->ClampOffsetNow(list.get(), true);
        // Snapping that rounds the limit to the wrong cell would miss by a whole cell, far more
        // than this tolerance, which just covers float error.
        EXPECT_NEAR(scroller->GetOffset().x, last, 1e-3f);
        scroller->SetOffset(1000.0f, 0.0f);
        scroller->ClampOffsetNow(list.get(), true);
        EXPECT_NEAR(scroller->GetOffset().x, strip.cell, 1e-3f);
        // A step at a time from the first item to the last, each one eased to and kept at rest.
        for (int item = 1; item < strip.items; ++item)
        {
            // Brings the item into the middle cell. Item 0 is there at an offset of one cell and
            // item 1 at zero, and each later item needs one cell less.
            scroller->ScrollTo(static_cast<float>(1 - item) * strip.cell, 0.0f, -1.0f, false);
            for (int i = 0; i < 8; ++i)
                Frame();
            EXPECT_NEAR(scroller->GetOffset().x, static_cast<float>(1 - item) * strip.cell, 1e-3f) << item;
        }
    }
}
}
