/*
 * Fills scrolling lists with the player's agents and abilities and turns taps and drags on them
 * into actions in the match. These are free functions without state of their own: what lasts lives
 * in the caller's list, its items and the icon tables. LoadIconTables has to come first, as the
 * build functions list only what those tables name. RefreshAgentStates then sets the availability
 * that DragAgent requires. Tapping starts auto-placed agents and dragging the others, both through
 * one placement helper. Other functions page and draw the lists or pass touches on to the board.
 */
#include "Game/UI/Screens/Match/DeploymentBar.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/AbilitySelectionButton.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/InfoBoxPopUp.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Render/RenderSystem.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kPageTouchMask = 0xF;

std::string DbString(const json_spirit::mObject &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                 : std::string();
}

SSpriteInfo *DbFrame(CTextureManager *textures, const std::string &name)
{
    return textures != nullptr && !name.empty() ? textures->GetSpriteInfoPtr(DeploymentBar::kSheet, name) : nullptr;
}

bool DbRoundRunning(const CGameSystemPointers *side)
{
    return side != nullptr && side->m_pRoundManager != nullptr && side->m_pRoundManager->IsRoundRunning();
}

// The placement screen for the agent, or null when the factory has none.
CTowerPlacementScreen *DbPlacement(CGameSystemPointers *side, const CTowerSelectionButtons &agent,
                                   STowerPlacementData &data)
{
    if (side == nullptr || side->m_pTowerFactory == nullptr)
        return nullptr;
    data.towerType = side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, agent.m_towerType);
    if (side->m_pGameProfile != nullptr)
        data.side = static_cast<std::int32_t>(side->m_pGameProfile->m_sideIndex);
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(CTowerPlacementScreen::kName, GetDeviceUserInterfaceParadigm(), side);
    // A screen of another type is deleted here, since the caller only gets null and could not free
    // it. Deleting null does nothing when none was made.
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(screen);
    if (placement == nullptr)
        delete screen;
    return placement;
}
} // namespace

namespace DeploymentBar
{
tAgentIcons LoadAgentIcons(CBaseFileIO *files, const CTowerFactory *towers)
{
    tAgentIcons icons;
    if (files == nullptr)
        return icons;
    const json_spirit::mObject file = CJSONWrapper(files).ReadObject(kAgentIconsFile, false);
    const auto items = file.find("Items");
    if (items == file.end() || items->second.type() != json_spirit::array_type)
    {
        QX_PRINT("%s has no \"Items\" array: no agents listed", kAgentIconsFile);
        return icons;
    }
    const json_spirit::mArray &list = items->second.get_array();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].type() != json_spirit::obj_type)
            continue;
        const json_spirit::mObject &entry = list[i].get_obj();
        const std::string type = DbString(entry, "Type");
        SAgentIconInfo info;
        info.icon = DbString(entry, "Icon");
        if (type.empty() || info.icon.empty())
        {
            QX_PRINT("Agent entry %zu of %s dropped: it needs \"Type\" and \"Icon\"", i, kAgentIconsFile);
            continue;
        }
        const auto autoPlace = entry.find("AutoPlace");
        // Counts only a real JSON true; a missing key, a number or the text "true" leaves the
        // agent to be dragged.
        info.autoPlace = autoPlace != entry.end() && autoPlace->second.type() == json_spirit::bool_type &&
                         autoPlace->second.get_bool();
        const std::uint64_t flag = towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, type) : 0;
        // The flag is the key, so a later entry of the same type replaces an earlier one. Without
        // a factory every entry gets key 0, which OwnedAgents counts as none owned, so nothing is
        // listed.
        icons[flag] = info;
    }
    return icons;
}

// Adds the stock of both profiles: 2 in one and 1 in the other make 3. Type 0 stands for no agent
// and counts as none owned.
std::int32_t OwnedAgents(const CGameSystemPointers *side, std::uint64_t type)
{
    if (side == nullptr || type == 0)
        return 0;
    std::int32_t owned = 0;
    if (side->m_pProfile != nullptr)
        owned += side->m_pProfile->GetTowerInventoryCount(type);
    if (side->m_pGameProfile != nullptr)
        owned += side->m_pGameProfile->GetInventoryTowerCount(type);
    return owned;
}

