/*
 * Checks when an item's tooltip appears and disappears, and how items that own toolboxes open and
 * close them on a toolbar. The fixture puts one item on a toolbar and advances both toolbar and
 * input by a fixed frame time, so hold times come out as exact sums. The sub-toolbox test nests
 * two such items and follows one press through both levels, then a second press that closes them.
 */
#include "Editor/Objects/ToolboxItem.h"

#include "Editor/Objects/NewToolboxToolboxItem.h"
#include "Editor/Objects/Toolbar.h"
#include "Editor/Objects/Toolbox.h"
#include "EditorTestItems.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using EditorTestItems::CRecordingItem;
using EditorTestItems::Frame;

namespace
{
// Exact in binary: four frames make the tooltip's half second.
constexpr float kFrame = 0.125f;

// Compares pointers only, so it can be asked about a toolbox that has left the toolbar.
bool OnToolbar(const CToolbar &toolbar, const CToolbox *toolbox)
{
    const std::vector<CToolbox *> &list = toolbar.GetToolboxes();
    return std::find(list.begin(), list.end(), toolbox) != list.end();
}

// A toolbar at (0, 50) whose one toolbox holds one 80 x 80 item, and a finger on the input.
class ToolboxItemTooltip : public ::testing::Test
{
protected:
    ToolboxItemTooltip() : frame(Frame(80.0f, 80.0f)), toolbar(&input, {})
    {
        toolbar.SetPosition(0.0f, 50.0f);
        item = new CRecordingItem(&input, frame.get());
        item->SetTitle("Brush Size");
        toolbox = new CToolbox();
        toolbox->AddItem(item);
        toolbar.AddToolbox(toolbox);
    }
    void Step()
    {
        // The toolbar has to see the frame's touches before EndFrame closes the frame; a touch
        // sent between two calls belongs to the next step.
        toolbar.HandleInput(kFrame);
        input.EndFrame();
    }
    CVec2 ItemCentre() const
    {
        // The position on screen, with the toolbar's and toolbox's offsets added, because touches
        // are given in screen coordinates.
        const CVec3 at = item->GetAccumulatedPosition();
        return CVec2(at.x, at.y);
    }

    int finger = 0;
    // The order of these members matters: the toolbar is constructed with the input, and being
    // declared after input and frame it is destroyed before them.
    CInput input;
    std::unique_ptr<SSpriteInfo> frame;
    CToolbar toolbar;
    CRecordingItem *item = nullptr;
    CToolbox *toolbox = nullptr;
};
}

TEST_F(ToolboxItemTooltip, ShowsAfterHalfASecondHeldAndGoesWhenTheTouchLeavesOrEnds)
{
    const CVec2 centre = ItemCentre();
    // Margin 2, handle 20 and half of the item's shown width: 80 * 0.75 / 2 = 30.
    EXPECT_EQ(centre, CVec2(2.0f + 20.0f + 30.0f, 50.0f));
    input.TouchBegan(0, &finger, CInput::eTouchKind_Finger, centre.x, centre.y, 1.0f);
    Step();
    EXPECT_FLOAT_EQ(item->GetHoldTime(), 0.0f) << "the frame of the press neither counts nor resets";
    // Three counted frames give 0.375 seconds, just short; the fourth reaches 0.5 and shows the
    // tooltip.
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FALSE(item->IsTooltipShown());
    Step();
    EXPECT_TRUE(item->IsTooltipShown());
    EXPECT_FLOAT_EQ(item->GetHoldTime(), 0.5f);

    // Off the item (still on the bar): hidden in the frame the button sees it, and the count starts again.
    // A move reaches the buttons at the end of its frame.
    input.TouchMoved(0, &finger, CInput::eTouchKind_Finger, centre.x + 31.0f, centre.y, 1.0f);
    Step();
    Step();
    EXPECT_FALSE(item->IsTooltipShown());
    EXPECT_FLOAT_EQ(item->GetHoldTime(), 0.0f);
    input.TouchMoved(0, &finger, CInput::eTouchKind_Finger, centre.x + 29.0f, centre.y + 29.0f, 1.0f);
    // The first of these frames still sees the touch outside, so four frames count only 0.375
    // seconds and a fifth is needed.
    for (int i = 0; i < 4; ++i)
        Step();
    EXPECT_FALSE(item->IsTooltipShown());
    Step();
    EXPECT_TRUE(item->IsTooltipShown()) << "the rectangle is the item's frame on screen";
    input.TouchEnded(0, &finger, CInput::eTouchKind_Finger, centre.x, centre.y);
    Step();
    EXPECT_FALSE(item->IsTooltipShown());
    EXPECT_FLOAT_EQ(item->GetHoldTime(), 0.0f);
}

