#pragma once

#include "Graphics/Particles/BaseParticleSampler.h"

namespace PARTICLES
{
// Points on the outline of a rectangle centred on the emitter, walked clockwise
// from the top-left corner (y grows downwards).
class CParticleSampler_RectangleOutline : public CBaseParticleSampler
{
public:
    explicit CParticleSampler_RectangleOutline(const CVec2 &size);

    CVec2 Sample(float t) override;

private:
    float m_left;
    float m_top;
    float m_right;
    float m_bottom;
    float m_width;
    float m_height;
    float m_perimeter;
};
}
