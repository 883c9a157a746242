#pragma once

#include "Graphics/Particles/ParticleModifier.h"
#include "Math/MathematicTypes/Vec2.h"

namespace PARTICLES
{
// Fades a particle out over its lifetime and pulls it with a constant gravity.
class CFadeWithGrav : public CParticleModifier
{
public:
    explicit CFadeWithGrav(const CVec2 &gravity) : m_gravity(gravity) {}

    void Apply(const double &dt, CParticle *particle) override;

    CVec2 m_gravity; // units per second squared
};
}
