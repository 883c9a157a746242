#pragma once

#include "Math/MathematicTypes/RGBA.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBasePositionableObject;
class CTransitionHelper;
class CTransitions;
struct SCompoundSprite;
struct SSpriteInfo;

namespace PARTICLES
{
class CBaseParticleSampler;
class CParticle;
class CParticleModifier;

// Spawns particles at a rate with start values drawn from ranges (centre +- spread),
// updates them and reuses the dead ones. Main thread only.
class CParticleEmitter
{
public:
    // With an animation template the particles are animated compound sprites, else sprites of the frame.
    CParticleEmitter(const CVec2 &position, SSpriteInfo *sprite, SCompoundSprite *animationTemplate);
    ~CParticleEmitter();
    CParticleEmitter(const CParticleEmitter &) = delete;
    CParticleEmitter &operator=(const CParticleEmitter &) = delete;

    void Update(const double &dt);
    // With randomPhase the first spawn comes after a random part of the interval.
    void SetSpawnInterval(const float &interval, bool randomPhase);
    bool HasLiveParticles() const;
    bool HasModifier(CParticleModifier *modifier) const;
    // Not owned.
    void AddModifier(CParticleModifier *modifier) { m_modifiers.push_back(modifier); }
    // Not owned; null samples the emitter's position.
    void SetSampler(CBaseParticleSampler *sampler) { m_sampler = sampler; }
    void RenderParticles();

    CTransitions *GetTransitions() const { return m_transitions.get(); }
    CTransitionHelper *GetTransitionGroups() const { return m_transitionGroups.get(); }
    const std::vector<std::unique_ptr<CParticle>> &GetParticles() const { return m_particles; }
    float GetSpawnTimer() const { return m_spawnTimer; }

    bool m_emitting = true;
    float m_duration = 0.0f; // seconds of emission left; 0 is unlimited
    float m_delay = 0.0f;    // seconds before the first spawn
    CVec2 m_position;        // in the particles' parent coordinates
    uint32_t m_particlesPerSpawn = 1;
    CVec2 m_positionSpread;
    float m_scale = 1.0f;
    float m_scaleSpread = 0.0f;
    float m_lifetime = 0.0f;
    float m_lifetimeSpread = 0.0f;
    float m_speed = 0.0f;
    float m_speedSpread = 0.0f;
    float m_dampingBase = 1.0f;
    float m_dampingBaseSpread = 0.0f;
    CVec2 m_dampingWeights {1.0f, 1.0f};
    CVec2 m_dampingWeightsSpread;
    CVec2 m_acceleration;
    CVec2 m_accelerationSpread;
    float m_angle = 0.0f; // degrees
    float m_angleSpread = 0.0f;
    float m_spin = 0.0f; // degrees per second
    float m_spinSpread = 0.0f;
    float m_direction = 0.0f; // radians
    float m_directionSpread = 0.0f;
    float m_animationSpeed = 1.0f;
    float m_animationSpeedSpread = 0.0f;
    float m_animationPhase = 0.0f;
    float m_animationPhaseSpread = 0.0f;
    // Emit along the direction range instead of away from the sample point.
    bool m_fixedDirection = false;
    CRGBA m_colour {255, 255, 255, 255};
    // Spawn several batches in one step when the timer is far behind.
    bool m_catchUp = false;
    // New particles are attached to it when set; not owned. The particles stay the emitter's: the parent's
    // DeleteChildren leaves them alone.
    CBasePositionableObject *m_parent = nullptr;
    bool m_screenShift = false;

private:
    void SpawnParticle(CParticle *reused);

    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_transitionGroups;
    float m_spawnInterval = 0.0f;
    float m_spawnTimer = 0.0f;
    SSpriteInfo *m_sprite;
    SCompoundSprite *m_animationTemplate;
    std::vector<CParticleModifier *> m_modifiers;
    CBaseParticleSampler *m_sampler = nullptr;
    std::vector<std::unique_ptr<CParticle>> m_particles;
};
}