bool IsAgentAvailable(const CGameSystemPointers *side, std::uint64_t type)
{
    // One type is judged as another from here on: the lock, the count of its kind and the limit
    // all use kRaziriFarmer.
    if (type == kDavoZovere)
        type = kRaziriFarmer;
    const CGameRules *rules = side != nullptr ? side->m_pGameRules : nullptr;
    if (rules == nullptr)
        return true;
    // Types are bit flags, so one mask can lock several: a type of 4 against a mask of 6 leaves 4
    // and is refused.
    if ((type & rules->m_values.lockedTowers) != 0)
        return false;
    std::int32_t ofType = 0;
    std::int32_t total = 0;
    if (side->m_pTowerManager != nullptr)
    {
        ofType = static_cast<std::int32_t>(side->m_pTowerManager->CountTowersOfType(type));
        total = static_cast<std::int32_t>(side->m_pTowerManager->GetOwnedTowers().size());
    }
    return rules->CanPlaceTower(ofType, total);
}

// Appends to the list without clearing it, so a rebuild needs DeleteAllItems first or the agents
// appear twice. Frames that are not found are passed on as null.
void BuildAgentItems(CDynamicScroller &list, CGameSystemPointers *side, const tAgentIcons &icons,
                     CTextureManager *textures, const boost::shared_ptr<CFont> &font, bool priceIcon, bool addItem,
                     bool addItemCross)
{
    SSpriteInfo *box = DbFrame(textures, kBox);
    SSpriteInfo *cross = DbFrame(textures, kCross);
    for (const auto &[type, info] : icons)
    {
        if (OwnedAgents(side, type) == 0)
            continue;
        const std::string name = side != nullptr && side->m_pTowerFactory != nullptr
                                     ? side->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType, type)
                                     : std::string();
        auto *item = new CTowerSelectionButtons(type, cross, DbFrame(textures, info.icon), box,
                                                priceIcon ? DbFrame(textures, kEnergyIcon) : nullptr, name, info.icon,
                                                font, false);
        item->m_systemPointers = side;
        item->m_autoPlace = info.autoPlace;
        list.AddItem(item);
    }
    if (!addItem)
        return;
    // The add item has type 0 and is marked auto-place, so DragAgent refuses it for the mark and
    // TapAgent for the type; a press on it is left to the caller.
    auto *add = new CTowerSelectionButtons(0, addItemCross ? cross : nullptr, DbFrame(textures, kAddAgentIcon), box,
                                           nullptr, kAddAgentIcon, kAddAgentIcon, font, false);
    add->m_autoPlace = true;
    list.AddItem(add);
}

void BuildAbilityItems(CDynamicScroller &list, const CGameSystemPointers *side, const tAbilityIcons &icons,
                       SSpriteInfo *box, SSpriteInfo *cooldown)
{
    const CManualWeaponManager *manager = side != nullptr ? side->m_pManualWeaponManager : nullptr;
    if (manager == nullptr)
        return;
    for (const auto &[type, group] : manager->GetWeaponsByType())
    {
        // Decides only whether the group has something to list. The button gets the manager and
        // type rather than this weapon, and a type without an icon is left out.
        const CWeapon *first = AbilityListHolder::ListedWeapon(group);
        if (first == nullptr)
            continue;
        const auto icon = icons.find(type);
        if (icon == icons.end() || icon->second == nullptr)
            continue;
        list.AddItem(new CAbilitySelectionButton(manager, type, icon->second, box, cooldown));
    }
}

// Needs running again after towers, locks or limits change, as DragAgent goes by the stored state
// and does not ask the rules.
void RefreshAgentStates(CDynamicScroller &list, const CGameSystemPointers *side, SSpriteInfo *box, SSpriteInfo *red)
{
    for (CBaseScrollerItem *item : list.GetItems())
    {
        auto *agent = dynamic_cast<CTowerSelectionButtons *>(item);
        if (agent == nullptr)
            continue;
        const bool available = IsAgentAvailable(side, agent->m_towerType);
        agent->m_state = available ? kAvailable : kUnavailable;
        if (agent->m_box != nullptr && (available ? box : red) != nullptr)
            agent->m_box->SetSpriteInfo(available ? box : red, true);
        if (agent->m_overlay != nullptr)
            agent->m_overlay->SetShown(!available);
    }
}

void DeleteAllItems(CDynamicScroller &list)
{
    while (list.GetItemCount() > 0)
        list.DeleteItemAt(0);
}

// True only if the ability fired. A negative index is refused before wrapping, and Fire is not
// reached with nothing ready or outside a round.
bool TapAbility(const CGameSystemPointers *side, CDynamicScroller &list, int index)
{
    if (index < 0 || !DbRoundRunning(side))
        return false;
    auto *ability = dynamic_cast<CAbilitySelectionButton *>(list.GetItemWrapped(index));
    return ability != nullptr && ability->GetReadyCount() != 0 && ability->Fire();
}

