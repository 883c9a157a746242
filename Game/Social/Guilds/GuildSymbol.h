#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace NGuild
{
// A clan's symbol: the part id chosen for each of its four layers, layer 0 (the back) first; an empty id
// leaves its layer undrawn.
struct SGuildSymbol
{
    static constexpr std::size_t kLayerCount = 4;

    std::array<std::string, kLayerCount> layers;

    bool operator==(const SGuildSymbol &) const = default;
};
} // namespace NGuild
