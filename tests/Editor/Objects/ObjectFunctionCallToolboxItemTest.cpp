/*
 * Checks when a toolbox item calls the member function bound to it with SetCall(), by presses
 * routed through a toolbox in each selection mode and by direct Select() calls. Counter objects
 * tally the calls, so a total shows how often the function ran and which override was reached.
 */
#include "Editor/Objects/ObjectFunctionCallToolboxItem.h"

#include "Editor/Objects/Toolbox.h"
#include "EditorTestItems.h"
#include "Graphics/Buttons/BaseButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using EditorTestItems::Frame;

namespace
{
class CCounter
{
public:
    virtual ~CCounter() = default;
    virtual void Count() { ++calls; }
    int calls = 0;
};

// Adds 2 where the base adds 1, so one call that gives 2 proves the override ran.
class CDoubleCounter : public CCounter
{
public:
    void Count() override { calls += 2; }
};
}

TEST(ObjectFunctionCallToolboxItem, CallsItsMemberOnTheSelectingPressesOfEachMode)
{
    struct SCase
    {
        const char *name;
        int mode;
        int presses;
        int calls;
    };
    // Four toggle presses alternate between selecting and deselecting, so two of them call; in
    // radio mode the later three find the item already selected and call nothing.
    const SCase cases[] = {
        {"momentary: every press", CToolbox::eSelectionMode_Momentary, 4, 4},
        {"toggle: every second press", CToolbox::eSelectionMode_Toggle, 4, 2},
        {"radio: on becoming selected", CToolbox::eSelectionMode_Radio, 4, 1},
    };
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    for (const SCase &c : cases)
    {
        // A new counter and toolbox for each case keep calls and selection from carrying over.
        CCounter counter;
        CToolbox toolbox;
        toolbox.SetSelectionMode(c.mode);
        auto *item = new CObjectFunctionCallToolboxItem<CCounter>(nullptr, frame.get(), frame.get());
        item->SetCall(&counter, &CCounter::Count);
        toolbox.AddItem(item);
        for (int i = 0; i < c.presses; ++i)
        {
            SButtonCB info;
            toolbox.ButtonPressed(item, info);
        }
        EXPECT_EQ(counter.calls, c.calls) << c.name;
    }
}

TEST(ObjectFunctionCallToolboxItem, CallsThroughTheVirtualTableAndNotWithoutAnObjectOrFunction)
{
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    CDoubleCounter counter;
    CObjectFunctionCallToolboxItem<CCounter> item(nullptr, frame.get(), frame.get());
    item.SetCall(&counter, &CCounter::Count);
    item.Select();
    EXPECT_EQ(counter.calls, 2);
    // Clearing either the object or the function stops the call, so the total stays at the 2 from
    // the first Select().
    item.SetCall(nullptr, &CCounter::Count);
    item.Select();
    item.SetCall(&counter, nullptr);
    item.Select();
    EXPECT_EQ(counter.calls, 2);
    EXPECT_TRUE(item.IsSelected()) << "only its look changes";
}
