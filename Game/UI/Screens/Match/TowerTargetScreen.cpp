/*
 * Lets the player pick one tower with a single touch. Init copies the opening record, resolves
 * which side's towers count and subscribes to that side's events; HandleInput turns a touch into a
 * tower or null and passes it to Choose. Choose, CloseWithoutChoice and CloseQuietly are the three
 * ways to end, and all set m_done, which stops further input and makes Process close the screen.
 * An overclock is held and applied through panel actions, while other records and weapons are
 * written directly.
 */
#include "Game/UI/Screens/Match/TowerTargetScreen.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Platform/Shared/DebugStream.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <vector>

namespace
{
const CRGBA kTowerTargetPromptColour(233, 0, 0, 255);
} // namespace

CTowerTargetScreen::CTowerTargetScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CTowerTargetScreen::~CTowerTargetScreen() = default;

bool CTowerTargetScreen::OpenForOverclock(CBaseScreen *hud, CGameSystemPointers *side, CWeaponTask &task,
                                          const char *prompt)
{
    // The cast fails for a task of another kind, so nothing is created for it. False also comes
    // back when no screen exists for this device's interface.
    auto *overclock = dynamic_cast<COverclockTowerTask *>(&task);
    if (hud == nullptr || overclock == nullptr)
        return false;
    STowerTargetScreenData data;
    data.tower = task.GetTower();
    data.weapon = task.m_pWeapon;
    data.targetRecord = overclock;
    // Used up by the first Process, which puts the overclock on hold until the tower is chosen.
    data.resetCooldown = true;
    data.prompt = prompt != nullptr ? prompt : COverclockTowerTask::kPrompt;
    data.side = side;
    CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), side);
    if (screen == nullptr)
        return false;
    hud->AddScreen(screen, &data, 0, kHudPriority);
    return true;
}

CEventManager *CTowerTargetScreen::Events() const
{
    return m_side != nullptr ? m_side->m_pEventManager : nullptr;
}

void CTowerTargetScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, CInGamePrompt::kFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, "InGame");
}

// Uninit calls this with null, so an event type added here is covered at both ends.
// CDisableUIFeatureEvent is handled apart because Init subscribes to it last.
void CTowerTargetScreen::Subscribe(CEventManager *events)
{
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CTowerTargetScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    // A record of another type, or none, leaves m_data at its defaults: no tower, no weapon, not
    // opened for a power, and the screen's own side.
    if (const auto *record = dynamic_cast<STowerTargetScreenData *>(data))
        m_data = *record;
    m_side = m_data.side != nullptr ? m_data.side : m_pSystemPointers;
    Subscribe(Events());
    if (m_side != nullptr && m_side->m_pMap != nullptr)
    {
        const std::array<float, 4> &board = m_side->m_pMap->GetBoard();
        // Only x is used, so y is passed as 0. Board edges of 0 and 400 give a centre of 200,
        // which is then converted to screen units. Without a map the prompt is created at x 0.
        m_boardCentreX = CGameScreen::BoardToScreen(this, CVec2((board[0] + board[1]) / 2.0f, 0.0f)).x;
    }
    m_prompt.Create(*this, m_data.prompt, m_boardCentreX, kTowerTargetPromptColour, 1.0f);
    const SScreenMetrics *metrics = GetScreenMetrics();
    if (metrics->deviceClass == SScreenMetrics::kDevicePhone && !IsWidescreenPhone())
        AddFlags(eFlag_Opaque);
    const CGameProfile *profile = m_side != nullptr ? m_side->m_pGameProfile : nullptr;
    // Powers that are already disabled end the choice at once with a null event. The subscription
    // below covers powers that are disabled later.
    if (m_data.forPower && profile != nullptr && profile->m_disabledPowers > 0)
        CloseWithoutChoice();
    CObserver<CDisableUIFeatureEvent>::Subscribe(Events());
}

void CTowerTargetScreen::Uninit()
{
    Subscribe(nullptr);
    CObserver<CDisableUIFeatureEvent>::Subscribe(nullptr);
    m_prompt.Release();
    CZorbsBaseScreen::Uninit();
}

CBaseTower *CTowerTargetScreen::PickTower(CGameSystemPointers *side, const CVec2 &point)
{
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return nullptr;
    std::vector<CBaseTower *> candidates;
    side->m_pTowerManager->GetTowersInRange(candidates, point.x, point.y, kPickRadius);
    CBaseTower *best = nullptr;
    // Squared distances are compared, and strictly: the limit is 65 * 65 = 4225, so an offset of
    // (30, 40) gives 2500 and is taken, while (39, 52) gives exactly 4225 and is refused.
    float bestDistance = kPickRadius * kPickRadius;
    for (CBaseTower *tower : candidates)
    {
        if (tower == nullptr || tower->m_beingPlaced)
            continue;
        const CVec2 offset = tower->GetPosition() - point;
        const float distance = offset.x * offset.x + offset.y * offset.y;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = tower;
        }
    }
    return best;
}

