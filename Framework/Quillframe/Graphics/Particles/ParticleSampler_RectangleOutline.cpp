/*
 * Maps t to a distance along the outline and subtracts side lengths until the rest falls on one
 * side.
 */
#include "Graphics/Particles/ParticleSampler_RectangleOutline.h"

#include <cmath>

namespace PARTICLES
{
CParticleSampler_RectangleOutline::CParticleSampler_RectangleOutline(const CVec2 &size)
    : m_left(-std::fabs(size.x) / 2.0f), m_top(-std::fabs(size.y) / 2.0f), m_right(std::fabs(size.x) / 2.0f),
      m_bottom(std::fabs(size.y) / 2.0f), m_width(std::fabs(size.x)), m_height(std::fabs(size.y)),
      m_perimeter(2.0f * (std::fabs(size.x) + std::fabs(size.y)))
{
}

CVec2 CParticleSampler_RectangleOutline::Sample(float t)
{
    // An empty rectangle is its centre.
    if (m_perimeter == 0.0f)
        return {};
    // For size (40, 20) the perimeter is 120, so t 0.75 gives 90; less 40 and 20 that leaves 30
    // along the bottom, at (-10, 10).
    float d = std::fmod(m_perimeter * t, m_perimeter);
    if (d <= m_width)
        return {m_left + d, m_top};
    d -= m_width;
    if (d <= m_height)
        return {m_right, m_top + d};
    d -= m_height;
    if (d <= m_width)
        return {m_right - d, m_bottom};
    d -= m_width;
    return {m_left, m_bottom - d};
}
}
