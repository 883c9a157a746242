/*
 * Lets the player pick up a tower during a match and drag it to another spot, using a carrier's
 * weapon. OpenForRedeploy passes carrier and weapon to Init, which keeps an id and a slot index;
 * Process then has the weapon held ready, and HandleInput goes from choosing to dragging. A valid
 * release goes to Drop, which hands the move to the match as a panel action instead of moving the
 * tower itself. Other endings go through Cancel, and m_done, set by both, stops further work.
 * Towers are looked up again by id, so one that has gone is noticed.
 */
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace
{
const CRGBA kItsPromptColour(233, 0, 0, 255);
constexpr const char *kItsSheet = "in_game_hud";
} // namespace

CInGameTowerSelectionScreen::CInGameTowerSelectionScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle)
{
    AddFlags(eFlag_BlocksInput);
}

CInGameTowerSelectionScreen::~CInGameTowerSelectionScreen()
{
    Subscribe(nullptr);
}

bool CInGameTowerSelectionScreen::OpenForRedeploy(CBaseScreen *hud, CGameSystemPointers *side, CBaseTower *carrier,
                                                  CWeapon *weapon)
{
    if (hud == nullptr || carrier == nullptr)
        return false;
    CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), side);
    if (screen == nullptr)
        return false;
    // The record lives on this call's stack, so Init copies an id, an index and a flag out of it
    // and keeps no pointer to it. A result of true means the screen was handed to the HUD, not
    // that a tower was moved.
    SInGameTowerSelectionData data;
    data.carrier = carrier;
    data.weapon = weapon;
    data.holdReady = true;
    hud->AddScreen(screen, &data, 0, kHudPriority);
    return true;
}

// Also used to detach: Uninit and the destructor pass null. The four events are the ones with a
// HandleEvent below, and a new one needs both.
void CInGameTowerSelectionScreen::Subscribe(CEventManager *events)
{
    CObserver<CWonGameEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
    CObserver<CDisconnectGameEvent>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
}

void CInGameTowerSelectionScreen::RequestAssets()
{
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, NHudText::kDefaultFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kItsSheet);
}

void CInGameTowerSelectionScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    Subscribe(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr);
    // A null or different record fails the cast and leaves the members at their initial values.
    if (const auto *record = dynamic_cast<SInGameTowerSelectionData *>(data))
    {
        m_carrierId = record->carrier != nullptr ? record->carrier->GetId() : 0;
        // The weapon is kept as its slot index, so Weapon can find it again from the carrier. A
        // weapon that isn't in the slots leaves m_weaponSlot unchanged.
        if (record->carrier != nullptr && record->weapon != nullptr)
            for (std::size_t i = 0; i < record->carrier->m_weaponSlots.size(); ++i)
                if (record->carrier->m_weaponSlots[i] != nullptr &&
                    record->carrier->m_weaponSlots[i]->GetWeapon() == record->weapon)
                    m_weaponSlot = static_cast<std::int32_t>(i);
        m_holdReady = record->holdReady;
    }
    const SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float height = static_cast<float>(metrics->logicalHeight);
    CMap *map = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pMap : nullptr;
    // The board is given as left, right, top, bottom, and without a map the whole display stands
    // in for it.
    const std::array<float, 4> board = map != nullptr ? map->GetBoard() : std::array<float, 4> {0.0f, width, 0.0f, height};
    if (metrics->deviceClass == SScreenMetrics::kDeviceTablet || IsWidescreenPhone())
    {
        m_promptX = CGameScreen::BoardToScreen(this, CVec2((board[0] + board[1]) / 2.0f, 0.0f)).x;
    }
    else
    {
        AddFlags(eFlag_Opaque);
        m_promptX = width / 2.0f;
    }
    SSpriteInfo *reticule = m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kItsSheet, kReticule)
                                                         : nullptr;
    m_reticule = std::make_unique<CSprite>(reticule);
    // The unique_ptr members own the sprite, quads and text made here, so the tree must not own
    // them too.
    m_reticule->SetOwnedByTree(false);
    // The red warning over the opponent's board, beside the local one.
    const float boardWidth = board[1] - board[0];
    const float boardHeight = board[3] - board[2];
    const std::uint32_t localIndex =
        m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr
            ? m_pSystemPointers->m_pGameProfile->m_sideIndex
            : 0;
    // Side 0 has the opponent to its right, any other side to its left. A board from 0 to 480 puts
    // the warning's centre at 720; one from 480 to 960 puts it at 240.
    const float centreX = localIndex == 0 ? board[1] + boardWidth / 2.0f : board[0] - boardWidth / 2.0f;
    m_overlay = std::make_unique<CColouredQuad>(std::round(centreX), std::round((board[2] + board[3]) / 2.0f),
                                                boardWidth, boardHeight);
    m_overlay->SetOwnedByTree(false);
    m_overlay->SetColour(CRGBA(255, 0, 0, 0), CColouredQuad::kAllCorners);
    m_shade = std::make_unique<CColouredQuad>(width / 2.0f, height / 2.0f, width, height);
    m_shade->SetOwnedByTree(false);
    m_shade->SetColour(CRGBA(0, 0, 0, 38), CColouredQuad::kAllCorners);
    m_prompt = std::make_unique<CTextObject>(CVec2(m_promptX, 0.05f * height), NHudText::Font(m_pFontManager, kFont),
                                             kPrompt);
    m_prompt->SetOwnedByTree(false);
    m_prompt->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_prompt->SetColour(kItsPromptColour);
    m_prompt->SetScale(0.75f, 0.75f);
    RegisterText("Prompt", m_prompt.get());
}

void CInGameTowerSelectionScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    Subscribe(nullptr);
    // RegisterText was given the bare pointer, so the name is withdrawn before m_prompt is
    // destroyed.
    UnregisterText("Prompt");
    m_reticule.reset();
    m_overlay.reset();
    m_shade.reset();
    m_prompt.reset();
}

void CInGameTowerSelectionScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    Cancel(true);
}

// Looks among the aircraft first and then among the ordinary towers. Null means the carrier is
// gone, on which Process closes the screen.
CBaseTower *CInGameTowerSelectionScreen::Carrier() const
{
    CTowerManager *aircraft = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAircraftManager : nullptr;
    CBaseTower *carrier = aircraft != nullptr ? aircraft->GetTowerByID(m_carrierId) : nullptr;
    if (carrier == nullptr && m_pSystemPointers != nullptr && m_pSystemPointers->m_pTowerManager != nullptr)
        carrier = m_pSystemPointers->m_pTowerManager->GetTowerByID(m_carrierId);
    return carrier;
}

// A negative or too large index, an empty slot and a missing carrier all give null, which callers
// take as nothing to hold ready or restart.
CWeapon *CInGameTowerSelectionScreen::Weapon() const
{
    CBaseTower *carrier = Carrier();
    if (carrier == nullptr || m_weaponSlot < 0 || static_cast<std::size_t>(m_weaponSlot) >= carrier->m_weaponSlots.size())
        return nullptr;
    CWeaponSlot *slot = carrier->m_weaponSlots[static_cast<std::size_t>(m_weaponSlot)];
    return slot != nullptr ? slot->GetWeapon() : nullptr;
}

CBaseTower *CInGameTowerSelectionScreen::Selected() const
{
    CTowerManager *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerManager : nullptr;
    return towers != nullptr && m_selectedId != 0 ? towers->GetTowerByID(m_selectedId) : nullptr;
}

void CInGameTowerSelectionScreen::FillCooldown()
{
    if (Weapon() == nullptr)
        return;
    // The weapon's state is the match's: held ready through an action between steps.
    SPanelAction action;
    action.kind = SPanelAction::eKind::RedeployHold;
    action.towerId = m_carrierId;
    action.value = m_weaponSlot;
    action.liveAircraft = dynamic_cast<CAircraft *>(Carrier());
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    SubmitPanelAction(sides, action);
}

