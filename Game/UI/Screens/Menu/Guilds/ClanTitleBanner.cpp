/*
 * Builds the banner from three sprites and a text child, then sizes and places the sprites from
 * the text's scaled width. The constructor and Process share one layout step, which returns early
 * until there is something to measure and does no work while the width stays the same.
 */
#include "Game/UI/Screens/Menu/Guilds/ClanTitleBanner.h"

#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

CClanTitleBanner::CClanTitleBanner(CTextureManager *textures, CFontManager *fonts, const std::string &font,
                                   const std::string &title)
{
    const auto sprite = [textures](const char *name) {
        return textures != nullptr ? textures->GetSpriteInfoPtr("clans_sheet", name) : nullptr;
    };
    m_middle = new CSprite(sprite("clans_top_banner_mid"));
    m_left = new CSprite(sprite("clans_top_banner_end"));
    m_right = new CSprite(sprite("clans_top_banner_end"));
    for (CSprite *piece : {m_middle, m_left, m_right})
        AddChild(piece);
    m_title = AccountPopupParts::AddText(fonts, *this, font, title, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                         0.0f, -5.0f);
    Fit();
}

CClanTitleBanner::~CClanTitleBanner() = default;

void CClanTitleBanner::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    Fit();
}

void CClanTitleBanner::Fit()
{
    // A sprite width of 0 would be the divisor of the scale below, so the fit is left to a later
    // Process.
    if (m_title == nullptr || m_middle->GetWidth() <= 0.0f)
        return;
    const float middle = m_title->GetScaledWidth() + kTitleMargin;
    if (middle == m_middleWidth)
        return;
    m_middleWidth = middle;
    // For example, a title 180 wide gives 200; a middle sprite 50 wide is scaled by 4, and ends 30
    // wide go to x -115 and 115.
    m_middle->SetScale(middle / m_middle->GetWidth(), 1.0f);
    const float endHalf = m_left->GetWidth() * 0.5f;
    m_left->SetX(-middle * 0.5f - endHalf);
    m_right->SetX(middle * 0.5f + endHalf);
    m_right->SetScale(-1.0f, 1.0f);
}
