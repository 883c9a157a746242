/*
 * Places the tower picker at the board's edge and decides when it closes, hides or passes a tap
 * on. GetStripArea has to run first: it creates m_panel, which both strip methods need and
 * otherwise return null. Two flags switch drawing and input off while the popup stays alive, set
 * by Hide and restored when a placement is done. Closing goes through ClosePopup, which does
 * nothing if the popup is already on its way out.
 */
#include "Game/UI/Screens/Match/Phone/TowerSelectionScreen_Phone.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"

namespace
{
constexpr float kTspListEdge = 2.0f;
constexpr float kTspListTop = -10.0f;
} // namespace

CTowerSelectionScreen_Phone::CTowerSelectionScreen_Phone(CGameSystemPointers *bundle) : CTowerSelectionScreen(bundle)
{
    // Screens below get no input while the popup is open, which is why HandleInput has to hand a
    // tap outside on to the board itself.
    AddFlags(eFlag_BlocksInput);
}

CTowerSelectionScreen_Phone::~CTowerSelectionScreen_Phone()
{
    // Detaches the observers that GetStripArea attached, so no event reaches a destroyed popup.
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
}

void CTowerSelectionScreen_Phone::ClosePopup()
{
    if (!IsClosing())
        MarkForClose(this);
}

bool CTowerSelectionScreen_Phone::IsClosing() const
{
    return GetState() == eState_CloseRequested || GetState() == eState_Closed || GetState() == eState_Uninitialised;
}

// Does more than measure: it attaches the match observers and builds the panel, its background,
// the close mark and the power buttons. Each call adds a new panel to m_root, so it is not a
// getter to be called again for the area.
std::array<float, 4> CTowerSelectionScreen_Phone::GetStripArea()
{
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    m_panel = new CBasePositionableObject();
    m_root.AddChild(m_panel);
    m_background = AddSideBackground(*m_panel, m_panelHalf);
    if (m_background == nullptr || m_pTextureManager == nullptr)
        return {};
    const SScreenMetrics *metrics = GetScreenMetrics();
    SSpriteInfo *bar = m_pTextureManager->GetSpriteInfoPtr(kSheet, kEnergyBar);
    const float barHeight = bar != nullptr ? bar->height : 0.0f;
    // Lines the panel's outer edge up with the board's: a right bound of 380 and a half width of
    // 40 give x = 340. On the other side a left bound of 100 gives 140.
    const float x = m_side >= 0 ? m_boardBounds[1] - m_panelHalf.x : m_boardBounds[0] + m_panelHalf.x;
    const float y = barHeight + static_cast<float>(metrics->logicalHeight / 2);
    m_panel->SetPosition(MathHelper::Round(x), MathHelper::Round(y));
    const float side = static_cast<float>(m_side);
    if (SSpriteInfo *close = m_pTextureManager->GetSpriteInfoPtr(kSheet, kClose))
    {
        auto *mark = new CSprite(close);
        m_panel->AddChild(mark);
        // The mark touches the edge that faces the middle of the board. For side 1, a half width
        // of 40 and a mark 20 wide, x is -50, so it covers -60 to -40.
        mark->SetPosition(MathHelper::Round(-(m_panelHalf.x + close->width / 2.0f) * side),
                          MathHelper::Round(m_panelHalf.y - close->height / 2.0f - barHeight));
    }
    const bool right = m_side >= 0;
    // One button above a row of two. The single one moves to the column nearer the middle of the
    // board, below the tower list.
    CreatePowerButtons(m_panel, {CVec2(right ? -22.0f : 22.0f, 65.0f), CVec2(-22.0f, 115.0f), CVec2(22.0f, 115.0f)});
    const CVec2 centre = m_panel->GetPosition();
    // Left, right, top, bottom in the coordinates of the panel's parent: a centre of (340, 160)
    // with half sizes 40 and 100 gives 300, 380, 60, 260.
    return {centre.x - m_panelHalf.x, centre.x + m_panelHalf.x, centre.y - m_panelHalf.y, centre.y + m_panelHalf.y};
}