// Closes the screen without a move. With refill the weapon is held ready again; Process passes
// false because the carrier is gone. The m_done test makes a second call, such as a lost match
// right after the back key, do nothing.
void CInGameTowerSelectionScreen::Cancel(bool refill)
{
    if (m_done)
        return;
    m_done = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    if (refill)
        FillCooldown();
}

bool CInGameTowerSelectionScreen::IsMovable(const CBaseTower &tower)
{
    if (tower.m_properties.isAircraft)
        return false;
    struct SFixed
    {
        std::uint64_t type;
        std::int32_t level0;
        std::int32_t level1;
    };
    // Each entry gives a type and the lowest levels on the two upgrade paths at which it is fixed.
    // Zeros fix a type at any level, while kSuperRaziri can be moved at level 3 of path 0 but not
    // at level 4.
    constexpr SFixed kFixed[] = {{kRaziriVillage, 0, 0}, {kZorodoVave, 0, 0}, {kSuperRaziri, 4, 0}};
    for (const SFixed &fixed : kFixed)
        if ((tower.m_properties.type & fixed.type) != 0 && tower.GetUpgradeLevel(0) >= fixed.level0 &&
            tower.GetUpgradeLevel(1) >= fixed.level1)
            return false;
    return true;
}

// A positive radius searches around point; zero or less takes all the side's towers and ignores
// point, as Draw does. The carrier and towers still being placed are left out.
std::vector<CBaseTower *> CInGameTowerSelectionScreen::FindMovableTowers(CGameSystemPointers *side,
                                                                         const CBaseTower *carrier,
                                                                         const CVec2 &point, float radius)
{
    std::vector<CBaseTower *> found;
    if (side == nullptr || side->m_pTowerManager == nullptr)
        return found;
    std::vector<CBaseTower *> candidates;
    if (radius > 0.0f)
        side->m_pTowerManager->GetTowersInRange(candidates, point.x, point.y, radius);
    else
        candidates = side->m_pTowerManager->GetObjects();
    for (CBaseTower *tower : candidates)
        if (tower != nullptr && tower != carrier && !tower->m_beingPlaced && IsMovable(*tower))
            found.push_back(tower);
    return found;
}

SOpponentRedeploy CInGameTowerSelectionScreen::RedeployRecord(const CAircraft &carrier, std::uint32_t towerId,
                                                              const CVec2 &drop)
{
    SOpponentRedeploy record;
    record.TowerID = static_cast<std::int32_t>(carrier.GetId());
    record.TargetTowerID = static_cast<std::int32_t>(towerId);
    const CBaseTower *parent = carrier.GetOwner();
    const CVec2 origin = parent != nullptr ? parent->GetPosition() : CVec2();
    // The drop is stored relative to the carrier's owner: an owner at 100, 200 and a drop at 160,
    // 180 give 60, -20.
    record.Position = CVec2(drop.x - origin.x, drop.y - origin.y);
    return record;
}

void CInGameTowerSelectionScreen::Process(const GameTime &)
{
    if (m_done)
        return;
    if (Carrier() == nullptr)
    {
        Cancel(false);
        return;
    }
    // Done once, on the first Process that finds the carrier. m_cooldownHeld records that the
    // weapon was held, and Drop asks for a cooldown restart on the strength of it.
    if (m_holdReady)
    {
        m_holdReady = false;
        if (Weapon() != nullptr)
        {
            FillCooldown();
            m_cooldownHeld = true;
        }
    }
}

