/*
 * Checks the positions and sizes that several layout widgets compute: flexible rows,
 * screen-anchored objects, lists of unequal items, and the draw order for a scroller. Most tests
 * run a table of cases, building a fresh widget for each and comparing its children with numbers
 * worked out by hand. Positions are centres, and in the flexible rows they are measured from the
 * middle of the row. Children made with new are released through DeleteChildren on their
 * container. The anchor test changes the shared screen metrics and has to put them back.
 */
#include "Game/UI/Widgets/AnchoredObject.h"
#include "Game/UI/Widgets/ReactiveUI.h"
#include "Game/UI/Widgets/UpgradeScrollSorter.h"
#include "Game/UI/Widgets/VariableUIList.h"

#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/BasePointers.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace ListLayoutTests
{
// A clock fixed at 0: no time passes for the scroller between setting its position and reading it.
double ListLayoutClock() { return 0.0; }

// A row 100 wider than its children's bases, or as wide as given.
struct SFlexChild
{
    // The basis is the width before flexing; grow and shrink are the weights that divide spare or
    // missing width. Margins use up row width but do not flex.
    float basis;
    float grow;
    float shrink;
    float marginBefore;
    float marginAfter;
};
} // namespace ListLayoutTests

TEST(ReactiveUI, RowsShareTheirWidthByTable)
{
    using ListLayoutTests::SFlexChild;
    struct Case
    {
        const char *name;
        float width;
        std::vector<SFlexChild> children;
        std::vector<float> widths;
        std::vector<float> centres;
    };
    // In the first case 100 is free and splits 1 to 3, giving 75 and 125. The row runs from -100
    // to 100, so the centres are -100 + 37.5 = -62.5 and -25 + 62.5 = 37.5. In the last case 40 is
    // missing and comes off as 10 and 30, leaving 50 and 30. In the third the item keeps its 60
    // and sits at the left end, -150 + 30 = -120.
    const Case cases[] = {
        {"grow 1 and 3 take 25 and 75 of 100 free", 200.0f, {{50, 1, 1, 0, 0}, {50, 3, 1, 0, 0}}, {75, 125},
         {-62.5f, 37.5f}},
        {"bases and margins filling the row keep their bases", 100.0f, {{40, 1, 1, 5, 5}, {40, 2, 1, 5, 5}}, {40, 40},
         {-25, 25}},
        {"a shrink of 0 stops all flexing", 300.0f, {{60, 1, 0, 0, 0}}, {60}, {-120}},
        {"missing space comes off by shrink", 80.0f, {{60, 1, 1, 0, 0}, {60, 1, 3, 0, 0}}, {50, 30}, {-15, 25}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        ReactiveUI::ReshapeableContainer row;
        std::vector<ReactiveUI::ReshapeableObject *> items;
        for (const SFlexChild &child : test.children)
        {
            auto *item = new ReactiveUI::ReshapeableObject(false, child.basis, 20.0f, child.grow, child.shrink);
            item->m_marginBefore = child.marginBefore;
            item->m_marginAfter = child.marginAfter;
            row.AddItem(item);
            items.push_back(item);
        }
        // The size is set after every item and its margins are in place, so the layout read below
        // covers them all.
        row.SetSize(test.width, 20.0f);
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_FLOAT_EQ(items[i]->GetWidth(), test.widths[i]) << i;
            EXPECT_FLOAT_EQ(items[i]->GetPosition().x, test.centres[i]) << i;
            EXPECT_FLOAT_EQ(items[i]->GetHeight(), 20.0f);
        }
        row.DeleteChildren();
    }
}

