/*
 * Lays out the income boost popup beside the board and closes it in answer to taps, Back and the
 * end of the match. CreateLayout hangs everything on one background sprite, mirrored by the
 * player's side, and HandleInput tests taps against that sprite. The ways of closing shown here
 * meet in CloseAndReset, which requests the close once and drops the touches. Init attaches the
 * event observers and Uninit detaches them.
 */
#include "Game/UI/Screens/Match/Phone/IncomeBoostScreen_Phone.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"


CIncomeBoostScreen_Phone::CIncomeBoostScreen_Phone(CGameSystemPointers *bundle) : CIncomeBoostScreen(bundle) {}

CIncomeBoostScreen_Phone::~CIncomeBoostScreen_Phone() = default;

void CIncomeBoostScreen_Phone::Init(IScreenData *data)
{
    CIncomeBoostScreen::Init(data);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
}

void CIncomeBoostScreen_Phone::Uninit()
{
    // Subscribing to null detaches the observer, so a match event arriving later cannot call
    // CloseAndReset on a popup that is already torn down.
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    // The sprite belongs to the root's tree, so only the pointer is cleared. HandleInput checks it
    // for null.
    m_background = nullptr;
    CIncomeBoostScreen::Uninit();
}

void CIncomeBoostScreen_Phone::CreateLayout(const std::array<float, 4> &bounds)
{
    SSpriteInfo *frame = CGameHudScreen::PanelSideBackground(m_pTextureManager, GetParent());
    // Without the picture there is no layout and m_background stays null. Taps outside then no
    // longer close the popup, but Back and the match events still do.
    if (frame == nullptr || m_pTextureManager == nullptr)
        return;
    m_background = new CSprite(frame);
    m_root.AddChild(m_background);
    // Zero counts as positive. Offsets multiplied by side are mirrored, so one set of numbers
    // serves both edges.
    const float side = m_side >= 0 ? 1.0f : -1.0f;
    const CVec2 half(frame->width / 2.0f, frame->height / 2.0f);
    SSpriteInfo *bar = m_pTextureManager->GetSpriteInfoPtr(CIncomeBoostScreen::kSheet, kEnergyBar);
    const float barHeight = bar != nullptr ? bar->height : 0.0f;
    // Beside the board's outer edge, pushed most of its width past it.
    const float x = side > 0.0f ? bounds[0] + half.x : bounds[1] - half.x;
    // The height is halved as an integer before the conversion: 321 gives 160.
    const float y = barHeight + static_cast<float>(GetScreenMetrics()->logicalHeight / 2);
    m_background->SetPosition(MathHelper::Round(x) + MathHelper::Round(-kEdgeShift * half.x * side), MathHelper::Round(y));
    CTextObject *title = AddCaption(*m_background, kTitle);
    // Keeps the caption 6 units inside the edge facing the board and 6 below the top. With half.x
    // = 40, a title 50 wide and side = 1, x is 40 - 25 - 6 = 9, so the title ends at 34.
    title->SetPosition(MathHelper::Round((half.x - title->GetScaledWidth() / 2.0f - 6.0f) * side),
                       MathHelper::Round(title->GetScaledHeight() / 2.0f - half.y + 6.0f));
    if (SSpriteInfo *close = m_pTextureManager->GetSpriteInfoPtr(CIncomeBoostScreen::kSheet, kClose))
    {
        auto *mark = new CSprite(close);
        m_background->AddChild(mark);
        // The mark sits just beyond the background's edge. It is a plain sprite without a handler
        // here, so closing by it rests on the outside tap test in HandleInput.
        mark->SetPosition(MathHelper::Round((half.x + close->width / 2.0f) * side),
                          MathHelper::Round(half.y - close->height / 2.0f - barHeight));
    }
    m_strip = BuildButtonStrip(*m_background, CVec2((half.x - kStripWidth / 2.0f - 4.0f) * side, -14.0f),
                               CVec2(0.0f, kButtonStep));
    // Hangs on the background, so its place is relative to the popup: 5 units past the edge facing
    // the board.
    m_floatingLayer = new CBasePositionableObject();
    m_floatingLayer->SetPosition(MathHelper::Round((half.x + 5.0f) * side), -60.0f);
    m_background->AddChild(m_floatingLayer);
}

bool CIncomeBoostScreen_Phone::IsClosing() const
{
    // A popup that is not initialised counts as closing too, so no close is requested for it.
    return GetState() == eState_CloseRequested || GetState() == eState_Closed || GetState() == eState_Uninitialised;
}

void CIncomeBoostScreen_Phone::HandleInput(const GameTime &time)
{
    CIncomeBoostScreen::HandleInput(time);
    // Checked after the base call, which may itself have changed the state.
    if (IsClosing() || m_pInput == nullptr || m_background == nullptr ||
        !m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        return;
    // One end inside is enough to keep the popup open, so a drag that starts on a button and slips
    // off the background does not close it.
    if (m_background->HitTest(m_pInput->GetTouchPos(0, CInput::eTouchValue_Start), 1.0f) ||
        m_background->HitTest(m_pInput->GetTouchPos(0, CInput::eTouchValue_End), 1.0f))
        return;
    CloseAndReset();
}

void CIncomeBoostScreen_Phone::CloseAndReset()
{
    if (!IsClosing())
        MarkForClose(this);
    // Runs even when the popup is already closing, so the tap that closed it is not read again by
    // another screen.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

bool CIncomeBoostScreen_Phone::HandleBackButton()
{
    // While closing, Back is reported as not handled, so one popup does not take two presses.
    if (IsClosing())
        return false;
    CloseAndReset();
    return true;
}

void CIncomeBoostScreen_Phone::HandleEvent(CWonGameEvent *, bool &) { CloseAndReset(); }

void CIncomeBoostScreen_Phone::HandleEvent(CLostGameEvent *, bool &) { CloseAndReset(); }

void CIncomeBoostScreen_Phone::HandleEvent(CDisconnectGameEvent *, bool &) { CloseAndReset(); }
