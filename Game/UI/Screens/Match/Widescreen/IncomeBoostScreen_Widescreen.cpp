/*
 * Lays out a side panel at the left or right screen edge: a background, a caption, a vertical
 * strip of buttons and a layer beside the panel for floating items. Everything hangs below
 * m_panel, so placing the panel places the rest. The base class supplies the caption, the strip
 * and the side; the bounds passed in are not used.
 */
#include "Game/UI/Screens/Match/Widescreen/IncomeBoostScreen_Widescreen.h"

#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/DynamicScroller/BaseScrollerItem.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

CIncomeBoostScreen_Widescreen::CIncomeBoostScreen_Widescreen(CGameSystemPointers *bundle) : CIncomeBoostScreen(bundle) {}

CIncomeBoostScreen_Widescreen::~CIncomeBoostScreen_Widescreen() = default;

void CIncomeBoostScreen_Widescreen::CreateLayout(const std::array<float, 4> &)
{
    SSpriteInfo *frame = CGameHudScreen::PanelSideBackground(m_pTextureManager, GetParent());
    // Without a background there is no size to lay out from, so no panel, strip or floating layer
    // is made.
    if (frame == nullptr)
        return;
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float side = m_side >= 0 ? 1.0f : -1.0f;
    const CVec2 half(frame->width / 2.0f, frame->height / 2.0f);
    m_panel = new CBasePositionableObject();
    m_root.AddChild(m_panel);
    m_panel->SetSize(frame->width, frame->height);
    m_background = new CSprite(frame);
    m_panel->AddChild(m_background);
    const bool insets = metrics->safeAreaInsets[0] != 0.0f || metrics->safeAreaInsets[1] != 0.0f ||
                        metrics->safeAreaInsets[2] != 0.0f || metrics->safeAreaInsets[3] != 0.0f;
    // With a safe area inset on any edge the background is hidden but kept, as its frame still
    // gives the panel's size.
    m_background->SetShown(!insets);
    const float y = static_cast<float>(metrics->logicalHeight / 2);
    if (side < 0.0f)
    {
        m_panel->SetPosition(MathHelper::Round(half.x), MathHelper::Round(y));
    }
    else
    {
        m_panel->SetPosition(MathHelper::Round(static_cast<float>(metrics->logicalWidth) - half.x), MathHelper::Round(y));
        // Only the background is mirrored; the caption and buttons beside it in the tree stay
        // readable.
        m_background->SetScale(-1.0f, 1.0f);
    }
    CTextObject *title = AddCaption(*m_panel, kTitle);
    // Puts the caption's top 6 below the panel's top: 40 high in a panel of half height 150 gives
    // -124.
    title->SetPosition(0.0f, MathHelper::Round(title->GetScaledHeight() / 2.0f - half.y + 6.0f));
    m_strip = BuildButtonStrip(*m_panel, CVec2(0.0f, -14.0f), CVec2(0.0f, kButtonStep));
    // One empty slot past the buttons.
    m_strip->AddItem(new CBaseScrollerItem());
    m_floatingLayer = new CBasePositionableObject();
    m_floatingLayer->SetPosition(MathHelper::Round((half.x + 5.0f) * -side), -60.0f);
    m_panel->AddChild(m_floatingLayer);
}