// Tries the spot by moving the real tower there, asking the placement rules and putting it back.
// Nothing may return between the two SetPosition calls, or a mere test would leave the tower
// moved.
bool CInGameTowerSelectionScreen::CanDropAt(CGameSystemPointers *side, CBaseTower &tower, const CVec2 &at)
{
    CMap *map = side != nullptr ? side->m_pMap : nullptr;
    if (map == nullptr)
        return false;
    const CVec2 home = tower.GetPosition();
    tower.SetPosition(at.x, at.y);
    const bool valid = CTowerPlacementScreen::CanPlaceTower(side, &tower, map, {}, 0, false).placeable;
    tower.SetPosition(home.x, home.y);
    return valid;
}

bool CInGameTowerSelectionScreen::TestDrop(CBaseTower &tower, const CVec2 &at) const
{
    return CanDropAt(m_pSystemPointers, tower, at);
}

void CInGameTowerSelectionScreen::Drop(CBaseTower &tower, const CVec2 &at)
{
    const std::uint32_t towerId = tower.GetId();
    // Repeats Cancel's closing steps instead of calling it, since Cancel(true) would hold the
    // weapon ready after its use. If the carrier is gone or isn't an aircraft, the screen closes
    // and no move is submitted.
    m_done = true;
    MarkForClose(this);
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
    auto *carrier = dynamic_cast<CAircraft *>(Carrier());
    if (carrier == nullptr)
        return;
    // The move is the match's: applied (and recorded) between steps, the other device told.
    SPanelAction action;
    action.kind = SPanelAction::eKind::Redeploy;
    action.towerId = carrier->GetId();
    action.otherId = towerId;
    action.a = at;
    action.value = m_weaponSlot;
    action.restartCooldown = m_cooldownHeld && Weapon() != nullptr;
    action.liveAircraft = carrier;
    m_cooldownHeld = false;
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    if (!SubmitPanelAction(sides, action))
        QX_PRINT("Redeploy of tower %u refused by the match", towerId);
}

void CInGameTowerSelectionScreen::HandleInput(const GameTime &time)
{
    if (m_done || m_pInput == nullptr)
        return;
    if (m_pInput->IsSpecialKeyInState(CInput::eSpecialKey_Back, CInput::eKeyState_WentDown))
    {
        Cancel(true);
        return;
    }
    if (m_state == eState_Choosing && m_pInput->IsTouchInState(0, CInput::eTouchState_Began))
    {
        const CVec2 start = CGameScreen::ScreenToBoard(this, m_pInput->GetTouchPos(0, CInput::eTouchValue_Start));
        CBaseTower *best = nullptr;
        // Distances are compared squared, which needs no square root: an offset of 3, 4 counts as
        // 25. The nearest tower wins, the first found keeps a tie, and one exactly at kPickRadius
        // isn't picked.
        float bestDistance = kPickRadius * kPickRadius;
        for (CBaseTower *tower : FindMovableTowers(m_pSystemPointers, Carrier(), start, kPickRadius))
        {
            const CVec2 offset = tower->GetPosition() - start;
            const float distance = offset.x * offset.x + offset.y * offset.y;
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = tower;
            }
        }
        if (best == nullptr)
        {
            Cancel(true);
            return;
        }
        m_state = eState_Dragging;
        m_selectedId = best->GetId();
        m_reticuleAt = start;
        m_dropValid = false;
    }
    // Read after the pick above, so a touch that begins now is already handled as a drag in this
    // same call. Null while dragging means the tower manager no longer has the tower.
    CBaseTower *selected = Selected();
    if (m_state == eState_Dragging && selected == nullptr)
    {
        Cancel(true);
        return;
    }
    if (m_state == eState_Dragging)
    {
        if (m_pInput->IsTouchInState(0, CInput::eTouchState_Ended))
        {
            const CVec2 end = CGameScreen::ScreenToBoard(this, m_pInput->GetTouchPos(0, CInput::eTouchValue_End));
            m_reticuleAt = end;
            m_dropValid = TestDrop(*selected, end);
            // A bad spot doesn't end the screen: the selection is dropped and the player can pick
            // again. The tower itself is still at home, so there is nothing to undo.
            if (!m_dropValid)
            {
                m_state = eState_Choosing;
                m_selectedId = 0;
            }
            else
            {
                Drop(*selected, end);
                return;
            }
        }
        else if (m_pInput->IsTouchInState(0, CInput::eTouchState_Down))
        {
            m_reticuleAt = CGameScreen::ScreenToBoard(this, m_pInput->GetTouchPos(0, CInput::eTouchValue_Current));
            m_dropValid = TestDrop(*selected, m_reticuleAt);
        }
    }
    if (m_overlay && m_selectedId != 0)
    {
        const float left = m_overlay->GetPosition().x - m_overlay->GetWidth() / 2.0f;
        const float right = m_overlay->GetPosition().x + m_overlay->GetWidth() / 2.0f;
        const bool over = m_reticuleAt.x > left && m_reticuleAt.x < right;
        // The level climbs by the elapsed time while the reticule is over the opponent's board and
        // falls at the same rate elsewhere. Doubling it makes the alpha rise sooner: a level of
        // 0.25 gives half of kOverlayLimit. The test uses x alone, so height doesn't matter.
        m_overlayLevel = std::clamp(m_overlayLevel + (over ? time.elapsed : -time.elapsed), 0.0f, kOverlayLimit);
        m_overlay->SetAlphaF(kOverlayLimit * std::min(2.0f * m_overlayLevel, 1.0f), CColouredQuad::kAllCorners);
    }
}

