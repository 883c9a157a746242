#pragma once

#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Graphics/Sprites/Sprite.h"

class CTextureManager;

// "Ice": freezes a Zorb for its duration. The Zorb stops, holds the "Piercing" damage immunity (see
// CZorb::HoldFreezeImmunity) and shows the ice picture, a child of the Zorb while the effect is attached.
// Thawing ends the Zorb's "IceShards" effect; removal ends its "ViralFrost" effect. A child layer's copy keeps
// the time remaining.
class CIceStatusEffect : public CStatusEffect, public CSprite
{
public:
    static constexpr std::uint64_t kType = 1;
    static constexpr std::uint64_t kViralFrost = 256;
    static constexpr std::uint64_t kIceShards = 512;
    static constexpr float kPictureAlpha = 0.75f;

    // The texture manager is not owned and may be null.
    CIceStatusEffect(CTextureManager *textures, std::int32_t persistCount, float duration);
    ~CIceStatusEffect() override;

    CStatusEffect *Clone() const override;
    std::uint64_t GetType() const override { return kType; }
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override;

protected:
    CTextureManager *GetTextures() const { return m_pTextures; }

private:
    void ShowPicture();
    void FinishOwnerEffect(std::uint64_t type) const;

    CTextureManager *m_pTextures;
    bool m_regrowLook = false;
    bool m_holdsImmunity = false;
};
