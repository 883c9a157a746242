/*
 * Turns touches on the board into an aircraft's patrol line or a single movement target.
 * HandleInput converts the finger to board coordinates and hands it to SetPoint, which moves the
 * point of the current mode and, on release, advances the mode or submits. A finished choice
 * travels through Submit to SubmitPanelAction, while the back button, match events and the
 * background go through CloseWithoutChange. Both ways out set m_closing, and after that input
 * changes nothing more. Points are kept in board coordinates and converted for the screen only
 * when drawn.
 */
#include "Game/UI/Screens/Match/AircraftPathScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>

namespace
{
// Off the screen until a point is touched.
const CVec2 kAircraftPathUnset(-100.0f, -100.0f);
const CRGBA kAircraftPathPromptA(72, 185, 255, 255);
const CRGBA kAircraftPathPromptB(233, 0, 0, 255);
constexpr const char *kAircraftPathTextA = "Set patrol point A...";
constexpr const char *kAircraftPathTextB = "Set patrol point B...";
} // namespace

CAircraftPathScreen::CAircraftPathScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CAircraftPathScreen::~CAircraftPathScreen() = default;

void CAircraftPathScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "InGame");
    StartUsingAsset(CAssetBag::eAssetType_Font, CInGamePrompt::kFont);
}

void CAircraftPathScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // Without a bundle the manager is null here, just as in Uninit, so the four subscriptions need
    // no branch of their own.
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    // Data of another type, or none, leaves m_aircraft null; SetPoint then ignores touches, and
    // the screen can only be closed.
    if (const auto *record = dynamic_cast<SAircraftPathData *>(data))
    {
        m_aircraft = record->aircraft;
        m_mode = record->mode;
        m_localSide = record->localSide;
        if (record->drawExclusive)
            AddFlags(eFlag_Opaque);
    }
    // The prompt is centred on the board as displayed; with no map the middle of the logical
    // screen stands in. Side 0 moves it 20 units left and side 1 moves it 20 right.
    const CMap *map = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMap : nullptr;
    const float middle =
        map != nullptr ? CGameScreen::BoardToScreen(this, CVec2((map->GetBoard()[0] + map->GetBoard()[1]) / 2.0f, 0.0f)).x
                       : static_cast<float>(GetScreenMetrics()->logicalWidth) / 2.0f;
    const float x = middle + (m_localSide < 1 ? -kPromptShift : kPromptShift);
    // Only the two-point mode opens with a text. The other modes create the prompt empty, so
    // GetText still has an object to hand out.
    m_prompt.Create(*this, m_mode == SAircraftPathData::eMode_PatrolFromA ? kAircraftPathTextA : "", x,
                    kAircraftPathPromptA, kPromptScale);
    KeepPromptOffHudNames();
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kReticuleFolder, kReticuleFile))
            m_reticule = std::make_unique<CCompoundSprite>(kAircraftPathUnset, definition, nullptr);
    m_pointA = kAircraftPathUnset;
    m_pointB = kAircraftPathUnset;
    // Setting only B keeps the aircraft's own first point: the unset marker must never become a patrol point.
    if (m_mode == SAircraftPathData::eMode_PatrolB && m_aircraft != nullptr)
        m_pointA = m_aircraft->GetPatrolPoints()[0];
}

void CAircraftPathScreen::KeepPromptOffHudNames()
{
    // The players' names hang under the HUD's bars, where a short screen puts the prompt's top: the prompt
    // goes down just below a name it would cover.
    CTextObject *prompt = m_prompt.GetText();
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    auto *hud = screens != nullptr ? dynamic_cast<CZorbsBaseScreen *>(screens->FindChildScreen(CGameHudScreen::kName)) : nullptr;
    if (prompt == nullptr || hud == nullptr)
        return;
    // Width and edges are read from the laid-out text, so the vertices are refreshed before
    // measuring, here and for each name below.
    prompt->RefreshVertices();
    const float halfWidth = prompt->GetScaledWidth() * 0.5f;
    for (const char *name : CGameHudScreen::kNameText)
    {
        CTextObject *text = hud->FindText(name);
        if (text == nullptr || !text->IsShown() || text->GetText().empty())
            continue;
        text->RefreshVertices();
        const CVec3 at = text->GetAccumulatedPosition();
        // The edge is taken relative to the text's own position and then moved to its accumulated
        // one, which includes its parents. With an accumulated y of 40 and a bottom 12 below the
        // text's position, bottom becomes 52.
        const float left = at.x + text->GetLeft() - text->GetPosition().x;
        const float right = at.x + text->GetRight() - text->GetPosition().x;
        const float bottom = at.y + text->GetBottom() - text->GetPosition().y;
        // Read again for each name, because an earlier name may already have pushed the prompt
        // down.
        const CVec2 place = prompt->GetPosition();
        // The prompt moves only if the name overlaps it sideways and reaches below its top. A
        // bottom of 52.4 puts the prompt at 54, a whole unit that leaves a gap of at least one.
        if (right > place.x - halfWidth && left < place.x + halfWidth && bottom > place.y)
            prompt->SetY(std::ceil(bottom + 1.0f));
    }
}

