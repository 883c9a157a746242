/*
 * Builds a shop button from a background, an optional preview, a price label and a padlock holding
 * the unlock round. The constructor creates the labels and the icon once; the later calls only
 * switch visibility or replace text. Locked and unlocked are opposite sets of visible children,
 * and neither call changes m_state.
 */
#include "Game/Objects/UI/ZorbButton.h"

#include "Game/Objects/Zorbs/Zorb.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr float kZbPriceLabelY = 22.0f;
constexpr float kZbUnlockLabelY = 5.0f;

SSpriteInfo *ZorbButtonFrame(CTextureManager *textures, const char *name)
{
    // Without a texture manager the sprites are built from a null frame.
    return textures != nullptr ? textures->GetSpriteInfoPtr(CZorbButton::kSheet, name) : nullptr;
}
} // namespace

CZorbButton::CZorbButton(CInput *input, CTextureManager *textures, const boost::shared_ptr<CFont> &font,
                         const SZorbSetInfo *set, CZorb *preview)
    : CSpriteButton(input, kName, ZorbButtonFrame(textures, kBackground), true, 0.0f, 0.0f), m_set(set),
      m_preview(preview)
{
    if (m_preview != nullptr)
        AddChild(m_preview);
    m_priceLabel = new CTextObject(CVec2(0.0f, kZbPriceLabelY), font, std::string());
    m_priceLabel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    AddChild(m_priceLabel);
    m_lockIcon = new CSprite(ZorbButtonFrame(textures, kPadlock));
    // The padlock starts hidden, so a new button looks unlocked until ShowLocked is called.
    m_lockIcon->SetShown(false);
    AddChild(m_lockIcon);
    m_unlockRoundLabel = new CTextObject(CVec2(0.0f, kZbUnlockLabelY), font, std::string());
    m_unlockRoundLabel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The round label hangs under the padlock rather than the button, so showing or hiding the
    // padlock is enough for both.
    m_lockIcon->AddChild(m_unlockRoundLabel);
}

CZorbButton::~CZorbButton() = default;

void CZorbButton::ShowLocked()
{
    m_lockIcon->SetShown(true);
    m_priceLabel->SetShown(false);
    if (m_preview != nullptr)
        m_preview->SetShown(false);
}

void CZorbButton::ShowUnlocked()
{
    m_lockIcon->SetShown(false);
    m_priceLabel->SetShown(true);
    if (m_preview != nullptr)
        m_preview->SetShown(true);
}

std::string CZorbButton::FormatPrice(float price)
{
    char text[32];
    // Prices up to 999 lose their fraction, larger ones are rounded to a tenth of a thousand:
    // 650.9 gives "$650", 1500 gives "$1.5K" and 999.5 already gives "$1.0K".
    if (price > 999.0f)
        std::snprintf(text, sizeof(text), "$%.1fK", static_cast<double>(price) / 1000.0);
    else
        std::snprintf(text, sizeof(text), "$%d", static_cast<int>(price));
    return text;
}

void CZorbButton::SetPriceText(float price)
{
    m_priceLabel->SetText(FormatPrice(price));
}

void CZorbButton::SetUnlockRoundText(std::uint32_t round)
{
    char text[16];
    // The cast matches %lu whatever type std::uint32_t is. The largest value has ten digits, which
    // fit in the buffer with the terminator.
    std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(round));
    m_unlockRoundLabel->SetText(text);
}
