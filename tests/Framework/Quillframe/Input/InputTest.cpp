#include "Input/IInput.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes every listener call as one line.
class CRecordingListener : public IInput
{
public:
    void OnTouchBegan(int index, CVec2 *position) override
    {
        Add("began", index, position);
        beganCurrent = position[1];
    }
    void OnTouchMoved(int index, CVec2 *position) override { Add("moved", index, position); }
    void OnTouchEnded(int index, CVec2 *position) override { Add("ended", index, position); }
    void OnTouchCancelled(int index) override { calls.push_back("cancelled " + std::to_string(index)); }
    void OnKeyDown(int code) override { calls.push_back("down " + std::to_string(code)); }
    void OnKeyUp(int code) override { calls.push_back("up " + std::to_string(code)); }
    void ResetTouches() override { calls.push_back("reset"); }
    void OnScroll(float delta) override { calls.push_back("scroll " + std::to_string(static_cast<int>(delta))); }

    void Add(const char *what, int index, const CVec2 *position)
    {
        calls.push_back(std::string(what) + " " + std::to_string(index) + " " +
                        std::to_string(static_cast<int>(position->x)) + "," +
                        std::to_string(static_cast<int>(position->y)));
    }

    std::vector<std::string> calls;
    CVec2 beganCurrent;
};

int g_ids[8];
void *Id(int n)
{
    return &g_ids[n];
}

class InputTest : public ::testing::Test
{
protected:
    InputTest() { input.AddListener(&listener); }

    CInput input;
    CRecordingListener listener;
};
}

TEST_F(InputTest, TapWithinOneFrameReportsBeganAndEndedButNoMove)
{
    input.TouchBegan(0, Id(0), CInput::eTouchKind_Finger, 10, 20, 0.5f);
    EXPECT_EQ(listener.beganCurrent, CVec2(10, 20));
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Began | CInput::eTouchState_Down));
    input.TouchEnded(0, Id(0), CInput::eTouchKind_Finger, 11, 21);
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Ended));
    EXPECT_FALSE(input.IsTouchInState(0, CInput::eTouchState_Down));
    input.EndFrame();

    EXPECT_EQ(listener.calls, (std::vector<std::string> {"began 0 10,20", "ended 0 11,21"}));
    const STouchRecord &record = input.GetTouchRecord(0);
    EXPECT_EQ(record.touchId, nullptr);
    EXPECT_EQ(record.index, -1);
    EXPECT_EQ(record.state, 0u);
    EXPECT_EQ(record.force, 1.0f);
}

TEST_F(InputTest, HeldTouchMovesOncePerFrameAndFirstMoveIsTheStart)
{
    input.TouchBegan(0, Id(0), CInput::eTouchKind_Finger, 5, 5, 1.0f);
    // Same frame as the begin: dropped.
    input.TouchMoved(0, Id(0), CInput::eTouchKind_Finger, 7, 7, 1.0f);
    input.EndFrame();
    input.EndFrame();
    input.TouchMoved(0, Id(0), CInput::eTouchKind_Finger, 9, 8, 1.0f);
    input.TouchMoved(0, Id(0), CInput::eTouchKind_Finger, 12, 9, 1.0f);
    input.EndFrame();

    EXPECT_EQ(listener.calls,
              (std::vector<std::string> {"began 0 5,5", "moved 0 5,5", "moved 0 5,5", "moved 0 12,9"}));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Current), CVec2(12, 9));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Start), CVec2(5, 5));
}

TEST_F(InputTest, SeventhTouchIsDroppedAndMovesUseRecordNumbers)
{
    for (int n = 0; n < 7; ++n)
        input.TouchBegan(0, Id(n), CInput::eTouchKind_Finger, static_cast<float>(n), 0, 1.0f);
    EXPECT_EQ(listener.calls.size(), 6u);
    for (uint32_t record = 0; record < CInput::kMaxTouches; ++record)
        EXPECT_EQ(input.GetTouchRecord(record).touchId, Id(static_cast<int>(record)));

    listener.calls.clear();
    input.EndFrame();
    EXPECT_EQ(listener.calls.front(), "moved 0 0,0");
    EXPECT_EQ(listener.calls.back(), "moved 5 5,0");

    // Once a record is free again, a new touch takes it.
    input.TouchEnded(0, Id(2), CInput::eTouchKind_Finger, 2, 0);
    input.EndFrame();
    input.TouchBegan(0, Id(6), CInput::eTouchKind_Finger, 60, 0, 1.0f);
    EXPECT_EQ(input.GetTouchRecord(2).touchId, Id(6));
}

