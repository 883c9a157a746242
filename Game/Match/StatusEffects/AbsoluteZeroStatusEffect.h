#pragma once

#include "Game/Match/StatusEffects/IceStatusEffect.h"

// "AbsoluteZero": the ice freeze under its own bit, so it can sit beside an ordinary freeze. A child layer's
// copy lasts the full duration.
class CAbsoluteZeroStatusEffect : public CIceStatusEffect
{
public:
    static constexpr std::uint64_t kType = 0x20000;

    // The texture manager is not owned and may be null.
    CAbsoluteZeroStatusEffect(CTextureManager *textures, std::int32_t persistCount, float duration);

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
};
