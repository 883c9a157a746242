/*
 * Emits a burst of particles per FireAt and keeps it until its last particle has died. MakeBurst
 * runs a fresh emitter once with emission on and returns it switched off, so Process only updates
 * and removes bursts, and Draw renders those left. The bursts point to the fade modifier, which
 * the task shares with its clones.
 */
#include "Game/Match/Weapons/WeaponTasks/ParticleEffectTask.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Particles/FadeWithGrav.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Platform/Shared/MathHelper.h"

#include <algorithm>

CParticleEffectTask::CParticleEffectTask() : m_pFade(std::make_shared<PARTICLES::CFadeWithGrav>(CVec2()))
{
    m_drawLayers = 4; // ground
}

CParticleEffectTask::CParticleEffectTask(const CParticleEffectTask &other)
      : CWeaponTask(other), m_spriteFile(other.m_spriteFile), m_pSpriteInfo(other.m_pSpriteInfo),
        m_pFade(other.m_pFade)
{
    // Bursts belong to the task that emitted them.
}

// Members are destroyed in reverse order of declaration, so the emitters go before this task's
// share of the modifier they point to. Defined here because unique_ptr needs the complete emitter
// type.
CParticleEffectTask::~CParticleEffectTask() = default;

CWeaponTask *CParticleEffectTask::Clone() const
{
    return new CParticleEffectTask(*this);
}

void CParticleEffectTask::FireAt(CZorb *, CVec2 position, CVec2)
{
    CTextureManager *textures = m_pSide != nullptr ? m_pSide->textures : nullptr;
    // Looked up until found, then kept; clones made later inherit the pointer. Without textures
    // the burst still runs, with a null sprite.
    if (textures != nullptr && !m_spriteFile.empty() && m_pSpriteInfo == nullptr)
        m_pSpriteInfo = textures->GetSpriteInfoPtr("InGame", m_spriteFile);
    m_emitters.push_back(MakeBurst(position, m_pSpriteInfo, *m_pFade));
}

std::unique_ptr<PARTICLES::CParticleEmitter> CParticleEffectTask::MakeBurst(CVec2 position, SSpriteInfo *sprite,
                                                                           PARTICLES::CFadeWithGrav &fade)
{
    auto emitter = std::make_unique<PARTICLES::CParticleEmitter>(position, sprite, nullptr);
    emitter->m_particlesPerSpawn = kParticlesPerBurst;
    emitter->m_fixedDirection = true;
    emitter->m_direction = 0.0f;
    emitter->m_directionSpread = MathHelper::kPi;
    emitter->m_lifetime = kLifetime;
    emitter->m_lifetimeSpread = kLifetimeSpread;
    emitter->m_speed = kSpeed;
    emitter->m_speedSpread = kSpeedSpread;
    emitter->AddModifier(&fade);
    emitter->m_emitting = true;
    emitter->m_duration = 0.0f;
    emitter->Update(kBurstTime);
    emitter->m_emitting = false;
    return emitter;
}

void CParticleEffectTask::Process(const float &dt)
{
    for (const auto &emitter : m_emitters)
        emitter->Update(dt);
    // Runs after the updates, so a burst that died in this step goes at once. A task processed
    // before its first FireAt has no bursts and terminates.
    m_emitters.erase(std::remove_if(m_emitters.begin(), m_emitters.end(),
                                    [](const auto &emitter) { return !emitter->HasLiveParticles(); }),
                     m_emitters.end());
    // Nothing left to draw: the task ends and frees its place.
    if (m_emitters.empty())
        Terminate();
}

void CParticleEffectTask::Draw()
{
    for (const auto &emitter : m_emitters)
        emitter->RenderParticles();
}
