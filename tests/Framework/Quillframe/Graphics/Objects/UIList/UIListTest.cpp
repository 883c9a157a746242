/*
 * Checks the layout, hit tests and item ownership of CUIList without any controllers. Tests set
 * the public grid fields, add items and then read positions, indices and parent links. Adding an
 * item or changing the alignment lays the grid out at once, while writing a grid field does not,
 * so fields are set before items are added or are followed by Relayout. The expected positions are
 * cell centres, half a cell in from the grid's edge.
 */
#include "Graphics/Objects/UIList/UIList.h"

#include "Platform/Shared/BasePointers.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class UIListTest : public ::testing::Test
{
protected:
    // These tests send no touches, but the list still gets a real input object through the
    // pointers.
    UIListTest() { pointers.m_pInput = &input; }

    // Makes a list at the origin with square cells. It receives the address of the fixture's
    // pointers, so it must not outlive the fixture.
    std::unique_ptr<CUIList> MakeList(float width, float height, float cell)
    {
        auto list = std::make_unique<CUIList>(&pointers, 0.0f, 0.0f, width, height);
        list->m_cellWidth = cell;
        list->m_cellHeight = cell;
        return list;
    }

    CInput input;
    IBasePointers pointers;
};

TEST_F(UIListTest, GridSizeAndCellsFollowFillOrderAndLimits)
{
    // A limit of 0 leaves that direction open. Fill order 0 goes along the rows and 1 down the
    // columns; the open direction is rounded up. With 2 rows and 5 items, both orders give 3
    // columns, but item 4 lands in column 4 / 2 = 2, row 0 when filling by columns, and in column
    // 4 % 3 = 1, row 1 when filling by rows.
    struct Case
    {
        int fillOrder;
        int columns;
        int rows;
        int items;
        float gridColumns;
        float gridRows;
        int probe; // item whose cell is checked, -1 for none
        int probeColumn;
        int probeRow;
    };
    const Case cases[] = {
        {0, 3, 0, 7, 3, 3, 6, 0, 2},
        {0, 0, 0, 0, 0, 1, -1, 0, 0},
        {1, 0, 0, 0, 1, 0, -1, 0, 0},
        {1, 0, 2, 5, 3, 2, 4, 2, 0},
        {1, 2, 0, 5, 2, 3, 4, 1, 1},
        {0, 0, 2, 5, 3, 2, 4, 1, 1},
        {0, 0, 0, 4, 4, 1, 3, 3, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fill " << c.fillOrder << " cols " << c.columns << " rows " << c.rows
                                        << " items " << c.items);
        auto list = MakeList(1000.0f, 1000.0f, 10.0f);
        list->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        list->m_fillOrder = c.fillOrder;
        list->m_columns = c.columns;
        list->m_rows = c.rows;
        list->Relayout();
        for (int i = 0; i < c.items; ++i)
            list->AddItem(new CUIListItem(10.0f, 10.0f));
        // Start values that no grid can have, so a call that writes nothing fails the test.
        float columns = -1.0f;
        float rows = -1.0f;
        list->GetGridSize(columns, rows);
        EXPECT_EQ(columns, c.gridColumns);
        EXPECT_EQ(rows, c.gridRows);
        // An empty grid still counts 1 in one direction and 0 in the other, so its content has no
        // area.
        EXPECT_EQ(list->GetContentSize(), CVec2(c.gridColumns * 10.0f, c.gridRows * 10.0f));
        if (c.probe >= 0)
        {
            const CUIListItem *item = list->GetItem(c.probe);
            EXPECT_EQ(item->GetPosition(), CVec2(5.0f + 10.0f * c.probeColumn, 5.0f + 10.0f * c.probeRow));
            // Nothing is scrolled here, so the home position and the current one must agree.
            EXPECT_EQ(item->m_homePosition, item->GetPosition());
            EXPECT_EQ(item->m_index, c.probe);
        }
    }
}

TEST_F(UIListTest, AlignmentPlacesTheGrid)
{
    auto list = MakeList(100.0f, 100.0f, 20.0f);
    for (int i = 0; i < 3; ++i)
        list->AddItem(new CUIListItem(20.0f, 20.0f));
    // Three cells of 20 are 60 wide and run from -30 to 30, which puts the first centre at -20.
    EXPECT_EQ(list->GetItem(0)->GetPosition().x, -20.0f) << "centred";
    list->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
    // The last column's right edge sits on the list's position.
    EXPECT_EQ(list->GetItem(2)->GetPosition().x + 10.0f, 0.0f);
    list->SetHorizontalAlignment(SPRITE_ALIGNMENT_LEFT);
    EXPECT_EQ(list->GetItem(0)->GetPosition().x, 10.0f);
}

TEST_F(UIListTest, AreaTestCountsTouchingEdgesAsInside)
{
    auto list = MakeList(100.0f, 20.0f, 20.0f);
    // The alignment moves the list's own area too: aligned left it covers 0 to 100 instead of -50
    // to 50.
    list->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    for (int i = 0; i < 7; ++i)
        list->AddItem(new CUIListItem(20.0f, 20.0f));
    // Cells span 0..140; the list spans 0..100: item 5 starts at 100 and touches, item 6 starts at 120.
    EXPECT_TRUE(list->ItemInListArea(4));
    EXPECT_TRUE(list->ItemInListArea(5));
    EXPECT_FALSE(list->ItemInListArea(6));
    // The flag stored in the item must agree with the answer of the query.
    EXPECT_FALSE(list->GetItem(6)->m_inArea);
    EXPECT_FALSE(list->ItemInListArea(7)) << "out of range reports and answers false";
    EXPECT_FALSE(list->ItemInListArea(-1));
}

