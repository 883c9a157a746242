#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Objects/UIList/UIListListener_Click.h"
#include "Graphics/Objects/UIList/UIListListener_DragOff.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

class CColouredButton;
class CGameHudScreen;
class CGameScreen;
class CRoundEndedEvent;
class CLostGameEvent;
class CSprite;
class CSpriteButton;
class CAbilityButton;
class CPowerButton;
struct SSpriteInfo;
class CTowerPlacementDone;
class CTowerSelectionButtons;
class CUIList;
class CUIListController_Scroller;
class CSpriteChangeButton;
class CTextObject;
class CToggleButton;
class CZorbButton;
struct SPanelAction;
struct SZorbSetInfo;

// What the match screen opens the sandbox panel with.
class SSandboxHudData : public IScreenData
{
public:
    CGameHudScreen *gameHud = nullptr;          // the match HUD opened before it (null when not one)
    CGameSystemPointers *side0 = nullptr;       // its current map sizes the panel
    CGameSystemPointers *side1 = nullptr;       // the side topped up, given powers and rounds
    std::array<float, 4> area {};               // a screen rectangle; its left edge places the panel
};

// One tower type of the sandbox tower list: its selection button (a child of the item).
class CSandboxTowerItem : public CUIListItem
{
public:
    static constexpr float kWidth = 44.0f;
    static constexpr float kHeight = 45.0f;
    CSandboxTowerItem() : CUIListItem(kWidth, kHeight) {}

    CTowerSelectionButtons *m_button = nullptr;
};

// One kind of ability of the sandbox ability list: its button (a child of the item), enabled only while the
// item lies wholly inside the list's window.
class CSandboxAbilityItem : public CUIListItem
{
public:
    static constexpr float kSize = 36.0f;
    CSandboxAbilityItem() : CUIListItem(kSize, kSize) {}
    void Process(const float &dt) override;

    CAbilityButton *m_button = nullptr;
};

// One power of the sandbox power list: its button (a child of the item), which takes touches while in view.
class CSandboxPowerItem : public CUIListItem
{
public:
    static constexpr float kWidth = 42.0f;
    static constexpr float kHeight = 38.0f;
    CSandboxPowerItem() : CUIListItem(kWidth, kHeight) {}
    void Update(const GameTime &time) override;

    CPowerButton *m_button = nullptr;
};

