/*
 * Keeps a battle card's display state and builds its picture from sprites, texts and covers.
 * Rebuild throws away the children and creates them again from the card and the stored flags, so
 * the setters work in any order, before or after SetLook supplies the managers. The setters for
 * tint, can't-afford and round lock store their flag and then update the parts that exist. All
 * parts hang under one content node, which the small look scales as a whole.
 */
#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"

#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/UI/Game/HudTexts.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCardIconX = -22.0f;
constexpr float kCardCostX = 18.0f;
constexpr CRGBA kCardCoverColour(0, 0, 0, 150);
constexpr CRGBA kCardRoundLockColour(0, 0, 0, 170);
constexpr CRGBA kCardCostColour(255, 255, 255, 255);
// 30 / 100 = 0.3, and the heights give the same 42 / 140 = 0.3, so one factor serves both axes.
constexpr float kCardMiniScale = CBattleCardDisplayItem::kMiniWidth / CBattleCardDisplayItem::kFullWidth;
} // namespace

void CBattleCardDisplayItem::SetLook(CTextureManager *textures, CFontManager *fonts)
{
    m_textures = textures;
    m_fonts = fonts;
    Rebuild();
}

void CBattleCardDisplayItem::SetCard(const SBattleCardInfo *card, std::int32_t displayType, bool mini)
{
    m_card = card;
    m_displayType = displayType;
    // Rebuild also ends with SetMini, but it returns early without textures, and then only this
    // call sets the size.
    SetMini(mini);
    Rebuild();
}

void CBattleCardDisplayItem::SetMini(bool mini)
{
    m_mini = mini;
    SetSize(mini ? kMiniWidth : kFullWidth, mini ? kMiniHeight : kFullHeight);
    // The constructor comes here before any content exists; Rebuild applies the scale later.
    if (m_content != nullptr)
        m_content->SetScale(mini ? kCardMiniScale : 1.0f, mini ? kCardMiniScale : 1.0f);
}

void CBattleCardDisplayItem::SetTinted(bool tinted)
{
    // The tint colour is kept while switched off, so switching it on again restores the last one.
    m_tinted = tinted;
    ApplyTint();
}

void CBattleCardDisplayItem::SetTint(bool tinted, const CRGBA &colour)
{
    m_tinted = tinted;
    m_tint = colour;
    ApplyTint();
}

void CBattleCardDisplayItem::ShowCantAfford(bool cantAfford, std::uint32_t section)
{
    if (section >= m_cantAfford.size())
        return;
    // The flag is stored even when the section has no cover, and the next Rebuild reads it.
    m_cantAfford[section] = cantAfford;
    if (m_covers[section] != nullptr)
        m_covers[section]->SetShown(cantAfford);
}

void CBattleCardDisplayItem::SetRoundLocked(bool locked)
{
    // Remembered for any card, though only one with a Zorb section gets a cover to show.
    m_roundLocked = locked;
    if (m_roundLock != nullptr)
        m_roundLock->SetShown(locked);
}

bool CBattleCardDisplayItem::ShowsSection(std::size_t section) const
{
    if (m_card == nullptr || section >= m_card->sections.size() || m_card->sections[section] == nullptr)
        return false;
    // Types are one above the section they show: type 2 shows only section 1, the Zorbs. A section
    // the card lacks stays hidden even for type 0.
    return m_displayType == 0 || static_cast<std::size_t>(m_displayType) == section + 1;
}

