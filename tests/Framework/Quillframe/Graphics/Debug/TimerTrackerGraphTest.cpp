/*
 * Feeds known timings to the timer graph and checks the columns of coloured line points it builds.
 * In the first two tests the graph listens to a tracker, and each NotifyListeners call yields one
 * column; the last passes a timing map to the graph directly to reach a zero sample period.
 */
#include "Graphics/Debug/TimerTrackerGraph.h"

#include "Graphics/Objects/DebugLines.h"
#include "Utilities/Misc/TimerTracker.h"

#include <gtest/gtest.h>

namespace
{
STimerSample Seconds(double seconds)
{
    STimerSample sample;
    sample.seconds = seconds;
    return sample;
}

TEST(TimerTrackerGraphTest, ChildTimingsStackDownwardsInTheirColours)
{
    CTimerTracker tracker;
    CTimerTrackerGraph graph(nullptr);
    tracker.AddListener(&graph);
    graph.AddGraph("frame", 100.0f);
    tracker.AddChildTime("frame", "a", Seconds(0.2));
    tracker.AddChildTime("frame", "b", Seconds(0.1));
    tracker.AddChildTime("other", "c", Seconds(0.3));
    tracker.NotifyListeners();

    const auto *columns = graph.GetColumns("frame");
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->size(), 1u);
    const auto &points = columns->front()->GetPoints();
    ASSERT_EQ(points.size(), 4u);
    // Bars are drawn at 50 units a second: 0.2 s runs from 0 to -10, and 0.1 s continues from
    // there to -15. Each bar has its own start and end point, so -10 appears twice.
    const float ys[] = {0.0f, -10.0f, -10.0f, -15.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(points[i].x, 0.0f);
        EXPECT_NEAR(points[i].y, ys[i], 1e-4f);
    }
    EXPECT_EQ(points[0].colour, CRGBA(0xFF0000FFu)) << "red first";
    EXPECT_EQ(points[2].colour, CRGBA(0xFF00FFFFu)) << "then yellow";
    EXPECT_EQ(graph.GetColumns("other"), nullptr);
}

TEST(TimerTrackerGraphTest, ColumnsScrollRightAndOldOnesAreReused)
{
    CTimerTracker tracker;
    CTimerTrackerGraph graph(nullptr);
    tracker.AddListener(&graph);
    CBasePositionableObject *node = graph.AddGraph("frame", 0.2f);
    tracker.AddChildTime("frame", "a", Seconds(0.5));
    // Width 0.2 at a 0.1 s period: a column past x = 2 is reused.
    for (int i = 0; i < 3; ++i)
        tracker.NotifyListeners();
    EXPECT_EQ(graph.GetColumns("frame")->size(), 3u);
    // The first column has moved one unit for each later one. The next notification would take it
    // past 2, so it goes back to x = 0 and the count stays at 3.
    EXPECT_EQ(graph.GetColumns("frame")->front()->GetPosition().x, 2.0f);
    tracker.NotifyListeners();
    EXPECT_EQ(graph.GetColumns("frame")->size(), 3u);
    EXPECT_EQ(graph.GetColumns("frame")->front()->GetPosition().x, 0.0f);
    // The tallest bar (25 units) is scaled to the graph height.
    EXPECT_FLOAT_EQ(node->GetScale().y, 2.0f);
}

TEST(TimerTrackerGraphTest, ZeroSamplePeriodAndEmptyGraphsAreGuarded)
{
    CTimerTrackerGraph graph(nullptr);
    CBasePositionableObject *node = graph.AddGraph("frame", 10.0f);
    TimingMap timings;
    timings["frame"] = std::make_unique<STimingEntry>();
    // Both the period and the tallest bar are zero here. A column is still added on each call, and
    // the scale comes out as 0, not as an infinite value.
    graph.OnTimings(timings, 0.0f);
    graph.OnTimings(timings, 0.0f);
    EXPECT_EQ(graph.GetColumns("frame")->size(), 2u);
    EXPECT_EQ(node->GetScale().y, 0.0f);
}
}