TEST(ReactiveUI, ScaleModeStretchesByScaleAndANestedRowUsesTheUnscaledSpace)
{
    ReactiveUI::ReshapeableContainer row;
    auto *fixed = new ReactiveUI::ReshapeableObject(false, 50.0f, 10.0f, 1.0f, 1.0f);
    auto *scaled = new ReactiveUI::ReshapeableObject(true, 50.0f, 10.0f, 1.0f, 1.0f);
    row.AddItem(fixed);
    row.AddItem(scaled);
    auto *inner = new ReactiveUI::ReshapeableObject(false, 10.0f, 10.0f, 1.0f, 1.0f);
    scaled->AddItem(inner);
    row.SetSize(200.0f, 10.0f);
    // 100 free: each takes 50 more.
    EXPECT_FLOAT_EQ(fixed->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(scaled->GetWidth(), 50.0f);
    // The item keeps its basis of 50 as width and reaches its share of 100 through the scale.
    EXPECT_FLOAT_EQ(scaled->GetScale().x, 2.0f);
    // The row spans -100 to 100 and the first item fills the left half, so this one is centred at
    // 50.
    EXPECT_FLOAT_EQ(scaled->GetPosition().x, 50.0f);
    // The nested row is laid out in the item's unscaled space: 50 at the item's scale 2 is 100 wide, drawn at
    // half scale inside it.
    EXPECT_FLOAT_EQ(inner->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(inner->GetPosition().x, 0.0f);
    // Half scale cancels the parent's scale of 2, so the contents are stretched in layout but not
    // in drawing.
    EXPECT_FLOAT_EQ(inner->GetScale().x, 0.5f);
    row.DeleteChildren();
}

TEST(ReactiveUI, ListItemTakesItsContentsSizeAsItsExtent)
{
    ReactiveUI::CListItem item(10.0f, 10.0f);
    auto *content = new ReactiveUI::ReshapeableObject(false, 30.0f, 12.0f, 1.0f, 1.0f);
    content->SetSize(30.0f, 12.0f);
    content->SetParent(&item);
    item.m_content = content;
    auto *child = new ReactiveUI::ReshapeableObject(false, 10.0f, 12.0f, 1.0f, 1.0f);
    content->AddItem(child);
    item.SetSize(80.0f, 12.0f);
    // The width of 80 passes through the content to its child, which grows from its basis of 10.
    EXPECT_FLOAT_EQ(child->GetWidth(), 80.0f);
    // The extent is the content's own 30 by 12, neither the 80 just set nor the 10 by 10 the item
    // was made with.
    EXPECT_EQ(item.m_minimumExtent, CVec2(30.0f, 12.0f));
    item.DeleteChildren();
}

TEST(AnchoredObject, FollowsTheRightEdgeAndStaysPutWithoutAnchors)
{
    SScreenMetrics &metrics = *GetScreenMetrics();
    // The metrics are shared by the whole process, so a copy is kept to restore at the end.
    const SScreenMetrics saved = metrics;
    CAnchoredObject right(SAnchoredPosition::kRight, CVec2(-20.0f, 40.0f));
    CAnchoredObject free(SAnchoredPosition::kNone, CVec2(33.0f, 44.0f));
    // Comparing with the starting position keeps the test independent of the actual screen width.
    const float before = right.GetPosition().x;
    metrics.logicalWidth += 100;
    metrics.fullLogicalWidth += 100;
    right.Process(0.016f);
    free.Process(0.016f);
    EXPECT_FLOAT_EQ(right.GetPosition().x, before + 100.0f);
    EXPECT_FLOAT_EQ(right.GetPosition().y, 40.0f);
    EXPECT_EQ(free.GetPosition(), CVec2(33.0f, 44.0f));
    // Without this, later tests would run on a screen 100 units wider. The checks above are
    // EXPECTs, so this line is reached even when one fails.
    metrics = saved;
}

TEST(VariableUIList, StacksItemsOfTheirOwnHeightsInWholeUnits)
{
    IBasePointers pointers;
    CInput input;
    pointers.m_pInput = &input;
    struct Case
    {
        SPRITE_ALIGNMENT alignment;
        float centres[3];
    };
    // From the top the centres are 5, 10 + 4 + 15 = 29 and 44 + 4 + 10 = 58. The content is 72
    // high, so centring takes 36 off each and bottom alignment takes off 72.
    for (const Case &test : {Case {SPRITE_ALIGNMENT_TOP, {5, 29, 58}}, Case {SPRITE_ALIGNMENT_CENTRE, {-31, -7, 22}},
                             Case {SPRITE_ALIGNMENT_BOTTOM, {-67, -43, -14}}})
    {
        SCOPED_TRACE(test.alignment);
        CVariableUIList list(&pointers, 0.0f, 0.0f, 100.0f, 50.0f);
        list.m_fillOrder = 1;
        list.m_verticalSpacing = 4.0f;
        list.SetVerticalAlignment(test.alignment);
        for (float height : {10.0f, 30.0f, 20.0f})
            list.AddObject(new CBasePositionableObject(), 60.0f, height);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(list.GetItem(i)->GetPosition().y, test.centres[i]) << i;
            EXPECT_EQ(list.GetItem(i)->m_homePosition, list.GetItem(i)->GetPosition());
            EXPECT_EQ(list.GetItem(i)->m_index, i);
        }
        // The width is that of the widest item; the height is 60 of items plus three spacings of
        // 4, as the last item has one after it too.
        EXPECT_EQ(list.GetContentSize(), CVec2(60.0f, 72.0f));
        // Index 3 is one past the last item and gives a zero size.
        EXPECT_EQ(list.GetItemSize(3), CVec2());
        list.DeleteChildren();
    }
    CVariableUIList row(&pointers, 0.0f, 0.0f, 100.0f, 50.0f);
    row.m_horizontalSpacing = 2.0f;
    row.AddObject(new CBasePositionableObject(), 10.0f, 5.0f);
    row.AddObject(new CBasePositionableObject(), 20.0f, 8.0f);
    // This list keeps its default fill order and runs sideways: 10 + 2 + 20 + 2 = 34 wide, and as
    // high as its tallest item.
    EXPECT_EQ(row.GetContentSize(), CVec2(34.0f, 8.0f));
    row.DeleteChildren();
}

// Heights and spacing in fractions of a unit: the content ends with the last item and the spacing after it,
// as stacked in whole units, however many items there are (each item's rounding once added up to its end).
TEST(VariableUIList, TheContentEndsWhereTheStackedItemsEnd)
{
    IBasePointers pointers;
    CInput input;
    pointers.m_pInput = &input;
    struct Case
    {
        int count;
        float spacing;
    };
    for (const Case &test : {Case {1, 7.5f}, Case {30, 7.5f}, Case {30, 0.0f}, Case {0, 7.5f}})
    {
        SCOPED_TRACE(test.count * 100 + static_cast<int>(test.spacing * 10.0f));
        CVariableUIList list(&pointers, 0.0f, 0.0f, 340.0f, 200.0f);
        list.m_fillOrder = 1;
        list.m_verticalSpacing = test.spacing;
        list.SetVerticalAlignment(SPRITE_ALIGNMENT_TOP);
        float last = 0.0f;
        for (int i = 0; i < test.count; ++i)
        {
            // Heights cycle through 30.7, 31.1 and 31.5; after the loop this holds the height of
            // the final item, needed to find its end.
            last = 30.7f + 0.4f * static_cast<float>(i % 3);
            list.AddObject(new CBasePositionableObject(), 300.0f, last);
        }
        // An empty list has no last item to measure, so only its zero height is checked.
        if (test.count == 0)
        {
            EXPECT_EQ(list.GetContentSize().y, 0.0f);
            continue;
        }
        // The last item's real end, and the content's beyond it: less than a unit of rounding and the spacing.
        const float end = list.GetItem(test.count - 1)->GetPosition().y + last / 2.0f;
        const float gap = list.GetContentSize().y - end;
        // For a spacing of 7.5 the gap must be above 6 and at most 7.5; for 0 it must be above -1
        // and at most 0. The bounds do not grow with the count, so an error repeated for each of
        // 30 items would show.
        EXPECT_GT(gap, std::trunc(test.spacing) - 1.0f);
        EXPECT_LE(gap, test.spacing);
        list.DeleteChildren();
    }
}

TEST(UpgradeScrollSorter, DrawsFromTheFarthestToTheCurrentItem)
{
    IBasePointers pointers;
    CInput input;
    CTransitions pool;
    pointers.m_pInput = &input;
    pointers.m_pTransitions = &pool;
    struct Case
    {
        int count;
        int current;
        std::vector<uint32_t> order;
    };
    // With five items and item 2 current, 4 and 0 are both two away, and 3 and 1 one away; the
    // higher index of a tie comes first. The current item comes last, so it is drawn over its
    // neighbours.
    const Case cases[] = {
        {5, 2, {4, 0, 3, 1, 2}},
        {4, 0, {3, 2, 1, 0}},
        {4, 3, {0, 1, 2, 3}},
        {1, 0, {0}},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.count * 10 + test.current);
        CDynamicScroller scroller(&pointers, 0.0f, 0.0f, 400.0f, 100.0f, &ListLayoutTests::ListLayoutClock);
        scroller.m_step = CVec2(100.0f, 0.0f);
        scroller.m_spacing = 100.0f;
        std::vector<CBaseScrollerItem *> items;
        for (int i = 0; i < test.count; ++i)
        {
            auto *item = new CBaseScrollerItem();
            scroller.AddItem(item);
            items.push_back(item);
        }
        // The scroll position is the negated index: -2 selects item 2.
        scroller.SetScrollPosition(static_cast<float>(-test.current));
        // The expected order depends on this selection, so a wrong one ends the test here.
        ASSERT_EQ(scroller.GetSelectedIndex(), test.current);
        CUpgradeScrollSorter sorter;
        sorter.SetScroller(&scroller);
        std::vector<uint32_t> order;
        sorter.GetDrawOrder(items, order);
        EXPECT_EQ(order, test.order);
    }
}
