#pragma once

#include <cstdint>

namespace PARTICLES
{
// The particles' own generator scaled into [0, 1). Particles are visual only: they never draw from the
// match's seeded generators, and their draws leave the process's rand sequence alone.
float RandomUnit();
// centre - spread + 2 * spread * RandomUnit().
float RandomInRange(float centre, float spread);
// A whole number in [0, range); 0 when the range is empty.
std::int32_t RandomBelow(std::int32_t range);
// Restarts the particles' generator (tests); 0 is taken as 1.
void SeedRandom(std::uint32_t seed);
}
