#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

#include <array>
#include <memory>

class CCompoundSprite;
struct SCompoundSprite;

// A trail behind a moving Zorb: every 0.1 s a short-lived picture is dropped where the Zorb is, from a pool
// of five. The trail's spread draws from the particles' generator, never a match seed: it changes nothing
// in play. Ends when its time runs out.
class CParticleEffectStatusEffect : public CStatusEffect
{
public:
    static constexpr std::size_t kPoolSize = 5;
    static constexpr float kSpawnInterval = 0.1f; // seconds
    static constexpr float kSpread = 7.0f;        // each axis: -7 to 7
    static constexpr float kSmallScale = 0.4f;    // below the VARO class

    CParticleEffectStatusEffect(std::uint64_t type, std::int32_t persistCount, SCompoundSprite *layout, float duration,
                                const CZorbTargetingFilter &filter = CZorbTargetingFilter());
    ~CParticleEffectStatusEffect() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return m_type; }
    void OnApply() override {}
    void OnRemove() override {}
    void Update(const float &dt) override;
    void Draw() override;

    // The trail pictures in pool order; a shown one is in use. Null without a layout.
    CCompoundSprite *GetTrailSprite(std::size_t index) const { return m_trail[index].get(); }

    std::uint64_t m_type;
    SCompoundSprite *m_pLayout; // not owned: the texture manager's cache
    float m_spawnTimer = 0.0f;

protected:
    CParticleEffectStatusEffect(const CParticleEffectStatusEffect &other);

private:
    void BuildTrail();

    std::array<std::unique_ptr<CCompoundSprite>, kPoolSize> m_trail;
};