// The sandbox match's panel over the half of the screen an opponent's board would take: Zorbs of any type
// down the player's own track (held buttons repeat), camo and regrowth for them, any round from 1 to 99, every
// ability ready again, every tower or every Zorb cleared, and the side's money kept at 300000 or more. Every
// change to the match is a recorded panel action applied between two steps.
class CSandboxHud : public CZorbsBaseScreen,
                    public ITextInputScreenDelegate,
                    public IUIListListener_DragOff,
                    public IUIListListener_Click,
                    public CObserver<CTowerPlacementDone>,
                    public CObserver<CTowerRemovedEvent>,
                    public CObserver<CTowerAddedManualWeaponEvent>,
                    public CObserver<CTowerRemovedManualWeaponEvent>,
                    public CObserver<CRoundEndedEvent>,
                    public CObserver<CLostGameEvent>
{
public:
    static constexpr const char *kName = "SandboxHud";
    static constexpr const char *kHudSheet = "in_game_hud";
    static constexpr const char *kPopUpSheet = "in_game_pop_ups";
    static constexpr const char *kSharedSheet = "shared_sheet";
    static constexpr const char *kFont = "verodizu_24_black_stroke";
    static constexpr const char *kSmallFont = "verodizu_22_black_stroke";
    static constexpr const char *kZorbsSwitch = "SandboxZorbs";
    static constexpr const char *kTowersSwitch = "SandboxTowers";
    static constexpr const char *kCamo = "Camo";
    static constexpr const char *kRegen = "Regen";
    // The keys of the panel's labels in the localisation tables.
    static constexpr const char *kCamoKey = "LOC_SANDBOX_CAMO";
    static constexpr const char *kRegenKey = "LOC_SANDBOX_REGEN";
    static constexpr const char *kSetRoundKey = "LOC_SANDBOX_SET_ROUND";
    static constexpr const char *kSetRound = "Set Round:";
    static constexpr const char *kFilterKey = "LOC_SANDBOX_FILTER";
    static constexpr const char *kFilter = "FILTER:";
    static constexpr const char *kRoundField = "Text_Edit";
    static constexpr const char *kStartRound = "Start_Sandbox_Round";
    static constexpr const char *kResetCooldown = "ResetCooldown";
    static constexpr const char *kClearTowers = "ClearTowers";
    static constexpr const char *kClearZorbs = "ClearZorbs";
    static constexpr const char *kTowersRight = "TowersRight";
    static constexpr const char *kTowersLeft = "TowersLeft";
    static constexpr const char *kTowerIconsFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
    static constexpr float kTowerPageOffset = -177.0f;
    static constexpr float kPlacementPriority = -2.0f;
    static constexpr std::size_t kTowerTypeCount = 24;
    // The tower list's types in list order (three rows of eight, four columns a page); the list shows those the
    // tower factory has a definition of.
    static const std::array<const char *, kTowerTypeCount> kTowerTypes;
    static constexpr const char *kAbility = "Ability";
    static constexpr const char *kAbilityRight = "AbilityRight";
    static constexpr const char *kAbilityLeft = "AbilityLeft";
    static constexpr std::int32_t kAbilitiesShown = 5;
    static constexpr const char *kPowerFilter = "PowerFilter";
    static constexpr std::uint32_t kFirstPowerCategory = 2; // "Track"
    // The filter's categories in order; the last ("Economy") is never chosen.
    static constexpr std::array<std::uint32_t, 5> kPowerCategories = {2, 3, 4, 5, 6};
    static std::uint32_t NextPowerCategory(std::uint32_t category);
    static constexpr float kHoldDelay = 0.8f;
    static constexpr float kRepeatInterval = 0.05f;
    static constexpr float kResetLockout = 0.3f;
    static constexpr std::uint32_t kHighestSmallZorb = 2048; // camo, regrowth and repeating up to "Ceramic"
    // The number entry's limits: at most two characters, upper case.
    static constexpr std::int32_t kRoundEntryCase = 1;
    static constexpr std::int32_t kRoundEntryCharacters = 2;
    // The loss reason of the player's own quit.
    static constexpr std::uint32_t kQuitReason = 2;

    explicit CSandboxHud(CGameSystemPointers *bundle);
    ~CSandboxHud() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void TextChanged(const std::string &text) override;
    void TextCancelled() override {}
    void TextAccepted() override {}

    void OnItemDraggedOff(CUIList *list, int index) override;
    void OnItemClicked(CUIList *list, int index) override;

    void HandleEvent(CTowerPlacementDone *event, bool &stop) override;
    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CTowerAddedManualWeaponEvent *event, bool &stop) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent *event, bool &stop) override;
    void HandleEvent(CRoundEndedEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;

    // The round field's text; a blank text shows as empty.
    void SetRoundText(const std::string &text);
    const std::string &GetRoundText() const { return m_roundText; }
    // The round the field's text reads as: its leading digits, 0 when it has none.
    static std::int32_t ReadRound(const std::string &text);
    void StartRound();
    void ResetCooldowns();
    void ClearTowers();
    void ClearZorbs();

    const std::vector<CZorbButton *> &GetZorbButtons() const { return m_zorbButtons; }
    CToggleButton *GetCamoToggle() const { return m_camoToggle; }
    CToggleButton *GetRegenToggle() const { return m_regenToggle; }
    CSpriteChangeButton *GetResetButton() const { return m_resetButton; }
    CTextObject *GetRoundTextObject() const { return m_roundTextObject; }
    CBasePositionableObject *GetZorbBox() const { return m_zorbBox; }
    CBasePositionableObject *GetFrame() const { return m_frame; }
    bool IsRoundRunning() const { return m_roundRunning; }
    bool IsHolding() const { return m_holding; }
    CUIList *GetTowerList() const { return m_towerList; }
    CUIListController_Scroller *GetTowerScroller() const { return m_towerScroller.get(); }
    bool IsPlacing() const { return m_placing; }
    CUIList *GetPowerList() const { return m_powerList; }
    CUIList *GetAbilityList() const { return m_abilityList; }
    // One item per kind of ability of side 1's towers that has an icon (rebuilt in the next frame after a
    // tower or ability change).
    void RefreshAbilityList();
    std::uint32_t GetPowerCategory() const { return m_powerCategory; }
    CTextObject *GetFilterLabel() const { return m_filterLabel; }
    // The listed powers again, each available at once on side 1 (a recorded action).
    void RefreshPowerList();
    // Opens the placement of the button's type for side 1 (pointerMode: a hovering pointer moves it).
    void StartTowerPlacement(CTowerSelectionButtons *button, bool pointerMode);

private:
    bool IsSandbox() const;
    void BuildPanel();
    void BuildZorbPanel();
    void BuildTowerList(CBasePositionableObject *box);
    void PageTowers(bool right);
    void BuildPowerPanel(CBasePositionableObject *box);
    void BuildAbilityList(CBasePositionableObject *box);
    void UpdateAbilityArrows();
    void ShowFilterLabel();
    CBaseScreen *PanelParent() const;
    void ShowZorbPanel(bool show);
    void SpawnZorb(const SZorbSetInfo *set);
    void ApplyToggleLooks();
    // Plays the action through the match (recorded there); false when it was refused.
    bool Submit(const SPanelAction &action);
    CGameScreen *FindGameScreen() const;
    CSpriteChangeButton *AddIconButton(const char *name, const char *sprite, float x, float y);

    CBasePositionableObject m_root;
    CGameHudScreen *m_gameHud = nullptr;
    CGameSystemPointers *m_side0 = nullptr;
    CGameSystemPointers *m_side1 = nullptr;
    std::array<float, 4> m_area {};

    CUIList *m_towerList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_towerScroller;
    CColouredButton *m_towersRight = nullptr;
    CColouredButton *m_towersLeft = nullptr;
    CSprite *m_rightArrow = nullptr;
    CSprite *m_leftArrow = nullptr;
    bool m_placing = false;

    CUIList *m_abilityList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_abilityScroller;
    std::map<std::int32_t, SSpriteInfo *> m_abilityIcons; // by weapon type
    CColouredButton *m_abilityRight = nullptr;
    CColouredButton *m_abilityLeft = nullptr;
    CSprite *m_abilityRightArrow = nullptr;
    CSprite *m_abilityLeftArrow = nullptr;
    bool m_abilitiesDirty = false;

    std::uint32_t m_powerCategory = kFirstPowerCategory;
    CSpriteChangeButton *m_powerFilter = nullptr;
    CTextObject *m_filterLabel = nullptr;
    CUIList *m_powerList = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_powerScroller;

    CBasePositionableObject *m_frame = nullptr;
    CBasePositionableObject *m_towerBox = nullptr;
    CBasePositionableObject *m_abilityBox = nullptr;
    CBasePositionableObject *m_powerBox = nullptr;
    CBasePositionableObject *m_zorbBox = nullptr;
    CSpriteButton *m_towersSwitch = nullptr;
    CSpriteButton *m_zorbsSwitch = nullptr;

    bool m_holdRepeat = false;
    bool m_holding = false;
    bool m_wasHolding = false;
    CZorbButton *m_heldButton = nullptr;
    float m_holdTime = 0.0f;
    float m_repeatTime = 0.0f;
    std::vector<CZorbButton *> m_zorbButtons;
    std::vector<SZorbSetInfo *> m_zorbSets; // owned, one per Zorb button
    CToggleButton *m_camoToggle = nullptr;
    CToggleButton *m_regenToggle = nullptr;
    CColouredButton *m_roundField = nullptr;
    CSpriteButton *m_startRound = nullptr;
    CTextObject *m_roundTextObject = nullptr;
    std::string m_roundText = "1";

    bool m_roundRunning = false;
    CSpriteChangeButton *m_resetButton = nullptr;
    float m_resetTimer = kResetLockout;
};
