/*
 * Serves the particles' random numbers from one shared generator, so each draw shifts the results
 * of later ones.
 */
#include "Graphics/Particles/ParticleRandom.h"

#include <random>

namespace PARTICLES
{
namespace
{
constexpr double kUnitScale = 1.0 / 2147483648.0; // 2^-31

// Main thread only, like the particles.
std::minstd_rand &Generator()
{
    // Default-seeded, so the sequence repeats from run to run unless SeedRandom is called.
    static std::minstd_rand generator;
    return generator;
}
}

float RandomUnit()
{
    return static_cast<float>(static_cast<double>(Generator()()) * kUnitScale);
}

float RandomInRange(float centre, float spread)
{
    return centre - spread + 2.0f * spread * RandomUnit();
}

std::int32_t RandomBelow(std::int32_t range)
{
    // The test keeps 0 out of the modulo.
    return range > 0 ? static_cast<std::int32_t>(Generator()() % static_cast<std::uint32_t>(range)) : 0;
}

void SeedRandom(std::uint32_t seed)
{
    Generator().seed(seed == 0 ? 1u : seed);
}
}
