#include "Graphics/Particles/ParticleRandom.h"

#include <cstdlib>

namespace PARTICLES
{
namespace
{
constexpr double kRandScale = 1.0 / 2147483648.0; // 2^-31
}

float RandomUnit()
{
    return static_cast<float>(static_cast<double>(std::rand()) * kRandScale);
}

float RandomInRange(float centre, float spread)
{
    return centre - spread + 2.0f * spread * RandomUnit();
}
}
