/*
 * Builds the sandbox side panel and turns its buttons into actions on the match. Init builds the
 * widget tree under one frame, ButtonPressed picks the reaction by the button's name, and most
 * requests leave through Submit as an SPanelAction. Process does the timed work: topping up money,
 * rebuilding the ability list when an event has marked it dirty, repeating a held Zorb button and
 * locking the reset button. The tower and Zorb halves share the same space, and ShowZorbPanel
 * swaps them. Outside a sandbox match nothing is built, so the widget pointers stay null and the
 * methods test for that.
 */
#include "Game/UI/Screens/Match/SandboxHud.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/UI/Widgets/AbilityButton.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/ManualWeaponManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/TowerCostForSide.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Click.h"
#include "Graphics/Objects/UIList/UIListController_DragOff.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Input/Input.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/UI/Widgets/Match/HudTexts.h"
#include "Game/UI/Widgets/NineSliceFrames.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/Match/DeploymentBar.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/DebugStream.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Utilities/Strings/StringHelper.h"

#include <cmath>
#include <memory>

namespace
{
constexpr std::uint32_t kSbZorbTable = 0;
constexpr const char *kSbTestZorb = "TestZorb";
constexpr std::uint32_t kSbTouchMask = 0xF;
constexpr const char *kSbBoxPrefix = "recess_blue";
constexpr const char *kSbFramePrefix = "notes_";
constexpr const char *kSbClickSound = "TAP";
constexpr float kSbBoxX = 15.0f;
constexpr float kSbButtonScale = 0.7f;
constexpr float kSbSwitchScale = 0.8f;
constexpr float kSbZorbStep = 40.0f;
constexpr float kSbZorbScale = 0.72f;
constexpr int kSbZorbsPerRow = 5;
const CRGBA kSbLabelGreen(0, 221, 0, 255);
// Tower types whose button is given a cost of 0 in the list. This affects the label only; nothing
// in this table changes what a placement charges.
constexpr const char *kSbFarmers[] = {"RaziriFarmer", "DavoZovere"};

// Returns the icon name listed for a tower type, or an empty string when the type is absent or its
// entry is not a string.
std::string SandboxIconName(const json_spirit::mObject &items, const std::string &type)
{
    const auto found = items.find(type);
    return found != items.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                 : std::string();
}
} // namespace

// The order here is the order in which the towers are added to the list. The array must be filled
// completely: a missing name would leave a null entry at the end, which BuildTowerList would pass
// on as a string.
const std::array<const char *, CSandboxHud::kTowerTypeCount> CSandboxHud::kTowerTypes = {
    "RodaReraru",  "ZadiDaviv",   "SniperRaziri", "DiscThrower",     "RaziriVillage",   "ZorodoVave",
    "MortarTower", "RapidDarter", "DuruvRaziri",  "VedeVorir",       "IceTower",        "GooSprayer",
    "SpikeForge",  "ZoziRavud",   "RaziriEngineer", "Zorbchipper",   "RaziriBuccaneer", "RaziriAce",
    "SuperRaziri", "RaziriApprentice", "RaziriSub", "CobraRaziri",   "RaziriFarmer",    "DavoZovere",
};

CSandboxHud::CSandboxHud(CGameSystemPointers *bundle) : CZorbsBaseScreen(kName, bundle) {}

CSandboxHud::~CSandboxHud()
{
    // The Zorb buttons hold pointers to the sets, so the widgets go before the sets are deleted.
    m_root.DeleteChildren();
    for (SZorbSetInfo *set : m_zorbSets)
        delete set;
}

bool CSandboxHud::IsSandbox() const
{
    return m_pSystemPointers != nullptr && m_pSystemPointers->m_pGameRules != nullptr &&
           m_pSystemPointers->m_pGameRules->m_values.sandboxGame == 1;
}

void CSandboxHud::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::eAssetType_Font, kFont);
    StartUsingAsset(CAssetBag::eAssetType_Font, kSmallFont);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kPopUpSheet);
    StartUsingAsset(CAssetBag::eAssetType_Texture, kHudSheet);
    // With no record of this type the sides, the HUD and the area keep the values they had.
    if (const auto *record = dynamic_cast<const SSandboxHudData *>(data))
    {
        m_gameHud = record->gameHud;
        m_side0 = record->side0;
        m_side1 = record->side1;
        m_area = record->area;
    }
    // The panel reads and writes side 1: the local side of a sandbox match.
    if (m_side1 != nullptr && m_pSystemPointers != m_side1)
        QX_PRINT("Sandbox panel opened on a side other than side 1");
    // Only a sandbox match gets widgets. The subscriptions below are taken either way, which is
    // harmless because the handlers only set flags or look for the game screen.
    if (IsSandbox())
        BuildPanel();
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    CObserver<CTowerPlacementDone>::Subscribe(events);
    CObserver<CTowerRemovedEvent>::Subscribe(events);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(events);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(events);
    CObserver<CRoundEndedEvent>::Subscribe(events);
    CObserver<CLostGameEvent>::Subscribe(events);
}

void CSandboxHud::Uninit()
{
    CZorbsBaseScreen::Uninit();
    // Deletes the whole widget tree, so each raw pointer into it has to be cleared as well; later
    // calls then stop at their null tests. A new widget member needs a line here. The Zorb sets
    // are not part of the tree and stay until the destructor.
    m_root.DeleteChildren();
    m_zorbButtons.clear();
    m_camoToggle = m_regenToggle = nullptr;
    m_roundField = nullptr;
    m_startRound = nullptr;
    m_roundTextObject = nullptr;
    m_resetButton = nullptr;
    m_heldButton = nullptr;
    m_frame = m_towerBox = m_abilityBox = m_powerBox = m_zorbBox = nullptr;
    m_towersSwitch = m_zorbsSwitch = nullptr;
    m_towerList = nullptr;
    m_towerScroller.reset();
    m_powerList = nullptr;
    m_powerScroller.reset();
    m_powerFilter = nullptr;
    m_filterLabel = nullptr;
    m_towersRight = m_towersLeft = nullptr;
    m_rightArrow = m_leftArrow = nullptr;
    CObserver<CTowerPlacementDone>::Subscribe(nullptr);
    CObserver<CTowerRemovedEvent>::Subscribe(nullptr);
    CObserver<CTowerAddedManualWeaponEvent>::Subscribe(nullptr);
    CObserver<CTowerRemovedManualWeaponEvent>::Subscribe(nullptr);
    m_abilityList = nullptr;
    m_abilityScroller.reset();
    m_abilityRight = m_abilityLeft = nullptr;
    m_abilityRightArrow = m_abilityLeftArrow = nullptr;
    CObserver<CRoundEndedEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
}

