#pragma once

namespace PARTICLES
{
class CParticle;

// Changes live particles every step. Not owned by the emitter.
class CParticleModifier
{
public:
    virtual ~CParticleModifier() = default;
    virtual void Apply(const double &dt, CParticle *particle) = 0;
    virtual void OnParticleCreated(CParticle *) {}
    virtual void OnParticleReused(CParticle *) {}
};
}
