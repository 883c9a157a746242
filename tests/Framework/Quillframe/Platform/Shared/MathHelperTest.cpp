/*
 * Pins the exact results of the small maths functions, above all at the edges where two reasonable
 * implementations differ: halves, zero, crossed bounds and NaN. Most tests walk a table of inputs
 * and expected outputs, with SCOPED_TRACE naming the input that failed. Exact equality is used
 * where the very bits matter, and a tolerance where only the value does.
 */
#include "Platform/Shared/MathHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

TEST(MathHelper, RoundFloat_HalvesGoUp)
{
    struct Case
    {
        float value;
        float expected;
    };
    // Halves go towards positive infinity, not away from zero: -1.5 gives -1, as floor(-1.5 + 0.5)
    // does, while -2.6 gives floor(-2.1) = -3.
    const Case cases[] = {{-1.5f, -1.0f}, {2.5f, 3.0f}, {2.4f, 2.0f}, {-2.6f, -3.0f}, {0.5f, 1.0f}, {-0.4f, 0.0f}, {7.0f, 7.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MathHelper::Round(c.value), c.expected);
    }
}

TEST(MathHelper, RoundDouble_HalvesGoDown)
{
    struct Case
    {
        double value;
        double expected;
    };
    // The opposite tie rule to the float overload: 2.5 gives ceil(2.5 - 0.5) = 2. The last case
    // lies above the signed 32-bit range, so the result must not pass through an int.
    const Case cases[] = {{2.5, 2.0}, {2.51, 3.0}, {0.5, 0.0}, {3.0, 3.0}, {1023.75, 1024.0}, {4294967294.5, 4294967294.0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MathHelper::Round(c.value), c.expected);
    }
}

TEST(MathHelper, NextPowerOfTwo)
{
    // Zero gives 1 and exact powers stay as they are. The last case is the largest power of two
    // that 32 bits can hold.
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(MathHelper::NextPowerOfTwo(c[0]), c[1]);
    }
}

TEST(MathHelper, Log2Floor)
{
    // Zero and negative values have no logarithm and give -1.
    const int cases[][2] = {{-5, -1}, {0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {1024, 10}, {0x7FFFFFFF, 30}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(MathHelper::Log2Floor(c[0]), c[1]);
    }
}

TEST(MathHelper, Clamp_UpperWinsWhenBoundsCross)
{
    for (int value : {-10, 3, 10})
    {
        SCOPED_TRACE(value);
        // With low 5 and high 2, -10 is first raised to 5 and then cut to 2. Applying the bounds
        // in the other order would give 5.
        EXPECT_EQ(MathHelper::Clamp(value, 5, 2), 2);
        EXPECT_EQ(MathHelper::Clamp(static_cast<float>(value), 5.0f, 2.0f), 2.0f);
        EXPECT_EQ(MathHelper::Clamp(static_cast<double>(value), 5.0, 2.0), 2.0);
    }
    EXPECT_EQ(MathHelper::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(MathHelper::Clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(MathHelper::Clamp(7, 0, 5), 5);
}

TEST(MathHelper, Clamp_NotANumberComesOutAsTheLowBound)
{
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nanD = std::numeric_limits<double>::quiet_NaN();
    // Every ordered comparison with NaN is false, so the way the comparison is written decides the
    // result. Rewriting it can let NaN through.
    EXPECT_EQ(MathHelper::Clamp(nanF, -2.0f, 3.0f), -2.0f);
    EXPECT_EQ(MathHelper::Clamp(nanD, 0.5, 1.0), 0.5);
    EXPECT_EQ(MathHelper::Clamp(-nanF, 1.0f, 4.0f), 1.0f);
    // Then cut to the high bound, as every value is.
    EXPECT_EQ(MathHelper::Clamp(nanF, 5.0f, 2.0f), 2.0f);
    EXPECT_EQ(MathHelper::Clamp(std::numeric_limits<float>::infinity(), 0.0f, 1.0f), 1.0f);
}

TEST(MathHelper, FastInvSqrt_MatchesTheBitTrickExactly)
{
    struct Case
    {
        float value;
        uint32_t bits;
    };
    // Golden: the approximation, not the true inverse square root.
    const Case cases[] = {{4.0f, 0x3eff910fu}, {2.0f, 0x3f34f95eu}, {0.25f, 0x3fff910fu}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        const float result = MathHelper::FastInvSqrt(c.value);
        uint32_t bits = 0;
        std::memcpy(&bits, &result, sizeof(bits));
        // For 4.0 the expected bits are about 0.49915, where the true result is 0.5, so a more
        // accurate formula would fail here.
        EXPECT_EQ(bits, c.bits);
    }
}

TEST(MathHelper, AngleConversionsUseTheFloatPi)
{
    EXPECT_EQ(MathHelper::kPi, 3.1415927f);
    // Exact comparison: multiplying before dividing is part of the result, as another order may
    // round differently.
    EXPECT_EQ(MathHelper::DegreesToRadians(90.0f), 90.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(MathHelper::DegreesToRadians(180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ(MathHelper::RadiansToDegrees(3.1415927f), 180.0f);
}

TEST(MathHelper, SmallHelpers)
{
    EXPECT_EQ(MathHelper::Max(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(MathHelper::Max(3.0f, 2.0f), 3.0f);
    EXPECT_EQ(MathHelper::Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_DOUBLE_EQ(MathHelper::Log2(8.0), 3.0);
    EXPECT_EQ(MathHelper::Abs(-2.5f), 2.5f);
    EXPECT_EQ(MathHelper::Fmod(7.5f, 2.0f), 1.5f);
}

TEST(MathHelper, RandomUnit_StaysBelowOne)
{
    srand(1);
    for (int i = 0; i < 10000; ++i)
    {
        const float value = MathHelper::RandomUnit();
        ASSERT_GE(value, 0.0f);
        // A value just below one can round up to 1.0f when converted to float, so the upper bound
        // needs its own check.
        ASSERT_LT(value, 1.0f);
    }
}