void CAircraftPathScreen::Uninit()
{
    // One line for each Subscribe in Init; an event added there needs its counterpart here.
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CZorbsBaseScreen::Uninit();
    m_reticule.reset();
    m_prompt.Release();
}

void CAircraftPathScreen::HandleInput(const GameTime &)
{
    if (m_pInput == nullptr || m_closing)
        return;
    // A hovering pointer moves the point just as a pressed finger does, but only an ended touch
    // fixes it.
    if (m_pInput->IsTouchInState(0, CInput::eTouchState_Hovering | CInput::eTouchState_Down))
    {
        CVec2 position = m_pInput->IsTouchInState(0, CInput::eTouchState_Hovering)
                             ? m_pInput->GetTouchPos(0, CInput::eTouchValue_Hover)
                             : m_pInput->GetTouchPos(0, CInput::eTouchValue_Current);
        SetPoint(false, CGameScreen::ScreenToBoard(this, position));
    }
    else if (m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        SetPoint(true, CGameScreen::ScreenToBoard(this, m_pInput->GetTouchPos(0, CInput::eTouchValue_End)));
}

void CAircraftPathScreen::SetPoint(bool released, const CVec2 &position)
{
    const CMap *map = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMap : nullptr;
    // A release outside the margin is dropped as well, so the mode stays and the player can touch
    // again. The aircraft test also protects Submit, which uses the pointer without a check.
    if (m_closing || m_aircraft == nullptr || map == nullptr || map->IsOutsideBoard(position, kBoardMargin))
        return;
    switch (m_mode)
    {
    case SAircraftPathData::eMode_MovementTarget:
        m_pointA = position;
        if (released)
        {
            // Set before submitting, so a further call of SetPoint cannot send a second order.
            m_closing = true;
            MarkForClose(this);
            SPanelAction action;
            action.kind = SPanelAction::eKind::MoveAircraft;
            action.a = position;
            Submit(action);
        }
        break;
    case SAircraftPathData::eMode_PatrolB:
        m_pointB = position;
        if (released)
            Finish();
        break;
    default:
        m_pointA = position;
        if (released)
        {
            // Point A is now fixed, and the next touch runs through the B case, which ends in
            // Finish.
            m_mode = SAircraftPathData::eMode_PatrolB;
            if (CTextObject *text = m_prompt.GetText())
            {
                text->SetText(kAircraftPathTextB);
                text->SetColour(kAircraftPathPromptB);
            }
        }
        break;
    }
}

// Reached only from the B case of SetPoint, when m_pointA holds either the point just chosen or
// the aircraft's own first point read in Init.
void CAircraftPathScreen::Finish()
{
    m_closing = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    SPanelAction action;
    action.kind = SPanelAction::eKind::Patrol;
    action.a = m_pointA;
    action.b = m_pointB;
    Submit(action);
}

void CAircraftPathScreen::Submit(SPanelAction &action)
{
    action.towerId = m_aircraft->GetId();
    action.liveAircraft = m_aircraft;
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    // A sender set from outside takes the place of the network queue. The default one captures
    // this screen, so it must not be called after the screen is gone.
    if (m_sendRecord)
        sides.sendRecord = m_sendRecord;
    else
        sides.sendRecord = [this](const SNetworkEventData &record) {
            SendNetworkEvent(record, m_pSystemPointers != nullptr ? m_pSystemPointers->m_pNetworkQueue : nullptr);
        };
    if (!SubmitPanelAction(sides, action))
        QX_PRINT("Path of aircraft %u refused", action.towerId);
}

void CAircraftPathScreen::Draw()
{
    m_prompt.DrawShade();
    if (m_reticule)
    {
        // Both points are drawn in all modes with the one reticule; a point not yet chosen holds
        // the unset marker and falls off the screen.
        for (const CVec2 &point : {m_pointA, m_pointB})
        {
            m_reticule->SetPosition(CGameScreen::BoardToScreen(this, point));
            m_reticule->Render(true);
        }
    }
    m_prompt.DrawText();
}

void CAircraftPathScreen::CloseWithoutChange()
{
    m_closing = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

bool CAircraftPathScreen::HandleBackButton()
{
    CloseWithoutChange();
    return true;
}

void CAircraftPathScreen::HandleEvent(CWonGameEvent *, bool &)
{
    CloseWithoutChange();
}

void CAircraftPathScreen::HandleEvent(CLostGameEvent *, bool &)
{
    CloseWithoutChange();
}

void CAircraftPathScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    CloseWithoutChange();
}

void CAircraftPathScreen::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event == nullptr || m_aircraft == nullptr)
        return;
    // The aircraft goes with its owner; it is never written to afterwards.
    if (event->m_tower == m_aircraft->GetOwner() || event->m_tower == m_aircraft)
    {
        // Cleared before closing, so that SetPoint has no aircraft to act on while the screen
        // waits to be removed.
        m_aircraft = nullptr;
        CloseWithoutChange();
    }
}

void CAircraftPathScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    CloseWithoutChange();
}
