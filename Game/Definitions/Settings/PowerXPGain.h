#pragma once

#include <cstdint>

// Power experience gained: a base and a random addition between two bounds, both included.
struct SPowerXPGain
{
    SPowerXPGain(std::uint64_t baseGain, std::uint64_t addMin, std::uint64_t addMax);

    // base plus a uniform draw from [add_min, add_max], from a generator seeded by the system's random device
    // on every call (rewards are not part of the simulation). A maximum below the minimum is taken as the
    // minimum.
    std::uint64_t Roll() const;

    bool operator==(const SPowerXPGain &other) const = default;

    std::uint64_t base;
    std::uint64_t add_min;
    std::uint64_t add_max;
};
