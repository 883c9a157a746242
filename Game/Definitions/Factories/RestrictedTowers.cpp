/*
 * Removes a tournament's restricted towers from a candidate list, or gives the reason why the
 * selection cannot work.
 */
#include "Game/Definitions/Factories/RestrictedTowers.h"

RestrictedTowers::SResult FilterRestrictedTowers(const std::vector<std::uint64_t> &candidates,
                                                 std::uint64_t restrictedMask, std::uint64_t furtherMask,
                                                 bool allMapsHaveWater)
{
    using namespace RestrictedTowers;
    SResult result;
    const std::uint64_t free = kRestrictableTowers & ~restrictedMask & ~furtherMask;
    // Tested before the water case, which an empty mask would also match on dry maps.
    if (free == 0)
    {
        result.reason = eReason::eNoTowerBeyondFurtherMask;
        return result;
    }
    // With restrictedMask 0x5FFDFE and furtherMask 0, free is 0x200200, water towers only, so dry
    // maps are refused.
    if (!allMapsHaveWater && (free & ~kWaterTowers) == 0)
    {
        result.reason = eReason::eOnlyWaterTowersOnDryMaps;
        return result;
    }
    for (const std::uint64_t tower : candidates)
        if ((tower & restrictedMask) == 0)
            result.towers.push_back(tower);
    return result;
}
