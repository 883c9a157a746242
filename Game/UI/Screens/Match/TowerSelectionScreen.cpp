/*
 * Runs the tower and ability strips of a match's side panel: it fills them from the loadout, keeps
 * each button's price and state current, and turns a drag or click on a button into a placement.
 * The strip creators here return null, and the code that uses the strips accepts that. Process
 * writes each button's m_state, and the strip callbacks read it before StartTowerPlacement opens
 * the placement screen under the match screen. m_placing is set there and cleared by the
 * CTowerPlacementDone event or by a click that replaces the placement, so a drag cannot open a
 * second one meanwhile.
 */
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/AbilityButton.h"
#include "Game/UI/Widgets/AbilityButtonScrollerItem.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelPowerButtons.h"
#include "Game/UI/Screens/Match/TowerCostForSide.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeData.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/Misc/DebugXml.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{
// These two go unchanged into the delegate that each ability button gets, so they decide which
// touches and events reach ButtonPressed.
constexpr std::uint32_t kTssAbilityTouchMask = 15;
constexpr std::uint32_t kTssAbilityEvents = 8;
// Distance between neighbouring items as a multiple of the box: a box 100 high gives a vertical
// pitch of 135, one 100 wide a horizontal pitch of 130.
constexpr float kTssVerticalPitch = 1.35f;
constexpr float kTssHorizontalPitch = 1.3f;
// Size of a strip across its run, as a multiple of the box; AddSideBackground uses the same
// factor, so background and strips stay in step.
constexpr float kTssStripBreadth = 1.1f;
constexpr float kTssTowerDragCone = 20.0f;
// Distance between the entries of one tower, in box sizes: entry 2 stands 2.9 boxes from entry 0.
constexpr float kTssEntryStep = 1.45f;
constexpr float kTssItemScale = 0.9f;
// The tier asked about when deciding whether a tower's ability buttons are shown.
constexpr std::uint32_t kTssTopTier = 4;
constexpr float kTssColumnsGap = 8.0f;

// Halves away from zero.
float TssRoundAway(float value)
{
    return std::round(value);
}

// A missing key and a value of another type both give an empty string, so callers only test for
// empty. The type is checked first because get_str throws on a value that is not a string.
std::string TssString(const json_spirit::mObject &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                 : std::string();
}

// Only a real JSON true counts: a missing key, the number 1 or the text "true" all give false.
bool TssBool(const json_spirit::mObject &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second.type() == json_spirit::bool_type && found->second.get_bool();
}
} // namespace

CTowerSelectionScreen::CTowerSelectionScreen(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CTowerSelectionScreen::~CTowerSelectionScreen()
{
    CObserver<CTowerPlacementDone>::Subscribe(nullptr);
    // The list holds plain pointers, so it is emptied before the objects under m_root are deleted.
    m_powerButtons.clear();
    m_root.DeleteChildren();
}

void CTowerSelectionScreen::RequestAssets()
{
    // Init looks up its box frames and its font in these assets.
    StartUsingAsset(CAssetBag::eAssetType_Texture, kSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, CPowerButton::kIconSheet);
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
}

void CTowerSelectionScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    auto *record = dynamic_cast<STowerSelectionData *>(data);
    // A null record or one of another type gives side 1. The value is handed on to the placement
    // screen, where anything below 1 puts the bin at the right edge and the rest at the left.
    m_side = record != nullptr ? record->side : 1;
    if (m_pTextureManager != nullptr)
    {
        m_boxFrame = m_pTextureManager->GetSpriteInfoPtr(kSheet, kBox);
        m_companionFrame = m_pTextureManager->GetSpriteInfoPtr(kSheet, kCompanionBox);
        m_redFrame = m_pTextureManager->GetSpriteInfoPtr(kSheet, kRedBox);
    }
    m_font = NHudText::Font(m_pFontManager, kFont);
    // With another kind of parent m_boardBounds keeps the value it had.
    if (CGameHudScreen *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        m_boardBounds = hud->GetPanelArea();
    const std::array<float, 4> area = GetStripArea();
    // The frames must be looked up by now: the strip sizes come from m_boxFrame, and without it
    // every pitch is 0.
    m_towerStrip = CreateTowerStrip(area);
    // Comes after the tower strip is stored in m_towerStrip, because FillAbilityStrip asks
    // GetTowerButton for the tower of each loadout place and would find none before that.
    m_abilityStrip = CreateAbilityStrip();
    CObserver<CTowerPlacementDone>::Subscribe(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager
                                                                           : nullptr);
}

void CTowerSelectionScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    m_powerButtons.clear();
    // The strip pointers are dropped along with the tree, since the other methods take a non-null
    // strip as usable.
    m_towerStrip = nullptr;
    m_abilityStrip = nullptr;
    m_panel = nullptr;
    m_root.DeleteChildren();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new STutorialEvent(kClosedStep, 1));
}

