#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/RGBA.h"

#include <memory>

namespace PARTICLES
{
class CParticleEmitter;
class CParticleModifier;
}

// A particle emitter in the object tree: emits as it is set up, and once its burst countdown (negative: none)
// runs out, fires 0.4 s worth of particles at once at its place and tints them.
class CParticleEmitterObject : public CBasePositionableObject
{
public:
    static constexpr float kBurstSeconds = 0.4f;

    // Takes both; the modifier is handed to the emitter when it does not have it yet.
    CParticleEmitterObject(PARTICLES::CParticleEmitter *emitter, PARTICLES::CParticleModifier *modifier);
    ~CParticleEmitterObject() override;

    void Process(const float &dt) override;
    void Render(bool withChildren) override;
    void Burst();

    PARTICLES::CParticleEmitter *GetEmitter() const { return m_emitter.get(); }

    float m_burstCountdown = -1.0f;
    CRGBA m_burstTint {255, 255, 255, 255};

private:
    std::unique_ptr<PARTICLES::CParticleEmitter> m_emitter;
    std::unique_ptr<PARTICLES::CParticleModifier> m_modifier;
};
