/*
 * Computes a reward as a base plus a random addition and keeps no generator between calls; {5, 1,
 * 5} gives 6 to 10.
 */
#include "Game/Definitions/Settings/PowerXPGain.h"

#include <algorithm>
#include <random>

SPowerXPGain::SPowerXPGain(std::uint64_t baseGain, std::uint64_t addMin, std::uint64_t addMax)
    : base(baseGain), add_min(addMin), add_max(addMax)
{
}

std::uint64_t SPowerXPGain::Roll() const
{
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    // The distribution requires its lower bound not to exceed its upper one, hence std::max.
    std::uniform_int_distribution<std::uint64_t> addition(add_min, std::max(add_min, add_max));
    return base + addition(generator);
}