TEST_F(UIListTest, ItemIndexAtPicksTheNearestCentreAndTheLowerIndexOnTies)
{
    auto list = MakeList(100.0f, 20.0f, 20.0f);
    list->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    for (int i = 0; i < 3; ++i)
        list->AddItem(new CUIListItem(20.0f, 20.0f));
    // Centres at 10, 30, 50.
    EXPECT_EQ(list->GetItemIndexAt(12.0f, 0.0f, 1.0f), 0);
    // 24 is 14 away from the centre at 10 and 6 away from the one at 30.
    EXPECT_EQ(list->GetItemIndexAt(24.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(list->GetItemIndexAt(20.0f, 0.0f, 1.0f), 0) << "equal distance";
    // The last argument is the reach in cells: 85 is 35 from the nearest centre, and one cell is
    // 20.
    EXPECT_EQ(list->GetItemIndexAt(85.0f, 0.0f, 1.0f), -1) << "more than a cell from every centre";
    // The centre at 10 is just 15 away and within reach, so it is the test against the list's area
    // that has to reject this point.
    EXPECT_EQ(list->GetItemIndexAt(-5.0f, 0.0f, 1.0f), -1) << "outside the list";
}

TEST_F(UIListTest, SetSizeWithTheCurrentScaledSizeDoesNotRelayout)
{
    auto list = MakeList(100.0f, 100.0f, 10.0f);
    list->AddItem(new CUIListItem(10.0f, 10.0f));
    // A position no layout would give. As long as it is still there, no layout has run.
    list->GetItem(0)->SetPosition(77.0f, 77.0f);
    list->SetSize(100.0f, 100.0f);
    EXPECT_EQ(list->GetItem(0)->GetPosition(), CVec2(77.0f, 77.0f));
    list->SetScale(2.0f, 2.0f);
    // The size is compared after scaling: 100 * 2 is already 200, so nothing changes.
    list->SetSize(200.0f, 200.0f);
    EXPECT_EQ(list->GetItem(0)->GetPosition(), CVec2(77.0f, 77.0f));
    list->SetSize(50.0f, 50.0f);
    // A real change of size lays the grid out again, and a single centred cell has its centre at
    // the origin.
    EXPECT_EQ(list->GetItem(0)->GetPosition(), CVec2(0.0f, 0.0f));
}

TEST_F(UIListTest, ClearItemsWithoutChildrenFlagLeavesChildrenParentless)
{
    auto list = MakeList(100.0f, 100.0f, 10.0f);
    // The child lives on the stack, so the list must let go of it and not delete it. AddObject
    // wraps it in an item of its own, which becomes its parent.
    CBasePositionableObject child;
    CUIListItem *item = list->AddObject(&child);
    EXPECT_EQ(child.GetParent(), item);
    list->ClearItems(false);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->GetChildren().empty());
}

TEST_F(UIListTest, RemoveHandsTheItemBackAndDeleteDeletesIt)
{
    auto list = MakeList(100.0f, 100.0f, 10.0f);
    CUIListItem *first = list->AddItem(new CUIListItem(10.0f, 10.0f));
    list->AddItem(new CUIListItem(10.0f, 10.0f));
    list->RemoveItem(first, true);
    EXPECT_EQ(list->GetItemCount(), 1);
    // Removing ends the item's membership but not its place in the object tree, so the pointer can
    // still be used here.
    EXPECT_EQ(first->m_list, nullptr);
    EXPECT_EQ(first->GetParent(), list.get()) << "still a child";
    // Only index 0 exists at this point. The bad index must be ignored and leave that item for the
    // next call.
    list->DeleteItem(5, true);
    list->DeleteItem(0, true);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetItem(0), nullptr);
}

TEST_F(UIListTest, SortKeepsEqualItemsInOrder)
{
    auto list = MakeList(100.0f, 100.0f, 10.0f);
    const int keys[] = {2, 1, 2, 1};
    std::vector<CUIListItem *> added;
    for (int key : keys)
    {
        CUIListItem *item = list->AddItem(new CUIListItem(10.0f, 10.0f));
        item->SetID(key);
        added.push_back(item);
    }
    // The comparison is a strict less-than, so items with the same key are equal to it and must
    // keep the order in which they were added.
    list->Sort([](const CUIListItem *a, const CUIListItem *b) { return a->GetID() < b->GetID(); });
    const std::vector<CUIListItem *> expected = {added[1], added[3], added[0], added[2]};
    EXPECT_EQ(list->GetItems(), expected);
    // Sorting also renumbers the items: this one was added at index 3 and is now at 1.
    EXPECT_EQ(added[3]->m_index, 1);
}

TEST_F(UIListTest, ObjectAreaTestIncludesTheObjectsOwnHalfSize)
{
    auto list = MakeList(100.0f, 100.0f, 10.0f);
    CBasePositionableObject object;
    object.SetPosition(60.0f, 0.0f);
    // The list ends at x = 50. An object 20 wide at 60 reaches back to 50 and touches the edge,
    // which counts as inside; with no size it stays 10 away.
    EXPECT_TRUE(list->IsObjectInListArea(&object, 20.0f, 20.0f));
    EXPECT_FALSE(list->IsObjectInListArea(&object, 0.0f, 0.0f));
}
}