void CTowerSelectionScreen::Activate()
{
    CZorbsBaseScreen::Activate();
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pEventManager != nullptr)
        m_pSystemPointers->m_pEventManager->SendEvent(new STutorialEvent(kOpenedStep, 1));
}

void CTowerSelectionScreen::Process(const GameTime &time)
{
    // State and price are worked out again on each call, so a change of money, energy or stock
    // shows without an event. The price has to follow too, as it can differ from the one set when
    // the strip was filled.
    m_root.ProcessAll(time.elapsed);
    UpdateButtonStates();
    UpdateButtonCosts();
}

// Hotkeys and power buttons are not handled here; CheckTowerHotkeys and ProcessPowerButtons have
// to be called for them.
void CTowerSelectionScreen::HandleInput(const GameTime &time)
{
    if (m_towerStrip != nullptr)
        m_towerStrip->HandleInput(time);
    if (m_abilityStrip != nullptr)
        m_abilityStrip->HandleInput(time);
    ProcessButtons(this);
}

void CTowerSelectionScreen::Draw()
{
    m_root.Render(true);
}

// Four zeros; Init passes the area straight to CreateTowerStrip, which ignores it in the version
// below.
std::array<float, 4> CTowerSelectionScreen::GetStripArea()
{
    return {};
}

CDynamicScroller *CTowerSelectionScreen::CreateTowerStrip(const std::array<float, 4> &)
{
    return nullptr;
}

CDynamicScroller *CTowerSelectionScreen::CreateAbilityStrip()
{
    return nullptr;
}

SSpriteInfo *CTowerSelectionScreen::Frame(const std::string &name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kSheet, name) : nullptr;
}

// Null for a missing strip, an index outside it or an item of another type, so callers need a
// single test. The range is checked before GetItemWrapped is asked.
CTowerSelectionButtons *CTowerSelectionScreen::GetTowerButton(int index) const
{
    if (m_towerStrip == nullptr || index < 0 || index >= m_towerStrip->GetItemCount())
        return nullptr;
    return dynamic_cast<CTowerSelectionButtons *>(m_towerStrip->GetItemWrapped(index));
}

// Finds a button by its own name or by its place and gives its centre in world coordinates. The
// centre is written only when the result is true.
bool CTowerSelectionScreen::FindNamedPlace(const std::string &name, CVec2 &centre)
{
    const int count = m_towerStrip != nullptr ? m_towerStrip->GetItemCount() : 0;
    // "Tower_N": the strip's item N from 0, whatever tower the loadout put there.
    const std::string byPlace = "Tower_";
    // Exactly one digit may follow the prefix: "Tower_3" means item 3, while "Tower_12" is one
    // character too long and is compared with the button names instead.
    const bool indexed = name.size() == byPlace.size() + 1 && name.compare(0, byPlace.size(), byPlace) == 0 &&
                         name.back() >= '0' && name.back() <= '9';
    for (int i = 0; i < count; ++i)
    {
        CTowerSelectionButtons *button = GetTowerButton(i);
        if (button == nullptr || (indexed ? i != name.back() - '0' : button->m_name != name))
            continue;
        // The first match decides. A hidden or unavailable button ends the search with false, even
        // if a later button has the same name.
        if (!button->m_visible || button->m_state != kAvailable)
            return false;
        const CVec3 at = button->GetWorldPosition();
        centre = CVec2(at.x, at.y);
        return true;
    }
    return false;
}

// Works out the state from the match and the player without changing the button; RefreshItem
// stores it. The tests run in order, so an earlier one overrules those after it.
std::int32_t CTowerSelectionScreen::GetButtonState(const CTowerSelectionButtons *button) const
{
    if (button == nullptr)
        return kNoButton;
#ifndef NDEBUG
    // A developer's switch: every item can be bought.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pDebugXml != nullptr &&
        m_pSystemPointers->m_pDebugXml->GetValue(kIgnoreMoneyFlag))
        return kAvailable;
#endif
    const CGameProfile *match = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    // A limit of exactly 0 blocks the type before money, energy or stock is looked at. Without a
    // match there is no limit to ask, and the test is skipped.
    if (match != nullptr && match->GetLimitedTowerCount(button->m_towerType) == 0)
        return kUnavailable;
    const CPlayerProfileV1 *player = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    switch (button->m_kind)
    {
    case eTowerButtonKind_Money:
        return CanAffordTower(button->m_towerType) ? kAvailable : kUnavailable;
    case eTowerButtonKind_Energy:
        // Without a player profile there is no energy to spend, so the button is unavailable
        // whatever its price.
        return player != nullptr && player->GetEnergy() >= button->m_energyPrice ? kAvailable : kUnavailable;
    case eTowerButtonKind_OneUse:
    {
        // A tower already on the board blocks the button even when the player still has more in
        // stock.
        if (!button->m_noneOnBoard)
            return kUnavailable;
        // Type 0 means there is no such type, as for a companion without an alternative, and never
        // counts as held. One piece of either type is enough: 0 of the main type and 1 of the
        // alternative make the button available.
        const auto held = [player](std::uint64_t type) {
            return type != 0 && player != nullptr && player->GetTowerInventoryCount(type) >= 1;
        };
        return held(button->m_towerType) || held(button->m_altTowerType) ? kAvailable : kUnavailable;
    }
    default:
        return kAvailable;
    }
}

