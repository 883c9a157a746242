#pragma once

#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Graphics/Animation/CompoundSprite.h"

class CTextureManager;

// "DazeEffect": halves its Zorb's speed for its duration (a negative duration ends it in its first step) and
// shows the confused picture over the Zorb; the picture is a child of the Zorb while the effect is attached.
// Without a texture manager or the picture it works unseen. A child layer's copy lasts the full duration.
class CDazeStatusEffect : public CModifySpeedStatusEffect, public CCompoundSprite
{
public:
    static constexpr std::uint64_t kType = 0x2000000;
    static constexpr float kSpeedFactor = 0.5f;

    // The texture manager is not owned and may be null.
    CDazeStatusEffect(CTextureManager *textures, std::int32_t persistCount, const CZorbTargetingFilter &filter,
                      float duration);
    ~CDazeStatusEffect() override;

    CStatusEffect *Clone() const override;
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override;

protected:
    CDazeStatusEffect(std::uint64_t type, float speedFactor, CTextureManager *textures, std::int32_t persistCount,
                      const CZorbTargetingFilter &filter, float duration);

    CTextureManager *GetTextures() const { return m_pTextures; }

private:
    CTextureManager *m_pTextures;
};