TEST_F(ToolboxItemTooltip, NeverShowsForAToolboxThatIsOnNoToolbar)
{
    CToolbox loose;
    auto *alone = new CRecordingItem(&input, frame.get());
    loose.AddItem(alone);
    const CVec3 at = alone->GetAccumulatedPosition();
    input.TouchBegan(0, &finger, CInput::eTouchKind_Finger, at.x, at.y, 1.0f);
    // Eight frames are a full second, twice the time that shows the tooltip on a toolbar.
    for (int i = 0; i < 8; ++i)
    {
        loose.HandleInput(kFrame);
        input.EndFrame();
    }
    EXPECT_FALSE(alone->IsTooltipShown());
    EXPECT_FLOAT_EQ(alone->GetHoldTime(), 0.0f);
}

TEST(ToolboxItem, ASubToolboxOpensItsToolboxesWhileSelectedAndClosesNestedOnesWithIt)
{
    CInput input;
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    CToolbar toolbar(&input, {});

    // Outer item -> toolbox A holding a nested item -> toolbox B.
    auto *nested = new CNewToolboxToolboxItem(&input, frame.get(), frame.get());
    auto *toolboxB = new CToolbox();
    toolboxB->AddItem(new CRecordingItem(&input, frame.get()));
    nested->AddToolbox(toolboxB);
    auto *toolboxA = new CToolbox();
    // The radio mode is what carries the opening on to B: a radio toolbox presses its first item
    // when it is added to the toolbar.
    toolboxA->SetSelectionMode(CToolbox::eSelectionMode_Radio);
    toolboxA->AddItem(nested);
    auto *outer = new CNewToolboxToolboxItem(&input, frame.get(), frame.get());
    outer->AddToolbox(toolboxA);
    // Unlike a toolbar, which lists a toolbox added twice two times, the item ignores the repeat.
    outer->AddToolbox(toolboxA);
    EXPECT_EQ(outer->GetToolboxes().size(), 1u) << "the same toolbox twice keeps one entry";

    outer->Select();
    EXPECT_TRUE(outer->IsSelected());
    EXPECT_TRUE(toolbar.GetToolboxes().empty()) << "its own toolbox is on no toolbar: nothing shows";
    // Put down again so that the first press below selects it; in toggle mode a press on a
    // selected item would deselect it.
    outer->Deselect();

    auto *top = new CToolbox();
    top->SetSelectionMode(CToolbox::eSelectionMode_Toggle);
    top->AddItem(outer);
    toolbar.AddToolbox(top);
    SButtonCB info;
    top->ButtonPressed(outer, info);
    // Adding the radio toolbox A pressed its first item, which opened B.
    EXPECT_TRUE(OnToolbar(toolbar, toolboxA));
    EXPECT_TRUE(nested->IsSelected());
    EXPECT_TRUE(OnToolbar(toolbar, toolboxB));
    // The toolbar now holds top, A and B.
    EXPECT_EQ(toolbar.GetToolboxes().size(), 3u);

    top->ButtonPressed(outer, info);
    EXPECT_FALSE(nested->IsSelected());
    EXPECT_FALSE(OnToolbar(toolbar, toolboxA));
    EXPECT_FALSE(OnToolbar(toolbar, toolboxB)) << "the nested item's toolbox goes with it";
    EXPECT_EQ(toolbar.GetToolboxes().size(), 1u);

    // Open again for the teardown: the toolbar leaves the toolboxes an item owns to that item.
    top->ButtonPressed(outer, info);
    EXPECT_EQ(toolbar.GetToolboxes().size(), 3u);
}

TEST_F(ToolboxItemTooltip, GoesWhenTheInputTakesTheTouchAway)
{
    const CVec2 centre = ItemCentre();
    input.TouchBegan(0, &finger, CInput::eTouchKind_Finger, centre.x, centre.y, 1.0f);
    // The frame of the press does not count, so five steps make 4 * 0.125 = 0.5 seconds.
    for (int i = 0; i < 5; ++i)
        Step();
    ASSERT_TRUE(item->IsTooltipShown());
    // No TouchEnded is sent: the item has to notice by itself that its touch is gone.
    input.ResetTouches();
    Step();
    EXPECT_FALSE(item->IsTooltipShown());
    EXPECT_FLOAT_EQ(item->GetHoldTime(), 0.0f);
}