// Stock comes before money: one tower held by the match or the player makes the type available at
// any price. Otherwise the match's money must reach the price, so 350 buys a tower of 350 and
// 349.5 does not. Without a match only the player's stock can help.
bool CTowerSelectionScreen::CanAffordTower(std::uint64_t type) const
{
    const CGameProfile *match = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    const CPlayerProfileV1 *player = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const std::int32_t held = (match != nullptr ? match->GetInventoryTowerCount(type) : 0) +
                              (player != nullptr ? player->GetTowerInventoryCount(type) : 0);
    if (held != 0)
        return true;
    // A type without a definition has no price (-1): it cannot be bought.
    const std::int32_t cost = GetTowerCostForSide(m_pSystemPointers, type);
    return cost >= 0 && match != nullptr && match->m_money >= static_cast<double>(cost);
}

void CTowerSelectionScreen::RefreshItem(CTowerSelectionButtons &button, SSpriteInfo *normalBox)
{
    // Set before the texture manager is checked, so buying still follows the right state when no
    // picture can be changed.
    button.m_state = GetButtonState(&button);
    if (m_pTextureManager == nullptr)
        return;
    if (button.m_state == kAvailable)
    {
        // The frame is looked up once and kept on the button, since this runs on every Process. A
        // lookup that gave null is tried again on the next call.
        if (button.m_cachedIconFrame == nullptr)
            button.m_cachedIconFrame = m_pTextureManager->GetSpriteInfoPtr(kSheet, button.m_iconName);
        if (button.m_box != nullptr && normalBox != nullptr)
            button.m_box->SetSpriteInfo(normalBox, true);
        if (button.m_icon != nullptr && button.m_cachedIconFrame != nullptr)
            button.m_icon->SetSpriteInfo(button.m_cachedIconFrame, true);
        if (button.m_overlay != nullptr)
            button.m_overlay->SetShown(false);
    }
    else if (button.m_state == kUnavailable)
    {
        if (button.m_cachedGreyFrame == nullptr)
        {
            // The grey picture is found by name, the icon's name plus the suffix. When there is
            // none the icon keeps its picture and only the box turns red.
            button.m_cachedGreyFrame = m_pTextureManager->GetSpriteInfoPtr(kSheet, button.m_iconName + kGreyedSuffix);
            if (button.m_overlay != nullptr)
                button.m_overlay->SetShown(false);
        }
        if (button.m_box != nullptr && m_redFrame != nullptr)
            button.m_box->SetSpriteInfo(m_redFrame, true);
        if (button.m_icon != nullptr && button.m_cachedGreyFrame != nullptr)
            button.m_icon->SetSpriteInfo(button.m_cachedGreyFrame, true);
    }
}

void CTowerSelectionScreen::UpdateButtonStates()
{
    if (m_towerStrip == nullptr)
        return;
    const int count = m_towerStrip->GetItemCount();
    // A missing or empty ability strip counts 0, and the loop then skips it; past that test
    // m_abilityStrip is known to be non-null.
    const int abilityCount = m_abilityStrip != nullptr ? m_abilityStrip->GetItemCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        if (auto *button = dynamic_cast<CTowerSelectionButtons *>(m_towerStrip->GetItemWrapped(i)))
            RefreshItem(*button, m_boxFrame);
        if (abilityCount == 0)
            continue;
        // Ability items that are not tower buttons fail the cast and are left alone. Companions
        // get their own normal box, but share the red one with the towers.
        if (auto *companion = dynamic_cast<CTowerSelectionButtons *>(m_abilityStrip->GetItemWrapped(i)))
            RefreshItem(*companion, m_companionFrame);
    }
}

void CTowerSelectionScreen::UpdateButtonCosts()
{
    if (m_towerStrip == nullptr)
        return;
    // A type without a definition has the price -1, which is passed on to the button as it is.
    for (CBaseScrollerItem *item : m_towerStrip->GetItems())
        if (auto *button = dynamic_cast<CTowerSelectionButtons *>(item))
            button->UpdateCost(GetTowerCostForSide(m_pSystemPointers, button->m_towerType));
}

void CTowerSelectionScreen::CheckTowerHotkeys()
{
    if (m_towerStrip != nullptr)
        m_towerStrip->CheckShortcuts();
}

