/*
 * Checks a cubic curve that is sampled into a table of 300 points, at parameters 0/300 to 299/300,
 * on its first lookup. GetPoint and the length functions answer from that table, while Evaluate
 * computes the exact point and serves as the reference. Because the table is built once, the order
 * of calls matters: transforms count only before the first lookup.
 */
#include "Game/Match/Zorbs/BezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Returns a fresh curve by value, so each test starts without a table.
CBezierCurve Arc()
{
    return CBezierCurve({10.0f, 0.0f}, {40.0f, 60.0f}, {90.0f, -20.0f}, {120.0f, 30.0f});
}

void ExpectSame(const CVec2 &a, const CVec2 &b)
{
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
}
} // namespace

TEST(BezierCurveTest, SamplesComeFromTheTableWithoutInterpolation)
{
    CBezierCurve curve = Arc();
    const CBezierCurve exact = Arc();

    ExpectSame(curve.GetPoint(0.0f), {10.0f, 0.0f});
    // Parameter 1 gives the last sample, just short of the true end point.
    ExpectSame(curve.GetPoint(1.0f), exact.Evaluate(299.0f / 300.0f));
    EXPECT_NE(curve.GetPoint(1.0f), CVec2(120.0f, 30.0f));
    // Half of 299 is 149.5, cut down to index 149; half of 300 would have given 150.
    ExpectSame(curve.GetPoint(0.5f), exact.Evaluate(149.0f / 300.0f));
}

TEST(BezierCurveTest, ParametersOutsideTheRangeAreClamped)
{
    CBezierCurve curve = Arc();
    ExpectSame(curve.GetPoint(-3.0f), curve.GetPoint(0.0f));
    ExpectSame(curve.GetPoint(7.0f), curve.GetPoint(1.0f));
    // NaN compares false with everything, so it needs an answer of its own; it ends at the last
    // sample.
    ExpectSame(curve.GetPoint(std::numeric_limits<float>::quiet_NaN()), curve.GetPoint(1.0f));
}

TEST(BezierCurveTest, LengthOfAStraightCurveIsTheLastSampleDistanceFromTheOrigin)
{
    // Evenly spaced control points make x equal to 300t, so the last sample lies at 299 and the
    // middle one at 149, 150 apart.
    CBezierCurve line({0.0f, 0.0f}, {100.0f, 0.0f}, {200.0f, 0.0f}, {300.0f, 0.0f});
    const float last = line.Evaluate(299.0f / 300.0f).x;
    EXPECT_FLOAT_EQ(line.GetLength(), last);
    EXPECT_FLOAT_EQ(line.GetLengthBetween(0.5f, 1.0f), last - line.Evaluate(149.0f / 300.0f).x);
}

// The length adds up how much the distance from the origin changes between samples, not the
// distance between the samples.
TEST(BezierCurveTest, LengthMeasuresTheChangeOfDistanceFromTheOrigin)
{
    // A vertical segment passing the origin at distance 30: the measure goes down 20 and up again, well
    // short of the segment's true length of about 80.
    CBezierCurve curve({30.0f, -40.0f}, {30.0f, -40.0f / 3.0f}, {30.0f, 40.0f / 3.0f}, {30.0f, 40.0f});
    const float last = curve.Evaluate(299.0f / 300.0f).Length();
    EXPECT_NEAR(curve.GetLength(), (50.0f - 30.0f) + (last - 30.0f), 1e-3f);
    // The first half falls from 50 to about 30, so it measures about 20.
    EXPECT_NEAR(curve.GetLengthBetween(0.0f, 0.5f), 50.0f - curve.Evaluate(149.0f / 300.0f).Length(), 1e-3f);
}

TEST(BezierCurveTest, TransformsAfterTheFirstLookupChangeNoSample)
{
    CBezierCurve curve = Arc();
    const CVec2 before = curve.GetPoint(0.25f);
    // The table already exists, so these three calls leave the sample as it was.
    curve.Rotate(1.0f);
    curve.Scale(3.0f);
    curve.MirrorY();
    ExpectSame(curve.GetPoint(0.25f), before);
}

TEST(BezierCurveTest, TransformsBeforeTheFirstLookupMoveThePoints)
{
    CBezierCurve curve({10.0f, 0.0f}, {0.0f, 10.0f}, {-10.0f, 0.0f}, {0.0f, -10.0f});
    // A quarter turn takes (10, 0) to (0, 10) and (0, -10) to (10, 0).
    curve.Rotate(1.5707964f);
    EXPECT_NEAR(curve.GetStart().x, 0.0f, 1e-5f);
    EXPECT_NEAR(curve.GetStart().y, 10.0f, 1e-5f);
    EXPECT_NEAR(curve.GetEnd().x, 10.0f, 1e-5f);
    EXPECT_NEAR(curve.GetEnd().y, 0.0f, 1e-4f);

    curve.Scale(2.0f);
    curve.MirrorY();
    // Scaling turns y from 10 into 20 and MirrorY changes its sign.
    EXPECT_NEAR(curve.GetStart().y, -20.0f, 1e-5f);
    ExpectSame(curve.GetPoint(0.0f), curve.GetStart());
}

TEST(BezierCurveTest, CopiesCarryTheirTable)
{
    CBezierCurve curve = Arc();
    const CVec2 sample = curve.GetPoint(0.75f);
    CBezierCurve copy = curve;
    // Rotating the source after the copy must not reach the copy or the curve assigned from it.
    curve.Rotate(2.0f);
    CBezierCurve fresh;
    fresh = copy;
    ExpectSame(fresh.GetPoint(0.75f), sample);
    ExpectSame(CBezierCurve().GetPoint(0.3f), CVec2());
}
