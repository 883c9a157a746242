#pragma once

#include "Game/Match/StatusEffects/MoveToPathStatusEffect.h"

// "TempestTornado": the move-to-path push under its own bit; its creator gives it a larger setback.
class CTempestTornadoStatusEffect : public CMoveToPathStatusEffect
{
public:
    static constexpr std::uint64_t kType = 32;

    using CMoveToPathStatusEffect::CMoveToPathStatusEffect;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
};
