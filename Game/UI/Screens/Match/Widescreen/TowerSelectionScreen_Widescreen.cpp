/*
 * Places the tower picker in a panel at the left or right screen edge, with the tower list on the
 * side towards the screen's centre and the ability list on the outer side. GetStripArea builds the
 * panel and measures it, so it has to run before the two strip methods, which return null without
 * a panel. The ability strip comes after the tower strip, because it may move that one to the
 * middle. Input and drags go to the base class, with power buttons handled here.
 */
#include "Game/UI/Screens/Match/Widescreen/TowerSelectionScreen_Widescreen.h"

#include "Game/App/GameSystemPointers.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kTswListEdge = 2.0f;
constexpr float kTswListTop = 5.0f;
constexpr float kTswCaptionGap = 2.0f;
} // namespace

CTowerSelectionScreen_Widescreen::CTowerSelectionScreen_Widescreen(CGameSystemPointers *bundle)
    : CTowerSelectionScreen(bundle)
{
}

CTowerSelectionScreen_Widescreen::~CTowerSelectionScreen_Widescreen() = default;

std::array<float, 4> CTowerSelectionScreen_Widescreen::GetStripArea()
{
    m_panel = new CBasePositionableObject();
    m_root.AddChild(m_panel);
    m_background = AddSideBackground(*m_panel, m_panelHalf);
    // The zeroed area tells of a missing background; m_panelHalf has no use without one.
    if (m_background == nullptr)
        return {};
    const SScreenMetrics *metrics = GetScreenMetrics();
    const bool insets = metrics->safeAreaInsets[0] != 0.0f || metrics->safeAreaInsets[1] != 0.0f ||
                        metrics->safeAreaInsets[2] != 0.0f || metrics->safeAreaInsets[3] != 0.0f;
    m_background->SetShown(!insets);
    const std::string caption = m_pLoc != nullptr ? m_pLoc->GetText(kCaption) : std::string();
    // Without a translation the key itself is shown.
    auto *title = new CTextObject(m_font, caption.empty() ? std::string(kCaption) : caption);
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_panel->AddChild(title);
    title->SetPosition(0.0f, MathHelper::Round(title->GetScaledHeight() / 2.0f - m_panelHalf.y + kTswCaptionGap));
    RegisterText("Caption", title);
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight / 2);
    if (m_side >= 0)
    {
        m_panel->SetPosition(MathHelper::Round(width - m_panelHalf.x), MathHelper::Round(height));
        const CVec2 scale = m_background->GetScale();
        // Flips whatever scale the background already has, so its size is kept.
        m_background->SetScale(-scale.x, scale.y);
    }
    else
    {
        m_panel->SetPosition(MathHelper::Round(m_panelHalf.x), MathHelper::Round(height));
    }
    m_panel->SetSize(m_panelHalf.x * 2.0f, m_panelHalf.y * 2.0f);
    const bool right = m_side >= 0;
    // The first button stands towards the screen's centre, hence the sign by side; the other two
    // form a symmetrical row and need none.
    CreatePowerButtons(m_panel, {CVec2(right ? -22.0f : 22.0f, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});
    const CVec2 centre = m_panel->GetPosition();
    // Left, right, top and bottom in screen units, taken from the panel's rounded centre.
    return {centre.x - m_panelHalf.x, centre.x + m_panelHalf.x, centre.y - m_panelHalf.y, centre.y + m_panelHalf.y};
}

CDynamicScroller *CTowerSelectionScreen_Widescreen::CreateTowerStrip(const std::array<float, 4> &)
{
    if (m_panel == nullptr)
        return nullptr;
    const float side = static_cast<float>(m_side);
    // With half widths of 60 for the panel and 25 for the strip, x is -33 on the right side, so
    // the strip's edge lies 2 inside the panel's inner edge. On the left the sign turns it to 33.
    CDynamicScroller *strip =
        MakeStrip({m_panel, false, true},
                  CVec2(side * (StripHalfSize(false).x - m_panelHalf.x + kTswListEdge),
                        kTswListTop - StripPitch(false) * StripRowsShift()),
                  true);
    FillTowerStrip(strip, true, false);
    return strip;
}

CDynamicScroller *CTowerSelectionScreen_Widescreen::CreateAbilityStrip()
{
    if (m_panel == nullptr)
        return nullptr;
    const float side = static_cast<float>(m_side);
    CDynamicScroller *strip =
        MakeStrip({m_panel, false, true},
                  CVec2(side * (m_panelHalf.x - StripHalfSize(false).x - kTswListEdge),
                        kTswListTop - StripPitch(false) * StripRowsShift()),
                  false);
    // The empty strip is still returned, so the caller gets a list with no items rather than null.
    if (IsWatching() || Loadout().empty())
    {
        // Nothing beside the towers: their list stands in the middle.
        if (m_towerStrip != nullptr)
            m_towerStrip->SetX(0.0f);
        return strip;
    }
    FillAbilityStrip(strip, false);
    return strip;
}

void CTowerSelectionScreen_Widescreen::HandleInput(const GameTime &time)
{
    CTowerSelectionScreen::HandleInput(time);
    ProcessPowerButtons();
}

void CTowerSelectionScreen_Widescreen::OnStripItemDragged(CDynamicScroller *strip, int index)
{
    // While a power filter is set, drags are dropped here and do not reach the base class.
    if (m_powerFilter.empty())
        CTowerSelectionScreen::OnStripItemDragged(strip, index);
}
