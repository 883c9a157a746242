#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "SignalFlare": strips camouflage from the Zorb it is applied to; every child layer inherits it and is
// stripped again.
class CSignalFlareStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x10000;

    CSignalFlareStatusEffect() : CStatusEffect(kNoPersistLimit) {}

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}
};