// Takes auto-place agents only, and only during a round. There is no drag to follow, so the start
// position is a fixed (-100, -100) and placeAtOnce is set.
bool TapAgent(CGameSystemPointers *side, CBaseScreen *parent, CDynamicScroller &list, int index)
{
    if (index < 0 || parent == nullptr || !DbRoundRunning(side))
        return false;
    auto *agent = dynamic_cast<CTowerSelectionButtons *>(list.GetItemWrapped(index));
    if (agent == nullptr || !agent->m_autoPlace || agent->m_towerType == 0)
        return false;
    STowerPlacementData data;
    data.startPosition = CVec2(-100.0f, -100.0f);
    data.placeAtOnce = true;
    CTowerPlacementScreen *placement = DbPlacement(side, *agent, data);
    if (placement == nullptr)
        return false;
    // data is a local, so AddScreen must be done with its address before this function returns.
    parent->AddScreen(placement, &data, 0, kPlacementPriority);
    return true;
}

// The counterpart of TapAgent: it refuses auto-place agents and needs the kAvailable state. It has
// no check for a running round, so a drag can also start between rounds.
bool DragAgent(CGameSystemPointers *side, CBaseScreen *parent, CDynamicScroller &list, int index,
               const std::vector<PlacementScreen::tArea> &blocked)
{
    if (index < 0 || parent == nullptr)
        return false;
    auto *agent = dynamic_cast<CTowerSelectionButtons *>(list.GetItemWrapped(index));
    if (agent == nullptr || agent->m_state != kAvailable || agent->m_autoPlace)
        return false;
    STowerPlacementData data;
    if (side != nullptr && side->m_pInput != nullptr)
        data.startPosition = side->m_pInput->GetTouchPos(0, CInput::eTouchValue_Current);
    CTowerPlacementScreen *placement = DbPlacement(side, *agent, data);
    if (placement == nullptr)
        return false;
    // The rectangles are where the display shows them; the placement tests board points.
    for (const PlacementScreen::tArea &area : blocked)
        placement->AddBlockedArea(CGameScreen::ScreenRectToBoard(parent, area));
    parent->AddScreen(placement, &data, 0, kPlacementPriority);
    return true;
}

bool RebuildsAgentsOn(const std::string &press)
{
    return press == kConfirmYes;
}

// Scroll positions fall as the list moves on. With k 4 and item 6 in focus the page starts at 4,
// so next gives -11 and previous -3. From the first page previous gives 1, as nothing is clamped
// here. k must not be 0.
float PageTarget(const CDynamicScroller &list, int k, bool next)
{
    const int focus = std::max(0, list.GetSelectedIndex());
    const float start = static_cast<float>((focus / k) * k);
    return -3.0f - (next ? start + static_cast<float>(k) : start - static_cast<float>(k));
}

// Finds the ends by trying half a step each way and reading back what the list allowed: at a limit
// of 0, asking for 0.5 returns 0, so it is at the first item. Both tries start from the saved
// position, which is put back at the end so the list does not creep. Buttons at an end are dimmed
// but not disabled.
void ProcessPageButtons(CDynamicScroller &list, CSpriteButton *previous, CSpriteButton *next, int, float &remembered)
{
    // An end is where the list's own bounds stop a step further.
    const float position = list.GetScrollPosition();
    list.SetScrollPosition(position + 0.5f);
    const bool atFirst = list.GetScrollPosition() <= position;
    list.SetScrollPosition(position - 0.5f);
    const bool atLast = list.GetScrollPosition() >= position;
    if (previous != nullptr)
        previous->SetAlphaF(atFirst ? 0.5f : 1.0f, CSprite::kAllCorners);
    if (next != nullptr)
        next->SetAlphaF(atLast ? 0.5f : 1.0f, CSprite::kAllCorners);
    remembered = position;
    list.SetScrollPosition(position);
}

// agents is replaced on each call; abilities is left as it was when a needed manager or factory is
// missing.
void LoadIconTables(CGameSystemPointers *side, CBaseFileIO *files, CTextureManager *textures, tAgentIcons &agents,
                    tAbilityIcons &abilities)
{
    agents = LoadAgentIcons(files, side != nullptr ? side->m_pTowerFactory : nullptr);
    if (files != nullptr && textures != nullptr && side != nullptr && side->m_pWeaponFactory != nullptr)
        AbilityListHolder::ReadAbilityIcons(*textures, *files, *side->m_pWeaponFactory, abilities);
}

