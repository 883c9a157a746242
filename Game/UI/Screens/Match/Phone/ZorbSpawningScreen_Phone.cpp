/*
 * Builds and runs the phone popup on a single background sprite: CreateLayout makes the sprite and
 * hangs the power buttons, toggles and close mark on it, CreateScroller adds the strip to it, and
 * HandleInput measures taps against it. Without that sprite the last two do nothing of their own.
 * Taps outside, Back and the three match-end events meet in ClosePopup, which asks IsClosing first
 * so that a popup on its way out is not marked again.
 */
#include "Game/UI/Screens/Match/Phone/ZorbSpawningScreen_Phone.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kZspStripY = -80.0f;
// Sits 20 units away from kZspStripY, used when the match has no power row.
constexpr float kZspStripYNoPowers = -60.0f;
constexpr float kZspIncomeY = -60.0f;
} // namespace

CZorbSpawningScreen_Phone::CZorbSpawningScreen_Phone(CGameSystemPointers *bundle) : CZorbSpawningScreen(bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CZorbSpawningScreen_Phone::~CZorbSpawningScreen_Phone()
{
    // Subscribing to null undoes the subscriptions CreateLayout took from the side's event
    // manager.
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
}

bool CZorbSpawningScreen_Phone::IsClosing() const
{
    // An uninitialised popup counts as closing too, so neither an event nor Back can mark it for
    // closing.
    return GetState() == eState_CloseRequested || GetState() == eState_Closed || GetState() == eState_Uninitialised;
}

void CZorbSpawningScreen_Phone::ClosePopup()
{
    if (!IsClosing())
        MarkForClose(this);
}

void CZorbSpawningScreen_Phone::CreateLayout()
{
    FetchBoxSprites();
    CEventManager *events = Side() != nullptr ? Side()->m_pEventManager : nullptr;
    // Subscribed before the background is looked up, so the popup still closes at the match's end
    // when the early return below leaves it empty.
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    SSpriteInfo *frame = CGameHudScreen::PanelSideBackground(m_pTextureManager, GetParent());
    if (frame == nullptr)
        return;
    m_background = new CSprite(frame);
    m_root.AddChild(m_background);
    const SScreenMetrics *metrics = GetScreenMetrics();
    const std::array<float, 4> &area = GetPanelArea();
    const float side = GetSideSign() >= 0 ? 1.0f : -1.0f;
    const float halfWidth = m_background->GetHalfWidth() * m_background->GetScale().x;
    const float halfHeight = m_background->GetHalfHeight() * m_background->GetScale().y;
    const float bar = EnergyBarHeight();
    // The sprite is placed by its centre, so half its scaled width brings its edge onto the area's
    // edge. With an area from 0 to 480 and a half width of 60, x is 60 for side +1 and 420 for
    // side -1.
    const float x = side > 0.0f ? area[0] + halfWidth : area[1] - halfWidth;
    m_background->SetPosition(MathHelper::Round(x),
                              MathHelper::Round(bar + static_cast<float>(metrics->logicalHeight / 2)));

    // Without powers the toggles take over the row's 59 units.
    const float powerRow = PowersDisabled() ? 0.0f : kPowerRow;
    // Only the first button mirrors with the side; the other two stand evenly about the centre.
    BuildPowerButtons(*m_background, {CVec2(22.0f * side, 71.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
    if (SSpriteInfo *close = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, kClose)
                                                          : nullptr)
    {
        auto *mark = new CSprite(close);
        m_background->AddChild(mark);
        mark->SetPosition(MathHelper::Round((m_background->GetScaledWidth() / 2.0f + mark->GetHalfWidth()) * side),
                          MathHelper::Round(m_background->GetHalfHeight() - bar - mark->GetHalfHeight()));
    }

    BuildToggles(*m_background);
    PlaceTogglesSideBySide(m_background->GetScaledWidth(), halfHeight - bar - powerRow);

    m_floatingParent = new CBasePositionableObject();
    m_background->AddChild(m_floatingParent);
    m_floatingParent->SetPosition(MathHelper::Round((halfWidth + 5.0f) * side), kZspIncomeY);
}

CDynamicScroller *CZorbSpawningScreen_Phone::CreateScroller()
{
    if (m_background == nullptr)
        return nullptr;
    return BuildRowStrip(*m_background, CVec2(m_background->GetScaledWidth(), m_background->GetScaledHeight()),
                         PowersDisabled() ? kZspStripYNoPowers : kZspStripY);
}

void CZorbSpawningScreen_Phone::HandleInput(const GameTime &time)
{
    CZorbSpawningScreen::HandleInput(time);
    ProcessPowerButtons();
    if (IsClosing() || m_pInput == nullptr || m_background == nullptr ||
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        return;
    const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 end = m_pInput->GetTouchPos(0, CInput::eTouchValue_End);
    // Both ends must lie outside, so a drag that leaves or enters the panel does not close it.
    if (m_background->HitTest(start, 1.0f) || m_background->HitTest(end, 1.0f))
        return;
    ClosePopup();
    m_pInput->ResetTouches();
}

bool CZorbSpawningScreen_Phone::HandleBackButton()
{
    // Once closing, the press is reported as not handled.
    if (IsClosing())
        return false;
    ClosePopup();
    return true;
}

void CZorbSpawningScreen_Phone::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    CZorbSpawningScreen::ButtonPressed(button, info);
    PageStrip(button, ePaging::Phone);
}

void CZorbSpawningScreen_Phone::HandleEvent(CWonGameEvent *, bool &) { ClosePopup(); }

void CZorbSpawningScreen_Phone::HandleEvent(CLostGameEvent *, bool &) { ClosePopup(); }

void CZorbSpawningScreen_Phone::HandleEvent(CDisconnectGameEvent *, bool &) { ClosePopup(); }
