#pragma once

#include "Game/Match/StatusEffects/DazeStatusEffect.h"

// "Stun": the daze effect with factor 0 under its own bit; its Zorb does not move at all while it carries
// it. A child layer's copy keeps the time remaining.
class CStunStatusEffect : public CDazeStatusEffect
{
public:
    static constexpr std::uint64_t kType = 64;

    // The texture manager is not owned and may be null.
    CStunStatusEffect(CTextureManager *textures, std::int32_t persistCount, const CZorbTargetingFilter &filter,
                      float duration);

    CStatusEffect *Clone() const override;
};
