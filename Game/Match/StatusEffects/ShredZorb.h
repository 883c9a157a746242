#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Zorbs/ZorbHolds.h"

#include <memory>

class CCompoundSprite;
class CTextureManager;

// "ShredZorb": the Zorb disappears into its source tower and takes a planned series of hits there; a survivor
// is thrown back onto its path by a move-on-curve effect. VARO-class Zorbs take a few heavy hits while a
// destruction animation plays on the tower. The tower gets a pop when the shredded Zorb pops.
class CShredZorb : public CStatusEffect, public CObserver<CZorbPoppedEvent>, public CObserver<CTowerRemovedEvent>
{
public:
    static constexpr std::uint64_t kType = 0x800000;
    // Ice, move-to-path, tornado, vacuum and chipper-suck.
    static constexpr std::uint64_t kDisplacedEffects = 0xc000031;
    static constexpr std::uint32_t kPlasmaDamage = 8;
    static constexpr float kVAROHitInterval = 0.4f; // seconds, at least
    static constexpr float kThrowDuration = 0.8f;   // seconds of the move-on-curve that throws the Zorb back
    static constexpr float kVAROOwedShare = 0.75f;

    // The texture manager (the destruction pictures) is not owned and may be null.
    CShredZorb(CTextureManager *textures, std::int32_t amount, bool shredsMultipleLayers, float duration,
               float damageRate);
    ~CShredZorb() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    // Unless the Zorb popped or leaves play: it shows again and is thrown back to its path.
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override {}

    using CObserver<CZorbPoppedEvent>::HandleEvent;
    using CObserver<CTowerRemovedEvent>::HandleEvent;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;

    std::uint32_t GetHitsLeft() const { return m_hitsLeft; }
    std::uint32_t GetAmountPerHit() const { return m_amountPerHit; }
    float GetHitInterval() const { return m_hitInterval; }
    float GetOwedDistance() const { return m_owedDistance; }
    CCompoundSprite *GetDestructionSprite() const { return m_destructionSprite.get(); }

private:
    void PlanHits();
    void LoadDestructionSprite(CBaseTower &tower);
    void Hit();

    CTextureManager *m_pTextures;
    float m_damageRate;
    float m_hitInterval;
    float m_hitTimer = 0.0f;
    std::uint32_t m_hitsLeft = 0;
    std::uint32_t m_amountPerHit;
    bool m_shredsMultipleLayers;
    std::unique_ptr<CCompoundSprite> m_destructionSprite; // a child of the tower's sprite while it lives
    float m_owedDistance = 0.0f;
    CZorbHolds m_holds;
};
