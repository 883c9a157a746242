#pragma once

#include "Math/MathematicTypes/Vec2.h"

namespace PARTICLES
{
// Picks where on a shape a particle starts, relative to the emitter.
class CBaseParticleSampler
{
public:
    virtual ~CBaseParticleSampler() = default;
    // t in [0, 1).
    virtual CVec2 Sample(float t) = 0;
};
}
