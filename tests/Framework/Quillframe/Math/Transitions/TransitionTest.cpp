/*
 * Checks the easing curves and the lookup that turns a transition type into its function. Every
 * curve takes the time, the start value, the change and the duration, and is compared bit for bit
 * with a table that has one row per type. A second group of checks describes some shapes in looser
 * terms, which helps to tell a wrong formula from a rounding change. Types outside the table must
 * still yield a callable function and leave an error in the log.
 */
#include "Math/Transitions/Transition.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Golden values of every curve with b = 2, c = 8, d = 2, sampled at these times.
// They are bit-exact: both players' devices must compute the same floats.
const float kTimes[7] = {0.0f, 0.3f, 0.5f, 1.0f, 1.2f, 1.7f, 2.0f};

// One row of the table: a transition type and its curve at the seven sample times.
struct GoldenCurve
{
    TRANSITION_TYPE type;
    // In the order of kTimes, so both arrays must keep the same length and order.
    float values[7];
};

const GoldenCurve kGolden[] = {
    {0, {2.0f, 3.20000005f, 4.0f, 6.0f, 6.80000019f, 8.80000019f, 10.0f}},
    {1, {2.0f, 4.22000027f, 5.5f, 8.0f, 8.72000027f, 9.81999969f, 10.0f}},
    {2, {2.0f, 2.18000007f, 2.5f, 4.0f, 4.88000011f, 7.78000021f, 10.0f}},
    {3, {2.0f, 2.36000013f, 3.0f, 6.0f, 7.44000053f, 9.64000034f, 10.0f}},
    {4, {2.0f, 4.03999996f, 5.0f, 6.0f, 6.15999985f, 7.96000004f, 10.0f}},
    {5, {2.0f, 1.76665819f, 1.48690748f, 1.29841995f, 1.76777995f, 5.43773079f, 10.0f}},
    {6, {2.0f, 6.56226921f, 8.53927803f, 10.70158f, 10.7948132f, 10.2333412f, 10.0f}},
    {7, {2.0f, 1.45408273f, 1.20254529f, 6.0f, 9.28059387f, 10.5459175f, 10.0f}},
    {8, {2.0f, 5.62852907f, 6.35079002f, 6.0f, 5.81419754f, 6.37147141f, 10.0f}},
    {9, {2.0f, 2.43874979f, 2.21875f, 3.875f, 2.71999931f, 8.63875008f, 10.0f}},
    {10, {2.0f, 3.36125016f, 5.78125f, 8.125f, 8.18000031f, 9.56125069f, 10.0f}},
    {11, {2.0f, 2.27750015f, 2.9375f, 6.0f, 7.21000051f, 9.72249985f, 10.0f}},
    {12, {2.0f, 4.72250032f, 5.0625f, 6.0f, 6.23999977f, 7.27750111f, 10.0f}},
    {13, {2.0f, 1.95987415f, 1.85546875f, 1.625f, 1.86176014f, 5.01535416f, 10.0f}},
    {14, {2.0f, 6.9846468f, 8.83984375f, 10.375f, 10.3481607f, 10.0401258f, 10.0f}},
    {15, {2.0f, 1.89253902f, 1.8125f, 6.0f, 9.01696014f, 10.107461f, 10.0f}},
    {16, {2.0f, 5.71874046f, 6.1875f, 6.0f, 5.95775986f, 6.28126049f, 10.0f}},
    {17, {2.0f, 6.08000088f, 8.0f, 10.0f, 9.67999935f, 6.07999945f, 2.0f}},
};

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}

TEST(Transition, EveryCurveMatchesItsGoldenValues)
{
    // A new transition type without a row fails here, instead of going untested.
    ASSERT_EQ(std::size(kGolden), static_cast<size_t>(eTransition_Count));
    for (const GoldenCurve &curve : kGolden)
    {
        const TransitionFunction function = GetTransitionFunctionFromType(curve.type);
        for (size_t i = 0; i < std::size(kTimes); ++i)
        {
            SCOPED_TRACE("type " + std::to_string(curve.type) + " at t=" + std::to_string(kTimes[i]));
            // The streamed value makes a failure readable, because the compared numbers are bit
            // patterns.
            EXPECT_EQ(Bits(function(kTimes[i], 2.0f, 8.0f, 2.0f)), Bits(curve.values[i]))
                << function(kTimes[i], 2.0f, 8.0f, 2.0f);
        }
    }
}

TEST(Transition, CurvesHaveTheirCharacteristicShapes)
{
    // quad_in_out at exactly half the duration takes the second formula: b + c/2.
    EXPECT_FLOAT_EQ(Easing::QuadInOut(0.5f, 0.0f, 1.0f, 1.0f), 0.5f);
    // The last bounce arc ends at 1 (0.984375 + 7.5625 * 0.04545456^2).
    EXPECT_NEAR(Easing::BounceOut(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 1e-6f);

    // The polynomial elastic overshoots once, to about 1.048 near 53% of the time.
    float peak = 0.0f;
    // Time of the first sample that reaches the peak; the strict comparison below keeps the
    // earliest one.
    float peakTime = 0.0f;
    for (int step = 0; step <= 1000; ++step)
    {
        const float t = static_cast<float>(step) / 1000.0f;
        const float value = Easing::ElasticOut(t, 0.0f, 1.0f, 1.0f);
        if (value > peak)
        {
            peak = value;
            peakTime = t;
        }
    }
    // The scan moves in steps of 0.001, so the tolerances cover the distance between a sample and
    // the true peak.
    EXPECT_NEAR(peak, 1.048f, 0.001f);
    EXPECT_NEAR(peakTime, 0.53f, 0.01f);
    EXPECT_FLOAT_EQ(Easing::ElasticOut(1.0f, 0.0f, 1.0f, 1.0f), 1.0f);

    // back_in dips about 0.1c below the start before rising to the end.
    float lowest = 1.0f;
    for (int step = 0; step <= 1000; ++step)
        lowest = std::min(lowest, Easing::BackIn(static_cast<float>(step) / 1000.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_NEAR(lowest, -0.1f, 0.002f);

    // back_and_forth passes "to" at half time and is back at the start at the end.
    EXPECT_FLOAT_EQ(Easing::BackAndForth(0.5f, 3.0f, 4.0f, 1.0f), 7.0f);
    EXPECT_FLOAT_EQ(Easing::BackAndForth(1.0f, 3.0f, 4.0f, 1.0f), 3.0f);
}

TEST(Transition, UnknownTypeIsLoggedAndEasesLinearly)
{
    // The values lie directly outside the valid range 0 to 17, one on each side.
    for (TRANSITION_TYPE type : {18, -1})
    {
        SCOPED_TRACE(type);
        // Created anew for each type, so the count of one below belongs to this lookup alone.
        CLogCapture log;
        const TransitionFunction function = GetTransitionFunctionFromType(type);
        // Callers get a usable function even for a bad type and need no null check.
        EXPECT_EQ(function, &Easing::Linear);
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_NE(log.Lines()[0].find("ERROR: Unhandled case in GetTransitionFunctionFromType()."), std::string::npos);
        EXPECT_NE(log.Lines()[0].find("GetTransitionFunctionFromType(const TRANSITION_TYPE &)"), std::string::npos);
    }
}
