#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/OpponentEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Social/Tournaments/TournamentEvents.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCompoundSprite;
class AbilityListHolder;
class CardHandHolder;
class CCashDisplay;
class CGameHudWidgets;
class CGame;
class CGameScreen;
class CBasePositionableObject;
class CBaseTower;
class CHealthBar;
class CInput;
class CPoppingObject;
class SCannedChatScreenData;
class CPowerButton;
class CRefusalNote;
class CSpriteButton;
class CSprite;
class CTextObject;
class CTextureManager;
struct RoomInfo;
struct SRuleSetInfo;
struct SSpriteInfo;
struct SGameScreenPacket;

// What the match screen opens its HUD with (not owned).
class SGameHudData : public IScreenData
{
public:
    CGameScreen *gameScreen = nullptr;
    const SGameScreenPacket *packet = nullptr;
    std::array<CGameSystemPointers *, 2> bundles {};
    std::array<CGame *, 2> games {};
    std::int32_t localSide = 0;
    CInput *tutorialInput = nullptr;
};

// The match HUD ("GameHudScreen"), shared by the phone and tablet layouts: both players' names, lives and
// health bars, the energy, the connection icon, the round and countdown texts, the "OUT OF ENERGY" and sudden
// death banners, the match widgets and the power widgets. It routes touches to its buttons, collectables and
// towers (touches reach the match only as commands the local controller applies at a step), asks before the
// player quits or leaves through another feature, and reacts to the match's events. The device layouts add
// their buttons through the hooks below.
class CGameHudScreen : public CZorbsBaseScreen,
                       public CObserver<CMoveToMainMenuEvent>,
                       public CObserver<Tournament::PendingMatchupEvent>,
                       public CObserver<CEnergyUpdated>,
                       public CObserver<CZorbEscapedEvent>,
                       public CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>,
                       public CObserver<CRoundStartedEvent>,
                       public CObserver<COutOfEnergyEvent>,
                       public CObserver<CShowRulesButton>,
                       public CObserver<CCardPlacementDone>,
                       public CObserver<CAddLifeVampireEffect>,
                       public CObserver<CFlashHealthBar>,
                       public CObserver<CSuddenDeathEvent>,
                       public CObserver<CWatchMatchEvent>,
                       public CObserver<CPowerDisplayEvent>
{
public:
    static constexpr const char *kName = "GameHudScreen";
    static constexpr const char *kSheet = "in_game_hud";
    static constexpr const char *kStripSprite = "side_hud_bg";
    static constexpr float kBackdropY = 160.0f;
    static constexpr float kLowerBackdropRise = 65.5f;
    static constexpr float kLowerBackdropY = 62.5f;
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLayoutFile = "game_hud.json";
    static constexpr const char *kSignalLayout = "signal_ingame.json";
    static constexpr const char *kAudioLayout = "audio_icon.json";
    static constexpr float kAudioIconRise = 50.0f;   // above the boards' bottom edge
    static constexpr float kAudioIconIdleAlpha = 0.2f; // while the recorder does not record the commentary
    static constexpr float kCommentaryMusicFactor = 0.6f; // music volume while the commentary is recorded
    static constexpr const char *kPowerIconSheet = "powers_icons";
    static constexpr const char *kRuleIconSheet = "rule_icons";
    static constexpr const char *kWidgetFont = "verodizu_24";
    static constexpr const char *kHudFont = "verodizu_22_black_stroke";
    static constexpr const char *kCustomSheetPrefix = "championship_hud";
    static constexpr const char *kNoCustomSheet = "Can't find in game texture for room's image index, using default!";
    static constexpr std::int32_t kFullScaleLives = 150;
    static constexpr float kFlashSeconds = 0.2f;
    static constexpr float kCollectRadius = 50.0f;
    static constexpr float kPhoneUpgradePriority = -1.0f;
    static constexpr float kTabletUpgradePriority = -3.0f;
    static constexpr float kPanelPriority = -2.0f;
    static constexpr float kQuestionPriority = -5.0f;
    // Texts and names other screens and tests read.
    static constexpr const char *kNameText[2] = {"Name0", "Name1"};
    static constexpr const char *kLivesText[2] = {"Lives0", "Lives1"};
    static constexpr const char *kEnergyText = "Energy";
    static constexpr const char *kRoundText = "Round";
    static constexpr const char *kBinCostText = "BinCost";
    static constexpr const char *kRefusalText = "Refusal";
    static constexpr const char *kTimerText = "Timer";
    static constexpr const char *kCountdownText = "Countdown";
    static constexpr const char *kSuddenDeathText = "SuddenDeath";
    static constexpr const char *kSandboxText = "SANDBOX MODE";
    static constexpr const char *kOutOfEnergyText = "OUT OF ENERGY";
    static constexpr const char *kQuitButton = "Quit";
    static constexpr const char *kRulesButton = "Rules";
    static constexpr const char *kUpgradeMenu = "TowerUpgradeMenu";
    static constexpr const char *kTutorialQuit = "TutorialQuitConfirmationScreen";
    static constexpr const char *kSurrenderTitle = "SURRENDER?";
    static constexpr const char *kQuitTitle = "QUIT?";
    static constexpr const char *kSurrenderText = "Are you sure you want to surrender and lose the game?";
    static constexpr const char *kQuitText = "Are you sure you want to quit?";
    static constexpr const char *kLeaveTitle = "SURRENDER";
    static constexpr const char *kWatchSuffix = "_WatchMatch";
    static constexpr const char *kMenuSuffix = "_QuitToTournament";
    static constexpr const char *kCancelLayout = "ingame_cancel_button.json";

    ~CGameHudScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Draw() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    // The match widgets; null before Init and after Uninit.
    CGameHudWidgets *GetWidgets() const { return m_widgets.get(); }

    // ---- Layout hooks the device layouts fill ----
    virtual void ResetLayoutPanel() {}
    virtual void RaiseAbilityBar(bool raised) { (void)raised; }
    virtual void DisableMenuButton() = 0;
    virtual void DisablePowerButtons() = 0;
    virtual void HideLayoutExtras() {}
    // Called once at the end of Init with the local player's power names.
    virtual void BuildLoadout(const std::vector<std::string> &powerNames) { (void)powerNames; }
    virtual void ShowLayoutExtras() {}
    // A second panel (sending or income boost) opens: a layout whose other panels stand in its place closes them.
    virtual void MakeRoomForSecondPanel() {}

    // ---- Input ----
    // Count = max(0, count + delta). While the tower pick lock is above 0 a tap on a tower opens no upgrade
    // menu; while the button lock is above 0 the HUD's buttons take no touches.
    virtual void AdjustTowerPickLock(std::int32_t delta);
    virtual void AdjustButtonLock(std::int32_t delta);
    std::int32_t GetTowerPickLocks() const { return m_towerPickLocks; }
    std::int32_t GetButtonLocks() const { return m_buttonLocks; }
    // Claims the collectables within 50 units of a released tap; true when it claimed any.
    virtual bool HandleCollectableTouch();
    // The current touch on the board: released over an own tower it opens the upgrade menu, otherwise it goes
    // to the match (tower selection, aircraft steering) between steps.
    void HandleBoardTap();
    // When not empty, only a button of this name (or "Quit") reaches the dispatch.
    std::string m_enabledButton;
    // When not 0, only a tower of this type opens the upgrade menu.
    std::uint64_t m_selectableTowerType = 0;
    // Lets the ability buttons take the current touches; true when one of them took a press.
    bool ProcessAbilityButtons();
    // "TutorialQuitConfirmationScreen" in a tutorial, else the surrender (or, in a sandbox, quit) question.
    void OpenQuitConfirmation();
    // Posts the local side's surrender towards the destination screen, unless the match is decided.
    void Surrender(const std::string &destination);
    // The tower a tap last opened the upgrade menu for.
    CBaseTower *GetUpgradeTower() const { return m_upgradeTower; }
    // Why an action of the player was refused, in a few words near the display point, kept on the local board.
    void ShowRefusal(const std::string &text, const CVec2 &at);
    CRefusalNote *GetRefusalNote() const { return m_refusal.get(); }

    // ---- Displays ----
    // The countdown shows the value rounded up while set; a value below 0 is shown once, then dropped.
    void SetCountdownSource(const float *value);
    // The connection icon's look for an average latency in seconds: 2 below 0.25, 1 below 1, else 0.
    static std::int32_t SignalLook(double latencySeconds);
    std::int32_t GetSignalLook() const { return m_signalLook; }
    // On the local side's bar; null while watching.
    CCompoundSprite *GetSignalIcon() const { return m_signal; }
    // Shown when the player records matches with audio commentary; null otherwise.
    CCompoundSprite *GetAudioIcon() const { return m_audioIcon; }
    void SetLatencySource(std::function<double()> source) { m_latency = std::move(source); }
    // "%d" below 1000, the thousands and "k" below a million, else the millions and "M".
    static std::string LivesText(std::int64_t lives);
    CHealthBar *GetHealthBar(std::size_t side) const { return side < 2 ? m_bars[side] : nullptr; }
    std::int32_t GetFullScaleLives(std::size_t side) const { return side < 2 ? m_fullScale[side] : 0; }
    float GetFlashTimer(std::size_t side) const { return side < 2 ? m_flash[side] : 0.0f; }
    CTextObject *GetNameText(std::size_t side) const { return side < 2 ? m_names[side] : nullptr; }
    CTextObject *GetRoundText() const { return m_roundText; }
    CTextObject *GetCountdownText() const { return m_countdownText; }
    std::size_t GetBannerLetterCount() const { return m_bannerLetters.size(); }
    CPoppingObject *GetBin() const { return m_bin; }
    // The bin's sprite, inside the bin holder: where a card dropped goes into the bin.
    CSprite *GetBinSprite() const { return m_binSprite; }
    // The device layout puts the local side's cash display under parent at (x, y); the phone shifts its income row.
    CCashDisplay *BuildCashDisplay(CBasePositionableObject &parent, float x, float y, bool shiftIncome);
    CCashDisplay *GetCashDisplay() const { return m_cashDisplay; }
    // An online match against a present opponent.
    bool HasLiveOpponent() const;
    // The popper of the rules button; null without one.
    CPoppingObject *GetRulesSlider() const { return m_rulesSlider; }
    CSpriteButton *GetRulesButton() const { return m_rulesButton; }
    bool IsCustomHud() const { return m_customHud; }
    // The room's HUD image index (the custom sheet's number less one).
    std::int32_t GetLayoutIndex() const { return m_layoutIndex; }
    // The frame a side panel stands on: the HUD's own piece when hud uses the room's custom sheet, the default
    // piece otherwise (hud may be null: a panel outside a HUD).
    static SSpriteInfo *PanelSideBackground(CTextureManager *textures, const CBaseScreen *hud);
    // The same for a panel along the bottom edge.
    static SSpriteInfo *PanelLowerBackground(CTextureManager *textures, const CBaseScreen *hud);
    bool IsSandbox() const;
    // Left, right, top, bottom of both boards.
    const std::array<float, 4> &GetBoardBounds() const { return m_bounds; }
    // The middle of both boards, rounded.
    float BoardCentreX() const;
    std::string m_roundFormat = "Round %d";
    std::string m_phaseLabel = "Pregame";
    const std::string &GetPendingDestination() const { return m_pendingDestination; }
    const CWatchMatchEvent *GetPendingWatch() const { return m_pendingWatch.get(); }
    CBaseScreen *GetWatchConfirmation() const { return m_watchConfirmation; }

    // ---- Events ----
    void HandleEvent(CMoveToMainMenuEvent *event, bool &stop) override;
    // A tournament game of the player's waits (not the one played here): its bar slides over the match.
    void HandleEvent(Tournament::PendingMatchupEvent *event, bool &stop) override;
    void HandleEvent(CEnergyUpdated *event, bool &stop) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved> *event, bool &stop) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(COutOfEnergyEvent *event, bool &stop) override;
    void HandleEvent(CShowRulesButton *event, bool &stop) override;
    void HandleEvent(CCardPlacementDone *event, bool &stop) override;
    void HandleEvent(CAddLifeVampireEffect *event, bool &stop) override;
    void HandleEvent(CFlashHealthBar *event, bool &stop) override;
    void HandleEvent(CSuddenDeathEvent *event, bool &stop) override;
    void HandleEvent(CWatchMatchEvent *event, bool &stop) override;
    void HandleEvent(CPowerDisplayEvent *event, bool &stop) override;

    // ---- Panels ----
    // The send button: opens the sending panel for the local side as a child of the HUD, or closes the open one.
    // False when nothing opened (watching, or no opponent).
    bool ToggleSendPanel();
    bool ToggleIncomeBoostPanel();
    // Opens the tower selection for the local side as a child of the HUD; false when the factory has none.
    bool OpenTowerSelection();
    // Asks the named child panel to close; false when none is open.
    bool CloseOpenChild(const char *name);

    // Called before a tower or power card is played; nothing here (the phone HUD acts on it).
    virtual void OnCardPlayed() {}
    // Where hand slot 0..4 sits on the HUD.
    CVec2 GetCardSlotPosition(std::size_t slot) const;
    // The hand of battle cards; null while the HUD shows none.
    CardHandHolder *GetCardHand() const { return m_cardHand; }
    void SetCardHand(CardHandHolder *hand) { m_cardHand = hand; }
    // Min x, max x, min y, max y of the local board.
    const std::array<float, 4> &GetPanelArea() const { return m_panelArea; }
    // A pop-up or side panel shown over the HUD, owned by it from now on.
    void AddPanel(CBaseScreen *panel, IScreenData *data, float priority);

    // The local player's ability grid, power buttons ("Power_<type>") and income boost button
    // ("IncomeBoost", which opens or closes "IncomeBoostScreen"); none while watching.
    void CreatePowerWidgets();
    void DeletePowerWidgets();
    AbilityListHolder *GetAbilityList() const { return m_abilityList.get(); }
    const std::vector<CPowerButton *> &GetPowerButtons() const { return m_powerButtons; }
    CSpriteButton *GetIncomeBoostButton() const { return m_incomeBoostButton; }
    static constexpr const char *kIncomeBoostButton = "IncomeBoost";

    const SGameHudData &GetData() const { return m_data; }
    CCompoundSprite *GetLayout() const { return m_layout.get(); }
    // The background pieces beside the boards (left, right; null where none) and the strip between them.
    CSprite *GetSidePiece(std::size_t index) const { return index < 2 ? m_sidePieces[index] : nullptr; }
    CSprite *GetCentreStrip() const { return m_centreStrip; }
    CInput *GetInputInUse() const { return m_inputInUse; }
    CBasePositionableObject *GetRoot() const { return m_root.get(); }