// Makes a button of the bottom row. It is registered with AddButton for input and added to the
// frame for drawing, and both are needed. The name is what ButtonPressed compares, and m_frame
// must exist before the call.
CSpriteChangeButton *CSandboxHud::AddIconButton(const char *name, const char *sprite, float x, float y)
{
    auto *button = new CSpriteChangeButton(m_pInput, name, m_pTextureManager->GetSpriteInfoPtr(kHudSheet, sprite),
                                           kSbClickSound, true, x, y);
    button->SetScale(kSbButtonScale, kSbButtonScale);
    button->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
    AddButton(button);
    m_frame->AddChild(button);
    return button;
}

void CSandboxHud::BuildPanel()
{
    if (m_pTextureManager == nullptr)
        return;
    std::array<float, 4> board {0.0f, 480.0f, 0.0f, 320.0f};
    // The panel takes its size from side 0's board as it appears on the screen, while its left
    // edge comes from m_area. Without a map the 480 by 320 default stands.
    if (m_side0 != nullptr && m_side0->m_pMap != nullptr)
        board = CGameScreen::BoardRectToScreen(this, m_side0->m_pMap->GetBoard());
    const float width = std::fabs(board[1] - board[0]);
    const float height = std::fabs(board[3] - board[2]);
    const float left = m_area[0];

    // The frame reaches past the board rectangle: for a board of 480 by 320 and a left edge of 0
    // it starts at (-10, -5) and measures 490 by 330.
    CNineSlice *frame =
        CreateCornerFrame(m_pTextureManager, kSharedSheet, kSbFramePrefix, left - 10.0f, -5.0f, width + 10.0f, height + 10.0f);
    frame->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_root.AddChild(frame);
    m_frame = frame;

    // Makes one recessed box inside the frame. Positions are relative to the frame, so the boxes
    // follow it, and only the top and the height differ between them.
    const auto box = [&](float y, float boxHeight) {
        CNineSlice *recess = CreateNineSliceFrame(m_pTextureManager, kPopUpSheet, kSbBoxPrefix, kSbBoxX, y,
                                                  width - 20.0f, boxHeight);
        recess->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_frame->AddChild(recess);
        return recess;
    };
    m_towerBox = box(10.0f, 150.0f);
    BuildTowerList(m_towerBox);
    m_abilityBox = box(162.0f, 40.0f);
    BuildAbilityList(m_abilityBox);
    // Covers y 60 to 202, across the lower part of the tower box (10 to 160) and the whole ability
    // box (162 to 202). The Zorb box must therefore not be shown together with those two, and it
    // starts hidden.
    m_zorbBox = box(60.0f, 142.0f);
    m_zorbBox->SetShown(false);
    BuildZorbPanel();

    // The two switches share one position, and only the one leading to the other half is visible.
    // The panel opens on the towers, so the towers switch is hidden below.
    m_zorbsSwitch = new CSpriteButton(m_pInput, kZorbsSwitch, m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "zorb_button"),
                                      true, width - 5.0f, 204.0f);
    m_towersSwitch = new CSpriteButton(m_pInput, kTowersSwitch,
                                       m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "tower_button"), true,
                                       width - 5.0f, 204.0f);
    for (CSpriteButton *button : {m_zorbsSwitch, m_towersSwitch})
    {
        button->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
        button->SetScale(kSbSwitchScale, kSbSwitchScale);
        button->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
        AddButton(button);
        m_frame->AddChild(button);
    }
    m_towersSwitch->SetInvisibleAndDisabled();

    m_powerBox = box(240.0f, 48.0f);
    BuildPowerPanel(m_powerBox);
    m_resetButton = AddIconButton(kResetCooldown, "icon_cooldown_reset", width / 2.0f - 40.0f, 306.0f);
    AddIconButton(kClearTowers, "icon_tower_clear", width / 2.0f, 306.0f);
    AddIconButton(kClearZorbs, "icon_zorb_clear", width / 2.0f + 40.0f, 306.0f);
}

void CSandboxHud::BuildTowerList(CBasePositionableObject *box)
{
    const float boxWidth = box->GetScaledSize().x;
    const float boxHeight = box->GetScaledSize().y;
    SSpriteInfo *up = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "up_arrow");
    SSpriteInfo *down = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "down_arrow");
    // Returns the button and hands its sprite back through picture, because PageTowers hides the
    // sprite and disables the button as two separate steps.
    const auto arrow = [&](const char *name, SSpriteInfo *frame, float x, std::uint8_t red, std::uint8_t green,
                           CSprite *&picture) {
        auto *sprite = new CSprite(frame);
        sprite->SetAngle(90.0f);
        // Turned by 90 degrees: the touch area takes the sprite's height as its width.
        const CVec2 size = sprite->GetScaledSize();
        auto *button = new CColouredButton(m_pInput, name, false, x, boxHeight / 2.0f, size.y, size.x);
        button->SetColourRGBA(red, green, 0, 0, CColouredQuad::kAllCorners);
        button->SetScale(0.8f, 0.8f);
        button->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
        button->AddChild(sprite);
        AddButton(button);
        box->AddChild(button);
        picture = sprite;
        return button;
    };
    // A temporary sprite measures the arrow, which is drawn turned, so its height is its length
    // along x. Without the picture 18 is used.
    const float arrowLength = up != nullptr ? CSprite(up).GetScaledSize().y : 18.0f;
    m_towersRight = arrow(kTowersRight, up, boxWidth - arrowLength, 0, 200, m_rightArrow);
    m_towersLeft = arrow(kTowersLeft, down, 0.0f, 200, 0, m_leftArrow);
    // The list opens on its first page, where there is nothing to the left.
    m_towersLeft->SetDisabled(true);
    m_leftArrow->SetShown(false);

    // The lists take the screen's engine pointers (its input); a side's bundle may have none.
    m_towerList = new CUIList(this, 18.0f, 6.0f, 176.0f, 135.0f);
    m_towerList->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_towerList->m_fillOrder = 0;
    m_towerList->m_rows = 3;
    // Rounds up to whole columns of three: 24 types give (24 + 2) / 3 = 8, and a 25th would give
    // 9.
    m_towerList->m_columns = static_cast<std::int32_t>((kTowerTypeCount + 2) / 3);
    m_towerList->m_cellWidth = CSandboxTowerItem::kWidth;
    m_towerList->m_cellHeight = CSandboxTowerItem::kHeight;
    m_towerList->SetClipRect(true, 0.0f, 0.0f, 176.0f, 145.0f);
    box->AddChild(m_towerList);
    m_towerScroller = boost::shared_ptr<CUIListController_Scroller>(
        new CUIListController_Scroller(this, true, false));
    m_towerScroller->m_locked = true; // paged by the arrows only
    m_towerList->AddController(m_towerScroller);
    // Dragging an item out of the list arrives in OnItemDraggedOff and a click in OnItemClicked.
    // These two listeners are how a tower placement starts from this panel.
    boost::shared_ptr<CUIListController_DragOff> dragOff(
        new CUIListController_DragOff(this, 1.0f, 0.0f, 45.0f, 10.0f));
    dragOff->AddListener(this);
    m_towerList->AddController(dragOff);
    boost::shared_ptr<CUIListController_Click> click(new CUIListController_Click(this, false, 0.0f));
    click->AddListener(this);
    m_towerList->AddController(click);

    json_spirit::mObject items;
    // The icon names are optional. A missing file system, a file that cannot be read or one
    // without an "Items" object leaves the map empty, and the towers are still listed, each with
    // an empty icon name. The exception is logged and goes no further.
    if (m_pFileIO != nullptr)
    {
        try
        {
            const json_spirit::mObject file = CJSONWrapper(m_pFileIO).ReadObject(kTowerIconsFile, false);
            const auto found = file.find("Items");
            if (found != file.end() && found->second.type() == json_spirit::obj_type)
                items = found->second.get_obj();
        }
        catch (const std::exception &error)
        {
            QX_PRINT("%s", error.what());
        }
    }
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, kSmallFont);
    CTowerFactory *towers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pTowerFactory : nullptr;
    SSpriteInfo *boxFrame = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "tower_thumbs_box");
    SSpriteInfo *badge = m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "energy_icon");
    for (const char *name : kTowerTypes)
    {
        const std::uint64_t type = towers != nullptr ? towers->StringToFlag(FlagNames::kTowerTable_TowerType, name) : 0;
        // A type the game ships no definition of could be neither priced nor placed.
        if (towers == nullptr || towers->GetInfoForType(type) == nullptr)
            continue;
        const std::string icon = SandboxIconName(items, name);
        auto *item = new CSandboxTowerItem();
        auto *button = new CTowerSelectionButtons(type, nullptr, m_pTextureManager->GetSpriteInfoPtr(kHudSheet, icon),
                                                  boxFrame, badge, name, icon, font, true);
        button->m_systemPointers = m_pSystemPointers;
        // State 0 is what OnItemDraggedOff requires before it lets the tower be dragged out.
        button->m_state = 0;
        bool farmer = false;
        for (const char *free : kSbFarmers)
            farmer = farmer || std::string(free) == name;
        button->UpdateCost(farmer ? 0 : GetTowerCostForSide(m_pSystemPointers, type));
        item->AddChild(button);
        item->m_button = button;
        m_towerList->AddItem(item);
    }
}