void CTowerSelectionScreen::OnStripItemDragged(CDynamicScroller *strip, int index)
{
    // A drag during a placement is ignored, so the running one is not disturbed; a click, handled
    // in OnStripItemActivated, replaces it instead.
    if (strip == nullptr || index < 0 || m_placing)
        return;
    auto *button = dynamic_cast<CTowerSelectionButtons *>(strip->GetItemWrapped(index));
    // Mode 0: the finger that dragged the button goes on to move the preview.
    if (button != nullptr && button->m_state == kAvailable)
        StartTowerPlacement(button, 0);
}

void CTowerSelectionScreen::OnStripItemActivated(CDynamicScroller *strip, int index)
{
    if (strip == nullptr || index < 0)
        return;
    // A click while placing first ends the running placement. When only one tower type is allowed
    // the click is ignored and that placement goes on.
    if (m_placing)
    {
        if (m_allowedTowerType != 0)
            return;
        CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
        CBaseScreen *open = screens != nullptr ? screens->FindChildScreen(CTowerPlacementScreen::kName) : nullptr;
        // A placement screen that is open but not in its running state is left alone, and the
        // click is dropped.
        if (open != nullptr && open->GetState() != eState_Running)
            return;
        if (auto *placement = dynamic_cast<CTowerPlacementScreen *>(open))
            placement->CancelPlacement();
        // Cleared here, so the code below starts from the idle state whatever CancelPlacement has
        // reported.
        m_placing = false;
    }
    auto *button = dynamic_cast<CTowerSelectionButtons *>(strip->GetItemWrapped(index));
    // Only a mouse pointer starts a placement by clicking, in mode 1, where the hovering pointer
    // moves the preview. With touch input a tap can therefore cancel a placement but not start
    // one.
    if (button != nullptr && button->m_state == kAvailable && m_pInput != nullptr && m_pInput->IsMousePointer())
        StartTowerPlacement(button, 1);
}

// Opens the placement screen for the button's tower. The early exits leave m_placing as it was; it
// becomes true only after the screen has been added. An m_allowedTowerType of 0 allows every type.
void CTowerSelectionScreen::StartTowerPlacement(CTowerSelectionButtons *button, std::int32_t mode)
{
    if (button == nullptr || (m_allowedTowerType != 0 && m_allowedTowerType != button->m_towerType))
        return;
    // Once the match is over nothing is placed: a tower picked then would be held over the end screen.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameProfile != nullptr &&
        m_pSystemPointers->m_pGameProfile->m_matchEnded)
        return;
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    if (screens == nullptr)
        return;
    // A placement can be running without this screen having started it, for example one opened by
    // a power button, so the screen list is asked and not m_placing.
    if (auto *running = dynamic_cast<CTowerPlacementScreen *>(screens->FindChildScreen(CTowerPlacementScreen::kName));
        running != nullptr && running->GetState() == eState_Running)
        running->CancelPlacement();
    // The phone HUD's sliding panel goes back to its start.
    if (auto *hud = dynamic_cast<CGameHudScreen *>(screens->FindChildScreen(CGameHudScreen::kName)))
        hud->ResetLayoutPanel();
    // The menu is looked up under its registered name, which may differ from the plain one.
    if (CBaseScreen *upgrade = screens->FindChildScreen(GetRegisteredScreenName("TowerUpgradeMenu")))
        MarkForClose(upgrade);
    CBaseScreen *game = screens->FindChildScreen("GameScreen");
    if (game == nullptr)
        return;
    // This record is a local and ends with this method, so nothing may keep the pointer given to
    // AddScreen. Fields not set below keep their defaults: openerChargesEnergy stays false, which
    // leaves charging a power's energy to the placement.
    STowerPlacementData data;
    // The placement identifies the tower by its flag name, not by the bit value, so the type is
    // turned back into text. Without a factory the name stays empty.
    if (m_pSystemPointers->m_pTowerFactory != nullptr)
        data.towerType = m_pSystemPointers->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType,
                                                                           button->m_towerType);
    data.side = m_side;
    if (m_pInput != nullptr)
    {
        // A hovering pointer and a touch keep their positions in different values. Taking the
        // matching one makes the preview start under the pointer or finger.
        const bool hovering = m_pInput->IsTouchInState(0, CInput::eTouchState_Hovering);
        data.startPosition = m_pInput->GetTouchPos(0, hovering ? CInput::eTouchValue_Hover : CInput::eTouchValue_Current);
    }
    data.isPower = button->m_kind == eTowerButtonKind_Energy;
    data.mode = mode;
    CZorbsBaseScreen *placement =
        GetScreenForParadigm(CTowerPlacementScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (placement == nullptr)
        return;
    game->AddScreen(placement, &data, 0, kPlacementPriority);
    m_placing = true;
}

