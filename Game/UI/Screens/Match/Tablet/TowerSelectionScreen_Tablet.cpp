/*
 * Places the tower picker's panel in a bottom corner and hangs two horizontal strips on it.
 * GetStripArea has to run before the strip builders: it creates the quad and sets m_panel and
 * m_panelHalf, from which both take their parent and offsets. The tower strip lies above the
 * panel's middle line and the ability strip below it, spaced by the height of the box sprite.
 */
#include "Game/UI/Screens/Match/Tablet/TowerSelectionScreen_Tablet.h"

#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

CTowerSelectionScreen_Tablet::CTowerSelectionScreen_Tablet(CGameSystemPointers *bundle) : CTowerSelectionScreen(bundle)
{
}

CTowerSelectionScreen_Tablet::~CTowerSelectionScreen_Tablet() = default;

void CTowerSelectionScreen_Tablet::Uninit()
{
    m_quad = nullptr;
    CTowerSelectionScreen::Uninit();
}

std::array<float, 4> CTowerSelectionScreen_Tablet::GetStripArea()
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    m_quad = new CColouredQuad(0.0f, 0.0f, kPanelWidth, kPanelHeight);
    m_root.AddChild(m_quad);
    const float x = m_side >= 0 ? width - kPanelWidth / 2.0f : kPanelWidth / 2.0f;
    // The centre lies 65 - 35 = 30 above the screen's bottom while half the panel is 32.5, so 2.5
    // units hang over the edge.
    m_quad->SetPosition(MathHelper::Round(x), MathHelper::Round(height - kPanelHeight + kPanelDrop));
    m_quad->SetSize(kPanelWidth, kPanelHeight);
    m_quad->SetColour(CRGBA(0, 0, 0, 0), CColouredQuad::kAllCorners);
    m_panel = m_quad;
    m_panelHalf = CVec2(kPanelWidth / 2.0f, kPanelHeight / 2.0f);
    const CVec2 centre = m_quad->GetPosition();
    // The order is left, right, top, bottom: a centre of (108, 738) gives {0, 216, 705.5, 770.5}.
    return {centre.x - m_panelHalf.x, centre.x + m_panelHalf.x, centre.y - m_panelHalf.y, centre.y + m_panelHalf.y};
}

CDynamicScroller *CTowerSelectionScreen_Tablet::CreateTowerStrip(const std::array<float, 4> &)
{
    // Without a box sprite the height counts as 0 and the strip keeps just its fixed offset from
    // the middle line.
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    CDynamicScroller *strip =
        MakeStrip({m_panel, true, false},
                  CVec2(m_panelHalf.x - StripHalfSize(true).x - kListInset, -boxHeight / 2.0f - 1.0f), true);
    FillTowerStrip(strip, true, true);
    return strip;
}

CDynamicScroller *CTowerSelectionScreen_Tablet::CreateAbilityStrip()
{
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    CDynamicScroller *strip =
        MakeStrip({m_panel, true, false},
                  CVec2(m_panelHalf.x - StripHalfSize(true).x - kListInset, boxHeight / 2.0f + 2.0f), false);
    FillAbilityStrip(strip, true);
    return strip;
}
