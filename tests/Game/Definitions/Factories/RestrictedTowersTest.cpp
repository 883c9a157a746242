/*
 * Tests the filter that takes a list of tower bits and a restriction mask and gives back the
 * towers left, with a reason. The first test feeds it the 22 types and varies the masks and the
 * map kind; the second gives it short lists of owned towers. Together they show that the reason
 * comes from the masks and the map flag, while the list comes from the candidates.
 */
#include "Game/Definitions/Factories/RestrictedTowers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using RestrictedTowers::eReason;

std::vector<std::uint64_t> EveryRestrictableTower()
{
    std::vector<std::uint64_t> towers;
    // Types sit on bits 1 to 22, so the values run from 0x2 to 0x400000 and bit 0 is left out.
    for (int bit = 1; bit <= 22; ++bit)
        towers.push_back(std::uint64_t {1} << bit);
    return towers;
}

struct SFilterCase
{
    const char *what;
    std::uint64_t restricted;
    std::uint64_t further;
    bool allWater;
    eReason reason;
    std::size_t left;
};

TEST(RestrictedTowers, TheReasonFollowsWhatTheMaskLeavesFree)
{
    const std::uint64_t all = RestrictedTowers::kRestrictableTowers;
    const std::uint64_t water = RestrictedTowers::kWaterTowers;
    const std::uint64_t support = RestrictedTowers::kSupportTowers;
    // The further mask affects the reason, not the list: in the first case the support towers are
    // in it and 22 towers still come back. When the reason is not eUsable the list is empty, even
    // where free towers remain, as with the two water towers on a dry map.
    const SFilterCase cases[] = {
        {"nothing restricted", 0, support, false, eReason::eUsable, 22},
        {"all but the support towers", all & ~support, support, true, eReason::eNoTowerBeyondFurtherMask, 0},
        {"everything, no further mask", all, 0, true, eReason::eNoTowerBeyondFurtherMask, 0},
        {"only both water towers on a dry map", all & ~water, support, false, eReason::eOnlyWaterTowersOnDryMaps, 0},
        {"only the buccaneer on a dry map", all & ~0x200ull, support, false, eReason::eOnlyWaterTowersOnDryMaps, 0},
        {"only the sub on a dry map", all & ~0x200000ull, support, false, eReason::eOnlyWaterTowersOnDryMaps, 0},
        {"only water towers on wet maps", all & ~water, support, true, eReason::eUsable, 2},
        {"water towers and one more on a dry map", all & ~water & ~0x2ull, support, false, eReason::eUsable, 3},
        // Bits outside the 22 types never count as a free tower.
        {"a free bit 0 and bit 23", all, 0, true, eReason::eNoTowerBeyondFurtherMask, 0},
    };
    for (const SFilterCase &c : cases)
    {
        const RestrictedTowers::SResult result =
            FilterRestrictedTowers(EveryRestrictableTower(), c.restricted, c.further, c.allWater);
        EXPECT_EQ(result.reason, c.reason) << c.what;
        EXPECT_EQ(result.towers.size(), c.left) << c.what;
        for (const std::uint64_t tower : result.towers)
            EXPECT_EQ(tower & c.restricted, 0u) << c.what;
    }
}

TEST(RestrictedTowers, TheCandidatesKeepTheirOrderAndOnlyTheirOwnTowers)
{
    // The player's own towers: two of them restricted, the rest of the mask names towers they lack.
    const std::vector<std::uint64_t> owned = {0x8000, 0x2, 0x400000, 0x40};
    // 0x100 is restricted but not among the candidates, so it changes nothing; 0x2 and 0x40 are
    // taken out and the other two keep their order.
    const RestrictedTowers::SResult result = FilterRestrictedTowers(owned, 0x2 | 0x40 | 0x100, 0, false);
    EXPECT_EQ(result.reason, eReason::eUsable);
    EXPECT_EQ(result.towers, (std::vector<std::uint64_t> {0x8000, 0x400000}));
    // Free towers exist but the player owns none of them: an empty list, yet usable as far as the mask goes.
    const RestrictedTowers::SResult none = FilterRestrictedTowers({0x2}, 0x2, 0, true);
    EXPECT_EQ(none.reason, eReason::eUsable);
    EXPECT_TRUE(none.towers.empty());
}
} // namespace
