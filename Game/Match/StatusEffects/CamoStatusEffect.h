#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "Camo": while attached its Zorb is camouflaged (the status bit) and wears its camo look. Never used up by
// pops: every child layer inherits it.
class CCamoStatusEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 11;

    CCamoStatusEffect() : CStatusEffect(kNoPersistLimit) {}

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &) override {}
    void Draw() override {}
};
