/*
 * Checks how a toolbox item steps a float or int target through a list of texts, both by presses
 * routed through a momentary toolbox and by direct Select() calls. Each selection shows the next
 * text and writes its parsed value to the target, going back to the first after the last.
 */
#include "Editor/Objects/ModifyValueToolboxItem.h"

#include "Editor/Objects/Toolbox.h"
#include "EditorTestItems.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EditorTestItems::Frame;

TEST(ModifyValueToolboxItem, TheBrushSizeStepsThroughItsValuesFromTheSecond)
{
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    // Declared before the toolbox and so destroyed after it, because the item is given this
    // variable's address.
    float brush = 10.0f;
    CToolbox toolbox;
    toolbox.SetSelectionMode(CToolbox::eSelectionMode_Momentary);
    auto *item = new CModifyValueToolboxItem<float>(nullptr, frame.get(), {}, &brush,
                                                    {"1", "2", "5", "7", "10", "15", "20"});
    toolbox.AddItem(item);
    EXPECT_EQ(item->GetLabelText(), "10");
    // The label starts as "10", the target's value, but stepping does not start from there: the
    // first press gives "2", not "15". The sixth press reaches "20", the seventh wraps to "1" and
    // the eighth gives "2" again.
    const std::vector<std::string> shown = {"2", "5", "7", "10", "15", "20", "1", "2"};
    const std::vector<float> values = {2, 5, 7, 10, 15, 20, 1, 2};
    for (size_t i = 0; i < shown.size(); ++i)
    {
        SButtonCB info;
        toolbox.ButtonPressed(item, info);
        EXPECT_EQ(item->GetLabelText(), shown[i]) << i;
        EXPECT_FLOAT_EQ(brush, values[i]) << i;
        // Momentary mode leaves the item unselected after a press, so the next press selects it
        // again and takes another step.
        EXPECT_FALSE(item->IsSelected());
    }
}

TEST(ModifyValueToolboxItem, ValuesAreWrittenAndReadAsDefaultStreamsDo)
{
    struct SCase
    {
        float value;
        const char *text;
    };
    // Default streams keep six significant digits, so 1234567 becomes "1.23457e+06" and loses its
    // last digit.
    for (const SCase &c : {SCase {10.0f, "10"}, SCase {2.5f, "2.5"}, SCase {0.125f, "0.125"},
                           SCase {1234567.0f, "1.23457e+06"}})
        EXPECT_EQ(CModifyValueToolboxItem<float>::ValueToString(c.value), c.text);
    EXPECT_FLOAT_EQ(CModifyValueToolboxItem<float>::StringToValue("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(CModifyValueToolboxItem<float>::StringToValue("brush"), 0.0f) << "a text that does not parse";
    EXPECT_EQ(CModifyValueToolboxItem<int>::StringToValue("29"), 29);
    EXPECT_EQ(CModifyValueToolboxItem<int>::StringToValue("x"), 0);
    EXPECT_EQ(CModifyValueToolboxItem<int>::StringToValue("-3"), 0) << "read as an unsigned number";
}

TEST(ModifyValueToolboxItem, AnIntegerItemWrapsAfterItsLastValueAndOneWithoutATargetNeverChanges)
{
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    std::vector<std::string> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(std::to_string(i));
    int target = 0;
    CModifyValueToolboxItem<int> item(nullptr, frame.get(), {}, &target, values);
    EXPECT_EQ(item.GetLabelText(), "0");
    item.Select();
    EXPECT_EQ(item.GetLabelText(), "1");
    EXPECT_EQ(target, 1);
    // The first Select() already moved to "1"; 28 more reach "29" and the 29th wraps to "0". No
    // Deselect() comes between them, so selecting an item that is already selected still steps it.
    for (int i = 1; i < 30; ++i)
        item.Select();
    EXPECT_EQ(item.GetLabelText(), "0");
    EXPECT_EQ(target, 0);

    // With a null target the label is a single space, not an empty text, and the index stays at 0,
    // though the item still becomes selected.
    CModifyValueToolboxItem<int> untargeted(nullptr, frame.get(), {}, nullptr, values);
    EXPECT_EQ(untargeted.GetLabelText(), " ");
    untargeted.Select();
    EXPECT_EQ(untargeted.GetLabelText(), " ");
    EXPECT_EQ(untargeted.GetIndex(), 0);
    EXPECT_TRUE(untargeted.IsSelected());
}