TEST_F(InputTest, QueriesOutsideTheirRangesAnswerNothing)
{
    input.TouchBegan(0, Id(0), CInput::eTouchKind_Finger, 3, 4, 1.0f);
    EXPECT_FALSE(input.IsTouchInState(6, 0xFF));
    EXPECT_FALSE(input.IsTouchInState(0xFFFFFFFFu, 0xFF));
    EXPECT_EQ(input.GetTouchPos(6, CInput::eTouchValue_Start), CVec2());
    EXPECT_EQ(input.GetTouchTime(6, CInput::eTouchValue_Start), 0.0);
    EXPECT_FALSE(input.IsTouchHeldWithForce(6, 0.0f, -1.0f));
    EXPECT_EQ(input.GetTouchRecord(6).touchId, nullptr);
    EXPECT_EQ(input.GetTouchRecord(6).index, -1);
    // A cancel for a touch nobody knows, including the null id of free records, changes nothing.
    input.TouchCancelled(0, nullptr, CInput::eTouchKind_Finger);
    input.TouchCancelled(0, Id(5), CInput::eTouchKind_Finger);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(InputTest, CancelEndsAtTheCurrentPosition)
{
    input.TouchBegan(0, Id(0), CInput::eTouchKind_Finger, 3, 4, 0.2f);
    input.EndFrame();
    input.TouchMoved(0, Id(0), CInput::eTouchKind_Finger, 8, 9, 0.2f);
    input.TouchCancelled(0, Id(0), CInput::eTouchKind_Finger);
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Ended));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_End), CVec2(8, 9));
    EXPECT_EQ(listener.calls.back(), "cancelled 0");
}

TEST_F(InputTest, PointerHoversAndStaysKnownAfterRelease)
{
    input.TouchMoved(0, Id(0), CInput::eTouchKind_Pointer, 30, 40, 0.0f);
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Hovering));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Hover), CVec2(30, 40));
    EXPECT_TRUE(input.IsMousePointer());

    input.TouchBegan(0, Id(0), CInput::eTouchKind_Pointer, 31, 41, 1.0f);
    EXPECT_FALSE(input.IsTouchInState(0, CInput::eTouchState_Hovering));
    input.EndFrame();
    input.TouchEnded(0, Id(0), CInput::eTouchKind_Pointer, 35, 45);
    input.EndFrame();
    EXPECT_EQ(input.GetTouchRecord(0).state, static_cast<uint32_t>(CInput::eTouchState_Hovering));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Hover), CVec2(35, 45));
    EXPECT_EQ(input.GetTouchRecord(0).touchId, Id(0));

    input.ResetTouches();
    EXPECT_EQ(input.GetTouchRecord(0).state, static_cast<uint32_t>(CInput::eTouchState_Hovering));
    EXPECT_EQ(input.GetTouchRecord(0).touchId, Id(0));
    EXPECT_EQ(listener.calls.back(), "reset");
}

TEST_F(InputTest, KeyFlagsAgeOverFrames)
{
    struct Step
    {
        const char *action;
        uint32_t flags;
    };
    const Step steps[] = {{"down", 9}, {"frame", 8}, {"down", 8}, {"frame", 8}, {"up", 4}, {"frame", 0}};
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.action);
        if (std::string(step.action) == "down")
            input.KeyDown('a');
        else if (std::string(step.action) == "up")
            input.KeyUp('a');
        else
            input.EndFrame();
        for (uint32_t bit : {1u, 4u, 8u})
        {
            EXPECT_EQ(input.IsKeyInState('A', bit), (step.flags & bit) != 0) << bit;
            EXPECT_EQ(input.IsKeyInState('a', bit), (step.flags & bit) != 0) << bit;
        }
    }
    // Listeners get the code as it was given.
    EXPECT_EQ(listener.calls.front(), "down 97");
}

