#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/DynamicScroller/DynamicScrollerDelegate.h"
#include "Math/MathematicTypes/Vec2.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseTower;
class CDynamicScroller;
class CFont;
class CGameHudScreen;
class CGameScreen;
class CPowerButton;
class CSprite;
class CTowerSelectionButtons;
class CWeapon;
struct SSpriteInfo;

// What the HUD opens the tower selection panel with: the edge it stands on (-1 left, +1 right).
class STowerSelectionData : public IScreenData
{
public:
    CGameScreen *gameScreen = nullptr; // not read here
    std::int32_t side = 1;
};

// The in-match panel the local player picks towers (and energy-priced powers) from ("TowerSelectionScreen").
// Every frame each strip item shows whether it can be bought now (normal or red box, normal or greyed icon)
// and its price; a drag out of a strip (or, with a mouse-like pointer, a click or the item's hotkey) opens
// the tower placement screen; a finished pointer placement opens the upgrade menu on the new tower; a press
// of an "Ability" button fires it. The device forms build the panel and the strips through the hooks, which
// Init calls in the order GetStripArea (a form builds its panel there), CreateTowerStrip, CreateAbilityStrip.
// Main thread only.
class CTowerSelectionScreen : public CZorbsBaseScreen,
                              public CDynamicScrollerDelegate,
                              public CObserver<CTowerPlacementDone>
{
public:
    static constexpr const char *kName = "TowerSelectionScreen";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kBox = "tower_thumbs_box";
    static constexpr const char *kCompanionBox = "farmer_box";
    static constexpr const char *kRedBox = "tower_thumbs_box_red";
    static constexpr const char *kEnergyIcon = "energy_icon";
    static constexpr const char *kGreyedSuffix = "_greyed";
    static constexpr const char *kFont = "verodizu_22_black_stroke";
    static constexpr const char *kTowerIconsFile = "Assets/JSON/ScreenDefinitions/TowerSelectionScreen/TowerIcons.json";
    static constexpr const char *kAbilityIconsFile =
        "Assets/JSON/ScreenDefinitions/AbilitySelectionScreen/AbilityIcons.json";
    static constexpr const char *kIgnoreMoneyFlag = "towersIgnoreMoney";
    static constexpr const char *kAbilityButton = "Ability";
    static constexpr const char *kPowerBackground = "powers_button";
    static constexpr std::int32_t kOpenedStep = 24;
    static constexpr std::int32_t kClosedStep = 25;
    static constexpr std::uint64_t kFirstEnergyType = std::uint64_t {1} << 37;
    static constexpr std::uint64_t kZoziRavudType = 0x40000;
    static constexpr std::size_t kMaxPowerButtons = 3;
    static constexpr float kPlacementPriority = -2.0f;
    static constexpr float kPhoneUpgradePriority = -1.0f;
    static constexpr float kUpgradePriority = -3.0f;

    // Item states.
    static constexpr std::int32_t kAvailable = 0;
    static constexpr std::int32_t kUnavailable = 1;
    static constexpr std::int32_t kNoButton = 3;

    explicit CTowerSelectionScreen(CGameSystemPointers *bundle);
    ~CTowerSelectionScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(CTowerPlacementDone *event, bool &stop) override;
    // A tower strip's item by its loadout name ("RodaReraru"), while it is shown and available.
    bool FindNamedPlace(const std::string &name, CVec2 &centre);

    // The strips' notifications, handed to the hooks below.
    void OnItemTapped(CDynamicScroller *strip, int index) override { OnStripItemActivated(strip, index); }
    void OnItemDraggedOut(CDynamicScroller *strip, int index) override { OnStripItemDragged(strip, index); }
    void OnItemShortcut(CDynamicScroller *strip, int index) override { OnStripItemHotkey(strip, index); }

    // The form's panel, then the area {left, right, top, bottom} the tower strip is built in; none here.
    virtual std::array<float, 4> GetStripArea();
    virtual CDynamicScroller *CreateTowerStrip(const std::array<float, 4> &area);
    virtual CDynamicScroller *CreateAbilityStrip();
    // A drag out of a strip: a finger placement of an available item, unless one runs.
    virtual void OnStripItemDragged(CDynamicScroller *strip, int index);
    // A tap cancels a running placement; with a mouse-like pointer it then starts a pointer placement.
    virtual void OnStripItemActivated(CDynamicScroller *strip, int index);
    virtual void OnStripItemHotkey(CDynamicScroller *strip, int index) { OnStripItemActivated(strip, index); }

    // Opens the placement screen for the button's type (mode 0 finger, 1 pointer) on the match screen.
    void StartTowerPlacement(CTowerSelectionButtons *button, std::int32_t mode);
    // 0 available, 1 unavailable, 3 no button.
    std::int32_t GetButtonState(const CTowerSelectionButtons *button) const;
    // A one-use tower of the type in either profile, or the side's money covers its price.
    bool CanAffordTower(std::uint64_t type) const;
    void UpdateButtonStates();
    void UpdateButtonCosts();
    // The tower strip's hotkeys; an item whose key went down is activated.
    void CheckTowerHotkeys();
    // The first power button of the type, or null.
    CPowerButton *FindPowerButton(std::uint64_t powerType) const;

    // Set by the tutorial: only a button of exactly this type may start a placement (0 any).
    void SetAllowedTowerType(std::uint64_t type) { m_allowedTowerType = type; }
    std::uint64_t GetAllowedTowerType() const { return m_allowedTowerType; }
    // Set by the tutorial: while not empty and no type is allowed, only the power button of that name reacts.
    void SetPowerFilter(const std::string &name) { m_powerFilter = name; }
    const std::string &GetPowerFilter() const { return m_powerFilter; }

    bool IsPlacing() const { return m_placing; }
    std::int32_t GetSide() const { return m_side; }
    const std::array<float, 4> &GetBoardBounds() const { return m_boardBounds; }
    CBasePositionableObject &GetRoot() { return m_root; }
    CDynamicScroller *GetTowerStrip() const { return m_towerStrip; }
    CDynamicScroller *GetAbilityStrip() const { return m_abilityStrip; }
    const std::vector<CPowerButton *> &GetPowerButtons() const { return m_powerButtons; }
    const boost::shared_ptr<CFont> &GetFont() const { return m_font; }
    // The tower strip's item, when it is a tower button.
    CTowerSelectionButtons *GetTowerButton(int index) const;

protected:
    // How a form lays out its two strips.
    struct SStripLayout
    {
        CBasePositionableObject *parent = nullptr;
        bool horizontal = false;
        bool alignTop = false;
    };
    // The pitch of the strips' items: the box's height x 1.35 (vertical) or width x 1.3, rounded.
    float StripPitch(bool horizontal) const;
    // Half the width and height of a strip of the loadout's size.
    CVec2 StripHalfSize(bool horizontal) const;
    // 3 - n/2 (whole halving) for a loadout of n towers: how many pitches the vertical strips rise.
    float StripRowsShift() const;
    // A strip of the loadout's size under the layout's parent at the position, its items centred on it.
    CDynamicScroller *MakeStrip(const SStripLayout &layout, const CVec2 &position, bool towerStrip);
    // The loadout's towers; none while watching when skipWhenWatching. Tablet: digit hotkeys and the
    // ZoziRavud shift.
    void FillTowerStrip(CDynamicScroller *strip, bool skipWhenWatching, bool tablet);
    // One holder per loadout tower with its abilities and companion towers. Tablet: along x, and the strip
    // moves one pitch left per extra entry.
    void FillAbilityStrip(CDynamicScroller *strip, bool tablet);
    // Up to three of the side's loadout powers in the slots, children of the parent; none with "DisablePowers".
    void CreatePowerButtons(CBasePositionableObject *parent, const std::array<CVec2, kMaxPowerButtons> &slots);
    // Each power button's touches, as the restriction and the filter let them.
    void ProcessPowerButtons();
    // The HUD side background as the panel's child, stretched across when narrower than the two strips;
    // null without the frame. halfSize gets its half width and height.
    CSprite *AddSideBackground(CBasePositionableObject &panel, CVec2 &halfSize);
    // The loadout's tower names.
    std::vector<std::string> Loadout() const;
    bool IsWatching() const;
    CGameHudScreen *FindHud() const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_panel = nullptr; // the form's panel, in the root's tree
    CVec2 m_panelHalf;                          // its half width and height
    std::array<float, 4> m_boardBounds {};
    std::int32_t m_side = -1;
    std::uint64_t m_allowedTowerType = 0;
    std::string m_powerFilter;
    CDynamicScroller *m_towerStrip = nullptr;   // in the root's tree
    CDynamicScroller *m_abilityStrip = nullptr; // in the root's tree
    SSpriteInfo *m_boxFrame = nullptr;
    SSpriteInfo *m_companionFrame = nullptr;
    SSpriteInfo *m_redFrame = nullptr;
    boost::shared_ptr<CFont> m_font;
    std::vector<CPowerButton *> m_powerButtons; // in the root's tree
    bool m_placing = false;

private:
    // A frame of the panel's sheet by name; null without textures.
    SSpriteInfo *Frame(const std::string &name) const;
    void RefreshItem(CTowerSelectionButtons &button, SSpriteInfo *normalBox);

    // Ability groups for types the side has no weapons of yet; the buttons point at them.
    std::map<std::int32_t, std::vector<CWeapon *>> m_emptyGroups;
};