CSpriteButton *AddPageButton(CZorbsBaseScreen &bar, CDynamicScroller &list, const char *name, const char *sprite,
                             float angle, bool next, bool vertical)
{
    CGameSystemPointers *side = bar.GetSystemPointers();
    CTextureManager *textures = side != nullptr ? side->m_pTextureManager : nullptr;
    auto *button = new CSpriteButton(side != nullptr ? side->m_pInput : nullptr, name, DbFrame(textures, sprite), true,
                                     0.0f, 0.0f);
    button->SetAngle(angle);
    if (vertical)
    {
        // The button sits just outside the list's edge: a half height of 200 and a button 40 high
        // put next at 220 and previous at -225, which has 5 more of a gap.
        const float half = list.GetHalfHeight() + button->GetScaledHeight() * 0.5f;
        button->SetPosition(0.0f, next ? half : -5.0f - half);
    }
    else
    {
        const float half = list.GetHalfWidth() + button->GetScaledWidth() * 0.5f;
        button->SetPosition(next ? half : -half, 0.0f);
    }
    button->AddDelegate({kPageTouchMask, eButtonEvent_Clicked, &bar});
    bar.AddButton(button);
    list.AddChild(button);
    return button;
}

void ShowHelp(CZorbsBaseScreen &bar)
{
    SInfoBoxPopUpData data;
    const CLoc *loc = bar.GetSystemPointers() != nullptr ? bar.GetSystemPointers()->m_pLoc : nullptr;
    data.title = LocalText(loc, kHelpTitleKey, kHelpTitle);
    data.body = LocalText(loc, kHelpTextKey, kHelpText);
    CZorbsBaseScreen *popup =
        GetScreenForParadigm("InfoBoxPopUp", GetDeviceUserInterfaceParadigm(), bar.GetSystemPointers());
    if (popup == nullptr)
        return;
    bar.AddScreen(popup, &data, 0, kPlacementPriority);
    // Touches are cleared once the popup is up, so the press that opened it does not carry over
    // into it.
    if (CGameSystemPointers *side = bar.GetSystemPointers(); side != nullptr && side->m_pInput != nullptr)
        side->m_pInput->ResetTouches();
}

// Falls back to the English text for a missing table and for an empty translation alike, so a
// label is not left blank.
std::string LocalText(const CLoc *loc, const char *key, const char *english)
{
    const std::string shown = loc != nullptr ? loc->GetText(key) : std::string();
    return shown.empty() ? std::string(english) : shown;
}

// The list's position is its centre: (100, 300) with halves of 50 and 200 gives (50, 100).
CVec2 TopLeft(const CDynamicScroller &list)
{
    const CVec3 at = list.GetAccumulatedPosition();
    return CVec2(at.x - list.GetHalfWidth(), at.y - list.GetHalfHeight());
}

// Nothing may return between the push and the pop, or the clip would stay on for later drawing.
// Lists are drawn in the order given.
void RenderClipped(std::initializer_list<CDynamicScroller *> lists, float left, float top, float width, float height)
{
    PushScissorRect(left, top, width, height);
    for (CDynamicScroller *list : lists)
        if (list != nullptr)
            list->Render(true);
    PopScissorRect();
}

void RenderEach(std::initializer_list<CBasePositionableObject *> objects)
{
    for (CBasePositionableObject *object : objects)
        if (object != nullptr)
            object->Render(true);
}

// True means collectables were claimed and the tap is used up. False also covers a tap that was
// queued for the controller, so it does not mean that nothing happened.
bool HandTapToBoard(CBaseScreen *match, const CGameSystemPointers *side, const CVec2 &start, const CVec2 &end)
{
    auto *screen = dynamic_cast<CGameScreen *>(match);
    auto *controller =
        screen != nullptr ? dynamic_cast<CPlayerGameController *>(screen->GetController(screen->GetLocalSide())) : nullptr;
    if (controller == nullptr || side == nullptr)
        return false;
    // The touch is the display's; collectables and towers stand on the simulation's boards.
    const CVec2 boardStart = screen->ScreenToBoard(start);
    const CVec2 boardEnd = screen->ScreenToBoard(end);
    if (side->m_pWeaponTaskManager != nullptr)
    {
        // Collectables are looked up where the finger went down and come first; the queued touch
        // uses the point where it was lifted.
        const std::vector<std::uint64_t> ids = CCollectableTask::ClaimableNear(*side->m_pWeaponTaskManager,
                                                                               boardStart, kCollectRadius);
        if (!ids.empty())
        {
            controller->ClaimCollectables(ids);
            return true;
        }
    }
    // Both positions are the end point and released is set, so the controller gets a finished tap
    // in one entry rather than a drag.
    STowerTouch touch;
    touch.position = boardEnd;
    touch.releasePosition = boardEnd;
    touch.released = true;
    controller->QueueTouch(touch);
    return false;
}
} // namespace DeploymentBar
