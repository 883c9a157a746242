/*
 * Gives the sending panel its form as a side panel: background, caption, power buttons, two
 * toggles and a paged strip of set rows. The base class's Init calls CreateLayout and then
 * CreateScroller, which needs the panel made by the first. Whether powers are disabled shifts both
 * the toggles and the strip, so the two methods must judge it alike.
 */
#include "Game/UI/Screens/Match/Widescreen/ZorbSpawningScreen_Widescreen.h"

#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kZswStripY = -62.0f;
constexpr float kZswStripYNoPowers = -47.0f;
constexpr float kZswIncomeY = -60.0f;
constexpr float kZswCaptionGap = 2.0f;
} // namespace

CZorbSpawningScreen_Widescreen::CZorbSpawningScreen_Widescreen(CGameSystemPointers *bundle)
    : CZorbSpawningScreen(bundle)
{
}

CZorbSpawningScreen_Widescreen::~CZorbSpawningScreen_Widescreen() = default;

void CZorbSpawningScreen_Widescreen::CreateLayout()
{
    FetchBoxSprites();
    SSpriteInfo *frame = CGameHudScreen::PanelSideBackground(m_pTextureManager, GetParent());
    // m_panel stays null here, and CreateScroller then returns null too.
    if (frame == nullptr)
        return;
    m_panel = new CBasePositionableObject();
    m_root.AddChild(m_panel);
    m_background = new CSprite(frame);
    m_panel->AddChild(m_background);
    // Measured before any mirroring, as the negative scale set below would turn the half width
    // negative.
    m_panelHalf = CVec2(m_background->GetHalfWidth() * m_background->GetScale().x,
                        m_background->GetHalfHeight() * m_background->GetScale().y);
    const SScreenMetrics *metrics = GetScreenMetrics();
    m_background->SetShown(!metrics->hasInsets);
    const std::string caption = m_pLoc != nullptr ? m_pLoc->GetText(kCaption) : std::string();
    auto *title = new CTextObject(PanelFont("verodizu_22_black_stroke"), caption.empty() ? std::string(kCaption) : caption);
    title->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_panel->AddChild(title);
    title->SetPosition(0.0f, MathHelper::Round(title->GetHalfHeight() * title->GetScale().y - m_panelHalf.y + kZswCaptionGap));
    RegisterText("Caption", title);
    const float height = static_cast<float>(metrics->logicalHeight / 2);
    // A side sign of 0 counts as the right.
    const float side = GetSideSign() >= 0 ? 1.0f : -1.0f;
    if (side > 0.0f)
    {
        m_panel->SetPosition(MathHelper::Round(static_cast<float>(metrics->logicalWidth) - m_panelHalf.x),
                             MathHelper::Round(height));
        const CVec2 scale = m_background->GetScale();
        m_background->SetScale(-scale.x, scale.y);
    }
    else
    {
        m_panel->SetPosition(MathHelper::Round(m_panelHalf.x), MathHelper::Round(height));
    }
    m_panel->SetSize(m_panelHalf.x * 2.0f, m_panelHalf.y * 2.0f);

    // Lifts the toggles above the lower power buttons: with a half height of 160 their bottom
    // limit is 107, or 160 when powers are disabled.
    const float powerRow = PowersDisabled() ? 0.0f : kPowerRow;
    BuildPowerButtons(*m_panel, {CVec2(-22.0f * side, 92.0f), CVec2(-22.0f, 135.0f), CVec2(22.0f, 135.0f)});

    BuildToggles(*m_panel);
    // Only works once BuildToggles has set both toggle pointers.
    PlaceTogglesSideBySide(m_panelHalf.x * 2.0f, m_panelHalf.y - powerRow);

    m_floatingParent = new CBasePositionableObject();
    m_panel->AddChild(m_floatingParent);
    // Starts 5 beyond the panel's inner edge: a half width of 60 gives x -65 on the right side and
    // 65 on the left.
    m_floatingParent->SetPosition(MathHelper::Round((m_panelHalf.x + 5.0f) * -side), kZswIncomeY);
}

CDynamicScroller *CZorbSpawningScreen_Widescreen::CreateScroller()
{
    if (m_panel == nullptr)
        return nullptr;
    return BuildRowStrip(*m_panel, m_panelHalf * 2.0f, PowersDisabled() ? kZswStripYNoPowers : kZswStripY);
}

void CZorbSpawningScreen_Widescreen::HandleInput(const GameTime &time)
{
    CZorbSpawningScreen::HandleInput(time);
    ProcessPowerButtons();
}

void CZorbSpawningScreen_Widescreen::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    // The base class handles set buttons and toggles; PageStrip then ignores whatever is not a
    // page button.
    CZorbSpawningScreen::ButtonPressed(button, info);
    PageStrip(button, ePaging::Widescreen);
}