void CInGameTowerSelectionScreen::Draw()
{
    if (m_shade)
        m_shade->Render(true);
    if (m_prompt)
        m_prompt->Render(true);
    // The reticules, the carried tower and the warning stand on the boards.
    const bool onBoards = CGameScreen::BeginBoardDraw(this);
    if (m_reticule)
    {
        if (m_state == eState_Choosing)
        {
            for (CBaseTower *tower : FindMovableTowers(m_pSystemPointers, Carrier(), CVec2(), 0.0f))
            {
                m_reticule->SetPosition(tower->GetPosition());
                m_reticule->Render(true);
            }
        }
        else
        {
            m_reticule->SetPosition(m_reticuleAt);
            m_reticule->Render(true);
        }
    }
    if (CBaseTower *selected = m_state == eState_Dragging ? Selected() : nullptr)
    {
        // Borrows the match's own tower for the picture: it is drawn at the reticule, translucent
        // white on a valid spot and red on a bad one. Position and colour are put back at once,
        // because for the match the tower is still at home.
        const CVec2 home = selected->GetPosition();
        selected->SetPosition(m_reticuleAt.x, m_reticuleAt.y);
        selected->SetDrawColour(m_dropValid ? CRGBA(255, 255, 255, 120) : CRGBA(255, 0, 0, 120));
        selected->Draw();
        selected->SetPosition(home.x, home.y);
        selected->SetDrawColour(CRGBA(255, 255, 255, 255));
    }
    if (m_overlay)
        m_overlay->Render(true);
    CGameScreen::EndBoardDraw(onBoards);
}

// A match that ends by a win, a loss or a disconnect closes the screen and holds the weapon ready.
void CInGameTowerSelectionScreen::HandleEvent(CWonGameEvent *, bool &)
{
    Cancel(true);
}

void CInGameTowerSelectionScreen::HandleEvent(CLostGameEvent *, bool &)
{
    Cancel(true);
}

void CInGameTowerSelectionScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    Cancel(true);
}

// Closes the screen if the tower being dragged is removed; other towers don't matter. The carrier
// isn't tested here, as Process watches it.
void CInGameTowerSelectionScreen::HandleEvent(CTowerRemovedEvent *event, bool &)
{
    if (event != nullptr && event->m_tower != nullptr && m_selectedId != 0 && event->m_tower->GetId() == m_selectedId)
        Cancel(true);
}
