#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"

// "DUVDamage": a marker the Zorb manager reads when its Zorb pops: an overkill at least what the children are
// worth destroys the Zorb whole, a smaller one is spent on the children in order. Applied to a Zorb that
// survived its hit, it ends at once.
class CRZEDamageEffect : public CStatusEffect
{
public:
    static constexpr std::uint64_t kType = std::uint64_t {1} << 31;

    CRZEDamageEffect() : CStatusEffect(kNoPersistLimit) {}

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override {}
    void Update(const float &) override {}
    void Draw() override {}
};