// Lets an ability be used only while its whole button is visible, so a tap on one cut off by the
// list's edge does nothing. A left-aligned list has its position at its left edge; otherwise half
// the width is taken off to find that edge.
void CSandboxAbilityItem::Process(const float &dt)
{
    CUIListItem::Process(dt);
    if (m_button == nullptr || m_list == nullptr)
        return;
    // Wholly inside the window from the list's left edge to its right edge, else disabled.
    const float left = m_list->GetAccumulatedPosition().x - (m_list->GetScaledSize().x / 2.0f) *
                                                                (m_list->GetHorizontalAlignment() == SPRITE_ALIGNMENT_LEFT ? 0.0f : 1.0f);
    const float right = left + m_list->GetScaledSize().x;
    const float itemLeft = GetAccumulatedPosition().x - kSize / 2.0f;
    // Half a unit of tolerance keeps rounding from disabling a button that sits on the edge. With
    // the list starting at 100, an item starting at 99.6 stays enabled and one at 99.4 is
    // disabled.
    m_button->SetDisabled(!m_inArea || itemLeft < left - 0.5f || itemLeft + kSize > right + 0.5f);
}

// The power buttons are not registered with the screen's AddButton, so they get their input here,
// and only while the item is inside the list's area.
void CSandboxPowerItem::Update(const GameTime &time)
{
    CUIListItem::Update(time);
    if (m_button != nullptr && m_inArea)
        m_button->ProcessButtons(m_button);
}

// Steps through kPowerCategories, whose last entry serves as an end mark: the step that would
// reach it goes back to the first category instead. With entries A, B, C and the mark, A gives B,
// B gives C and C gives the first category. A value not in the table also gives the first.
std::uint32_t CSandboxHud::NextPowerCategory(std::uint32_t category)
{
    for (std::size_t i = 0; i + 1 < kPowerCategories.size(); ++i)
        if (kPowerCategories[i] == category)
            return kPowerCategories[i + 1] == kPowerCategories.back() ? kFirstPowerCategory : kPowerCategories[i + 1];
    return kFirstPowerCategory;
}

void CSandboxHud::BuildAbilityList(CBasePositionableObject *box)
{
    const float boxWidth = box->GetScaledSize().x;
    const float boxHeight = box->GetScaledSize().y;
    // The window is kAbilitiesShown cells wide and one cell high. UpdateAbilityArrows narrows it
    // later when there are fewer abilities.
    m_abilityList = new CUIList(this, 18.0f, 2.0f, CSandboxAbilityItem::kSize * kAbilitiesShown, CSandboxAbilityItem::kSize);
    m_abilityList->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_abilityList->m_rows = 1;
    m_abilityList->m_cellWidth = CSandboxAbilityItem::kSize;
    m_abilityList->m_cellHeight = CSandboxAbilityItem::kSize;
    m_abilityList->SetClipRect(true, 0.0f, 0.0f, CSandboxAbilityItem::kSize * kAbilitiesShown, CSandboxAbilityItem::kSize);
    box->AddChild(m_abilityList);
    m_abilityScroller = boost::shared_ptr<CUIListController_Scroller>(new CUIListController_Scroller(this, true, false));
    m_abilityScroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, CSandboxAbilityItem::kSize, 0.0f);
    // Snapping leaves the list resting on whole cells, which matters because CSandboxAbilityItem
    // disables a button that is partly cut off.
    m_abilityScroller->m_snapToCells = true;
    m_abilityList->AddController(m_abilityScroller);
    // Read once here and kept, since RefreshAbilityList needs the icons on every rebuild. If they
    // cannot be read the map stays empty and no ability is listed.
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pWeaponFactory != nullptr && m_pFileIO != nullptr)
        AbilityListHolder::ReadAbilityIcons(*m_pTextureManager, *m_pFileIO, *m_pSystemPointers->m_pWeaponFactory,
                                            m_abilityIcons);

    const auto arrow = [&](const char *name, const char *sprite, float x, std::uint8_t red, std::uint8_t green,
                           CSprite *&picture) {
        auto *turned = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kHudSheet, sprite));
        turned->SetAngle(90.0f);
        turned->SetAlphaF(0.5f, CSprite::kAllCorners);
        const CVec2 size = turned->GetScaledSize();
        auto *button = new CColouredButton(m_pInput, name, false, x, boxHeight / 2.0f, size.y + 2.0f, size.x);
        button->SetColourRGBA(red, green, 0, 0, CColouredQuad::kAllCorners);
        button->SetScale(0.65f, 0.65f);
        button->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
        // The arrows start disabled and half transparent; UpdateAbilityArrows enables them when
        // the list can scroll.
        button->SetDisabled(true);
        button->AddChild(turned);
        AddButton(button);
        box->AddChild(button);
        picture = turned;
        return button;
    };
    const float length = CSprite(m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "up_arrow")).GetScaledSize().y;
    m_abilityRight = arrow(kAbilityRight, "up_arrow", boxWidth - length + 5.0f, 0, 200, m_abilityRightArrow);
    m_abilityLeft = arrow(kAbilityLeft, "down_arrow", 1.0f, 200, 0, m_abilityLeftArrow);
    // Must come after both arrows are made: the refresh ends in UpdateAbilityArrows, which uses
    // the arrow buttons and sprites without testing them for null.
    RefreshAbilityList();
}

