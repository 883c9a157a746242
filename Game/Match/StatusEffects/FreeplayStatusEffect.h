#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "Freeplay": given to every Zorb a wave spawns past the rules' target round. It hardens a Ceramic (health
// and maximum health 38, level value 80) when applied and does nothing to other Zorbs. Every child layer and
// replacement inherits it, so Ceramics made from a freeplay Zorb are hardened too.
class CFreeplayStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 22;
    static constexpr float kCeramicHealth = 38.0f;
    static constexpr std::int32_t kCeramicLevel = 80;

    CFreeplayStatusEffect() : CStatusEffect(kNoPersistLimit) {}

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}
};
