#include "Graphics/Particles/FadeWithGrav.h"

#include "Graphics/Particles/Particle.h"

#include <algorithm>

namespace PARTICLES
{
void CFadeWithGrav::Apply(const double &dt, CParticle *particle)
{
    // A particle without a finite lifetime does not fade (and never brightens past opaque).
    float alpha = 1.0f;
    if (particle->m_lifetime > 0.0f)
        alpha = std::clamp(1.0f - particle->m_age / particle->m_lifetime, 0.0f, 1.0f);
    particle->SetAlphaF(alpha, CSprite::kAllCorners);
    particle->m_velocity += m_gravity * static_cast<float>(dt);
}
}