// Rebuilds the ability list from the manual weapon manager, one button for each group that has a
// weapon to list and an icon. Called once while the panel is built and afterwards from Process
// when an event has set m_abilitiesDirty.
void CSandboxHud::RefreshAbilityList()
{
    // Cleared before the early returns, so a side without a list or a manager does not try again
    // every frame.
    m_abilitiesDirty = false;
    if (m_abilityList == nullptr)
        return;
    // The buttons are also registered with the screen for input. They have to be taken off that
    // register before ClearItems drops the items they belong to, or the screen would go on
    // processing buttons that are gone.
    for (CUIListItem *item : m_abilityList->GetItems())
        if (auto *ability = dynamic_cast<CSandboxAbilityItem *>(item); ability != nullptr && ability->m_button != nullptr)
            RemoveButton(ability->m_button);
    m_abilityList->ClearItems(true);
    const CManualWeaponManager *manager = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pManualWeaponManager : nullptr;
    if (manager == nullptr)
        return;
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, kSmallFont);
    SSpriteInfo *box = m_pTextureManager->GetSpriteInfoPtr(CAbilityButton::kSheet, CAbilityButton::kBox);
    SSpriteInfo *wipe = m_pTextureManager->GetSpriteInfoPtr(CAbilityButton::kSheet, CAbilityButton::kRedBox);
    for (const auto &[type, group] : manager->GetWeaponsByType())
    {
        const CWeapon *first = AbilityListHolder::ListedWeapon(group);
        if (first == nullptr)
            continue;
        const auto icon = m_abilityIcons.find(static_cast<std::int32_t>(first->m_properties.typeIndex));
        if (icon == m_abilityIcons.end())
            continue;
        auto *item = new CSandboxAbilityItem();
        // The button is given the address of the manager's group and not a copy, so it follows the
        // group as it changes. That is also why the list must be rebuilt when weapons come or go.
        auto *button = new CAbilityButton(m_pInput, kAbility, font, box, wipe, icon->second, &group,
                                          m_pSystemPointers->m_pGameProfile);
        button->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
        // The scale is set, and the child added below, explicitly through the CSprite base of the
        // button.
        button->CSprite::SetScale(0.8f, 0.8f);
        AddButton(button);
        item->AddChild(static_cast<CSprite *>(button));
        item->m_button = button;
        m_abilityList->AddItem(item);
    }
    UpdateAbilityArrows();
}

// Fits the list to the number of abilities. Below kAbilitiesShown the list shrinks to its items,
// the scroller is locked and the arrows are dimmed and disabled; from that count on it has full
// width and scrolls. Process calls this each frame, so it has to stay cheap and give the same
// result when repeated.
void CSandboxHud::UpdateAbilityArrows()
{
    if (m_abilityList == nullptr)
        return;
    const std::int32_t count = m_abilityList->GetItemCount();
    const bool scrolls = count >= kAbilitiesShown;
    m_abilityList->SetWidth(CSandboxAbilityItem::kSize * static_cast<float>(scrolls ? kAbilitiesShown : count));
    m_abilityScroller->m_locked = !scrolls;
    for (CSprite *picture : {m_abilityRightArrow, m_abilityLeftArrow})
        picture->SetAlphaF(scrolls ? 1.0f : 0.5f, CSprite::kAllCorners);
    m_abilityRight->SetDisabled(!scrolls);
    m_abilityLeft->SetDisabled(!scrolls);
}

// This and the next two handlers only mark the list as out of date. The rebuild waits for the next
// Process, so several events in one frame cost one rebuild, and no button is destroyed while an
// event or a button press is still being handled.
void CSandboxHud::HandleEvent(CTowerRemovedEvent *, bool &)
{
    m_abilitiesDirty = true;
}

void CSandboxHud::HandleEvent(CTowerAddedManualWeaponEvent *, bool &)
{
    m_abilitiesDirty = true;
}

void CSandboxHud::HandleEvent(CTowerRemovedManualWeaponEvent *, bool &)
{
    m_abilitiesDirty = true;
}

void CSandboxHud::BuildPowerPanel(CBasePositionableObject *box)
{
    SSpriteInfo *normal = m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "leaderboard_button");
    // The filter button stands 36 units above the top of the power box, as a child of it.
    m_powerFilter = new CSpriteChangeButton(m_pInput, kPowerFilter, normal,
                                            m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "leaderboard_button_pressed"),
                                            m_pTextureManager->GetSpriteInfoPtr(kSharedSheet, "leaderboard_button_selected"),
                                            kSbClickSound, true, 0.0f, -36.0f);
    m_powerFilter->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_powerFilter->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
    AddButton(m_powerFilter);
    box->AddChild(m_powerFilter);
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, "verodizu_30_yellow_grey_stroke");
    m_filterLabel = new CTextObject(font, std::string());
    m_filterLabel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_filterLabel->SetPosition(m_powerFilter->GetScaledSize().x / 2.0f, 0.0f);
    m_filterLabel->SetScale(0.85f, 0.85f);
    m_powerFilter->AddChild(m_filterLabel);
    RegisterText(kPowerFilter, m_filterLabel);
    // Needs m_filterLabel, which was created empty above; before that the call would change
    // nothing.
    ShowFilterLabel();

    m_powerList = new CUIList(this, 24.0f, 4.0f, 152.0f, 38.0f);
    m_powerList->SetAlignment(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_powerList->m_rows = 1;
    m_powerList->m_cellWidth = CSandboxPowerItem::kWidth;
    m_powerList->m_cellHeight = CSandboxPowerItem::kHeight;
    m_powerList->SetClipRect(true, 0.0f, 0.0f, 168.0f, 38.0f);
    box->AddChild(m_powerList);
    m_powerScroller = boost::shared_ptr<CUIListController_Scroller>(
        new CUIListController_Scroller(this, true, false));
    m_powerScroller->SetBounds(CUIListController_Scroller::eBounds_EdgeStop, 0.0f, 0.0f, 19.0f, 0.0f);
    m_powerScroller->m_snapToCells = true;
    m_powerList->AddController(m_powerScroller);
    RefreshPowerList();
}

