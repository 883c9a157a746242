#pragma once

#include "Graphics/Particles/ParticleModifier.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>

namespace PARTICLES
{
// Falling, drifting and turning flakes that die below the screen.
class CSnowModifier : public CParticleModifier
{
public:
    CSnowModifier(float fallSpeed, int32_t fallSpeedRange, float driftSpeed, int32_t driftSpeedRange, float spin,
                  float spinRange, const CVec2 &driftStep);

    void Apply(const double &dt, CParticle *particle) override;

    float m_fallSpeed;
    int32_t m_fallSpeedRange; // whole units added at random; 0 or less adds nothing
    float m_driftSpeed;
    int32_t m_driftSpeedRange;
    float m_spin;      // degrees per second
    float m_spinRange; // degrees per second added at random
    CVec2 m_driftStep; // moved every update
};
}
