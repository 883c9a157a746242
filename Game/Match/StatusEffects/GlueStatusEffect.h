#pragma once

#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Graphics/Sprites/Sprite.h"

#include <memory>

class CCompoundSprite;
class CTextureManager;

// Glues a Zorb under "Glue" (bit 2), "StrongGlueTop" (2^37) or "StrongGlueBottom" (2^38): slows it by its
// factor and, with a damage interval, takes one point off it per interval (corrosive glue when the interval
// is within [0, 0.75]). Shows a glue picture on the Zorb, the sprite being a child of the Zorb while the effect
// is attached; on a VARO-class Zorb a compound beneath the sprite follows the Zorb's damage level.
class CGlueStatusEffect : public CModifySpeedStatusEffect, public CSprite
{
public:
    static constexpr std::uint64_t kGlue = 2;
    static constexpr std::uint64_t kStrongGlueTop = std::uint64_t {1} << 37;
    static constexpr std::uint64_t kStrongGlueBottom = std::uint64_t {1} << 38;
    static constexpr float kCorrosiveInterval = 0.75f; // seconds; the longest interval of corrosive glue

    // damageInterval: seconds per point of damage, negative for none; the first point falls after
    // damageInterval - initialTimer. The texture manager is not owned and may be null.
    CGlueStatusEffect(CTextureManager *textures, std::int32_t persistCount, const CZorbTargetingFilter &filter,
                      std::uint64_t type, float duration, float speedFactor, float damageInterval, float initialTimer);
    ~CGlueStatusEffect() override;

    CStatusEffect *Clone() const override;
    void OnApply() override;
    void OnRemove() override;
    void Update(const float &dt) override;
    void Draw() override;

    bool IsCorrosive() const { return m_damageInterval >= 0.0f && m_damageInterval <= kCorrosiveInterval; }
    // The picture for the Zorb's look, or the VARO compound's.
    void RefreshLook();
    // The VARO compound for the Zorb's health, when the Zorb's health is above 0.
    void RefreshVAROLook();
    CCompoundSprite *GetVAROPicture() const { return m_pVAROPicture.get(); }

private:
    CTextureManager *m_pTextures;
    bool m_regrowLook = false;
    float m_damageInterval;
    float m_damageTimer;
    std::unique_ptr<CCompoundSprite> m_pVAROPicture; // a child of the sprite
};