// Writes two lines, the localised word for the filter and the current category's name in capitals.
// Without a power factory the second line is empty.
void CSandboxHud::ShowFilterLabel()
{
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    const std::string category =
        powers != nullptr ? powers->FlagToString(FlagNames::kPowerTable_PowerCategory, m_powerCategory) : std::string();
    if (m_filterLabel != nullptr)
        m_filterLabel->SetText(DeploymentBar::LocalText(m_pLoc, kFilterKey, kFilter) + "\n" +
                               StringHelper::ToUpper(category));
}

// Rebuilds the power buttons for the current category. The same category is first submitted as an
// action, so that the profile's sandbox powers match the buttons that are about to be shown.
void CSandboxHud::RefreshPowerList()
{
    if (m_powerList == nullptr)
        return;
    m_powerList->ClearItems(true);
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxPowers;
    action.towerId = m_powerCategory;
    Submit(action);
    CPowerFactory *powers = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pPowerFactory : nullptr;
    if (powers == nullptr)
        return;
    for (const SPowerInfo *power : powers->GetPowersInCategory(m_powerCategory))
    {
        if (power == nullptr)
            continue;
        // Large enough for the longest name: 6 characters of "Power_", up to 20 digits of a 64-bit
        // number and the terminator make 27.
        char name[40];
        std::snprintf(name, sizeof(name), "Power_%llu", static_cast<unsigned long long>(power->typeName));
        auto *item = new CSandboxPowerItem();
        auto *button = new CPowerButton(m_pInput, name, power->typeName, m_pSystemPointers, m_side1, "powers_button",
                                        false, true);
        button->SetGameScreen(FindGameScreen());
        button->CSprite::SetScale(0.8f, 0.8f);
        item->AddChild(static_cast<CSprite *>(button));
        item->m_button = button;
        m_powerList->AddItem(item);
    }
}

// Switches between the two pages of the tower list. The arrow just used is hidden and disabled and
// the opposite one comes back, so the visible sprite also records which page is open;
// ShowZorbPanel relies on that.
void CSandboxHud::PageTowers(bool right)
{
    if (m_towersRight == nullptr)
        return;
    (right ? m_leftArrow : m_rightArrow)->SetShown(true);
    (right ? m_towersLeft : m_towersRight)->SetDisabled(false);
    (right ? m_rightArrow : m_leftArrow)->SetShown(false);
    (right ? m_towersRight : m_towersLeft)->SetDisabled(true);
    m_towerScroller->SetOffset(right ? kTowerPageOffset : 0.0f, 0.0f);
}

// Chooses the screen that a placement screen is added to: the match screen when there is one in
// the tree, otherwise the screen manager.
CBaseScreen *CSandboxHud::PanelParent() const
{
    if (CGameScreen *game = FindGameScreen())
        return game;
    return m_pScreenManager; // a panel opened beside a match screen outside the tree
}

void CSandboxHud::OnItemDraggedOff(CUIList *list, int index)
{
    // While a placement is open a second drag is ignored; a click, in contrast, may replace it.
    if (index < 0 || m_placing || list == nullptr)
        return;
    auto *item = dynamic_cast<CSandboxTowerItem *>(list->GetItem(index));
    if (item != nullptr && item->m_button != nullptr && item->m_button->m_state == 0)
        StartTowerPlacement(item->m_button, false);
}

// A click on a tower first ends an open placement. With a mouse pointer it then starts a new one
// that follows the pointer; with touch it stops there, since touch places towers by dragging them
// out of the list.
void CSandboxHud::OnItemClicked(CUIList *list, int index)
{
    if (index < 0 || list == nullptr)
        return;
    if (m_placing)
    {
        auto *placement = m_pScreenManager != nullptr
                              ? dynamic_cast<CTowerPlacementScreen *>(
                                    static_cast<CBaseScreen *>(m_pScreenManager)->FindChildScreen(CTowerPlacementScreen::kName))
                              : nullptr;
        // The placement screen exists but is still opening or already closing. The click is
        // ignored and m_placing is left set.
        if (placement != nullptr && placement->GetState() != CBaseScreen::eState_Running)
            return;
        if (placement != nullptr)
            placement->CancelPlacement();
        // Cleared here as well, which covers the case where the flag was still set but no
        // placement screen was found.
        m_placing = false;
    }
    auto *item = dynamic_cast<CSandboxTowerItem *>(list->GetItem(index));
    if (item != nullptr && item->m_button != nullptr && m_pInput != nullptr && m_pInput->IsMousePointer())
        StartTowerPlacement(item->m_button, true);
}

// Opens the placement screen for one tower. Before that it cancels a placement still running,
// resets the HUD's layout panel and closes the upgrade screen, so that these do not stay open
// beside it.
void CSandboxHud::StartTowerPlacement(CTowerSelectionButtons *button, bool pointerMode)
{
    CBaseScreen *screens = m_pScreenManager;
    if (button == nullptr || screens == nullptr || m_pSystemPointers == nullptr)
        return;
    if (auto *open = dynamic_cast<CTowerPlacementScreen *>(screens->FindChildScreen(CTowerPlacementScreen::kName)))
        if (open->GetState() == CBaseScreen::eState_Running)
            open->CancelPlacement();
    if (m_gameHud != nullptr)
        m_gameHud->ResetLayoutPanel();
    if (CBaseScreen *upgrade = screens->FindChildScreen("TowerUpgradeScreen"))
        CBaseScreen::MarkForClose(upgrade);
    STowerPlacementData data;
    if (m_pSystemPointers->m_pTowerFactory != nullptr)
        data.towerType = m_pSystemPointers->m_pTowerFactory->FlagToString(FlagNames::kTowerTable_TowerType,
                                                                           button->m_towerType);
    data.side = 1;
    // A touch that has already ended gives its end point; one still going on gives its current
    // point, so the tower appears under the finger or pointer.
    if (m_pInput != nullptr)
        data.startPosition = m_pInput->GetTouchPos(0, m_pInput->IsTouchInState(0, CInput::eTouchState_Ended)
                                                          ? CInput::eTouchValue_End
                                                          : CInput::eTouchValue_Current);
    data.isPower = button->m_kind == eTowerButtonKind_Energy;
    data.mode = pointerMode ? 1 : 0;
    CZorbsBaseScreen *placement =
        GetScreenForParadigm(CTowerPlacementScreen::kName, GetDeviceUserInterfaceParadigm(), m_pSystemPointers);
    if (placement == nullptr)
        return;
    PanelParent()->AddScreen(placement, &data, 0, kPlacementPriority);
    // Set only after the screen has been made and added. Setting it before the null test would
    // block further drags with no placement open to finish.
    m_placing = true;
}

