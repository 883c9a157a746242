/*
 * Checks how a toolbar lays out its row of toolboxes and which touches it passes on to the
 * selected tool. The first test builds a toolbar at two interface scales and reads positions back
 * as toolboxes are added and removed. The second replays touches through CInput one frame at a
 * time, with HandleInput before EndFrame, and compares what a recording item wrote down with the
 * expected lines. Toolboxes and items are created with new and handed over; the tests do not
 * delete them.
 */
#include "Editor/Objects/Toolbar.h"

#include "Editor/Objects/Toolbox.h"
#include "EditorTestItems.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EditorTestItems::CRecordingItem;
using EditorTestItems::Frame;

TEST(Toolbar, LaysOutItsRowAfterTheHandleAndScalesWithTheInterface)
{
    struct SCase
    {
        float scale;
        float height;
        float handle;
    };
    for (const SCase &c : {SCase {1.0f, 100.0f, 20.0f}, SCase {2.0f, 200.0f, 40.0f}})
    {
        // The metrics are shared by the whole process, so the scale is put back after the inner
        // block has destroyed the toolbar built with it.
        const float kept = GetScreenMetrics()->interfaceScale;
        GetScreenMetrics()->interfaceScale = c.scale;
        {
            CInput input;
            const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
            CToolbar toolbar(&input, {});
            EXPECT_FLOAT_EQ(toolbar.GetScaledHeight(), c.height);
            EXPECT_FLOAT_EQ(toolbar.GetScaledWidth(), static_cast<float>(GetScreenMetrics()->logicalWidth));
            EXPECT_FLOAT_EQ(toolbar.GetDragHandle()->GetScaledWidth(), c.handle);
            EXPECT_EQ(toolbar.GetTitleText(), nullptr) << "no font, no texts";
            // There is no title text to write into here; the call only has to return.
            toolbar.ShowItemInfo("Title", "Description");

            auto *one = new CToolbox();
            one->AddItem(new CRecordingItem(&input, frame.get()));
            auto *two = new CToolbox();
            two->AddItem(new CRecordingItem(&input, frame.get()));
            two->AddItem(new CRecordingItem(&input, frame.get()));
            toolbar.AddToolbox(one);
            toolbar.AddToolbox(two);
            const float s = c.scale;
            // A 40 wide frame is shown 30 wide, so 15 is half a toolbox. At scale 1 the centres
            // are 20 + 2 + 15 = 37 and 20 + 2 + 30 + 10 + 15 = 77; at scale 2 they are 59 and 109.
            // Margin and gap follow the interface scale, the toolbox width does not.
            EXPECT_FLOAT_EQ(one->GetPosition().x, c.handle + 2.0f * s + 15.0f);
            EXPECT_FLOAT_EQ(two->GetPosition().x, c.handle + 2.0f * s + 30.0f + 10.0f * s + 15.0f);
            EXPECT_FLOAT_EQ(two->GetPosition().y, 0.0f);

            toolbar.AddToolbox(one);
            EXPECT_EQ(toolbar.GetToolboxes().size(), 3u) << "a toolbox added twice stands twice";
            toolbar.RemoveToolbox(one);
            ASSERT_EQ(toolbar.GetToolboxes().size(), 1u) << "one removal takes both";
            // The row closes up: the second toolbox now stands where the first one did.
            EXPECT_FLOAT_EQ(two->GetPosition().x, c.handle + 2.0f * s + 15.0f);
            toolbar.AddToolbox(nullptr);
            EXPECT_EQ(toolbar.GetToolboxes().size(), 1u);
            // Put back so that the toolbar holds it again at teardown, as nothing in the test
            // deletes it.
            toolbar.AddToolbox(one);
        }
        GetScreenMetrics()->interfaceScale = kept;
    }
}

namespace
{
enum eStep
{
    ePress,
    eMove,
    eRelease,
    eReset,
};
struct SStep
{
    eStep step;
    // Not used by eReset, which takes no position.
    CVec2 at;
};
struct SForwardCase
{
    const char *name;
    std::vector<SStep> steps;
    std::vector<std::string> log;
};
}

// The bar spans y 0..100 (at (0, 50)); the selected tool writes down what it is given, frame by frame.
TEST(Toolbar, ForwardsTouchesOffTheBarSoEveryForwardedTouchBeginsAndEnds)
{
    const CVec2 bar(300.0f, 40.0f);
    const CVec2 off(300.0f, 200.0f);
    const CVec2 farther(310.0f, 220.0f);
    // A touch that comes back onto the bar logs no move there, only its end: began 300,200, then
    // ended 300,40.
    const std::vector<SForwardCase> cases = {
        {"off the bar throughout",
         {{ePress, off}, {eMove, farther}, {eRelease, farther}},
         {"began 300,200", "moved 310,220", "ended 310,220"}},
        {"from the bar off it: a begin where it first leaves",
         {{ePress, bar}, {eMove, off}, {eMove, farther}, {eRelease, farther}},
         {"began 300,200", "moved 310,220", "ended 310,220"}},
        {"from off the bar onto it: still an end",
         {{ePress, off}, {eMove, bar}, {eRelease, bar}},
         {"began 300,200", "ended 300,40"}},
        {"on the bar throughout: nothing", {{ePress, bar}, {eMove, bar}, {eRelease, bar}}, {}},
        {"reset while held: an end where it was last",
         {{ePress, off}, {eMove, farther}, {eReset, farther}},
         {"began 300,200", "moved 310,220", "ended 310,220"}},
    };
    const std::unique_ptr<SSpriteInfo> frame = Frame(40.0f, 40.0f);
    for (const SForwardCase &c : cases)
    {
        CInput input;
        int finger = 0;
        // Declared before the toolbar, so it is destroyed after the item that writes into it.
        std::vector<std::string> log;
        CToolbar toolbar(&input, {});
        toolbar.SetPosition(0.0f, 50.0f);
        auto *toolbox = new CToolbox();
        auto *tool = new CRecordingItem(&input, frame.get(), &log);
        // Stands first and has no log, so the tool has to be found by its selection and not by its
        // place.
        auto *idle = new CRecordingItem(&input, frame.get(), nullptr);
        toolbox->AddItem(idle);
        toolbox->AddItem(tool);
        toolbar.AddToolbox(toolbox);
        // Selected directly and not by a press, which keeps the input free of touches before the
        // first step.
        tool->Select();
        for (const SStep &step : c.steps)
        {
            switch (step.step)
            {
            case ePress:
                input.TouchBegan(0, &finger, CInput::eTouchKind_Finger, step.at.x, step.at.y, 1.0f);
                break;
            case eMove:
                input.TouchMoved(0, &finger, CInput::eTouchKind_Finger, step.at.x, step.at.y, 1.0f);
                break;
            case eRelease:
                input.TouchEnded(0, &finger, CInput::eTouchKind_Finger, step.at.x, step.at.y);
                break;
            case eReset:
                input.ResetTouches();
                break;
            }
            toolbar.HandleInput(1.0f / 60.0f);
            input.EndFrame();
        }
        EXPECT_EQ(log, c.log) << c.name;
    }
}
