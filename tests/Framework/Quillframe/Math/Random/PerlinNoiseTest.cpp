/*
 * Pins the numeric output of the noise generator, since equal seeds must reproduce equal values.
 * Single evaluations through Noise are compared with reference values first; Sample, which sums
 * octaves of Noise, and Sample2, which fixes the third coordinate, are then checked against golden
 * numbers and against Noise itself. The constructor arguments are the octave count, the seed and
 * the persistence.
 */
#include "Math/Random/PerlinNoise.h"

#include <gtest/gtest.h>

TEST(PerlinNoise, SeedZeroMatchesTheReferenceImplementation)
{
    const CPerlinNoise noise(1, 0u, 0.5);
    // The reference implementation's published value at (3.14, 42, 7).
    EXPECT_DOUBLE_EQ(noise.Noise(3.14, 42.0, 7.0), 0.13691995878400012);
    EXPECT_DOUBLE_EQ(noise.Noise(0.5, 0.25, 0.75), -0.40987873077392578);
}

TEST(PerlinNoise, GoldenValuesOfSeededInstances)
{
    struct Case
    {
        uint32_t seed;
        double noise;
        double sample;
        double sample2;
    };
    // Golden: pins the seeded shuffle, the octave weights and the fixed plane of Sample2.
    const Case cases[] = {
        {1u, -0.081200122833251953, -0.35125394524742998, -0.27702707104426655},
        {2u, 0.017842292785644531, -0.15054967154231991, -0.15194727765333349},
        {12345u, 0.45180559158325195, -0.20958466322591757, -0.13370375099733339},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.seed);
        const CPerlinNoise noise(4, c.seed, 0.5);
        // These comparisons are exact, so even a reordering of the floating-point operations can
        // fail them.
        EXPECT_EQ(noise.Noise(1.25, 2.5, 3.75), c.noise);
        EXPECT_EQ(noise.Sample(0.3, 0.7, 1.1), c.sample);
        EXPECT_EQ(noise.Sample2(12.34, 0.0), c.sample2);
    }
}

TEST(PerlinNoise, EqualSeedsAgreeAndOtherSeedsDiffer)
{
    const CPerlinNoise a(4, 1u, 0.5);
    const CPerlinNoise b(4, 1u, 0.5);
    const CPerlinNoise c(4, 2u, 0.5);
    int differences = 0;
    for (int i = 0; i < 100; ++i)
    {
        const double x = i * 0.37;
        const double y = i * 0.11 - 3.0;
        EXPECT_EQ(a.Sample(x, y, 0.5), b.Sample(x, y, 0.5));
        differences += a.Sample(x, y, 0.5) != c.Sample(x, y, 0.5) ? 1 : 0;
    }
    // Two seeds may agree at a few points by chance, so up to nine equal samples out of 100 are
    // tolerated.
    EXPECT_GT(differences, 90);
}

TEST(PerlinNoise, ZeroAtIntegerCoordinates)
{
    for (uint32_t seed : {0u, 7u})
    {
        const CPerlinNoise noise(1, seed, 0.5);
        for (int i = -3; i < 4; ++i)
        {
            // At a lattice point the offset to the nearest corner is zero and the other corners
            // have no weight, so the result is 0 whatever the seed's shuffle.
            EXPECT_EQ(noise.Noise(i, 2 * i, 17 - i), 0.0);
        }
    }
}

TEST(PerlinNoise, OctaveCounts)
{
    const CPerlinNoise none(0, 5u, 0.5);
    // With no octaves the weights sum to 0. Comparing with 0.0 also rules out a NaN from dividing
    // by that sum.
    EXPECT_EQ(none.Sample(0.3, 0.4, 0.5), 0.0);

    // One octave has weight 1: the sample is the noise itself.
    const CPerlinNoise one(1, 5u, 0.5);
    EXPECT_EQ(one.Sample(0.3, 0.4, 0.5), one.Noise(0.3, 0.4, 0.5));

    // Four octaves at persistence 0.5 weigh 8/15, 4/15, 2/15, 1/15.
    const CPerlinNoise four(4, 5u, 0.5);
    // Raw weights 1, 0.5, 0.25 and 0.125 sum to 1.875, and 1 / 1.875 is 8/15. The coordinates
    // double with each octave: 0.3, 0.6, 1.2, 2.4.
    const double expected = 8.0 / 15.0 * four.Noise(0.3, 0.4, 0.5) + 4.0 / 15.0 * four.Noise(0.6, 0.8, 1.0) +
                            2.0 / 15.0 * four.Noise(1.2, 1.6, 2.0) + 1.0 / 15.0 * four.Noise(2.4, 3.2, 4.0);
    EXPECT_NEAR(four.Sample(0.3, 0.4, 0.5), expected, 1e-15);
    EXPECT_EQ(four.Sample2(0.3, 0.4), four.Sample(0.3, 0.4, 48454.5));
}