void CSandboxHud::HandleEvent(CTowerPlacementDone *event, bool &)
{
    // A successful placement followed by another of the same keeps the flag, since the placement
    // screen goes on. A failure, or a success without another, ends it and marks the ability list
    // for a rebuild.
    if (!m_placing || event == nullptr || (event->m_success && event->m_placingAnother))
        return;
    m_abilitiesDirty = true;
    m_placing = false;
}

// Fills the Zorb half: a grid of Zorb buttons, the two toggles, the round field and the start
// button. The buttons are built hidden or disabled because the panel opens on the towers;
// ShowZorbPanel turns them on.
void CSandboxHud::BuildZorbPanel()
{
    m_holdRepeat = true;
    CZorbFactory *zorbs = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pZorbFactory : nullptr;
    const boost::shared_ptr<CFont> font = NHudText::Font(m_pFontManager, kSmallFont);
    const CFlagStringConvertor::tCategory *types = zorbs != nullptr ? zorbs->GetCategoryPtr(kSbZorbTable) : nullptr;
    // More than clicks are needed here: the moved, dragged and released events start and stop the
    // repeat while a button is held.
    const std::uint32_t events =
        eButtonEvent_Clicked | eButtonEvent_MovedInside | eButtonEvent_DraggedOut | eButtonEvent_ReleasedInside;
    int made = 0;
    if (types != nullptr)
        for (const std::string &name : types->names)
        {
            if (name == kSbTestZorb || name.empty())
                continue;
            // The button only points to its set. The screen owns it through m_zorbSets.
            auto *set = new SZorbSetInfo();
            set->zorbType = static_cast<std::uint32_t>(zorbs->StringToFlag(kSbZorbTable, name));
            set->quantity = 1;
            m_zorbSets.push_back(set);
            auto *button = new CZorbButton(m_pInput, CZorbButton::kName, m_pTextureManager, set, zorbs, font, font);
            // Fills rows of five, 40 units apart. The eighth button has made = 7, so column 2 and
            // row 1, which puts it at x = 30 + 80 = 110 and y = 26 + 40 = 66. Skipped types do not
            // raise the count and leave no gap.
            button->SetPosition(30.0f + kSbZorbStep * static_cast<float>(made % kSbZorbsPerRow),
                                26.0f + kSbZorbStep * static_cast<float>(made / kSbZorbsPerRow));
            button->SetScale(kSbZorbScale, kSbZorbScale); // the frames sit one step apart
            button->AddDelegate({kSbTouchMask, events, this});
            button->m_state = CZorbButton::eState_Affordable;
            // Only types up to kHighestSmallZorb repeat while held; the others spawn once for each
            // click.
            button->m_repeat = set->zorbType <= kHighestSmallZorb;
            button->ShowUnlocked();
            button->HideCountAndPrice();
            button->SetInvisibleAndDisabled();
            AddButton(button);
            m_zorbBox->AddChild(button);
            m_zorbButtons.push_back(button);
            ++made;
        }

    struct SToggle
    {
        const char *name;
        const char *key;
        CToggleButton **button;
    };
    const SToggle toggles[] = {{kCamo, kCamoKey, &m_camoToggle}, {kRegen, kRegenKey, &m_regenToggle}};
    // Worked out from the first toggle and reused for the second, so both labels stand at the same
    // height. With a toggle 30 high and a label 10 high it is -15 - 5 - 2 = -22.
    float labelY = 0.0f;
    for (std::size_t i = 0; i < 2; ++i)
    {
        auto *toggle = new CToggleButton(m_pInput, toggles[i].name, m_pTextureManager, font, 0);
        toggle->Reset();
        toggle->SetPosition(i == 0 ? 30.0f : 72.0f, -20.0f);
        toggle->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
        toggle->SetInvisibleAndDisabled();
        AddButton(toggle);
        m_zorbBox->AddChild(toggle);
        auto *label = new CTextObject(font, DeploymentBar::LocalText(m_pLoc, toggles[i].key, toggles[i].name));
        label->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        if (i == 0)
            labelY = std::round(-toggle->GetScaledSize().y / 2.0f - label->GetScaledSize().y / 2.0f - 2.0f);
        label->SetPosition(0.0f, labelY);
        label->SetColour(kSbLabelGreen);
        toggle->AddChild(label);
        *toggles[i].button = toggle;
    }

    CNineSlice *field = CreateNineSliceFrame(m_pTextureManager, kPopUpSheet, kSbBoxPrefix, 134.0f, -20.0f, 112.0f, 32.0f);
    field->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    // The field and its children are laid out at double size and halved here, so 112 by 32 covers
    // 56 by 16 on the panel.
    field->SetScale(0.5f, 0.5f);
    m_zorbBox->AddChild(field);
    m_roundField = new CColouredButton(m_pInput, kRoundField, false, 0.0f, 0.0f, 112.0f, 32.0f);
    // Alpha 0 makes the button invisible: it only catches the tap, and the field behind it gives
    // the look.
    m_roundField->SetColourRGBA(200, 200, 200, 0, CColouredQuad::kAllCorners);
    m_roundField->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
    m_roundField->SetDisabled(true);
    AddButton(m_roundField);
    field->AddChild(m_roundField);
    const boost::shared_ptr<CFont> roundFont = NHudText::Font(m_pFontManager, kFont);
    m_roundTextObject = new CTextObject(roundFont, m_roundText);
    m_roundTextObject->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_roundTextObject->SetScale(2.2f, 2.2f);
    field->AddChild(m_roundTextObject);
    RegisterText(kRoundField, m_roundTextObject);
    auto *roundLabel = new CTextObject(font, DeploymentBar::LocalText(m_pLoc, kSetRoundKey, kSetRound));
    roundLabel->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    roundLabel->SetScale(1.8f, 1.8f);
    roundLabel->SetPosition(0.0f, -32.0f);
    field->AddChild(roundLabel);

    m_startRound = new CSpriteButton(m_pInput, kStartRound, m_pTextureManager->GetSpriteInfoPtr(kPopUpSheet, "round_button"),
                                     true, 184.0f, -22.0f);
    m_startRound->SetScale(0.6f, 0.6f);
    m_startRound->AddDelegate({kSbTouchMask, eButtonEvent_Clicked, this});
    auto *play = new CSprite(m_pTextureManager->GetSpriteInfoPtr(kPopUpSheet, "play_icon"));
    play->SetPosition(2.0f, 0.0f);
    m_startRound->AddChild(play);
    m_startRound->AddChild(new CSprite(m_pTextureManager->GetSpriteInfoPtr(kPopUpSheet, "button_tab_shine")));
    m_startRound->SetInvisibleAndDisabled();
    AddButton(m_startRound);
    m_zorbBox->AddChild(m_startRound);
}