// A press shorter than a frame (down and up before the frame ends, as a scripted keyboard or a quick tap of a
// key delivers it) reads as went down and went up until EndFrame, for characters and special keys alike; a
// longer press reports its going down only in the frame it began.
TEST_F(InputTest, KeyPressWithinOneFrameIsSeenUntilTheFrameEnds)
{
    struct Step
    {
        char action; // d down, u up, f EndFrame
        uint32_t flags;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"down and up in one frame", {{'d', 9}, {'u', 5}, {'f', 0}, {'f', 0}}},
        {"down, up and down again in one frame", {{'d', 9}, {'u', 5}, {'d', 9}, {'f', 8}, {'u', 4}, {'f', 0}}},
        {"held over a frame", {{'d', 9}, {'f', 8}, {'u', 4}, {'f', 0}}},
        {"up without a down", {{'u', 4}, {'f', 0}}},
    };
    for (const int code : {static_cast<int>('a'), static_cast<int>(CInput::eSpecialKey_Return)})
    {
        const bool special = code >= CInput::kFirstSpecialKey;
        for (const Case &test : cases)
        {
            SCOPED_TRACE(std::string(test.name) + (special ? " (Return)" : " (a)"));
            for (const Step &step : test.steps)
            {
                SCOPED_TRACE(step.action);
                if (step.action == 'd')
                    special ? input.SpecialKeyDown(code) : input.KeyDown(code);
                else if (step.action == 'u')
                    special ? input.SpecialKeyUp(code) : input.KeyUp(code);
                else
                    input.EndFrame();
                for (const uint32_t bit : {1u, 4u, 8u})
                {
                    const bool read = special ? input.IsSpecialKeyInState(code, bit) : input.IsKeyInState(code, bit);
                    EXPECT_EQ(read, (step.flags & bit) != 0) << bit;
                }
            }
        }
    }
}

TEST_F(InputTest, KeyCodesOutsideTheirRangesAreIgnored)
{
    for (int code : {-1, 256, 1000})
        input.KeyDown(code);
    for (int code : {255, 275, -3})
        input.SpecialKeyDown(code);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(input.IsKeyInState(275, 0xFF));
    EXPECT_FALSE(input.IsKeyInState(-1, 0xFF));
    EXPECT_FALSE(input.IsSpecialKeyInState(255, 0xFF));

    input.SpecialKeyDown(CInput::kLastSpecialKey);
    EXPECT_TRUE(input.IsSpecialKeyInState(CInput::kLastSpecialKey, CInput::eKeyState_WentDown));
    EXPECT_TRUE(input.IsKeyInState(CInput::kLastSpecialKey, CInput::eKeyState_Held));
    input.ResetTouches();
    EXPECT_FALSE(input.IsSpecialKeyInState(CInput::kLastSpecialKey, 0xFF));
}

TEST_F(InputTest, ScrollSumsWithinAFrame)
{
    input.Scroll(2.0f);
    input.Scroll(3.0f);
    EXPECT_EQ(input.GetScrollDelta(), 5.0f);
    input.EndFrame();
    EXPECT_EQ(input.GetScrollDelta(), 0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string> {"scroll 2", "scroll 3"}));
}

TEST_F(InputTest, RemovedListenerHearsNothing)
{
    input.AddListener(&listener);
    input.RemoveListener(&listener);
    input.KeyDown('x');
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(InputTest, ForcePressNeedsForceAndTime)
{
    input.TouchBegan(0, Id(0), CInput::eTouchKind_Finger, 0, 0, 0.9f);
    EXPECT_FALSE(input.IsTouchHeldWithForce(0, 0.5f, 0.0f)); // no time has passed
    EXPECT_TRUE(input.IsTouchHeldWithForce(0, 0.5f, -1.0f));
    EXPECT_FALSE(input.IsTouchHeldWithForce(0, 0.95f, -1.0f));
}
