#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NGuild
{
// One war-chest tier of the clan settings.
struct SWarChestTier
{
    // The tier's index in the settings' tier list; -1: no chest.
    std::int32_t iLevel = -1;
    // Clan keys needed to reach the tier.
    std::uint64_t iKeys = 0;
    // Names in the clan prize list.
    std::vector<std::string> sPrizes;
    // The chest's layout file.
    std::string sGraphic = "no_chest.json";
    std::string sName;

    bool operator==(const SWarChestTier &) const = default;
};
} // namespace NGuild