// Swaps the two halves of the panel. Hiding a box is not enough, because the buttons are
// registered with the screen separately, so each one is also enabled or disabled here. A new
// button in either half must be added to this method.
void CSandboxHud::ShowZorbPanel(bool show)
{
    // The widgets used below without a test are made in the same BuildPanel run as this box, so
    // this one test covers them.
    if (m_zorbBox == nullptr)
        return;
    m_towerBox->SetShown(!show);
    m_abilityBox->SetShown(!show);
    m_zorbBox->SetShown(show);
    (show ? m_zorbsSwitch : m_towersSwitch)->SetInvisibleAndDisabled();
    (show ? m_towersSwitch : m_zorbsSwitch)->SetVisibleAndEnabled();
    for (CZorbButton *button : m_zorbButtons)
        show ? button->SetVisibleAndEnabled() : button->SetInvisibleAndDisabled();
    for (CBaseButton *button : {static_cast<CBaseButton *>(m_camoToggle), static_cast<CBaseButton *>(m_regenToggle),
                                static_cast<CBaseButton *>(m_startRound)})
        show ? button->SetVisibleAndEnabled() : button->SetInvisibleAndDisabled();
    m_roundField->SetDisabled(!show);
    if (m_abilityList != nullptr)
        m_abilityList->SetEnabled(!show);
    if (m_towersRight != nullptr)
    {
        // An arrow comes back only if its sprite is shown, which keeps the page that was open. On
        // the second page only the left sprite is shown, so only the left arrow is enabled again.
        m_towersRight->SetDisabled(show || m_rightArrow == nullptr || !m_rightArrow->IsShown());
        m_towersLeft->SetDisabled(show || m_leftArrow == nullptr || !m_leftArrow->IsShown());
    }
    // Ends a hold in progress; otherwise Process would go on spawning from a button that is now
    // hidden.
    if (!show)
    {
        m_holding = false;
        m_heldButton = nullptr;
    }
}

// Sends an action for this screen's own side only. The result is false when it was not accepted,
// and the callers here ignore it.
bool CSandboxHud::Submit(const SPanelAction &action)
{
    SPanelActionSides sides;
    sides.local = m_pSystemPointers;
    return SubmitPanelAction(sides, action);
}

// Returns null when no match screen is in the tree, and the callers have another way for that case
// or do nothing.
CGameScreen *CSandboxHud::FindGameScreen() const
{
    CBaseScreen *screens = m_pScreenManager;
    return screens != nullptr ? dynamic_cast<CGameScreen *>(screens->FindChildScreen("GameScreen")) : nullptr;
}

void CSandboxHud::SpawnZorb(const SZorbSetInfo *set)
{
    CZorbFactory *zorbs = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pZorbFactory : nullptr;
    if (set == nullptr || zorbs == nullptr || !IsSandbox())
        return;
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxSpawn;
    // The action carries the type as a name, not as the flag kept in the set, and the receiving
    // code looks the name up again.
    action.name = zorbs->FlagToString(kSbZorbTable, set->zorbType);
    action.camo = m_camoToggle != nullptr && m_camoToggle->IsOn();
    action.regen = m_regenToggle != nullptr && m_regenToggle->IsOn();
    Submit(action);
}

// Makes the pictures on the Zorb buttons match the two toggles. Types above kHighestSmallZorb keep
// their look, although SpawnZorb passes the toggles on for every type.
void CSandboxHud::ApplyToggleLooks()
{
    const bool camo = m_camoToggle != nullptr && m_camoToggle->IsOn();
    const bool regen = m_regenToggle != nullptr && m_regenToggle->IsOn();
    for (CZorbButton *button : m_zorbButtons)
    {
        if (button->m_set == nullptr || button->m_preview == nullptr || button->m_set->zorbType > kHighestSmallZorb)
            continue;
        if (camo)
            button->m_preview->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
        else
            button->m_preview->RemoveStatusEffects(CCamoStatusEffect::kType);
        if (regen)
            button->m_preview->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
        else
            button->m_preview->RemoveStatusEffects(CRegenStatusEffect::kType);
    }
}

// Finds the reaction by the button's name, since the panel's own buttons report here with the same
// delegate. The names must stay distinct; the Zorb buttons share one name, as do the ability
// buttons, and are told apart by casting the button itself.
void CSandboxHud::ButtonPressed(CBaseButton *button, SButtonCB &info)
{
    if (button == nullptr)
        return;
    const std::string &name = button->GetName();
    if (name == kZorbsSwitch || name == kTowersSwitch)
    {
        ShowZorbPanel(name == kZorbsSwitch);
        return;
    }
    if (name == kCamo || name == kRegen)
    {
        auto *toggle = dynamic_cast<CToggleButton *>(button);
        if (toggle == nullptr || toggle->IsLocked())
            return;
        toggle->Toggle();
        ApplyToggleLooks();
        return;
    }
    if (name == CZorbButton::kName)
    {
        auto *zorb = dynamic_cast<CZorbButton *>(button);
        if (zorb == nullptr)
            return;
        if (zorb->m_state != CZorbButton::eState_Affordable)
        {
            m_holding = false;
            return;
        }
        if (zorb->m_set == nullptr)
            return;
        // Moving inside only arms the repeat, and releasing or dragging out ends it; the click
        // spawns. A short tap therefore gives one Zorb, and the extra ones of a long press come
        // from Process.
        if (m_holdRepeat && info.event == eButtonEvent_MovedInside)
        {
            m_holding = zorb->m_repeat;
            m_heldButton = zorb;
        }
        else if (m_holdRepeat && (info.event == eButtonEvent_ReleasedInside || info.event == eButtonEvent_DraggedOut))
            m_holding = false;
        else
            SpawnZorb(zorb->m_set);
        return;
    }
    if (name == kRoundField)
    {
        // Both ways open the same text entry, whose result comes back through TextChanged. The
        // second serves a panel without a match screen in the tree.
        if (CGameScreen *game = FindGameScreen())
            game->OpenTextEntry(this, kRoundEntryCharacters, kRoundEntryCase);
        else
            CGameScreen::OpenTextEntryOn(m_pScreenManager, m_pSystemPointers, this, kRoundEntryCharacters,
                                         kRoundEntryCase);
        return;
    }
    if (name == kAbility)
    {
        auto *ability = dynamic_cast<CAbilityButton *>(button);
        const CGameProfile *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
        // No running round needed in a sandbox.
        if (ability != nullptr && (profile == nullptr || profile->m_disabledAbilities == 0) && m_abilityBox != nullptr &&
            m_abilityBox->IsShown() && ability->GetLastCount() > 0)
            ability->UseAbility();
        return;
    }
    // Moves the list by one cell. The offset falls as the list moves on: from 0 the right arrow
    // leads to minus one cell, and the left arrow adds the cell back.
    if ((name == kAbilityLeft || name == kAbilityRight) && m_abilityScroller != nullptr)
    {
        const CVec2 offset = m_abilityScroller->GetOffset();
        const float step = name == kAbilityLeft ? CSandboxAbilityItem::kSize : -CSandboxAbilityItem::kSize;
        m_abilityScroller->ScrollTo(offset.x + step, offset.y, m_abilityScroller->m_snapDuration, false);
        // Drops the touch that pressed the arrow, so the list does not also take it as a drag and
        // disturb the scrolling just started.
        if (m_pInput != nullptr)
            m_pInput->ResetTouches();
        return;
    }
    if (name == kPowerFilter)
    {
        // The category changes first because both calls below read it.
        m_powerCategory = NextPowerCategory(m_powerCategory);
        ShowFilterLabel();
        RefreshPowerList();
    }
    else if (name == kTowersRight || name == kTowersLeft)
        PageTowers(name == kTowersRight);
    else if (name == kStartRound)
        StartRound();
    else if (name == kResetCooldown)
    {
        ResetCooldowns();
        // The power buttons are built anew after the reset, and the timer at 0 makes Process
        // disable the reset button until kResetLockout has passed.
        RefreshPowerList();
        m_resetTimer = 0.0f;
    }
    else if (name == kClearTowers)
        ClearTowers();
    else if (name == kClearZorbs)
        ClearZorbs();
}