CDynamicScroller *CTowerSelectionScreen_Phone::CreateTowerStrip(const std::array<float, 4> &)
{
    if (m_panel == nullptr)
        return nullptr;
    const SStripLayout layout {m_panel, false, false};
    const float listHalf = StripHalfSize(false).x;
    const float side = static_cast<float>(m_side);
    // Leaves 2 units between the tower list and the inner edge: listHalf = 18, a panel half of 40
    // and side 1 give x = -20, so the list starts at -38. The rows shift lifts the list by whole
    // pitches: a pitch of 50 and a shift of 1 give y = -60.
    CDynamicScroller *strip = MakeStrip(layout, CVec2(side * (listHalf - m_panelHalf.x + kTspListEdge),
                                                      kTspListTop - StripPitch(false) * StripRowsShift()),
                                        true);
    FillTowerStrip(strip, false, false);
    return strip;
}

CDynamicScroller *CTowerSelectionScreen_Phone::CreateAbilityStrip()
{
    if (m_panel == nullptr)
        return nullptr;
    const SStripLayout layout {m_panel, false, false};
    const float listHalf = StripHalfSize(false).x;
    const float side = static_cast<float>(m_side);
    // The mirror image of the tower list's place, at the outer edge: the same numbers give x = 20.
    // The Y formula has to stay equal to the tower list's for the two columns to line up.
    CDynamicScroller *strip = MakeStrip(layout, CVec2(side * (m_panelHalf.x - listHalf - kTspListEdge),
                                                      kTspListTop - StripPitch(false) * StripRowsShift()),
                                        false);
    FillAbilityStrip(strip, false);
    return strip;
}

void CTowerSelectionScreen_Phone::HandleInput(const GameTime &time)
{
    // While hidden, not even the power buttons are processed, so taps made during a placement
    // cannot trigger or close the popup.
    if (!m_inputEnabled)
        return;
    CTowerSelectionScreen::HandleInput(time);
    ProcessPowerButtons();
    if (IsClosing() || m_pInput == nullptr || m_panel == nullptr || m_background == nullptr ||
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        return;
    const CVec2 start = m_pInput->GetTouchPos(0, CInput::eTouchValue_Start);
    const CVec2 end = m_pInput->GetTouchPos(0, CInput::eTouchValue_End);
    // Both ends have to lie outside, so a scroll that leaves the list does not close the popup.
    if (m_background->HitTest(start, 1.0f) || m_background->HitTest(end, 1.0f))
        return;
    ClosePopup();
    // The tap was meant for the board: the HUD hands it on as its own (in board coordinates, between steps).
    if (CGameHudScreen *hud = FindHud())
        hud->HandleBoardTap();
    // Comes last because HandleBoardTap is given no position: the touches are cleared only after
    // the HUD has had its turn.
    m_pInput->ResetTouches();
}

void CTowerSelectionScreen_Phone::Draw()
{
    if (m_drawEnabled)
        CTowerSelectionScreen::Draw();
}

bool CTowerSelectionScreen_Phone::HandleBackButton()
{
    if (IsClosing())
        return false;
    ClosePopup();
    return true;
}

void CTowerSelectionScreen_Phone::OnStripItemDragged(CDynamicScroller *strip, int index)
{
    // With a power filter set, dragging does nothing at all; even the base handling is skipped.
    if (!m_powerFilter.empty())
        return;
    CTowerSelectionScreen::OnStripItemDragged(strip, index);
    if (strip == nullptr || index < 0)
        return;
    auto *button = dynamic_cast<CTowerSelectionButtons *>(strip->GetItemWrapped(index));
    // Closes only for a drag that can lead to a placement: the item is a tower button, is
    // available and has the allowed type, where 0 allows all. With type 3 allowed, dragging type 5
    // leaves the popup open.
    if (button != nullptr && button->m_state == kAvailable &&
        (m_allowedTowerType == 0 || m_allowedTowerType == button->m_towerType))
        ClosePopup();
}

void CTowerSelectionScreen_Phone::HandleEvent(CTowerPlacementDone *event, bool &stop)
{
    CTowerSelectionScreen::HandleEvent(event, stop);
    // Undoes Hide before the close is requested, so the popup is not left invisible and deaf to
    // input.
    m_drawEnabled = true;
    m_inputEnabled = true;
    ClosePopup();
}

void CTowerSelectionScreen_Phone::HandleEvent(CWonGameEvent *, bool &) { ClosePopup(); }

void CTowerSelectionScreen_Phone::HandleEvent(CLostGameEvent *, bool &) { ClosePopup(); }

void CTowerSelectionScreen_Phone::HandleEvent(CDisconnectGameEvent *, bool &) { ClosePopup(); }

void CTowerSelectionScreen_Phone::Hide()
{
    // Hides without closing: the observers stay attached, so the end of the match still closes a
    // hidden popup.
    m_drawEnabled = false;
    m_inputEnabled = false;
}
