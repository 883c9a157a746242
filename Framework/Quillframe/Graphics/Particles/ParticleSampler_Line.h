#pragma once

#include "Graphics/Particles/BaseParticleSampler.h"

namespace PARTICLES
{
// Points along the segment from a to b.
class CParticleSampler_Line : public CBaseParticleSampler
{
public:
    CParticleSampler_Line(const CVec2 &a, const CVec2 &b) : m_start(a), m_end(b), m_delta(b - a) {}

    CVec2 Sample(float t) override { return m_start + m_delta * t; }

private:
    CVec2 m_start;
    CVec2 m_end;
    CVec2 m_delta;
};
}