void CSandboxHud::TextChanged(const std::string &text)
{
    SetRoundText(text);
}

void CSandboxHud::SetRoundText(const std::string &text)
{
    // The text is kept as typed and ReadRound interprets it at the start; only the display turns
    // blank text into an empty field.
    m_roundText = text;
    if (m_roundTextObject != nullptr)
        m_roundTextObject->SetText(StringHelper::IsBlank(text) ? std::string() : text);
}

// Reads the leading digits and stops at the first other character: "12a" gives 12, and "abc" or an
// empty text gives 0, which StartRound refuses. Reading also stops above 1000, so "99999" returns
// 9999 after four digits. The result cannot pass 10009, and long input cannot overflow.
std::int32_t CSandboxHud::ReadRound(const std::string &text)
{
    std::int32_t round = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        round = round * 10 + (c - '0');
        if (round > 1000)
            return round; // far out of range already
    }
    return round;
}

void CSandboxHud::StartRound()
{
    if (m_roundRunning)
        return;
    // Set even when nothing starts: a round's end or clearing the Zorbs frees the button again.
    m_roundRunning = true;
    const std::int32_t round = ReadRound(m_roundText);
    if (round < 1 || round > static_cast<std::int32_t>(SPanelAction::kSandboxLastRound))
        return;
    // The match screen starts the round when there is one; the action is submitted directly only
    // without it.
    if (CGameScreen *game = FindGameScreen())
    {
        game->SetSandboxRound(round);
        return;
    }
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxRound;
    action.towerId = static_cast<std::uint32_t>(round);
    Submit(action);
}

void CSandboxHud::ResetCooldowns()
{
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxReady;
    Submit(action);
}

void CSandboxHud::ClearTowers()
{
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxClearTowers;
    Submit(action);
}

void CSandboxHud::ClearZorbs()
{
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxClearZorbs;
    Submit(action);
    // Clearing the Zorbs frees the start button at once, without waiting for a round-end event.
    m_roundRunning = false;
}

void CSandboxHud::Process(const GameTime &time)
{
    CZorbsBaseScreen::Process(time);
    const float dt = time.elapsed;
    m_root.ProcessAll(dt);
    const CGameProfile *profile = m_side1 != nullptr ? m_side1->m_pGameProfile : nullptr;
    // Checked every frame, so money spent below the mark is refilled on the next one.
    if (profile != nullptr && profile->m_money < SPanelAction::kSandboxTopUp)
    {
        SPanelAction topUp;
        topUp.kind = SPanelAction::eKind::SandboxTopUp;
        Submit(topUp);
    }
    if (!IsSandbox())
        return;
    // The events' deferred rebuild happens here, before the arrows are fitted to the new number of
    // items.
    if (m_abilitiesDirty)
        RefreshAbilityList();
    UpdateAbilityArrows();
    // Only the frame in which a hold begins resets the two timers; resetting them on each frame
    // would keep the delay from running out.
    if (m_holding != m_wasHolding && m_holding)
    {
        m_holdTime = 0.0f;
        m_repeatTime = 0.0f;
    }
    m_wasHolding = m_holding;
    if (m_holding && m_heldButton != nullptr)
    {
        m_holdTime += dt;
        // After the delay a second timer paces the spawns. For instance, with a delay of 0.5, an
        // interval of 0.25 and frames of 0.125, the delay is reached on the fourth frame and the
        // first extra Zorb comes on the fifth. The timer restarts from 0, so a long frame gives
        // one Zorb, not several.
        if (m_holdTime >= kHoldDelay)
        {
            m_repeatTime += dt;
            if (m_repeatTime >= kRepeatInterval)
            {
                SpawnZorb(m_heldButton->m_set);
                m_repeatTime = 0.0f;
            }
        }
    }
    if (m_resetButton != nullptr)
    {
        // The timer only runs while the button is locked and stops once it has reached the limit.
        if (kResetLockout <= m_resetTimer)
            m_resetButton->SetDisabled(false);
        else
        {
            m_resetButton->SetDisabled(true);
            m_resetTimer += dt;
        }
    }
}

void CSandboxHud::HandleInput(const GameTime &time)
{
    const CGameProfile *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pGameProfile : nullptr;
    // With the profile's clock stopped the panel takes no input at all, neither from buttons nor
    // from lists.
    if (profile != nullptr && !profile->m_clockRunning)
        return;
    ProcessButtons(this);
    if (m_towerBox != nullptr && m_towerBox->IsShown() && m_towerList != nullptr)
        m_towerList->Update(time, true);
    // Tests the tower box rather than the ability box; ShowZorbPanel shows and hides the two
    // together, so the answer is the same.
    if (m_towerBox != nullptr && m_towerBox->IsShown() && m_abilityList != nullptr)
        m_abilityList->Update(time, true);
    if (m_powerList != nullptr)
        m_powerList->Update(time, true);
}

void CSandboxHud::Draw()
{
    m_root.Render(true);
}

void CSandboxHud::HandleEvent(CRoundEndedEvent *, bool &)
{
    // Lets StartRound work again after it has set the flag.
    m_roundRunning = false;
}

void CSandboxHud::HandleEvent(CLostGameEvent *event, bool &)
{
    // A sandbox match shows no result: the player's quit leaves for the main menu at once.
    if (event == nullptr || event->m_reason != kQuitReason)
        return;
    // The hold is ended before leaving, so that no further Zorb is spawned while the match closes.
    m_holding = false;
    m_heldButton = nullptr;
    if (CGameScreen *game = FindGameScreen())
        game->ReturnToMenu(true, false);
}