void CTowerSelectionScreen::HandleEvent(CTowerPlacementDone *event, bool &)
{
    // Events of placements not started here are ignored. After a success with another copy to
    // follow the placement is still running, so m_placing stays true; a failure ends it even when
    // the event mentions another copy.
    if (!m_placing || event == nullptr || (event->m_success && event->m_placingAnother))
        return;
    m_placing = false;
    CBaseTower *tower = event->m_tower;
    // What follows opens the upgrade menu for the tower just placed. It is meant for mouse play
    // only, and needs a tower that is still on the board, neither removed, expired nor hidden, and
    // no limit to one tower type.
    if (m_pInput == nullptr || !m_pInput->IsMousePointer() || !event->m_success || tower == nullptr ||
        tower->m_removeMe || tower->m_expired || tower->m_hidden || m_allowedTowerType != 0)
        return;
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    CBaseScreen *hud = screens != nullptr ? screens->FindChildScreen(CGameHudScreen::kName) : nullptr;
    if (hud == nullptr)
        return;
    tower->SetShowRange(true);
    m_pInput->ResetTouches();
    CZorbsBaseScreen *menu = GetScreenForParadigm("TowerUpgradeMenu", GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (menu == nullptr)
        return;
    STowerUpgradeData data(tower);
    const bool phone = GetScreenMetrics()->deviceClass == SScreenMetrics::kDevicePhone;
    hud->AddScreen(menu, &data, 0, phone ? kPhoneUpgradePriority : kUpgradePriority);
}

// Handles the ability buttons only, told apart by their shared name.
void CTowerSelectionScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr || button->GetName() != kAbilityButton || m_pSystemPointers == nullptr)
        return;
    const CGameProfile *match = m_pSystemPointers->m_pGameProfile;
    // A counter, not a flag: abilities stay off as long as it is above 0. A missing match does not
    // block them.
    if (match != nullptr && match->m_disabledAbilities > 0)
        return;
    auto *ability = dynamic_cast<CAbilityButton *>(button);
    const CRoundManager *rounds = m_pSystemPointers->m_pRoundManager;
    // Abilities work from round 1 on, and only when the button's last count is not 0. Without a
    // round manager nothing is used.
    if (ability != nullptr && rounds != nullptr && rounds->m_roundNumber > 0 && ability->GetLastCount() != 0)
        ability->UseAbility();
}

CPowerButton *CTowerSelectionScreen::FindPowerButton(std::uint64_t powerType) const
{
    for (CPowerButton *button : m_powerButtons)
        if (button->GetPowerType() == powerType)
            return button;
    return nullptr;
}

// Returns a copy, empty without a match. Strip sizes and both fill methods read this same list, so
// an empty loadout gives strips of length 0 with no items.
std::vector<std::string> CTowerSelectionScreen::Loadout() const
{
    const CGameProfile *match = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    return match != nullptr ? match->m_loadoutTowerNames : std::vector<std::string>();
}

CGameHudScreen *CTowerSelectionScreen::FindHud() const
{
    // The parent is tried first, which needs no search; the lookup by name serves a screen placed
    // under some other parent.
    if (auto *hud = dynamic_cast<CGameHudScreen *>(GetParent()))
        return hud;
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    return screens != nullptr ? dynamic_cast<CGameHudScreen *>(screens->FindChildScreen(CGameHudScreen::kName))
                              : nullptr;
}

bool CTowerSelectionScreen::IsWatching() const
{
    if (const CGameHudScreen *hud = FindHud())
    {
        const std::int32_t local = hud->GetData().localSide;
        // Sides 0 and 1 are the two players; any other value means that nobody plays on this
        // device.
        return local != 0 && local != 1;
    }
    // Without a HUD (a watched match has none): the match screen knows.
    CScreenManager *screens = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pScreenManager : nullptr;
    const auto *game = screens != nullptr ? dynamic_cast<CGameScreen *>(screens->FindChildScreen("GameScreen")) : nullptr;
    // With neither a HUD nor a match screen the answer is false, so the tower strip is still
    // filled.
    return game != nullptr && game->GetLocalSide() != 0 && game->GetLocalSide() != 1;
}

// Adds the background to the panel, wide enough for two strips side by side, and reports half its
// size. Without a frame it returns null and leaves halfSize untouched, so the caller needs a value
// of its own.
CSprite *CTowerSelectionScreen::AddSideBackground(CBasePositionableObject &panel, CVec2 &halfSize)
{
    SSpriteInfo *frame = CGameHudScreen::PanelSideBackground(m_pTextureManager, FindHud());
    if (frame == nullptr)
        return nullptr;
    auto *background = new CSprite(frame);
    panel.AddChild(background);
    const float columns = 2.0f * (m_boxFrame != nullptr ? m_boxFrame->width * kTssStripBreadth : 0.0f) + kTssColumnsGap;
    // The background is only ever widened. With a box 100 wide the columns need 2 * 110 + 8 = 228:
    // a frame of 190 is stretched by 1.2, one of 300 stays at 1. The inner max keeps a frame of
    // width 0 from causing a division by zero.
    const float stretch = std::max(1.0f, columns / std::max(1.0f, frame->width));
    background->SetScale(stretch, 1.0f);
    halfSize = CVec2(frame->width * stretch / 2.0f, frame->height / 2.0f);
    return background;
}

