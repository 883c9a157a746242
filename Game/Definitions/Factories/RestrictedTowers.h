#pragma once

// Which of a list of tower types a tournament's restricted-tower mask leaves usable.

#include <cstdint>
#include <vector>

namespace RestrictedTowers
{
// The 22 tower types a tournament may restrict: bits 1 to 22 of the tower type table.
inline constexpr std::uint64_t kRestrictableTowers = 0x7FFFFEull;
// "RaziriBuccaneer" and "RaziriSub", which only stand on water.
inline constexpr std::uint64_t kWaterTowers = 0x200200ull;
// "RaziriVillage" and "ZorodoVave", which do not defend on their own.
inline constexpr std::uint64_t kSupportTowers = 0x6000ull;

enum class eReason : int
{
    eUsable = 0,
    eOnlyWaterTowersOnDryMaps = 1,
    eNoTowerBeyondFurtherMask = 3,
};

struct SResult
{
    std::vector<std::uint64_t> towers;
    eReason reason = eReason::eUsable;
};
} // namespace RestrictedTowers

// The candidates without the restricted ones, in their order. Empty with eNoTowerBeyondFurtherMask when no
// restrictable type outside furtherMask is left unrestricted; empty with eOnlyWaterTowersOnDryMaps when some map
// has no water and the unrestricted types outside furtherMask are water towers only.
RestrictedTowers::SResult FilterRestrictedTowers(const std::vector<std::uint64_t> &candidates,
                                                 std::uint64_t restrictedMask, std::uint64_t furtherMask,
                                                 bool allMapsHaveWater);
