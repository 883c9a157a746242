/*
 * Drives buttons through a real CInput and a delegate that records what it is told. A test
 * subscribes a button with AddDelegate, feeds touches or keys to the input, lets ProcessButtons
 * run the pass and then calls EndFrame. The order matters: a begun or ended touch is seen by the
 * pass of its own frame, a moved one only by the next. The later tests change or delete buttons
 * and delegates from inside handlers and check who still gets events.
 */
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "Input/Input.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A button over the box (-50, -20)..(50, 20) around its position, with the looks recorded.
class CTestButton : public CBaseButton
{
public:
    CTestButton(CInput *input, const std::string &name, CVec2 position = CVec2())
        : CBaseButton(input, name, true), m_position(position)
    {
    }

    // Rebuilds the plain box and the inverse of the button's world matrix. With the inverse, a
    // screen point can be brought into the button's own space and compared with the unturned,
    // unscaled box.
    void UpdateHitArea() override
    {
        // The arguments run min x, max x, min y, max y.
        m_defaultHitGeometry->Set(-50.0f, 50.0f, -20.0f, 20.0f);
        CMatrix44 world;
        world.MakeTranslationRotation(m_position, m_angle);
        world.ScaleXY(m_scale);
        CMatrix44::Invert(world, m_touchMatrix);
    }
    void Process(IButtonDelegate *caller) override
    {
        // Must come before the base pass, so that a preceding Place counts in the same pass.
        UpdateHitArea();
        CBaseButton::Process(caller);
    }
    // Each look adds one letter, so the string records the order of the calls as well as their
    // number.
    void ShowPressed() override { looks += "P"; }
    void ShowReleased() override { looks += "R"; }
    void OnClicked() override { looks += "C"; }

    void Place(CVec2 position, float angle, CVec2 scale)
    {
        m_position = position;
        m_angle = angle;
        m_scale = scale;
    }
    void SetHitScale(CVec2 scale) { m_hitScale = scale; }

    std::string looks;

private:
    CVec2 m_position;
    float m_angle = 0.0f;
    CVec2 m_scale {1.0f, 1.0f};
};

struct SEvent
{
    std::string button;
    uint32_t event;
    uint32_t touchMask;
    bool operator==(const SEvent &o) const { return button == o.button && event == o.event && touchMask == o.touchMask; }
};

// Keeps a record of each event, then hands over to an optional handler. The tests put their
// deletions and changes in that handler.
class CTestDelegate : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override
    {
        // Recorded before the handler runs, and with a copy of the name, because the handler may
        // delete the button or this delegate.
        events.push_back({button->GetName(), info.event, info.touchMask});
        if (onPressed)
            onPressed(button, info);
    }
    // Filters by name and not by pointer, so it also works for buttons that no longer exist.
    std::vector<uint32_t> EventsOf(const std::string &name) const
    {
        std::vector<uint32_t> out;
        for (const SEvent &e : events)
            if (e.button == name)
                out.push_back(e.event);
        return out;
    }

    std::vector<SEvent> events;
    std::function<void(CBaseButton *, SButtonCB &)> onPressed;
};

// The six event bits 0x01 to 0x20 together.
constexpr uint32_t kAllEvents = 0x3F;
// Only the addresses are used, as the identities of touches. The values are never read.
int g_ids[8];

class BaseButtonTest : public ::testing::Test
{
protected:
    // Each call adds a separate entry, even for the same button and delegate. Some tests depend on
    // having several entries.
    void Subscribe(CBaseButton &button, uint32_t events, uint32_t touchMask = 0xF)
    {
        button.AddDelegate({touchMask, events, &delegate});
    }
    void Begin(float x, float y, int n = 0) { input.TouchBegan(0, &g_ids[n], CInput::eTouchKind_Finger, x, y, 1.0f); }
    void Move(float x, float y, int n = 0) { input.TouchMoved(0, &g_ids[n], CInput::eTouchKind_Finger, x, y, 1.0f); }
    void End(float x, float y, int n = 0) { input.TouchEnded(0, &g_ids[n], CInput::eTouchKind_Finger, x, y); }
    // The screen's input pass, then the end of the frame.
    std::vector<uint32_t> Frame(const std::string &name = "button")
    {
        // Cleared first, so the result holds the events of this pass alone.
        delegate.events.clear();
        delegate.ProcessButtons(&delegate);
        // Must follow the pass: ending the frame is what delivers moves to the buttons, ready for
        // the next pass.
        input.EndFrame();
        return delegate.EventsOf(name);
    }