protected:
    explicit CGameHudScreen(CGameSystemPointers *bundle);

    // The local side's bundle, or null while watching.
    CGameSystemPointers *LocalSide() const;
    CGameSystemPointers *OpponentSide() const;
    bool IsHalted() const;
    // The match's room, and its rule set when that has in-game rule information; null otherwise.
    const RoomInfo *MatchRoom() const;
    const SRuleSetInfo *RoomRuleSet() const;
    // The "Rules" button with the rule set's icon on its popper at the position, child of the parent; nothing
    // without in-game rule information or without the icon in "rule_icons".
    void BuildRulesButton(CBasePositionableObject &parent, const CVec2 &position);
    // Queues the room's rule pop-up on the match screen.
    void PressRules();
    // Against a live or ghost opponent: the canned chat over the HUD.
    void OpenCannedChat();
    // Adds a button to the HUD (its presses reach ButtonPressed).
    void AddHudButton(CBaseButton *button);
    // Creates the round text for a layout: the phase label in the HUD font, named "Round".
    CTextObject *MakeRoundText();
    CTextObject *MakeText(const std::string &text, const char *font);
    // A piece of the HUD's sheet; null when missing.
    SSpriteInfo *HudSprite(const char *name) const;
    // Lets the power buttons take the touches (each layout decides which; none once disabled).
    virtual void ProcessPowerButtons();
    // The button-consumed flag of this input pass.
    bool m_buttonConsumed = false;
    // Set once by DisablePowerButtons: from then on the power buttons take no input.
    bool m_powerButtonsDisabled = false;
    CTextObject *m_roundText = nullptr;
    CTextObject *m_timerText = nullptr;
    CSpriteButton *m_rulesButton = nullptr;
    CPoppingObject *m_rulesSlider = nullptr;
    CCashDisplay *m_cashDisplay = nullptr; // under the root
    // The HUD's tree: every widget of the frame and the layouts hangs below it.
    std::unique_ptr<CBasePositionableObject> m_root;

