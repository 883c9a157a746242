/*
 * Drives a transition helper frame by frame and checks what it writes to its targets and which end
 * events it sends. Cells are added to a group under an integer id, Start sets the group going with
 * a time factor, and from then on the pool moves time while Process carries the values to the
 * targets. When the last cell of a group is done, an event goes through the event manager to the
 * recorder, whose callback may change or even delete the helper.
 */
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include "Platform/Shared/GameTime.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Math/Transitions/Transitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Steps that are exact in binary, so delays and durations end on a frame.
constexpr float kStep = 0.125f;

// Keeps the ids of ended groups in order of arrival. The id is stored before the callback runs, so
// it is on record whatever the callback does to the helper; an empty callback is skipped, as
// calling it would throw.
class CEndedRecorder : public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    void HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &) override
    {
        groups.push_back(event->m_group);
        if (onEnded)
            onEnded(event->m_group);
    }

    std::vector<int> groups;
    std::function<void(int)> onEnded;
};

// A quad frame centred on the origin, so that the sprite has corners to colour.
SSpriteInfo QuadFrame()
{
    // Six vertices make two triangles that share a diagonal; the texture coordinates follow the
    // same order, so the two lists must be changed together.
    SSpriteInfo info;
    info.width = 10.0f;
    info.height = 10.0f;
    info.vertices = {{-5, -5}, {5, -5}, {5, 5}, {5, 5}, {-5, 5}, {-5, -5}};
    info.vertexUVs = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    return info;
}

class TransitionHelperTest : public ::testing::Test
{
protected:
    TransitionHelperTest() { recorder.Subscribe(&events); }

    // One frame: the pool steps, then the helper applies the values.
    void Frame(float dt = kStep)
    {
        pool.Update(dt);
        GameTime time;
        time.elapsed = dt;
        helper.Process(time);
    }

    // The order of these members matters: the helper is built from the addresses of the pool and
    // the event manager, and members are destroyed in reverse, so both still exist when the helper
    // gives its transitions back.
    CEventManager events;
    CTransitions pool;
    CTransitionHelper helper {&pool, "TestTransitions", &events};
    CEndedRecorder recorder;
};

TEST_F(TransitionHelperTest, FadeWaitsForScaledDelayThenRisesToExactlyOne)
{
    // Starts outside the range 0 to 1, so that the write made by Start itself can be seen.
    float alpha = -1.0f;
    helper.AddFloat(1, &alpha, eTransition_Linear, 0.0f, 1.0f, 0.3f, 0.5f);
    helper.Start(1, 2.0f);
    EXPECT_EQ(alpha, 0.0f) << "applied at start";

    float elapsed = 0.0f;
    // The delay of 0.5 is doubled by the start factor to 1 second, which is exactly 8 frames of
    // 0.125. The ninth frame is the first to show a change.
    while (elapsed < 1.0f)
    {
        Frame();
        elapsed += kStep;
        EXPECT_EQ(alpha, 0.0f) << "still delayed at " << elapsed;
    }
    Frame();
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    // The bound makes a group that does not end fail the checks below instead of hanging the test.
    for (int i = 0; i < 8 && helper.IsGroupRunning(1); ++i)
        Frame();
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_FALSE(helper.IsGroupRunning(1));
    EXPECT_EQ(recorder.groups, std::vector<int>({1}));
}

