#pragma once

#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/Vec2.h"

#include <memory>
#include <vector>

class CCompoundSprite;
struct SCompoundSprite;
struct SSpriteInfo;

namespace PARTICLES
{
class CParticleModifier;

// A sprite that moves, spins and ages; created dead, reused by its emitter.
// The emitter owns it even when it hangs under a parent of the emitter's
// choosing: it is not owned by the tree, so DeleteChildren never reaches it.
class CParticle : public CSprite
{
public:
    explicit CParticle(SSpriteInfo *sprite);
    // An animated particle: a compound sprite of the template, frozen at its start, as a child.
    explicit CParticle(SCompoundSprite *animationTemplate);
    ~CParticle() override;

    // Draws nothing while dead.
    void Render(bool withChildren) override;

    // Comes alive at the position and runs a first tiny step.
    void Spawn(const CVec2 &position, const CVec2 &velocity, const float &lifetime,
               std::vector<CParticleModifier *> *modifiers);
    void Update(const double &dt);
    void SetAnimationSpeed(const float &speed);
    // Restates the animation's own current time; the phase is not applied.
    void RefreshAnimationTime(const float &phase);

    CCompoundSprite *GetAnimation() const { return m_animation.get(); }

    // The emitter's modifiers; not owned.
    std::vector<CParticleModifier *> *m_modifiers = nullptr;
    float m_lifetime = 0.0f; // seconds; negative never ends
    float m_age = 0.0f;
    bool m_dead = true;
    CVec2 m_velocity;          // units per second
    float m_spin = 0.0f;       // degrees per second
    float m_dampingBase = 1.0f; // velocity factor per second; 1 is none
    CVec2 m_dampingWeights {1.0f, 1.0f};
    CVec2 m_acceleration; // units per second squared
    // Moves the particle by the logical screen width on both axes every update.
    bool m_screenShift = false;

private:
    // Also a child of the particle, so that it draws with it.
    std::unique_ptr<CCompoundSprite> m_animation;
};
}