private:
    struct SBannerLetter
    {
        CTextObject *letter = nullptr;
        float delay = 0.0f;
        float elapsed = 0.0f;
    };
    void BuildSides();
    // Puts the connection icon on the local bar and the lives and name beside it, by the icon's drawn size.
    void PlaceSignal();
    void BuildBackdrop();
    void BuildTexts();
    void BuildAudioIcon();
    void CheckCustomSheet();
    void SubscribeObservers();
    void ProcessDisplays(float dt);
    void ProcessBanner(float dt);
    // The tower under a released tap of the local side, or null.
    CBaseTower *TowerUnderRelease() const;
    void OpenUpgradeMenu(CBaseTower *tower);
    // Hands the held or hovering touch to the local controller for the next step.
    void QueueBoardTouch();
    // With a mouse-like pointer: the pointer's point goes to the local controller's collectors.
    void QueuePointerCollect();
    // The ability, power and income boost presses; false for other buttons.
    bool PowerWidgetPressed(CBaseButton *button, SButtonCB &info);
    // The answers of the HUD's own questions; false for other buttons.
    bool AnswerPressed(const std::string &name);
    void AskToLeave(const char *suffix);
    void Flash(std::int32_t side);

    SGameHudData m_data;
    CInput *m_inputInUse = nullptr;
    std::unique_ptr<CCompoundSprite> m_layout;
    // Under the root and drawn first: the centre strip and the side pieces.
    std::unique_ptr<CBasePositionableObject> m_backdrop;
    CSprite *m_centreStrip = nullptr;
    std::array<CSprite *, 2> m_sidePieces {};
    std::array<float, 4> m_panelArea {};
    std::array<float, 4> m_bounds {};
    std::int32_t m_towerPickLocks = 0;
    std::int32_t m_buttonLocks = 0;
    CardHandHolder *m_cardHand = nullptr; // not owned
    std::unique_ptr<CGameHudWidgets> m_widgets;
    // The power widgets' tree (owned) and the widgets in it.
    std::unique_ptr<CBasePositionableObject> m_powerLayer;
    std::unique_ptr<AbilityListHolder> m_abilityList;
    std::vector<CPowerButton *> m_powerButtons;
    CSpriteButton *m_incomeBoostButton = nullptr;

    std::array<CHealthBar *, 2> m_bars {};
    std::array<CTextObject *, 2> m_names {};
    std::array<CTextObject *, 2> m_lives {};
    std::array<std::int32_t, 2> m_fullScale {};
    std::array<float, 2> m_flash {};
    CTextObject *m_energyText = nullptr;
    CCompoundSprite *m_signal = nullptr;
    // The icon's width it was placed for, and where the local lives and name stood before they moved in.
    float m_signalWidth = 0.0f;
    std::array<float, 2> m_signalBase {};
    CCompoundSprite *m_audioIcon = nullptr; // in the root's tree
    std::int32_t m_signalLook = 2;
    std::function<double()> m_latency;
    CTextObject *m_countdownText = nullptr;
    const float *m_countdownSource = nullptr;
    CTextObject *m_suddenDeathText = nullptr;
    float m_suddenDeathTime = -1.0f;
    CBasePositionableObject *m_bannerAnchor = nullptr;
    std::vector<SBannerLetter> m_bannerLetters;
    CBasePositionableObject *m_bannerHolder = nullptr;
    // The round text's flicker after a round starts; negative while none runs.
    float m_roundFlicker = -1.0f;
    CPoppingObject *m_bin = nullptr;
    CSprite *m_binSprite = nullptr;
    CTextObject *m_binCost = nullptr;
    // The record the canned chat was opened with.
    std::unique_ptr<SCannedChatScreenData> m_chatData;
    bool m_customHud = false;
    std::int32_t m_layoutIndex = 0;
    CBaseTower *m_upgradeTower = nullptr;
    // Drawn over the HUD's own widgets.
    std::unique_ptr<CRefusalNote> m_refusal;
    std::string m_pendingDestination;
    std::unique_ptr<CWatchMatchEvent> m_pendingWatch;
    CBaseScreen *m_watchConfirmation = nullptr;
};