    CInput input;
    // The buttons are locals of the tests, so they are destroyed before this delegate and the
    // input they were given.
    CTestDelegate delegate;
};
}

// Plays each script one frame per step and compares the events of each pass with the step's list,
// in order.
TEST_F(BaseButtonTest, TouchScriptsGiveTheirEvents)
{
    struct Step
    {
        char action; // b begin, m move, e end, '-' nothing
        float x;
        float y;
        std::vector<uint32_t> events;
    };
    struct Case
    {
        const char *name;
        uint32_t subscribed;
        std::vector<Step> steps;
    };
    // A click needs a touch that started inside: "outside to inside" ends at the centre but gives
    // 0x02 without 0x08. When a touch leaves, 0x10 comes once while 0x20 repeats in each pass that
    // finds it outside. The last case starts at x = 50, exactly on the edge, and gets 0x20 instead
    // of a press.
    const Case cases[] = {
        {"tap inside", 0x01 | 0x02 | 0x08, {{'b', 0, 0, {0x01}}, {'e', 1, 1, {0x02, 0x08}}, {'-', 0, 0, {}}}},
        {"tap within one frame", 0x01 | 0x02 | 0x08, {{'b', 0, 0, {}}, {'e', 0, 0, {0x02, 0x08}}}},
        // A move reaches the button at the end of its frame, so its events come in the pass after.
        {"inside to outside",
         0x10 | 0x20 | 0x02 | 0x08,
         {{'b', 0, 0, {}}, {'m', 80, 0, {}}, {'-', 0, 0, {0x10, 0x20}}, {'-', 0, 0, {0x20}}, {'e', 80, 0, {}}}},
        {"outside to inside",
         0x01 | 0x02 | 0x08 | 0x10,
         {{'b', 0, 30, {}}, {'m', 0, 0, {}}, {'e', 0, 0, {0x02}}}},
        {"held inside moves every frame",
         0x04,
         {{'b', 0, 0, {0x04}}, {'-', 0, 0, {0x04}}, {'-', 0, 0, {0x04}}, {'e', 0, 0, {}}}},
        {"border is outside", kAllEvents, {{'b', 50, 0, {0x20}}, {'e', 50, 0, {}}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new button for each case, so no touch or look carries over from the previous script.
        CTestButton button(&input, "button");
        Subscribe(button, c.subscribed);
        int stepNumber = 0;
        for (const Step &step : c.steps)
        {
            SCOPED_TRACE(stepNumber++);
            if (step.action == 'b')
                Begin(step.x, step.y);
            else if (step.action == 'm')
                Move(step.x, step.y);
            else if (step.action == 'e')
                End(step.x, step.y);
            if (std::string(c.name) == "tap within one frame" && step.action == 'b')
                continue; // the end arrives before the next pass
            EXPECT_EQ(Frame(), step.events);
        }
        EXPECT_EQ(button.GetTouchCount(), 0u);
        // The next case uses the same touch identity, so the input must forget this one first.
        input.ResetTouches();
        delegate.RemoveButton(&button);
    }
}

TEST_F(BaseButtonTest, LooksFollowTheTouch)
{
    CTestButton button(&input, "button");
    Subscribe(button, eButtonEvent_Clicked | eButtonEvent_ReleasedInside);
    Begin(0, 0);
    Frame();
    EXPECT_EQ(button.looks, "P");
    Move(90, 0);
    Frame();
    Move(0, 0);
    Frame();
    // The move back was delivered only at the end of the frame before, so this is the first pass
    // that finds the touch inside again.
    Frame();
    End(0, 0);
    Frame();
    // Pressed, released outside, pressed again on the way back, released for the release event, then the click.
    EXPECT_EQ(button.looks, "PRPRRC");
}

// Touch n has the bit 1 << n for low numbers, so touch 1 has mask 2, while touch 5 reports 15, all
// four bits together. The subscription 0x2 therefore matches touches 1 and 5 but not touch 2,
// whose bit is 4.
TEST_F(BaseButtonTest, HighTouchNumbersUseTheCombinedBit)
{
    CTestButton button(&input, "button");
    Subscribe(button, eButtonEvent_Pressed, 0x2);
    CVec2 position(0, 0);
    // Called on the button directly, since the touch number has to be chosen here.
    button.OnTouchBegan(5, &position);
    button.OnTouchBegan(1, &position);
    button.OnTouchBegan(2, &position);
    delegate.ProcessButtons(&delegate);
    ASSERT_EQ(delegate.events.size(), 2u);
    // Touch 1 is reported ahead of touch 5 although it began later.
    EXPECT_EQ(delegate.events[0].touchMask, 2u);
    EXPECT_EQ(delegate.events[1].touchMask, 15u);
}

TEST_F(BaseButtonTest, LocalSpaceHitTestFollowsScaleAndRotation)
{
    CTestButton button(&input, "button");
    // Scale 2, turned a quarter: the 100 x 40 box covers x in +-40, y in +-100 around (200, 100) on screen.
    button.Place(CVec2(200, 100), 90.0f, CVec2(2, 2));
    Subscribe(button, eButtonEvent_Pressed);
    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    // In local units the offset from (200, 100) is halved. y = 195 gives 47.5, within 50, and y =
    // 205 gives 52.5, outside. x = 235 gives 17.5, within 20, and x = 245 gives 22.5, outside. x =
    // 290 gives 45, which would hit only if the rotation were ignored.
    const Case cases[] = {{200, 100, true}, {200, 195, true}, {200, 205, false}, {235, 100, true},
                          {245, 100, false}, {290, 100, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Begin(c.x, c.y);
        EXPECT_EQ(Frame().size(), c.hit ? 1u : 0u);
        End(c.x, c.y);
        // Lets the release pass, so the next point starts without a touch on the button.
        Frame();
    }
}

TEST_F(BaseButtonTest, HitScaleAndHitRectShapeTheArea)
{
    CTestButton button(&input, "button");
    Subscribe(button, eButtonEvent_Pressed);
    const auto pressedAt = [&](float x) {
        Begin(x, 0);
        // Read before the release, so only the press decides.
        const bool hit = !Frame().empty();
        End(x, 0);
        Frame();
        return hit;
    };
    EXPECT_FALSE(pressedAt(55));
    // The half width grows from 50 to 60, which takes in x = 55.
    button.SetHitScale(CVec2(1.2f, 1.2f));
    EXPECT_TRUE(pressedAt(55));
    // The geometry is back to its own size after every pass.
    const auto *box = static_cast<const AABoundingBox2D *>(button.GetHitGeometry());
    EXPECT_FLOAT_EQ(box->maxX, 50.0f);

    // Back to 1, so that the insets below are measured from the plain box.
    button.SetHitScale(CVec2(1, 1));
    // A negative inset widens the box and a positive one narrows it. The left edge goes from -50
    // to -60 and the right edge from 50 to 20, so -55 hits and 25 misses.
    const float insets[4] = {-10.0f, 30.0f, 0.0f, 0.0f};
    button.SetHitRect(insets);
    EXPECT_TRUE(pressedAt(-55));
    EXPECT_FALSE(pressedAt(25));
}

// Changes to the delegate's list made by a handler wait until the loop over the buttons is over.
// The loop runs from the last added button to the first, so second's handler acts while first is
// still to come.
TEST_F(BaseButtonTest, ChangesDuringProcessingAreDeferred)
{
    CTestButton first(&input, "first");
    CTestButton second(&input, "second");
    Subscribe(first, eButtonEvent_Pressed);
    Subscribe(second, eButtonEvent_Pressed);
    CTestButton late(&input, "late");

    delegate.onPressed = [&](CBaseButton *button, SButtonCB &) {
        // The handler also runs for first, where it must do nothing.
        if (button == &second)
        {
            // Remove and add back: cancelled. Remove first (processed after second): still processed this pass.
            delegate.RemoveButton(&second);
            delegate.AddButton(&second);
            delegate.RemoveButton(&first);
            delegate.AddButton(&late);
            // Still the two original buttons: neither the removals nor the addition of late has
            // touched the list yet.
            EXPECT_EQ(delegate.GetButtons().size(), 2u);
        }
    };
    Begin(0, 0);
    Frame();
    EXPECT_EQ(delegate.EventsOf("second").size(), 1u);
    EXPECT_EQ(delegate.EventsOf("first").size(), 1u);
    // Now the waiting changes are applied: first is gone, second has kept its place and late is
    // appended.
    EXPECT_EQ(delegate.GetButtons(), (std::vector<CBaseButton *> {&second, &late}));
    // late was added without AddDelegate, so it would not take itself out when destroyed.
    delegate.RemoveButton(&late);
}

TEST_F(BaseButtonTest, DisablingInAHandlerDropsTouchesAfterTheLoop)
{
    CTestButton button(&input, "button");
    Subscribe(button, eButtonEvent_Pressed | eButtonEvent_MovedInside);
    delegate.onPressed = [&](CBaseButton *b, SButtonCB &info) {
        // Takes effect on the touches only after the loop, because the button is walking through
        // them while this handler runs.
        if (info.event == eButtonEvent_Pressed)
            b->SetDisabled(true);
    };
    Begin(0, 0);
    // Both events of the touch still arrive; the touch is gone afterwards.
    EXPECT_EQ(Frame(), (std::vector<uint32_t> {0x01, 0x04}));
    EXPECT_TRUE(button.IsDisabled());
    EXPECT_EQ(button.GetTouchCount(), 0u);
    EXPECT_TRUE(Frame().empty());

    button.looks.clear();
    // The button is already disabled, so no look is shown. Of the two enabling calls below, only
    // the first changes the state, which gives a single R.
    button.SetDisabled(true);
    EXPECT_EQ(button.looks, "");
    button.SetDisabled(false);
    button.SetDisabled(false);
    EXPECT_EQ(button.looks, "R");
}

// Hover is worked out for a disabled button too, with the hit scale applied: x = 90 lies outside
// the plain half width of 50 but inside 100. The box must be back to 50 afterwards on this path as
// well.
TEST_F(BaseButtonTest, DisabledButtonStillTracksHover)
{
    CTestButton button(&input, "button");
    button.SetDisabled(true);
    button.SetHitScale(CVec2(2, 2));
    input.TouchMoved(0, &g_ids[0], CInput::eTouchKind_Pointer, 90, 0, 0.0f);
    // No EndFrame lies between the move and this pass: hover does not wait for the end of the
    // frame as a touch move does.
    button.Process(nullptr);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_TRUE(button.IsHoveredOrTouched());
    EXPECT_FLOAT_EQ(static_cast<const AABoundingBox2D *>(button.GetHitGeometry())->maxX, 50.0f);
}

// A hotkey is reported as a click with touch mask 1. Of the two entries, only the one subscribed
// to clicks and nothing else receives it, so there is one event and not two.
TEST_F(BaseButtonTest, HotkeyReachesClickOnlyDelegates)
{
    CTestButton button(&input, "button");
    Subscribe(button, eButtonEvent_Clicked);
    Subscribe(button, eButtonEvent_Clicked | eButtonEvent_ReleasedInside);
    EXPECT_FALSE(button.CheckHotkey('k'));
    input.KeyDown('k');
    // Upper and lower case name the same key.
    EXPECT_TRUE(button.CheckHotkey('K'));
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0], (SEvent {"button", 0x08, 1}));
    input.EndFrame();
    // The key has not been released, but a press counts only in the frame in which it arrived.
    EXPECT_FALSE(button.CheckHotkey('k'));
    input.KeyDown('j');
    button.SetDisabled(true);
    EXPECT_FALSE(button.CheckHotkey('j'));
}

// Covers both orders of destruction. In the first block the button goes before its delegate, in
// the second the delegate goes before its button. Each side must take itself out of the other's
// list, or the survivor would keep a dangling pointer.
TEST_F(BaseButtonTest, DestroyedPartnersForgetEachOther)
{
    CDelegateHandle handle;
    {
        CTestDelegate shortLived;
        handle = &shortLived;
        handle = nullptr; // ignored
        EXPECT_EQ(handle.Get(), &shortLived);
        CTestButton button(&input, "button");
        button.AddDelegate({0xF, kAllEvents, &shortLived});
        EXPECT_EQ(shortLived.GetButtons().size(), 1u);
    }
    // The delegate's destruction cleared the handle, although assigning null had left it
    // unchanged.
    EXPECT_EQ(handle.Get(), nullptr);

    auto button = std::make_unique<CTestButton>(&input, "button");
    {
        CTestDelegate other;
        button->AddDelegate({0xF, kAllEvents, &other});
    }
    // The delegate's destructor removed itself from the button: the button is destroyed safely.
    button.reset();
    // And a destroyed button no longer listens to the input.
    Begin(0, 0);
    input.EndFrame();
}

// Screens and popups delete buttons, and themselves, from their handlers.
TEST_F(BaseButtonTest, HandlerDeletesAnotherButtonOfTheDelegate)
{
    auto first = std::make_unique<CTestButton>(&input, "first");
    auto second = std::make_unique<CTestButton>(&input, "second");
    Subscribe(*first, eButtonEvent_Pressed);
    Subscribe(*second, eButtonEvent_Pressed);
    // The last added is processed first: its handler deletes the one still to come.
    delegate.onPressed = [&](CBaseButton *button, SButtonCB &) {
        if (button == second.get())
            first.reset();
    };
    Begin(0, 0);
    Frame();
    EXPECT_EQ(delegate.EventsOf("second").size(), 1u);
    EXPECT_TRUE(delegate.EventsOf("first").empty());
    // The deleted button has also left the delegate's list.
    EXPECT_EQ(delegate.GetButtons(), (std::vector<CBaseButton *> {second.get()}));
}

TEST_F(BaseButtonTest, HandlerDeletesItsOwnButton)
{
    auto button = std::make_unique<CTestButton>(&input, "button");
    auto other = std::make_unique<CTestButton>(&input, "other");
    // Two entries and two events per entry: nothing after the deleting call may run.
    Subscribe(*button, eButtonEvent_Pressed | eButtonEvent_MovedInside);
    Subscribe(*button, eButtonEvent_Pressed);
    Subscribe(*other, eButtonEvent_Pressed);
    Subscribe(*button, eButtonEvent_Pressed);
    delegate.onPressed = [&](CBaseButton *pressed, SButtonCB &) {
        // After the reset get() returns null, so no later call matches and the button is deleted
        // once.
        if (pressed == button.get())
            button.reset();
    };
    Begin(0, 0);
    EXPECT_EQ(Frame(), (std::vector<uint32_t> {eButtonEvent_Pressed}));
    // The pass goes on to the other button even though one in the same list was deleted.
    EXPECT_EQ(delegate.EventsOf("other").size(), 1u);
    EXPECT_EQ(delegate.GetButtons(), (std::vector<CBaseButton *> {other.get()}));

    // The same from a hotkey.
    delegate.onPressed = [&](CBaseButton *pressed, SButtonCB &) {
        if (pressed == other.get())
            other.reset();
    };
    Subscribe(*other, eButtonEvent_Clicked);
    Subscribe(*other, eButtonEvent_Clicked);
    input.KeyDown('k');
    delegate.events.clear();
    // The button is deleted during its own CheckHotkey call. The call must still return true and
    // skip the second click entry, which leaves one event.
    EXPECT_TRUE(other->CheckHotkey('k'));
    EXPECT_EQ(delegate.events.size(), 1u);
    EXPECT_TRUE(delegate.GetButtons().empty());
}

TEST_F(BaseButtonTest, HandlerDeletesTheDelegate)
{
    CTestButton first(&input, "first");
    CTestButton second(&input, "second");
    auto popup = std::make_unique<CTestDelegate>();
    CTestDelegate other;
    first.AddDelegate({0xF, eButtonEvent_ReleasedInside | eButtonEvent_Clicked, popup.get()});
    first.AddDelegate({0xF, eButtonEvent_ReleasedInside, &other});
    second.AddDelegate({0xF, eButtonEvent_ReleasedInside | eButtonEvent_Clicked, popup.get()});
    size_t popupEvents = 0;
    popup->onPressed = [&](CBaseButton *, SButtonCB &) {
        ++popupEvents;
        popup.reset();
    };
    Begin(0, 0);
    // Ends the frame without a pass. The press is not subscribed to, so nothing is lost.
    input.EndFrame();
    End(0, 0);
    // second is processed first and closes the popup on its release (no click follows); first then reports to
    // the other delegate only.
    CTestDelegate *processing = popup.get();
    // Held as a raw pointer because the handler empties popup during the call. It must not be used
    // after the call.
    processing->ProcessButtons(processing);
    EXPECT_EQ(popupEvents, 1u);
    // The release on first is still waiting, since the popup's pass ended before reporting it.
    other.ProcessButtons(&other);
    EXPECT_EQ(other.EventsOf("first"), (std::vector<uint32_t> {eButtonEvent_ReleasedInside}));
}
