#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TowerUpgradeData.h"
#include "Game/UI/Screens/Match/TowerUpgradeWidgets.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CAircraft;
class CBaseTower;
class CFont;
class CGameHudScreen;
class CGameScreen;
class CSprite;
class CSpriteButton;
class CTextObject;
struct STowerInfo;

// The menu of one of the local player's towers ("TowerUpgradeMenu", registered "TowerUpgradeScreen"): a strip
// along the bottom of the play area with the tower's portrait, name and pops, its two upgrade paths with their
// info boxes, the sell button, the hand switch and one action panel: a bank to collect, manual targeting, the
// aircraft's flight mode or the targeting mode. Every change the opponent's copy must know travels as a
// record through the side's match model; everything runs in the screen passes, between the match's steps.
// The phone and tablet forms share this implementation and differ by their layout.
class CTowerUpgradeScreen : public CZorbsBaseScreen,
                            public CObserver<CTowerRemovedEvent>,
                            public CObserver<CWonGameEvent>,
                            public CObserver<CLostGameEvent>,
                            public CObserver<CDisconnectGameEvent>,
                            public CObserver<CChangedMoneyMultEvent>
{
public:
    static constexpr const char *kName = "TowerUpgradeScreen";
    static constexpr const char *kFactoryName = "TowerUpgradeMenu";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr float kHandCooldown = 0.3f; // seconds
    static constexpr float kTabletPanelHeight = 65.0f;
    static constexpr float kCardPanelX = 295.0f;
    static constexpr std::uint32_t kBankWeaponType = 154;
    static constexpr std::uint64_t kRaziriAce = 0x400;
    static constexpr std::uint64_t kZoziRavud = 0x40000;
    static constexpr std::uint32_t kTargetSubmerged = 1024;
    static constexpr std::uint32_t kNoPanelModes = 0x2B0;
    static constexpr std::int32_t kTutorialOpened = 28;
    static constexpr std::int32_t kTutorialClosed = 29;
    static constexpr const char *kNoFurtherText = "No further upgrades can be bought.";
    static constexpr const char *kAllBoughtText = "All upgrades for this path have been purchased.";
    static constexpr const char *kTempleTitle = "Temple Sacrifice";
    static constexpr const char *kTempleText =
        "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing the Temple's already "
        "awesome power in different ways. Proceed at your own risk.";
    // The question a press of "Sell" asks first; its answers come back as "ConfirmYes" or "ConfirmNo" with the
    // suffix.
    static constexpr const char *kSellTitle = "SELL?";
    static constexpr const char *kSellText = "Sell %s for $%s?";
    static constexpr const char *kSellYes = "SELL";
    static constexpr const char *kSellNo = "CANCEL";
    static constexpr const char *kSellSuffix = "_SellTower";
    static constexpr const char *kPathShapes[3] = {"raziri_ace_path_shape_eight", "raziri_ace_path_shape_infinity",
                                                   "raziri_ace_path_shape_circular"};

    struct SLayout
    {
        bool tablet = false;
        const char *sellFormat = "Sell\n$%s";
        const char *cannotSell = "Can't\nSell";
    };

    CTowerUpgradeScreen(CGameSystemPointers *bundle, const SLayout &layout);
    ~CTowerUpgradeScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void HandleEvent(CTowerRemovedEvent *event, bool &stop) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CDisconnectGameEvent *event, bool &stop) override;
    void HandleEvent(CChangedMoneyMultEvent *event, bool &stop) override;

    // What the path shows for the tower: 0 buyable, 1 not affordable, 3 closed, 4 locked, 6 nothing left.
    static eUpgradeButtonState GetUpgradePathState(const CGameSystemPointers *side, const CBaseTower *tower,
                                                   const STowerInfo *definition, std::uint32_t path);
    static std::uint32_t GetUpgradePrice(const CGameSystemPointers *side, const CBaseTower *tower,
                                         const STowerInfo *definition, std::uint32_t path);
    static std::int32_t GetSellPrice(const CGameSystemPointers *side, const CBaseTower *tower);
    // The sell label of the layout for the amount, through the checked formatter.
    std::string FormatSellText(double amount) const;

    // Opens the menu of the tower as a child of the HUD (priority -5); null when it cannot.
    static CTowerUpgradeScreen *OpenForTower(CBaseScreen *hud, CGameSystemPointers *side, CBaseTower *tower);

    CBaseTower *GetTower() const { return m_tower; }
    const SLayout &GetLayout() const { return m_layout; }
    CTowerUpgradeButtons *GetUpgradeButtons(std::uint32_t path) const { return m_upgradeButtons[path & 1u]; }
    CTowerUpgradeInfoBox *GetInfoBox(std::uint32_t path) const { return m_infoBoxes[path & 1u]; }
    CSpriteButton *GetActionBox() const { return m_actionBox; }
    CSpriteButton *GetHandButton() const { return m_handButton; }
    CSpriteButton *GetSellButton() const { return m_sellButton; }
    CSpriteButton *GetInfoButton() const { return m_infoButton; }
    CSprite *GetPathShapeIcon() const { return m_pathIcon; }
    CBasePositionableObject *GetPanel() const { return m_panel.get(); }
    CSprite *GetBackground() const { return m_background; }
    // Left, top, width, height of the panel as the outside-touch rule reads it.
    std::array<float, 4> GetPanelRect() const { return {m_panelX, m_panelY, m_panelWidth, m_panelHeight}; }
    // Whether Draw shows the panel and its info boxes now (a phone hides them while a flight path is drawn).
    bool IsPanelDrawn() const;
    // The open question whether to sell the menu's tower; null when none is open.
    CBaseScreen *GetSellQuestion() const { return m_sellQuestion; }

    // Named texts the driver reads.
    static constexpr const char *kTextName = "Name";
    static constexpr const char *kTextSell = "Sell";
    static constexpr const char *kTextAction = "Action";
    static constexpr const char *kTextBalance = "Balance";
    static constexpr const char *kTextPops = "Pops";
    static constexpr const char *kTextInfo0 = "Info0";
    static constexpr const char *kTextInfo1 = "Info1";
    // Each path's button: the next upgrade's name and the path's state ("LOCKED", "MAX UPGRADES", ...).
    static constexpr const char *kTextPath0 = "Path0";
    static constexpr const char *kTextPath1 = "Path1";
    static constexpr const char *kTextState0 = "State0";
    static constexpr const char *kTextState1 = "State1";

    // Set by the tutorial: when not empty, only the upgrade button of this name buys.
    void SetAllowedUpgradeButton(const std::string &name) { m_allowedUpgradeButton = name; }
    const std::string &GetAllowedUpgradeButton() const { return m_allowedUpgradeButton; }