// Ends the choice with the touched tower. Null means the touch hit no tower: the event still goes
// out and the screen still closes, but no record or cooldown is touched.
void CTowerTargetScreen::Choose(CBaseTower *tower)
{
    m_chosen = tower;
    m_done = true;
    // Goes out before the position is recorded, so a handler that runs inside SendEvent does not
    // find it yet.
    if (CEventManager *events = Events())
        events->SendEvent(new CPickedTowerTargetEvent(tower));
    if (tower == nullptr)
        return;
    if (m_data.targetRecord != nullptr && m_data.tower != nullptr)
    {
        // The overclock's choice is the match's: applied and recorded there.
        SPanelAction action = OverclockAction(SPanelAction::eKind::OverclockTarget);
        action.a = tower->GetPosition();
        action.restartCooldown = m_cooldownPending;
        m_cooldownPending = false;
        SubmitOverclock(action);
        return;
    }
    // A record without an asking tower has no tower id to build an action from, so it is written
    // directly.
    if (m_data.targetRecord != nullptr)
    {
        m_data.targetRecord->m_targetChosen = true;
        m_data.targetRecord->m_targetPosition = tower->GetPosition();
    }
    if (m_cooldownPending)
    {
        m_cooldownPending = false;
        if (m_data.weapon != nullptr)
            m_data.weapon->StartCooldown();
    }
}

// Dereferences m_data.tower, so callers check the tower and the record first.
SPanelAction CTowerTargetScreen::OverclockAction(SPanelAction::eKind kind) const
{
    SPanelAction action;
    action.kind = kind;
    action.towerId = m_data.tower->GetId();
    action.liveOverclock = m_data.targetRecord;
    return action;
}

void CTowerTargetScreen::SubmitOverclock(const SPanelAction &action)
{
    SPanelActionSides sides;
    sides.local = m_side;
    if (!SubmitPanelAction(sides, action))
        QX_PRINT("Overclock of tower %u found no waiting task", action.towerId);
}

// The m_done check keeps a second null event, or one after a choice, from going out.
void CTowerTargetScreen::CloseWithoutChoice()
{
    if (!m_done)
    {
        if (CEventManager *events = Events())
            events->SendEvent(new CPickedTowerTargetEvent(nullptr));
    }
    m_done = true;
    m_chosen = nullptr;
}

void CTowerTargetScreen::HandleInput(const GameTime &)
{
    // Only a touch that has just begun counts. m_done blocks a second choice while the screen
    // waits to be closed.
    if (m_done || m_pInput == nullptr || !m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
        return;
    Choose(PickTower(m_side, CGameScreen::ScreenToBoard(this, m_pInput->GetTouchPos(0, CInput::eTouchValue_Start))));
}

void CTowerTargetScreen::Process(const GameTime &)
{
    if (m_data.resetCooldown)
    {
        m_data.resetCooldown = false;
        // The cooldown stands at full while the player chooses; it runs again from the choice.
        if (m_data.weapon != nullptr)
        {
            if (m_data.targetRecord != nullptr && m_data.tower != nullptr)
                SubmitOverclock(OverclockAction(SPanelAction::eKind::OverclockHold));
            else
                m_data.weapon->StartCooldown();
            m_cooldownPending = true;
        }
    }
    if (m_done)
        MarkForClose(this);
}

void CTowerTargetScreen::Draw()
{
    m_prompt.Draw();
}

void CTowerTargetScreen::HandleEvent(CDisableUIFeatureEvent *event, bool &)
{
    if (event != nullptr && event->m_powers && m_data.forPower)
        CloseWithoutChoice();
}

void CTowerTargetScreen::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    // The asking tower went (sold, destroyed): its weapon and task go with it, so nothing may write to them.
    if (event == nullptr || m_data.tower == nullptr || event->m_tower != m_data.tower)
        return;
    // Cleared before the null event goes out. m_data.tower may keep its value, because it is only
    // dereferenced while targetRecord is set.
    m_data.weapon = nullptr;
    m_data.targetRecord = nullptr;
    m_cooldownPending = false;
    CloseWithoutChoice();
}

void CTowerTargetScreen::CloseQuietly()
{
    // Set first, so a later CloseWithoutChoice sends no event.
    m_done = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CTowerTargetScreen::HandleEvent(CWonGameEvent *, bool &)
{
    CloseQuietly();
}

void CTowerTargetScreen::HandleEvent(CLostGameEvent *, bool &)
{
    CloseQuietly();
}

void CTowerTargetScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    CloseQuietly();
}

void CTowerTargetScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    CloseQuietly();
}
