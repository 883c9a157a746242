/*
 * Builds up to two rows of an icon and a figure, and rewrites the figures when a stats event
 * arrives. The parts mask decides which rows exist. A row left out keeps its null text pointer, so
 * the handler checks the pointer as well as the figure.
 */
#include "Game/UI/Widgets/Match/LiveStatsDisplay.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

CLiveStatsDisplay::CLiveStatsDisplay(CGameSystemPointers *side, std::int32_t layout, std::int32_t parts)
{
    const boost::shared_ptr<CFont> font =
        NHudText::Font(side != nullptr ? side->m_pFontManager : nullptr, "verodizu_22_black_stroke");
    CTextureManager *textures = side != nullptr ? side->m_pTextureManager : nullptr;
    float y = 0.0f;
    // The lambda moves the shared y on by 15 only when a row is added, so a display with likes
    // alone starts at the top.
    auto addRow = [&](const char *iconName) {
        auto *icon = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr("in_game_hud", iconName) : nullptr);
        icon->SetPosition(0.0f, y);
        AddChild(icon);
        auto *text = new CTextObject(CVec2(10.0f, y), font, "0");
        text->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        AddChild(text);
        if (layout == 2)
        {
            // Mirrored text is aligned right at x -10, so longer figures grow away from the icon.
            text->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
            text->SetX(-text->GetPosition().x);
            icon->SetX(-icon->GetPosition().x);
        }
        y += 15.0f;
        return text;
    };
    if ((parts & kViewersRow) != 0)
        m_viewersText = addRow("icon_views");
    if ((parts & kLikesRow) != 0)
        m_likesText = addRow("icon_likes");
    CObserver<CLiveStatsChangedEvent>::Subscribe(side != nullptr ? side->m_pEventManager : nullptr);
}

CLiveStatsDisplay::~CLiveStatsDisplay()
{
    DeleteChildren();
}

void CLiveStatsDisplay::HandleEvent(CLiveStatsChangedEvent *event, bool &)
{
    if (event == nullptr)
        return;
    // Zero is a real figure and is shown. The rows change independently: likes -1 with views 250
    // rewrites only the viewers.
    if (event->m_likes >= 0 && m_likesText != nullptr)
        m_likesText->SetText(NHudText::Number(event->m_likes));
    if (event->m_views >= 0 && m_viewersText != nullptr)
        m_viewersText->SetText(NHudText::Number(event->m_views));
}
