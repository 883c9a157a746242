#include "Platform/Shared/MathHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

namespace
{
std::uint64_t BitsOf(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// FNV-1a over the bits of every result of a fixed sweep: one number that any change of a single bit of any
// result, on any build or device, changes.
std::uint64_t SweepChecksum()
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](double value) {
        const std::uint64_t bits = BitsOf(value);
        for (int shift = 0; shift < 64; shift += 8)
        {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    for (int i = -4000; i <= 4000; ++i)
    {
        const double x = i * 0.0123456789;
        mix(MathHelper::Sin(x));
        mix(MathHelper::Cos(x));
        mix(MathHelper::Atan2(x, 3.0 - i * 0.001));
        mix(MathHelper::Acos(i / 4000.0));
    }
    return hash;
}

TEST(MathHelperTrig, AgreesWithThePlatformWithinTwoUnitsOfTheLastPlace)
{
    constexpr double kBound = 4.5e-16; // about 2 ulp at 1
    for (int i = -200000; i <= 200000; ++i)
    {
        const double x = i * 0.00731;
        ASSERT_NEAR(MathHelper::Sin(x), std::sin(x), kBound) << x;
        ASSERT_NEAR(MathHelper::Cos(x), std::cos(x), kBound) << x;
    }
    for (const double x : {1e6, -3.5e6, 123456789.0})
    {
        // Past the exact reduction the angle is taken modulo the double 2 pi, off by about 4e-17 per unit.
        const double bound = std::fabs(x) * 5e-17 + kBound;
        EXPECT_NEAR(MathHelper::Sin(x), std::sin(x), bound) << x;
        EXPECT_NEAR(MathHelper::Cos(x), std::cos(x), bound) << x;
    }
    for (int i = -300; i <= 300; ++i)
    {
        for (int j = -300; j <= 300; j += 7)
        {
            const double y = i * 0.37;
            const double x = j * 0.41;
            ASSERT_NEAR(MathHelper::Atan2(y, x), std::atan2(y, x), kBound * 4.0) << y << ", " << x;
        }
    }
    for (int i = -100000; i <= 100000; ++i)
    {
        const double v = i / 100000.0;
        ASSERT_NEAR(MathHelper::Acos(v), std::acos(v), kBound * 4.0) << v;
    }
}

TEST(MathHelperTrig, ExactValuesAndSymmetries)
{
    EXPECT_EQ(BitsOf(MathHelper::Sin(0.0)), BitsOf(0.0));
    EXPECT_TRUE(std::signbit(MathHelper::Sin(-0.0)));
    EXPECT_EQ(MathHelper::Cos(0.0), 1.0);
    EXPECT_EQ(MathHelper::Atan2(0.0, -1.0), std::numbers::pi);
    EXPECT_EQ(MathHelper::Atan2(-0.0, -1.0), -std::numbers::pi);
    EXPECT_EQ(MathHelper::Atan2(1.0, 0.0), std::numbers::pi / 2.0);
    EXPECT_EQ(MathHelper::Atan2(1.0, 1.0), std::numbers::pi / 4.0);
    EXPECT_EQ(MathHelper::Acos(1.0), 0.0);
    EXPECT_EQ(MathHelper::Acos(-1.0), std::numbers::pi);
    EXPECT_EQ(MathHelper::Acos(0.0), std::numbers::pi / 2.0);
    for (int i = 1; i < 5000; ++i)
    {
        const double x = i * 0.0913;
        ASSERT_EQ(BitsOf(MathHelper::Sin(-x)), BitsOf(-MathHelper::Sin(x))) << x;
        ASSERT_EQ(BitsOf(MathHelper::Cos(-x)), BitsOf(MathHelper::Cos(x))) << x;
        ASSERT_EQ(BitsOf(MathHelper::Atan2(-x, 2.0)), BitsOf(-MathHelper::Atan2(x, 2.0))) << x;
    }
    // Floats go through the double implementation.
    EXPECT_EQ(MathHelper::Sin(0.5f), static_cast<float>(MathHelper::Sin(0.5)));
    EXPECT_EQ(MathHelper::Cos(0.5f), static_cast<float>(MathHelper::Cos(0.5)));
}

TEST(MathHelperTrig, OutsideTheDomainGivesNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(MathHelper::Sin(inf)));
    EXPECT_TRUE(std::isnan(MathHelper::Cos(-inf)));
    EXPECT_TRUE(std::isnan(MathHelper::Sin(nan)));
    EXPECT_TRUE(std::isnan(MathHelper::Atan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(MathHelper::Acos(1.0000001)));
    EXPECT_EQ(MathHelper::Atan2(1.0, inf), 0.0);
    EXPECT_EQ(MathHelper::Atan2(1.0, -inf), std::numbers::pi);
    EXPECT_EQ(MathHelper::Atan2(inf, 5.0), std::numbers::pi / 2.0);
}

// The same bits on every build (-O0 to -O3, gcc or clang) and device: a change here breaks replays and the
// agreement of the two devices of a match. Fused multiply-adds (contraction) change it.
TEST(MathHelperTrig, SweepGivesTheRecordedBits)
{
    EXPECT_EQ(SweepChecksum(), 0xae5155f27cf5becdull);
}
} // namespace