float CTowerSelectionScreen::StripPitch(bool horizontal) const
{
    if (m_boxFrame == nullptr)
        return 0.0f;
    // Rounded so that items sit on whole units: a box 101 high gives 136.35, which becomes 136.
    return TssRoundAway(horizontal ? m_boxFrame->width * kTssHorizontalPitch : m_boxFrame->height * kTssVerticalPitch);
}

// Half the length along the run and half the breadth across it. Five towers with a box of 100 by
// 80 give (55, 270) for a vertical strip, at pitch 108, and (325, 44) for a horizontal one, at
// pitch 130.
CVec2 CTowerSelectionScreen::StripHalfSize(bool horizontal) const
{
    const float n = static_cast<float>(Loadout().size());
    const float pitch = StripPitch(horizontal);
    const float boxWidth = m_boxFrame != nullptr ? m_boxFrame->width : 0.0f;
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    return horizontal ? CVec2(pitch * n / 2.0f, boxHeight * kTssStripBreadth / 2.0f)
                      : CVec2(boxWidth * kTssStripBreadth / 2.0f, pitch * n / 2.0f);
}

float CTowerSelectionScreen::StripRowsShift() const
{
    // The division is between whole numbers, so an odd tower counts with the even number below it:
    // 4 or 5 towers give 1, 6 or 7 give 0, 8 give -1.
    return 3.0f - static_cast<float>(Loadout().size() / 2);
}

// Builds an empty strip sized for the whole loadout; the fill methods add the items. The frames
// must be loaded first, as the size and the pitch come from the box.
CDynamicScroller *CTowerSelectionScreen::MakeStrip(const SStripLayout &layout, const CVec2 &position, bool towerStrip)
{
    const float n = static_cast<float>(Loadout().size());
    const float pitch = StripPitch(layout.horizontal);
    const CVec2 half = StripHalfSize(layout.horizontal);
    auto *strip = new CDynamicScroller(this, 0.0f, 0.0f, half.x * 2.0f, half.y * 2.0f);
    strip->SetPosition(MathHelper::Round(position.x), MathHelper::Round(position.y));
    // Without a parent the strip is attached to nothing here, and the caller has to take care of
    // it.
    if (layout.parent != nullptr)
        layout.parent->AddChild(strip);
    if (layout.alignTop)
        strip->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    strip->m_step = layout.horizontal ? CVec2(pitch, 0.0f) : CVec2(0.0f, pitch);
    strip->m_spacing = pitch;
    // The start value is minus half the number of steps between the first and last item: -2 for 5
    // towers, -1.5 for 4.
    strip->SetLayout(CDynamicScroller::eLayout_EndsReachCentre, -(n - 1.0f) / 2.0f, 0.0f);
    strip->m_sideDragDetection = true;
    // Both kinds of strip detect a sideways drag, but only the tower strip gets this angle; the
    // other keeps the scroller's own.
    if (towerStrip)
        strip->m_sideDragAngle = kTssTowerDragCone;
    // Makes this screen the receiver of the strip's drags and clicks.
    strip->AddDelegate(this);
    return strip;
}

// Adds one button for each loadout entry, in loadout order, so item N of the strip is the tower at
// place N. FindNamedPlace and FillAbilityStrip rely on that.
void CTowerSelectionScreen::FillTowerStrip(CDynamicScroller *strip, bool skipWhenWatching, bool tablet)
{
    if (strip == nullptr || (skipWhenWatching && IsWatching()))
        return;
    // Stays empty when the file or its "Items" object is missing; the buttons are still made, only
    // without an icon.
    json_spirit::mObject icons;
    if (m_pFileIO != nullptr)
    {
        const json_spirit::mObject file = CJSONWrapper(m_pFileIO).ReadObject(kTowerIconsFile, false);
        if (const auto items = file.find("Items"); items != file.end() && items->second.type() == json_spirit::obj_type)
            icons = items->second.get_obj();
    }
    const std::vector<std::string> loadout = Loadout();
    const CGameRules *rules = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameRules : nullptr;
    CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    SSpriteInfo *energy = Frame(kEnergyIcon);
    // A tablet's strip runs across and a phone's runs down, so the flag also chooses the direction
    // of the pitch.
    const float pitch = StripPitch(tablet);
    for (std::size_t i = 0; i < loadout.size(); ++i)
    {
        const std::string icon = TssString(icons, loadout[i].c_str());
        const std::uint64_t type =
            towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, loadout[i]) : 0;
        // An empty slot of the loadout ("none") has no icon to look up.
        SSpriteInfo *iconFrame = icon.empty() ? nullptr : Frame(icon);
        auto *button = new CTowerSelectionButtons(type, nullptr, iconFrame, m_boxFrame, energy, loadout[i], icon,
                                                  m_font, false);
        if (tablet)
        {
            button->m_shortcutKey = std::to_string(i + 1).front();
            button->m_hasShortcut = true;
        }
        // Types are single bits, so this comparison takes in the first energy type and every
        // higher bit. These are paid with energy at one price from the rules, and GetButtonState
        // then compares it with the player's energy.
        if (type >= kFirstEnergyType)
        {
            button->m_kind = eTowerButtonKind_Energy;
            // The price is unsigned, so a negative rule value is raised to 0 first; converted
            // directly, -5 would become an enormous price.
            button->m_energyPrice = rules != nullptr ? static_cast<std::uint64_t>(std::max(0, rules->m_values.powerEnergyCost))
                                                     : 0;
        }
        else if (tablet && type == kZoziRavudType)
        {
            // Moves the whole strip by one pitch, not just this item.
            strip->MoveX(-pitch);
        }
        button->m_systemPointers = m_pSystemPointers;
        // A starting value only; the first UpdateButtonStates replaces it with the real state.
        button->m_state = kAvailable;
        button->UpdateCost(GetTowerCostForSide(m_pSystemPointers, type));
        strip->AddItem(button);
    }
    strip->SetScrollPosition(0.0f);
}

