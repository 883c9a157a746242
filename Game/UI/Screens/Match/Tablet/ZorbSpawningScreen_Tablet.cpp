/*
 * Builds the tablet's sending panel and pages its strip of sets. CreateLayout makes the invisible
 * quad that parents the toggles, the floating layer, the strip and the page buttons, so it has to
 * run before CreateScroller. Presses go through the shared handling first and then to the tablet's
 * paging.
 */
#include "Game/UI/Screens/Match/Tablet/ZorbSpawningScreen_Tablet.h"

#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kZstToggleInset = 23.0f;
constexpr float kZstCaptionY = -10.0f;
// Half the panel is 32.5 high, so this lies 10 above its top edge.
constexpr float kZstIncomeY = -42.5f;
constexpr float kZstStripX = -17.0f;
constexpr float kZstCellY = 15.0f;
constexpr float kZstPrevGap = 3.0f;
constexpr std::size_t kZstColumns = 4;
} // namespace

CZorbSpawningScreen_Tablet::CZorbSpawningScreen_Tablet(CGameSystemPointers *bundle) : CZorbSpawningScreen(bundle) {}

void CZorbSpawningScreen_Tablet::CreateLayout()
{
    FetchBoxSprites();
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    m_quad = new CColouredQuad(0.0f, 0.0f, kPanelWidth, kPanelHeight);
    m_root.AddChild(m_quad);
    // The tower picker tests the side the other way round, which keeps the two panels in opposite
    // corners.
    const float x = GetSideSign() >= 0 ? kPanelWidth / 2.0f : width - kPanelWidth / 2.0f;
    m_quad->SetPosition(MathHelper::Round(x), MathHelper::Round(height - kPanelHeight + kPanelDrop));
    m_quad->SetColour(CRGBA(0, 0, 0, 0), CColouredQuad::kAllCorners);

    BuildToggles(*m_quad);
    // The scaled half height serves as the offset both ways: with t = 14 the toggles sit at -14
    // and 14 and meet at the panel's middle line.
    const float t = m_camoToggle->GetHalfHeight() * m_camoToggle->GetScale().y;
    const float toggleX = MathHelper::Round(m_quad->GetHalfWidth() * m_quad->GetScale().x - kZstToggleInset);
    m_camoToggle->SetPosition(toggleX, MathHelper::Round(-t));
    m_regenToggle->SetPosition(toggleX, MathHelper::Round(t));
    // The captions are found by type, so each text object directly under a toggle is moved.
    for (CToggleButton *toggle : {m_camoToggle, m_regenToggle})
        for (CBasePositionableObject &child : toggle->GetChildren())
            if (auto *caption = dynamic_cast<CTextObject *>(&child))
                caption->SetPosition(0.0f, kZstCaptionY);

    m_floatingParent = new CBasePositionableObject();
    m_quad->AddChild(m_floatingParent);
    m_floatingParent->SetPosition(0.0f, kZstIncomeY);
}

CDynamicScroller *CZorbSpawningScreen_Tablet::CreateScroller()
{
    if (m_quad == nullptr)
        return nullptr;
    // At scale 1 this is 0.5 * 216 + 25 = 133, which makes each of the four columns 33.25 wide.
    const float width = MathHelper::Round(0.5f * m_quad->GetScaledWidth() + 25.0f);
    const float height = MathHelper::Round(m_quad->GetScaledHeight());
    auto *strip = new CDynamicScroller(this, 0.0f, 0.0f, width, height);
    m_quad->AddChild(strip);
    strip->m_step = CVec2(width / static_cast<float>(kZstColumns), 0.0f);
    strip->m_spacing = width / static_cast<float>(kZstColumns);
    strip->SetLayout(CDynamicScroller::eLayout_EndsStayAtEdges, 0.5f, 0.0f);
    strip->SetPosition(kZstStripX, 0.0f);
    strip->AddDelegate(this);
    // The two offsets are the rows of a column, 15 above and 15 below the strip's middle.
    FillSetStrip(*strip, CVec2(0.0f, -kZstCellY), CVec2(0.0f, kZstCellY), kZstColumns);

    // The page buttons are built on the panel and not on the strip, so they stay put while the
    // sets scroll; their places are worked out from the strip's position and scaled half width.
    BuildPageButtons(*m_quad, "left_arrow", "right_arrow");
    const CVec2 at = strip->GetPosition();
    const float u = strip->GetHalfWidth() * strip->GetScale().x;
    // The qualified calls run CSprite's own versions, whatever a derived button class declares
    // under the same names.
    m_prevPage->CSprite::SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_prevPage->CSprite::SetPosition(MathHelper::Round(at.x - kZstPrevGap - u), MathHelper::Round(at.y));
    m_nextPage->CSprite::SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_nextPage->CSprite::SetPosition(MathHelper::Round(at.x + u), MathHelper::Round(at.y));
    strip->SetScrollPosition(0.0f);
    // Processes the strip once with no time passing, after the offset is set, before the caller
    // gets it.
    strip->Process(0.0f);
    return strip;
}

void CZorbSpawningScreen_Tablet::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    CZorbSpawningScreen::ButtonPressed(button, info);
    PageStrip(button, ePaging::Tablet);
}
