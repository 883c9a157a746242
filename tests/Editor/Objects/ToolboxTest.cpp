/*
 * Checks a toolbox on its own, without a toolbar or input: how presses change the selection in
 * each mode, how items are placed in a grid, and which items receive tool touches. Presses go
 * straight to ButtonPressed, and the recording items count their selections or log the touches
 * they get. The toolboxes live on the stack while their items come from new and are handed over by
 * AddItem.
 */
#include "Editor/Objects/Toolbox.h"

#include "EditorTestItems.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using EditorTestItems::CRecordingItem;
using EditorTestItems::Frame;

namespace
{
struct SSelectionCase
{
    const char *name;
    // An int and not the enum, so that a row can hold a value outside the known modes.
    int mode;
    std::vector<int> presses;
    std::vector<bool> selected;
    // How often each item was selected, which tells a selected item that was left alone from one
    // that was selected again.
    std::vector<int> selects;
};
}

TEST(Toolbox, EachSelectionModeAppliesItsRuleToPresses)
{
    // Toggle, traced: 0 goes on, 2 on, 0 off, 0 on, 1 on, so all three end selected and item 0 was
    // selected twice. Radio with 0, 2, 2, 1 moves the selection along, and the second press on 2
    // does not select it again.
    const std::vector<SSelectionCase> cases = {
        {"momentary", CToolbox::eSelectionMode_Momentary, {0, 0, 2}, {false, false, false}, {2, 0, 1}},
        {"radio", CToolbox::eSelectionMode_Radio, {0, 2, 2, 1}, {false, true, false}, {1, 1, 1}},
        {"radio keeps the pressed selected item", CToolbox::eSelectionMode_Radio, {1, 1, 1}, {false, true, false},
         {0, 1, 0}},
        {"toggle", CToolbox::eSelectionMode_Toggle, {0, 2, 0, 0, 1}, {true, true, true}, {2, 1, 1}},
        {"an unknown mode toggles", 7, {1, 1}, {false, false, false}, {0, 1, 0}},
    };
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    for (const SSelectionCase &c : cases)
    {
        CToolbox toolbox;
        std::vector<CRecordingItem *> items;
        for (int i = 0; i < 3; ++i)
        {
            items.push_back(new CRecordingItem(nullptr, frame.get()));
            toolbox.AddItem(items.back());
        }
        // Set once the items are in. Choosing radio this way presses nothing: in the row that
        // presses only item 1, item 0 counts no selection.
        toolbox.SetSelectionMode(c.mode);
        for (int press : c.presses)
        {
            SButtonCB info;
            toolbox.ButtonPressed(items[static_cast<size_t>(press)], info);
        }
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i]->IsSelected(), c.selected[i]) << c.name << ", item " << i;
            EXPECT_EQ(items[i]->selects, c.selects[i]) << c.name << ", item " << i;
        }
        // Putting the group down and a mode change never select anything.
        toolbox.DeselectAll();
        toolbox.SetSelectionMode(CToolbox::eSelectionMode_Radio);
        for (CRecordingItem *item : items)
            EXPECT_FALSE(item->IsSelected()) << c.name;
        toolbox.SelectFirstIfRadio();
        EXPECT_TRUE(items[0]->IsSelected()) << c.name;
        // The mode change puts the selected item 0 down, and SelectFirstIfRadio then leaves it
        // down.
        toolbox.SetSelectionMode(CToolbox::eSelectionMode_Toggle);
        toolbox.SelectFirstIfRadio();
        EXPECT_FALSE(items[0]->IsSelected()) << c.name << ": only a radio toolbox presses its first item";
    }
}

TEST(Toolbox, LaysItsItemsOutInCellsOfTheFirstItemRowByRow)
{
    const std::unique_ptr<SSpriteInfo> first = Frame(40.0f, 32.0f);
    const std::unique_ptr<SSpriteInfo> larger = Frame(100.0f, 100.0f);
    CToolbox toolbox;
    // With no first item there is no cell size, so an empty toolbox measures zero.
    EXPECT_EQ(toolbox.GetScaledSize(), CVec2(0.0f, 0.0f));
    for (int i = 0; i < 7; ++i)
        toolbox.AddItem(new CRecordingItem(nullptr, i == 0 ? first.get() : larger.get()));
    toolbox.SetColumns(3);
    // The cell is 40 * 0.75 = 30 by 32 * 0.75 = 24, although the later items have larger frames.
    // Three columns and three rows measure 90 by 72.
    const float w = 40.0f * CToolbox::kItemScale;
    const float h = 32.0f * CToolbox::kItemScale;
    EXPECT_FLOAT_EQ(toolbox.GetScaledWidth(), 3.0f * w);
    EXPECT_FLOAT_EQ(toolbox.GetScaledHeight(), 3.0f * h) << "seven items in three columns make three rows";
    const std::vector<CToolboxItem *> &items = toolbox.GetItems();
    // Positions count from the toolbox's centre. Item 4 is in column 1 of row 1, the middle cell,
    // so it stands at zero; item 6 is in column 0 of row 2, one cell left and one down.
    EXPECT_EQ(items[0]->GetPosition(), CVec2(-w, -h));
    EXPECT_EQ(items[4]->GetPosition(), CVec2(0.0f, 0.0f));
    EXPECT_EQ(items[6]->GetPosition(), CVec2(-w, h)) << "the last row holds one item in its left cell";
    EXPECT_EQ(items[6]->GetScale(), CVec2(0.75f, 0.75f));
    // Fewer than one column is raised to one, which stacks the seven items.
    toolbox.SetColumns(0);
    EXPECT_EQ(toolbox.GetColumns(), 1);
    EXPECT_FLOAT_EQ(toolbox.GetScaledHeight(), 7.0f * h);
}

TEST(Toolbox, ToolTouchesReachOnlyTheSelectedItems)
{
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    std::vector<std::string> first;
    std::vector<std::string> second;
    CToolbox toolbox;
    auto *a = new CRecordingItem(nullptr, frame.get(), &first);
    auto *b = new CRecordingItem(nullptr, frame.get(), &second);
    toolbox.AddItem(a);
    toolbox.AddItem(b);
    toolbox.SetSelectionMode(CToolbox::eSelectionMode_Toggle);
    SButtonCB info;
    // The second item is the selected one, so forwarding by place instead of by selection would
    // fill the wrong log.
    toolbox.ButtonPressed(b, info);
    toolbox.ForwardToolTouchBegan(CVec2(1.0f, 2.0f), false);
    toolbox.ForwardToolTouchMoved(CVec2(3.0f, 4.0f), false);
    toolbox.ForwardToolTouchEnded(CVec2(5.0f, 6.0f), true);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string> {"began 1,2", "moved 3,4", "ended 5,6"}));
}
