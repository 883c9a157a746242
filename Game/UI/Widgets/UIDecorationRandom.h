#pragma once

#include <cstdint>

// The one generator of the menus' decoration (wobbles, pop orders, bursts, sparks): never the match's
// generators, and never used by the match. Main thread only; tests seed it to replay a decoration.
namespace UIDecorationRandom
{
void Seed(std::uint32_t seed);
// Uniform in [0, 1).
float Unit();
// Uniform in [-1, 1).
float Signed();
// Uniform in [0, count) for count > 0; 0 otherwise.
std::uint32_t Below(std::uint32_t count);
}
