#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <memory>
#include <string>
#include <vector>

class CZorb;
struct SSpriteInfo;
namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
}

// "ParticleEffect": one burst of particles each time it is fired, drawn until they have died. Decoration
// only: the particles draw from their own generator and change nothing in play. The task ends once its
// last burst has died, so it frees its place under the weapon's task limit.
class CParticleEffectTask : public CWeaponTask
{
public:
    static constexpr std::uint32_t kParticlesPerBurst = 50;
    static constexpr float kBurstTime = 0.4f;  // seconds the emitter runs to emit its burst
    static constexpr float kLifetime = 0.25f;  // seconds
    static constexpr float kLifetimeSpread = 0.05f;
    static constexpr float kSpeed = 200.0f;    // units per second
    static constexpr float kSpeedSpread = 30.0f;

    CParticleEffectTask();
    ~CParticleEffectTask() override;

    // One burst at the position: 50 particles of the frame thrown every way, already emitted, emission off,
    // fading with the modifier (not owned).
    static std::unique_ptr<PARTICLES::CParticleEmitter> MakeBurst(CVec2 position, SSpriteInfo *sprite,
                                                                  PARTICLES::CFadeWithGrav &fade);

    CWeaponTask *Clone() const override;
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    void Process(const float &dt) override;
    void Draw() override;

    std::size_t GetBurstCount() const { return m_emitters.size(); }
    const std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> &GetBursts() const { return m_emitters; }

    std::string m_spriteFile; // a sprite of the texture "InGame"

protected:
    CParticleEffectTask(const CParticleEffectTask &other);

private:
    SSpriteInfo *m_pSpriteInfo = nullptr;
    // Shared by the copies of one prototype.
    std::shared_ptr<PARTICLES::CFadeWithGrav> m_pFade;
    std::vector<std::unique_ptr<PARTICLES::CParticleEmitter>> m_emitters;
};
