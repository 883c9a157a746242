/*
 * Pins the generator to the mt11213b sequences, because code that derives its values from a seed
 * depends on every draw staying the same. Known values are checked at the start of several
 * sequences and far into one, then instances are compared with each other.
 */
#include "Math/Random/RandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(RandomNumberGenerator, GoldenSequences)
{
    struct Case
    {
        uint32_t seed;
        // The draws directly after seeding, in order; skipping or adding one shifts the whole row.
        // The seeds include both ends of the 32-bit range.
        uint32_t first[5];
    };
    // Golden: the mt11213b sequences. Any change here breaks repeatable noise.
    const Case cases[] = {
        {0u, {1835559722u, 2755164616u, 4118702512u, 4050276960u, 2812321442u}},
        {1u, {2872005284u, 4062033522u, 3847732137u, 234760916u, 1663995255u}},
        {42u, {1518079045u, 208983500u, 812239652u, 4170938572u, 3525382634u}},
        {4294967295u, {1586644708u, 287957304u, 2981116595u, 4061835338u, 2940578737u}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.seed);
        CRandomNumberGenerator generator(c.seed);
        for (uint32_t expected : c.first)
        {
            EXPECT_EQ(generator.Next(), expected);
        }
    }
}

TEST(RandomNumberGenerator, TenThousandthValueOfTheStandardSeed)
{
    // The published check value of mt11213b for its default seed 5489.
    CRandomNumberGenerator generator(5489u);
    // Holds the latest draw, so after the loop it is the 10000th, well past the first refills of
    // the generator's state.
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
    {
        value = generator.Next();
    }
    EXPECT_EQ(value, 3809585648u);
}

TEST(RandomNumberGenerator, EqualSeedsGiveEqualSequences)
{
    CRandomNumberGenerator a(123u);
    CRandomNumberGenerator b(123u);
    CRandomNumberGenerator c(124u);
    std::vector<uint32_t> fromA, fromB, fromC;
    for (int i = 0; i < 1000; ++i)
    {
        // The draws are interleaved on purpose: if instances shared state, a and b would take
        // turns on one sequence and differ.
        fromA.push_back(a.Next());
        fromB.push_back(b.Next());
        fromC.push_back(c.Next());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
}
