/*
 * Lets the player place one tower's target point by dragging a reticule over the board. Init keeps
 * the tower's id and loads the reticule, and HandleInput then looks the tower up each frame,
 * follows the touch and stores the point in m_aim. Lifting the finger submits that point as a
 * panel action. Every way out passes through EndScreen, whose m_closing flag stops further input
 * until the screen is gone.
 */
#include "Game/UI/Screens/Match/ManualTargetScreen.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Input/Input.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kManualDirectionalMode = 128;
} // namespace

CManualTargetScreen::CManualTargetScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CManualTargetScreen::~CManualTargetScreen()
{
    // The subscriptions made in Init last until here; Uninit does not end them.
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    delete m_reticule;
}

// Both conditions must hold for the small reticule, so a directional tower at level 0 of path 1
// gets the large one. The result is a static constant, which is why the screen can keep the bare
// pointer.
const char *CManualTargetScreen::ReticuleFor(const CBaseTower &tower)
{
    return tower.m_properties.targetingMode == kManualDirectionalMode && tower.GetUpgradeLevel(1) > 0 ? kSmallReticule
                                                                                                     : kLargeReticule;
}

void CManualTargetScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Texture, "in_game_hud");
}

void CManualTargetScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    const auto *record = dynamic_cast<SManualTargetData *>(data);
    if (record != nullptr && record->opaque)
        AddFlags(eFlag_Opaque);
    // Without a tower there is nothing to aim. The id stays 0, which GetTower treats as no tower.
    if (record == nullptr || record->tower == nullptr)
    {
        EndScreen();
        return;
    }
    m_towerId = record->tower->GetId();
    m_reticuleName = ReticuleFor(*record->tower);
    // If the definition can't be loaded m_reticule stays null; aiming still works, just without a
    // picture.
    if (m_pTextureManager != nullptr)
        if (SCompoundSprite *definition = m_pTextureManager->LoadCompound(kFolder, m_reticuleName, true))
            m_reticule = new CCompoundSprite(CVec2(0.0f, 0.0f), definition, nullptr);
}

void CManualTargetScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    delete m_reticule;
    m_reticule = nullptr;
}

CBaseTower *CManualTargetScreen::GetTower() const
{
    if (m_towerId == 0 || m_pSystemPointers == nullptr || m_pSystemPointers->m_pTowerManager == nullptr)
        return nullptr;
    CBaseTower *tower = m_pSystemPointers->m_pTowerManager->GetTowerByID(m_towerId);
    // A tower marked for removal counts as gone even while the manager still finds it.
    return tower != nullptr && !tower->m_removeMe ? tower : nullptr;
}

// May run more than once, for instance when the match ends while the screen is already closing.
void CManualTargetScreen::EndScreen()
{
    m_closing = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CManualTargetScreen::HandleInput(const GameTime &)
{
    if (m_closing || m_pInput == nullptr)
        return;
    CBaseTower *tower = GetTower();
    if (tower == nullptr)
    {
        // Sold or destroyed by another path while the player aimed.
        EndScreen();
        return;
    }
    // A held touch takes precedence over a hovering one and decides which position is read.
    const bool held = m_pInput->IsTouchInState(0, CInput::eTouchState_Down);
    const bool hovering = m_pInput->IsTouchInState(0, CInput::eTouchState_Hovering);
    if (held || hovering)
    {
        m_touchSeen = true;
        CVec2 p = CGameScreen::ScreenToBoard(
            this, m_pInput->GetTouchPos(0, held ? CInput::eTouchValue_Current : CInput::eTouchValue_Hover));
        // m_pSystemPointers needs no check here, since GetTower has returned a tower through it.
        // With a right edge of 400 a touch at x 430 becomes 400, for the reticule and the stored
        // aim alike.
        if (const CMap *map = m_pSystemPointers->m_pMap)
        {
            const std::array<float, 4> &board = map->GetBoard();
            p.x = std::clamp(p.x, board[0], board[1]);
            p.y = std::clamp(p.y, board[2], board[3]);
        }
        if (m_reticule != nullptr)
            m_reticule->SetPosition(CGameScreen::BoardToScreen(this, p));
        // Kept in board coordinates, while the reticule is placed in screen coordinates.
        m_aim = p;
        return;
    }
    // No touch counts as a lift once one has been seen. Otherwise the screen would submit an unset
    // aim on its first frame if opened with no finger down.
    if (!m_touchSeen)
        return;
    // Lifted: the tower aims at the reticule, through the match as a recorded action; an unchanged point marks
    // nothing for the opponent.
    SPanelAction action;
    action.kind = SPanelAction::eKind::ManualTarget;
    action.towerId = tower->GetId();
    action.a = m_aim;
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    SubmitPanelAction(sides, action);
    EndScreen();
}

void CManualTargetScreen::Draw()
{
    if (m_reticule != nullptr)
        m_reticule->Render(true);
}

void CManualTargetScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    // The aim is dropped, because the action is submitted in HandleInput alone. The match event
    // handlers below rely on the same thing.
    EndScreen();
}

void CManualTargetScreen::HandleEvent(CWonGameEvent *, bool &)
{
    EndScreen();
}

void CManualTargetScreen::HandleEvent(CLostGameEvent *, bool &)
{
    EndScreen();
}

void CManualTargetScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    EndScreen();
}