protected:
    // Where the panel stands: x, y, width, height.
    virtual std::array<float, 4> PanelPlacement() const;

private:
    CSprite *NewSprite(const char *name, CBasePositionableObject *parent, float x, float y) const;
    CSpriteButton *NewButton(const char *name, const char *frame, CBasePositionableObject *parent, float x, float y);
    CTextObject *NewText(const boost::shared_ptr<CFont> &font, const std::string &text,
                         CBasePositionableObject *parent, float x, float y);
    void DeleteWidget(CBasePositionableObject *&widget);
    void ReleaseWidgets();
    void BuildPanel();
    void RefreshAll();
    void UpdateUpgradeDisplays();
    void ShowUpgradePathState(eUpgradeButtonState state, std::uint32_t path);
    void UpdateSellLabel();
    // The label kept on its box, scaled down when the price is long.
    void FitSellLabel();
    void UpdatePortrait();
    bool UpgradesAllowed() const;
    void BuyUpgrade(std::uint32_t path, bool confirmed);
    // A sale is asked first: a tap meant for a neighbouring button sells nothing.
    void AskToSell();
    void Sell();
    bool CanSell() const;
    bool IsSellQuestionOpen();
    void LogTowerEvent(const char *name, std::int32_t pathIndex, std::int32_t sellPrice) const;
    // The action panel.
    void ClearActionPanel();
    void BuildActionPanel();
    void BuildTargetingPanel();
    void BuildFlightPanel(CAircraft &aircraft);
    void AddArrows(const char *previous, const char *next);
    std::string TargetModeLabel(std::uint32_t mode) const;
    std::string FlightModeLabel(std::uint32_t mode) const;
    std::string FollowText() const;
    void SetActionLabel(const std::string &text, float x);
    void CycleTargetMode(std::int32_t step);
    void CycleFlightMode(std::int32_t step);
    void OpenManualTarget();
    void OpenAircraftPath(CAircraft &aircraft, std::int32_t mode);
    void CloseChildScreen(const char *name);
    void SwitchTowerHand();
    void UpdateHandButton(float dt);
    void CollectBankBalance();
    bool HasBankWeapon() const;
    void UpdateBalanceTotal();
    void UpdatePopsCounter(bool force);
    CAircraft *FirstAircraft() const;
    // An action on the menu's tower, played through the local side's match.
    SPanelAction TowerAction(SPanelAction::eKind kind) const;
    bool Submit(const SPanelAction &action) const;
    bool IsOutsidePanel(const CVec2 &point) const;
    void HandleOutsideTouch();
    void CloseMenu();
    void SubscribeAll(CEventManager *events);
    // The HUD the menu opened over: its parent, else the open one.
    CGameHudScreen *Hud() const;

    SLayout m_layout;
    CBaseTower *m_tower = nullptr;      // looked up by id each frame
    std::uint32_t m_towerId = 0;
    STowerInfo *m_definition = nullptr; // the factory's cache owns it
    CGameScreen *m_gameScreen = nullptr;
    CGameSystemPointers *m_side = nullptr;
    boost::shared_ptr<CFont> m_blackFont;
    boost::shared_ptr<CFont> m_greyFont;
    float m_panelX = 0.0f;
    float m_panelY = 0.0f;
    float m_panelWidth = 0.0f;
    float m_panelHeight = kTabletPanelHeight;
    std::unique_ptr<CBasePositionableObject> m_panel;
    CSprite *m_background = nullptr;
    CSprite *m_portraitBox = nullptr;
    CSprite *m_portrait = nullptr;
    CBasePositionableObject *m_infoArea = nullptr;
    CTextObject *m_nameText = nullptr;
    CTextObject *m_levelText = nullptr;
    CSpriteButton *m_infoButton = nullptr;
    CSpriteButton *m_handButton = nullptr;
    CSprite *m_handIcon = nullptr;
    CSpriteButton *m_sellButton = nullptr;
    CTextObject *m_sellText = nullptr;
    std::array<CTowerUpgradeButtons *, 2> m_upgradeButtons {};
    std::array<CTowerUpgradeInfoBox *, 2> m_infoBoxes {}; // owned; drawn before the panel
    // The action panel.
    CSpriteButton *m_actionBox = nullptr;
    CTextObject *m_actionText = nullptr;
    CSpriteButton *m_prevArrow = nullptr;
    CSpriteButton *m_nextArrow = nullptr;
    CSprite *m_pathIcon = nullptr;
    CTextObject *m_balanceText = nullptr;
    CTextObject *m_popsLabel = nullptr;
    CTextObject *m_popsCount = nullptr;
    std::int64_t m_shownPops = -1;
    float m_sinceHandSwitch = kHandCooldown;
    bool m_noButtonPressed = true;
    bool m_arrowTouched = false; // this input pass
    bool m_closing = false;
    std::string m_allowedUpgradeButton;
    // In the screen tree while it asks; closed with the menu.
    CBaseScreen *m_sellQuestion = nullptr;
};

class CTowerUpgradeScreen_Phone : public CTowerUpgradeScreen
{
public:
    explicit CTowerUpgradeScreen_Phone(CGameSystemPointers *bundle);
};

class CTowerUpgradeScreen_Tablet : public CTowerUpgradeScreen
{
public:
    explicit CTowerUpgradeScreen_Tablet(CGameSystemPointers *bundle);
};