// Gives each loadout place its abilities and companion towers from the icon file. The tower strip
// must be filled and stored already, as the type of each place is read from its button.
void CTowerSelectionScreen::FillAbilityStrip(CDynamicScroller *strip, bool tablet)
{
    if (strip == nullptr)
        return;
    json_spirit::mObject items;
    if (m_pFileIO != nullptr)
    {
        const json_spirit::mObject file = CJSONWrapper(m_pFileIO).ReadObject(kAbilityIconsFile, false);
        const auto found = file.find("Items");
        if (found == file.end() || found->second.type() != json_spirit::obj_type)
            QX_PRINT("%s has no \"Items\" object: no abilities listed", kAbilityIconsFile);
        else
            items = found->second.get_obj();
    }
    CGameSystemPointers *side = m_pSystemPointers;
    CTowerFactory *towers = side != nullptr ? side->m_pTowerFactory : nullptr;
    CWeaponFactory *weapons = side != nullptr ? side->m_pWeaponFactory : nullptr;
    const CGameProfile *match = side != nullptr ? side->m_pGameProfile : nullptr;
    const CPlayerProfileV1 *player = side != nullptr ? side->m_pProfile : nullptr;
    SSpriteInfo *energy = Frame(kEnergyIcon);
    const float pitch = StripPitch(tablet);
    const float boxWidth = m_boxFrame != nullptr ? m_boxFrame->width : 0.0f;
    const float boxHeight = m_boxFrame != nullptr ? m_boxFrame->height : 0.0f;
    const float companionWidth = m_companionFrame != nullptr ? m_companionFrame->width : 0.0f;
    const std::vector<std::string> loadout = Loadout();
    for (std::size_t i = 0; i < loadout.size(); ++i)
    {
        auto *holder = new CAbilityButtonScrollerItem();
        holder->SetScale(kTssItemScale, kTssItemScale);
        // Added before anything about the tower is known, so a place without a tower or without
        // listed abilities still has its item and the later ones keep their position.
        strip->AddItem(holder);
        const CTowerSelectionButtons *tower = GetTowerButton(static_cast<int>(i));
        if (tower == nullptr)
            continue;
        const std::uint64_t type = tower->m_towerType;
        // Hidden only when both sides say no: a top tier allowed by the match shows the abilities
        // even if the player has it locked. A missing match counts as not allowing it and a
        // missing player as locked.
        const bool hidden = (match == nullptr || !match->IsTowerAllowed(type, kTssTopTier)) &&
                            (player == nullptr || player->IsTowerUpgradeLocked(type, kTssTopTier));
        const std::string towerName =
            towers != nullptr ? towers->FlagToString(FlagNames::kTowerTable_TowerType, type) : std::string();
        const auto entries = items.find(towerName);
        if (entries == items.end() || entries->second.type() != json_spirit::array_type)
            continue;
        const json_spirit::mArray &list = entries->second.get_array();
        // Makes room on a tablet for the extra entries: three of them move the strip by two
        // pitches, a single one leaves it in place.
        if (tablet && list.size() >= 2)
            strip->MoveX(-pitch * static_cast<float>(list.size() - 1));
        bool holderOut = false;
        for (std::size_t j = 0; j < list.size(); ++j)
        {
            if (list[j].type() != json_spirit::obj_type)
                continue;
            const json_spirit::mObject &entry = list[j].get_obj();
            const std::string entryType = TssString(entry, "Type");
            const std::string icon = TssString(entry, "Icon");
            // An entry without a type or an icon is dropped with a log line, and the rest of the
            // list goes on.
            if (entryType.empty() || icon.empty())
            {
                QX_PRINT("Ability entry %zu of %s dropped: it needs \"Type\" and \"Icon\"", j, towerName.c_str());
                continue;
            }
            // Taken from the entry's index in the file, so a dropped entry leaves a gap. With a
            // box 100 wide, entry 2 on a tablet stands at 290.
            const float step = static_cast<float>(j) * kTssEntryStep;
            if (TssBool(entry, "IsTower"))
            {
                if (!holderOut)
                {
                    strip->RemoveItem(holder);
                    holderOut = true;
                }
                const std::uint64_t companionType =
                    towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, entryType) : 0;
                auto *companion = new CTowerSelectionButtons(
                    companionType, nullptr, Frame(icon), m_companionFrame,
                    energy, loadout[i], icon, m_font, false);
                const std::string altType = TssString(entry, "AltType");
                // Only a companion with an alternative type listens to the side's events. Its
                // limit is also worked out once right here, so it is set before any event arrives.
                if (!altType.empty())
                {
                    companion->m_altTowerType = towers != nullptr
                                                    ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, altType)
                                                    : 0;
                    companion->m_altIconName = TssString(entry, "AltIcon");
                    companion->m_altIconFrame = Frame(companion->m_altIconName);
                    companion->Subscribe(side != nullptr ? side->m_pEventManager : nullptr);
                    companion->UpdateLimit(side != nullptr ? side->m_pTowerManager : nullptr);
                    companion->m_allowMultiple = false;
                }
                companion->SetPosition(MathHelper::Round(companionWidth * step), 0.0f);
                companion->SetScale(kTssItemScale, kTssItemScale);
                companion->m_systemPointers = side;
                companion->m_state = kAvailable;
                companion->UpdateCost(GetTowerCostForSide(side, companionType));
                // Makes GetButtonState judge the companion by the player's stock and by what
                // stands on the board, not by money.
                companion->m_kind = eTowerButtonKind_OneUse;
                strip->AddItem(companion);
                continue;
            }
            const auto abilityType = static_cast<std::int32_t>(
                weapons != nullptr ? weapons->StringToFlag(FlagNames::kWeaponTable_WeaponName, entryType) : 0);
            const CManualWeaponManager *manual = side != nullptr ? side->m_pManualWeaponManager : nullptr;
            const std::vector<CWeapon *> *group = manual != nullptr ? manual->GetWeapons(abilityType) : nullptr;
            // The button receives a pointer to the weapon group, so the empty group is kept in a
            // member and not in a local that would end with this method.
            if (group == nullptr)
                group = &m_emptyGroups[abilityType];
            auto *button = new CAbilityButton(m_pInput, kAbilityButton, m_pTextureManager, m_font, icon, group,
                                              side != nullptr ? side->m_pGameProfile : nullptr);
            // The base is named here and in the calls below to pick the sprite side of the button,
            // which has other bases as well.
            holder->AddChild(static_cast<CSprite *>(button));
            if (tablet)
            {
                // Entries of one tower run across on a tablet and down on a phone, stepping by the
                // box's width or height.
                button->CSprite::SetPosition(MathHelper::Round(boxWidth * step), 0.0f);
                button->CSprite::SetScale(kTssItemScale, kTssItemScale);
            }
            else
            {
                button->CSprite::SetPosition(0.0f, MathHelper::Round(boxHeight * step));
            }
            button->AddDelegate({kTssAbilityTouchMask, kTssAbilityEvents, this});
            if (hidden)
            {
                // Hiding alone would only take away the picture, so the button is disabled as
                // well. It keeps its place in the holder.
                button->CSprite::SetShown(false);
                button->SetDisabled(true);
            }
        }
    }
    strip->SetScrollPosition(0.0f);
}

