/*
 * Builds the tablet layout of the income boost panel: a container flush with the bottom edge that
 * carries the caption, the button strip and the floating layer as children, so that placing the
 * container places them all.
 */
#include "Game/UI/Screens/Match/Tablet/IncomeBoostScreen_Tablet.h"

#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

CIncomeBoostScreen_Tablet::CIncomeBoostScreen_Tablet(CGameSystemPointers *bundle) : CIncomeBoostScreen(bundle) {}

CIncomeBoostScreen_Tablet::~CIncomeBoostScreen_Tablet() = default;

void CIncomeBoostScreen_Tablet::CreateLayout(const std::array<float, 4> &)
{
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float side = m_side >= 0 ? 1.0f : -1.0f;
    m_panel = new CBasePositionableObject();
    m_root.AddChild(m_panel);
    m_panel->SetSize(kPanelWidth, kPanelHeight);
    const float width = static_cast<float>(metrics->logicalWidth);
    const float y = static_cast<float>(metrics->logicalHeight) - kPanelHeight / 2.0f;
    // A side of 0 or more takes the left end, x = 102; side -1 on a screen 1024 wide gives 1024 -
    // 102 = 922.
    const float x = side < 0.0f ? width - kPanelWidth / 2.0f : kPanelWidth / 2.0f;
    m_panel->SetPosition(MathHelper::Round(x), MathHelper::Round(y));
    CTextObject *title = AddCaption(*m_panel, kTitle);
    title->SetPosition(MathHelper::Round(20.0f * side),
                       MathHelper::Round(title->GetScaledHeight() / 2.0f - kPanelHeight / 2.0f + 2.0f));
    m_strip = BuildButtonStrip(*m_panel, CVec2(0.0f, 5.0f), CVec2(kButtonStep, 0.0f));
    m_floatingLayer = new CBasePositionableObject();
    // Children count from the panel's centre, so -32.5 - 10 = -42.5 lies 10 above its top edge.
    m_floatingLayer->SetPosition(0.0f, -kPanelHeight / 2.0f - 10.0f);
    m_panel->AddChild(m_floatingLayer);
}