TEST_F(TransitionHelperTest, SpriteFadeInKeepsAlphaZeroThroughTheScaledDelay)
{
    // Declared before the sprite, which is given its address, so that the frame is destroyed after
    // it.
    SSpriteInfo frame = QuadFrame();
    CSprite sprite(&frame);
    helper.AddFadeIn(1, &sprite, false, eTransition_Linear, true, 0.3f, 0.5f);
    helper.Start(1, 2.0f);
    EXPECT_EQ(sprite.GetAlpha(CSprite::kAllCorners), 0.0f);
    for (int i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(sprite.GetAlpha(CSprite::kAllCorners), 0.0f);
    Frame();
    EXPECT_GT(sprite.GetAlpha(CSprite::kAllCorners), 0.0f);
    for (int i = 0; i < 8; ++i)
        Frame();
    EXPECT_EQ(sprite.GetAlpha(CSprite::kAllCorners), 1.0f);
    EXPECT_FALSE(helper.IsGroupRunning(1));
}

TEST_F(TransitionHelperTest, QuadAlphaAndTextCells)
{
    CColouredQuad quad(0.0f, 0.0f, 10.0f, 10.0f);
    CTextObject text;
    helper.AddQuadAlpha(2, &quad, eTransition_Linear, 0.5f, 0.0f, 1.0f, 0.5f);
    helper.AddSetText(2, &text, "ready", 0.5f);
    helper.Start(2, 1.0f);
    EXPECT_EQ(text.GetText(), "ready") << "set at start";
    // Overwritten so that the second setting, after the delay, can be told from the first.
    text.SetText("changed");
    for (int i = 0; i < 8; ++i)
        Frame();
    // The final alpha of 0.5 is 127.5 on the scale of 255 and is cut down to 127, not rounded up.
    EXPECT_EQ(quad.GetColour(0).a, 127);
    EXPECT_EQ(text.GetText(), "ready") << "and again once the delay has passed";
}

TEST_F(TransitionHelperTest, EventComesOnceWhenTheLastCellIsDone)
{
    helper.AddWait(2, 0.5f, 0.0f);
    helper.AddWait(2, 0.5f, 1.0f);
    helper.Start(2, 1.0f);
    int frames = 0;
    while (recorder.groups.empty() && frames < 100)
    {
        Frame();
        ++frames;
        // The second cell needs 0.5 and 1.0 seconds, 1.5 together, so the group must still run in
        // frames 1 to 11 although its first cell is done after 0.5.
        if (frames * kStep < 1.5f)
        {
            EXPECT_TRUE(helper.IsGroupRunning(2));
        }
    }
    EXPECT_EQ(recorder.groups, std::vector<int>({2}));
    EXPECT_FALSE(helper.IsGroupRunning(2));
    EXPECT_TRUE(helper.IsIdle());
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(recorder.groups.size(), 1u);
}

TEST_F(TransitionHelperTest, RepeatCountOfThreeSendsThreeEventsAndKeepsCounting)
{
    helper.AddWait(3, 0.25f, 0.0f);
    helper.SetRepeatCount(3, 3);
    helper.Start(3, 4.0f);
    // 200 frames are 25 seconds, far more than three runs need, so a fourth event would show up
    // here.
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_EQ(recorder.groups, std::vector<int>({3, 3, 3}));
    EXPECT_FALSE(helper.IsGroupRunning(3));

    // The counter is never reset: a later start runs once.
    helper.Start(3, 1.0f);
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_EQ(recorder.groups.size(), 4u);
}

TEST_F(TransitionHelperTest, StartOnceRemovesTheGroupAfterItsEvent)
{
    CBasePositionableObject object;
    helper.AddMove(4, &object, eTransition_Linear, true, 0.25f, 0.0f, 0.0f, 0.0f, 100.0f, 50.0f);
    helper.StartOnce(4, 1.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(object.GetPosition(), CVec2(100.0f, 50.0f));
    EXPECT_EQ(recorder.groups.size(), 1u);
    EXPECT_FALSE(helper.IsGroupRunning(4));

    // A fresh group of the same id starts from nothing.
    EXPECT_EQ(helper.AddWait(4, 0.25f, 0.0f), 0);
}

TEST_F(TransitionHelperTest, HandlerMayClearAndStartGroupsWhileEventsGoOut)
{
    helper.AddWait(5, 0.125f, 0.0f);
    helper.AddWait(6, 0.125f, 0.0f);
    helper.AddWait(7, 0.5f, 0.0f);
    // Runs while Process is still sending events, so the helper must not rely on its groups
    // staying as they were. Group 8 also ends and comes back here, which clears and starts it
    // anew; the number of events is therefore only checked from below.
    recorder.onEnded = [this](int group) {
        helper.ClearGroup(group);
        helper.ClearGroup(7);
        helper.AddWait(8, 0.125f, 0.0f);
        helper.Start(8, 1.0f);
    };
    helper.Start(5, 1.0f);
    helper.Start(6, 1.0f);
    helper.Start(7, 1.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    // 5 and 6 end in the same frame; both events arrive even though the first handler cleared groups.
    ASSERT_GE(recorder.groups.size(), 2u);
    EXPECT_EQ(recorder.groups[0], 5);
    EXPECT_EQ(recorder.groups[1], 6);
    EXPECT_FALSE(helper.IsGroupRunning(7));
}

TEST_F(TransitionHelperTest, GroupMinusOneAndUnknownGroupsAreIgnored)
{
    // An ignored cell returns 0, the same as the first cell of a real group, so the result does
    // not tell whether anything was added.
    EXPECT_EQ(helper.AddWait(-1, 1.0f, 0.0f), 0);
    helper.Start(-1, 1.0f);
    helper.Start(42, 1.0f);
    helper.SetRepeatCount(42, 3);
    helper.ClearGroup(42);
    Frame();
    EXPECT_TRUE(helper.IsIdle());
    EXPECT_FALSE(helper.IsGroupRunning(-1));
    EXPECT_TRUE(recorder.groups.empty());
    EXPECT_EQ(helper.AddWait(9, 1.0f, 0.0f), 0);
    EXPECT_EQ(helper.AddWait(9, 1.0f, 0.0f), 1);
}

TEST_F(TransitionHelperTest, AtEndCellsApplyAtStartAndAfterTheirDelay)
{
    CInput input;
    CBaseButton button(&input, "button", true);
    button.SetDisabled(true);
    CBasePositionableObject shown;
    shown.SetShown(false);
    CBasePositionableObject hidden;
    helper.AddEnableButtonAtEnd(13, &button, 1.0f);
    helper.AddShowAtEnd(13, &shown, 0.0f);
    helper.AddHideAtEnd(13, &hidden, 1.0f);
    // Start applies the enable cell at once, whatever its delay, but leaves the show cell alone
    // until its delay has run out, even a delay of 0.
    helper.Start(13, 1.0f);
    EXPECT_FALSE(button.IsDisabled()) << "enabled already at start";
    EXPECT_FALSE(shown.IsShown()) << "nothing at start for show";

    // The pool needs a step to run the zero-length key out, the helper sees it in the next Process.
    Frame();
    Frame();
    EXPECT_TRUE(shown.IsShown());
    EXPECT_TRUE(hidden.IsShown());
    // Disabled again by hand, so that only the cell acting after its delay can enable it.
    button.SetDisabled(true);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FALSE(button.IsDisabled()) << "enabled again after the delay";
    EXPECT_FALSE(hidden.IsShown());
}

TEST_F(TransitionHelperTest, ScaleAndRotationFollowTheirValues)
{
    CBasePositionableObject object;
    helper.AddScale(14, &object, eTransition_Linear, true, 1.0f, 0.0f, 1.0f, 1.0f, 3.0f, 5.0f);
    helper.AddRotation(14, &object, eTransition_Linear, 1.0f, 0.0f, 0.0f, 90.0f);
    helper.Start(14, 1.0f);
    EXPECT_EQ(object.GetScale(), CVec2(1.0f, 1.0f));
    for (int i = 0; i < 4; ++i)
        Frame();
    // Four frames are half of the one-second duration: x goes from 1 to 3 and stands at 2, y from
    // 1 to 5 and stands at 3, the angle at 45 of 90.
    EXPECT_FLOAT_EQ(object.GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(object.GetScale().y, 3.0f);
    EXPECT_FLOAT_EQ(object.GetAngle(), 45.0f);
    for (int i = 0; i < 6; ++i)
        Frame();
    EXPECT_EQ(object.GetScale(), CVec2(3.0f, 5.0f));
    EXPECT_EQ(object.GetAngle(), 90.0f);
}

TEST_F(TransitionHelperTest, DestructorReturnsEveryTransitionToThePool)
{
    int before = 0;
    {
        CTransitionHelper local(&pool, "Local", nullptr);
        local.AddWait(1, 10.0f, 0.0f);
        local.AddWait(2, 10.0f, 0.0f);
        local.Start(1, 1.0f);
        local.Start(2, 1.0f);
        // Read while the transitions are still held, as the bound for the ids checked after the
        // block. The check that one is active keeps the later loop from passing on a pool that was
        // idle all along.
        before = pool.GetSlotCount();
        EXPECT_TRUE(pool.IsActive(1) || pool.IsActive(2));
    }
    for (int id = 1; id < before; ++id)
        EXPECT_FALSE(pool.IsActive(id));
}
}

TEST_F(TransitionHelperTest, EndHandlerMayDeleteTheHelper)
{
    auto owned = std::make_unique<CTransitionHelper>(&pool, "Popup", &events);
    owned->AddWait(1, 0.125f, 0.0f);
    owned->AddWait(2, 0.125f, 0.0f);
    // Deletes the helper while its own Process is still on the call stack. After sending an event,
    // Process must therefore find out whether the helper still exists before it touches a member
    // or sends the next event.
    recorder.onEnded = [&](int) { owned.reset(); };
    owned->Start(1, 1.0f);
    owned->Start(2, 1.0f);
    // The test for owned ends the loop once the handler has reset it; another turn would call
    // Process through a null pointer.
    for (int i = 0; i < 4 && owned; ++i)
    {
        // This step alone moves the waits on; the default GameTime passed to Process does not keep
        // the groups from ending.
        pool.Update(kStep);
        owned->Process(GameTime());
    }
    // Both groups ended in one frame; the second end would name a deleted helper.
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(recorder.groups, (std::vector<int> {1}));
}