void CTowerSelectionScreen::CreatePowerButtons(CBasePositionableObject *parent,
                                               const std::array<CVec2, kMaxPowerButtons> &slots)
{
    CGameSystemPointers *opponent = nullptr;
    if (const CGameHudScreen *hud = FindHud())
    {
        const std::int32_t local = hud->GetData().localSide;
        // Only 0 and 1 can be turned into the other side, 1 - 0 = 1 and 1 - 1 = 0. For any other
        // value the index would fall outside the two bundles, so the opponent stays null.
        if (local == 0 || local == 1)
            opponent = hud->GetData().bundles[static_cast<std::size_t>(1 - local)];
    }
    const std::vector<CPowerButton *> buttons =
        NPanelPowers::AddPowerButtons(m_pInput, m_pSystemPointers, opponent, parent, slots);
    // Appended, so a second call with another parent adds to the buttons already listed.
    m_powerButtons.insert(m_powerButtons.end(), buttons.begin(), buttons.end());
}

void CTowerSelectionScreen::ProcessPowerButtons()
{
    // The name filter counts only while m_allowedTowerType is 0; with a type set, every power
    // button is processed. An empty filter lets all of them through.
    for (CPowerButton *button : m_powerButtons)
        if (m_allowedTowerType != 0 || m_powerFilter.empty() || m_powerFilter == button->GetName())
            button->ProcessButtons(button);
}
