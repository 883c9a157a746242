/*
 * Checks that CTimerTracker sums time samples per name, keeps child sums under a parent name, and
 * passes the result to its listeners. AddTime and AddChildTime fill the TimingMap that GetTimings
 * returns and that NotifyListeners hands out together with the sample period.
 */
#include "Utilities/Misc/TimerTracker.h"

#include <gtest/gtest.h>

namespace
{
STimerSample Sample(double seconds)
{
    STimerSample sample;
    sample.seconds = seconds;
    return sample;
}

class RecordingListener : public ITimerTrackerListener
{
public:
    void OnTimings(const TimingMap &timings, float samplePeriod) override
    {
        // Cleared first, so names holds the last report and not a mix of several.
        names.clear();
        for (const auto &entry : timings)
            names.push_back(entry.first);
        period = samplePeriod;
    }
    std::vector<std::string> names;
    float period = 0.0f;
};
}

TEST(TimerTracker, AddTimeAccumulatesPerName)
{
    CTimerTracker tracker;
    tracker.AddTime("Update", Sample(0.25));
    tracker.AddTime("Update", Sample(0.5));
    tracker.AddTime("Draw", Sample(0.125));
    const TimingMap &timings = tracker.GetTimings();
    ASSERT_EQ(timings.size(), 2u);
    EXPECT_DOUBLE_EQ(timings.at("Update")->total, 0.75);
    EXPECT_DOUBLE_EQ(timings.at("Draw")->total, 0.125);
    EXPECT_TRUE(timings.at("Update")->children.empty());
}

TEST(TimerTracker, ChildTimeCreatesTheParentWithoutAddingToIt)
{
    CTimerTracker tracker;
    tracker.AddChildTime("Frame", "Input", Sample(0.2));
    tracker.AddChildTime("Frame", "Input", Sample(0.1));
    tracker.AddChildTime("Frame", "Render", Sample(0.05));
    const STimingEntry &frame = *tracker.GetTimings().at("Frame");
    // Input and Render add up to 0.35, but child samples leave the parent's own total untouched,
    // so the exact comparison with zero holds.
    EXPECT_EQ(frame.total, 0.0);
    ASSERT_EQ(frame.children.size(), 2u);
    EXPECT_DOUBLE_EQ(frame.children.at("Input")->total, 0.30000000000000004);
    EXPECT_DOUBLE_EQ(frame.children.at("Render")->total, 0.05);
}

TEST(TimerTracker, ListenersGetTheTimingsAndSamplePeriod)
{
    CTimerTracker tracker;
    RecordingListener listener;
    tracker.AddListener(&listener);
    tracker.AddTime("b", Sample(1.0));
    tracker.AddTime("a", Sample(1.0));
    tracker.NotifyListeners();
    // b was added first; the map is walked in key order, not in the order of the calls.
    EXPECT_EQ(listener.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(listener.period, 0.1f);
}