void CBattleCardDisplayItem::Rebuild()
{
    if (m_textures == nullptr)
        return;
    // The members below point at these children, so they are cleared at once. Some parts may not
    // be created again, and the setters rely on null to tell.
    DeleteChildren();
    m_frame = nullptr;
    m_icons = {};
    m_costs = {};
    m_covers = {};
    m_roundLock = nullptr;
    m_content = new CBasePositionableObject();
    AddChild(m_content);
    if (SSpriteInfo *frame = m_textures->GetSpriteInfoPtr(kSheet, kFrameSprite))
    {
        m_frame = new CSprite(frame);
        // Stretches the frame to the full card size, so a 200 wide sprite is scaled by 0.5. The
        // floor of 1 prevents a division by zero.
        m_frame->SetScale(kFullWidth / std::max(1.0f, frame->width), kFullHeight / std::max(1.0f, frame->height));
        m_content->AddChild(m_frame);
    }
    std::size_t rows = 0;
    for (std::size_t section = 0; section < m_icons.size(); ++section)
        rows += ShowsSection(section) ? 1 : 0;
    // Shown rows share the height evenly: three get about 46.7 each, one gets 140. With none, the
    // floor of 1 keeps the division valid.
    const float rowHeight = kFullHeight / static_cast<float>(std::max<std::size_t>(rows, 1));
    std::size_t row = 0;
    for (std::size_t section = 0; section < m_icons.size(); ++section)
    {
        if (!ShowsSection(section))
            continue;
        // The row's centre, measured from the middle of the card and rounded to a whole unit. Two
        // rows fall at -35 and 35, three at -47, 0 and 47.
        const float y = std::round(-kFullHeight / 2.0f + rowHeight * (static_cast<float>(row) + 0.5f));
        // Counts shown sections only, so a skipped one leaves no gap.
        ++row;
        if (SSpriteInfo *icon = m_textures->GetSpriteInfoPtr(kSheet, kSectionSprites[section]))
        {
            m_icons[section] = new CSprite(icon);
            m_icons[section]->SetPosition(kCardIconX, y);
            m_content->AddChild(m_icons[section]);
        }
        if (m_fonts != nullptr)
        {
            m_costs[section] = new CTextObject(NHudText::Font(m_fonts, kCostFont),
                                               NHudText::Money(m_card->sections[section]->cost));
            m_costs[section]->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            m_costs[section]->SetPosition(kCardCostX, y);
            m_costs[section]->SetColour(kCardCostColour);
            m_content->AddChild(m_costs[section]);
        }
        auto *cover = new CColouredQuad(0.0f, y, kFullWidth, rowHeight);
        cover->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        cover->SetColour(kCardCoverColour, CColouredQuad::kAllCorners);
        // Carries the stored flag over to the new cover.
        cover->SetShown(m_cantAfford[section]);
        m_content->AddChild(cover);
        m_covers[section] = cover;
    }
    // The round-lock cover of a Zorb card: the padlock over the round that unlocks it.
    const auto *zorbs = m_card != nullptr ? dynamic_cast<const SBattleCardZorbSection *>(
                                                m_card->sections[CBattleCardDataList::kSection_Zorb].get())
                                          : nullptr;
    // The cast gives null for an empty section. The display type is not consulted, so a card with
    // a Zorb section gets this cover even when only its tower row is shown.
    if (zorbs != nullptr)
    {
        auto *cover = new CColouredQuad(0.0f, 0.0f, kFullWidth, kFullHeight);
        cover->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        cover->SetColour(kCardRoundLockColour, CColouredQuad::kAllCorners);
        if (SSpriteInfo *padlock = m_textures->GetSpriteInfoPtr("in_game_hud", "zorb_padlock"))
        {
            auto *lock = new CSprite(padlock);
            lock->SetPosition(0.0f, -12.0f);
            // The padlock and the round are children of the cover, not of the content, so they
            // belong to what SetRoundLocked shows or hides.
            cover->AddChild(lock);
        }
        if (m_fonts != nullptr)
        {
            auto *round = new CTextObject(NHudText::Font(m_fonts, kCostFont), NHudText::Number(zorbs->unlockRound));
            round->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
            round->SetPosition(0.0f, 16.0f);
            cover->AddChild(round);
        }
        cover->SetShown(m_roundLocked);
        m_content->AddChild(cover);
        m_roundLock = cover;
    }
    // The content node is new and still unscaled, so the small look has to be applied again, as
    // does the tint.
    SetMini(m_mini);
    ApplyTint();
}

void CBattleCardDisplayItem::ApplyTint()
{
    // Without a tint the parts are set to white, which clears an earlier colour. Only the frame
    // and icons are coloured; costs and covers keep their own colours.
    const CRGBA colour = m_tinted ? m_tint : CRGBA(255, 255, 255, 255);
    if (m_frame != nullptr)
        m_frame->SetColour(colour, CSprite::kAllCorners);
    for (CSprite *icon : m_icons)
        if (icon != nullptr)
            icon->SetColour(colour, CSprite::kAllCorners);
}
