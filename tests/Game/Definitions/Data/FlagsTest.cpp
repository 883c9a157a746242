/*
 * Runs the three flag-word tests over a table of 64-bit flag and mask pairs.
 */
#include "Game/Definitions/Data/Flags.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(Flags, TestsOverFlagWords)
{
    // An empty mask passes both the any and the none test. With a mask that is not empty the two
    // are opposites: 0x6 against 0x4 shares a bit, so any holds and none does not.
    struct Case
    {
        std::uint64_t flags;
        std::uint64_t mask;
        bool equal;
        bool any;
        bool none;
    } cases[] = {
        {0, 0, true, true, true},
        {0x5, 0, false, true, true},
        {~0ull, 0, false, true, true},
        {0, 4, false, false, true},
        {0x6, 0x4, false, true, false},
        {0x3, 0xc, false, false, true},
        {0x8000000000000000ull, 0x8000000000000000ull, true, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.mask);
        EXPECT_EQ(FlagsEqual(c.flags, c.mask), c.equal);
        EXPECT_EQ(FlagsHaveAny(c.flags, c.mask), c.any);
        EXPECT_EQ(FlagsHaveNone(c.flags, c.mask), c.none);
    }
}
} // namespace
