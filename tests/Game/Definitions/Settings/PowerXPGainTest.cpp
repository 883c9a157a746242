/*
 * Checks the range of random XP gains and the per-category memory of the last XP change. The
 * session part is static and shared by the whole process.
 */
#include "Game/Definitions/Settings/PowerXPGain.h"
#include "Game/Definitions/Settings/PowersSession.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A roll is random, so it is repeated often enough to make a value outside the bounds likely to
// show.
constexpr int kRolls = 200;

TEST(PowerXPGain, RollsStayWithinTheBounds)
{
    // The bounds are base plus minimum and base plus maximum: 25, 1, 10 gives 26 to 35. When the
    // maximum is below the minimum, the minimum counts, so 25, 10, 1 gives exactly 35.
    struct Case
    {
        SPowerXPGain gain;
        std::uint64_t low;
        std::uint64_t high;
    } cases[] = {
        {{25, 1, 10}, 26, 35},
        {{5, 3, 3}, 8, 8},
        // A maximum below the minimum used to draw from an inverted range.
        {{25, 10, 1}, 35, 35},
        {{0, 0, 0}, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.gain.base << " " << c.gain.add_min << " " << c.gain.add_max);
        for (int i = 0; i < kRolls; ++i)
        {
            const std::uint64_t rolled = c.gain.Roll();
            ASSERT_GE(rolled, c.low);
            ASSERT_LE(rolled, c.high);
        }
    }
}

TEST(PowersSession, RemembersTheLastChangePerCategory)
{
    EXPECT_FALSE(Powers::Session::HasLastXPChangeForCategory(7));
    Powers::Session::SetLastXPChangeForCategory(7, {40, 1.5f});
    // The later change replaces the earlier one; the amounts are not added up to 90.
    Powers::Session::SetLastXPChangeForCategory(7, {50, 2.0f});
    EXPECT_TRUE(Powers::Session::HasLastXPChangeForCategory(7));
    EXPECT_EQ(Powers::Session::GetLastXPChangeForCategory(7).amount, 50u);
    EXPECT_EQ(Powers::Session::GetLastXPChangeForCategory(7).multiplier, 2.0f);

    CLogCapture log;
    // An unknown category gives a zeroed change and a log entry, so callers can tell it from a
    // real one by asking HasLastXPChangeForCategory first.
    const Powers::xp_change_t missing = Powers::Session::GetLastXPChangeForCategory(8);
    EXPECT_EQ(missing.amount, 0u);
    EXPECT_EQ(missing.multiplier, 0.0f);
    EXPECT_TRUE(log.Contains("Unhandled power category: 8"));
}
} // namespace
