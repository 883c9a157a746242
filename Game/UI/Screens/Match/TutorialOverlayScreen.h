#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseTower;
class CBouncyArrow;
class CCompoundSprite;
class CGameHudScreen;
class CGameScreen;
class CTextObject;
class CTowerUpgradeScreen;
struct STowerInfo;
struct SZorbSetInfo;

// What the tutorial overlay opens with: the opponent side (not owned).
class STutorialOverlayScreenData : public IScreenData
{
public:
    CGameSystemPointers *opponent = nullptr;
};

// The guide of the scripted first match ("TutorialOverlayScreen"), a child of the HUD below it. It draws
// arrows and tower placers, restricts what the HUD and the in-game panels accept, and runs the lesson script:
// tips through the tips popup, completion checks on the match's events. What it changes in the match goes as
// panel actions between steps, so a recording keeps it.
class CTutorialOverlayScreen : public CZorbsBaseScreen,
                               public CObserver<STutorialEvent>,
                               public CObserver<CTowerSpawnedEvent>,
                               public CObserver<CTowerUpgradedEvent>,
                               public CObserver<CRoundStartedEvent>,
                               public CObserver<CZorbWaveQueueChanged>,
                               public CObserver<CZorbEscapedEvent>,
                               public CObserver<CZorbPoppedEvent>,
                               public CObserver<CCashBonusGiven>,
                               public CObserver<CGameNetworkEvent<eNET_OpponentSentZorbWave>>,
                               public CObserver<CTowerBoostFiredEvent>,
                               public CObserver<CZorbBoostFiredEvent>,
                               public CObserver<CCamoPressed>,
                               public CObserver<CWonGameEvent>,
                               public CObserver<CLostGameEvent>,
                               public CObserver<CTipScreenClosedEvent>
{
public:
    static constexpr const char *kName = "TutorialOverlayScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/In Game Pop Ups/";
    static constexpr const char *kPlacerLayout = "tutorial_tower_placer.json";
    static constexpr const char *kArrowLayout = "animated_arrow_pointer.json";
    static constexpr const char *kSheet = "in_game_pop_ups";
    static constexpr float kPriority = -4.0f;
    static constexpr std::int32_t kOpponentLives = 50;
    static constexpr std::uint32_t kPlayedBit = 0x8000000u;
    // Tower and Zorb set types the script names.
    static constexpr std::uint64_t kRodaReraru = 2;
    static constexpr std::uint64_t kZadiDaviv = 4;
    static constexpr std::uint64_t kVedeVorir = 0x40;
    static constexpr std::uint64_t kNoTower = 0x80000000u;
    static constexpr std::uint32_t kNoSet = 1;
    static constexpr std::uint32_t kRedGroup1 = 2;
    static constexpr std::uint32_t kPinkSpaced1 = 0x10;
    static constexpr std::uint32_t kBlackSpaced1 = 0x40;
    static constexpr std::uint32_t kLeadSpaced1 = 0x400;
    static constexpr const char *kNoButton = "#!@$£";
    // The note that says what a waiting step still lacks (read by name).
    static constexpr const char *kStepNoteName = "StepNote";
    static constexpr const char *kStepNoteFont = "verodizu_22_black_stroke";
    // Texts of the waiting steps, in the localized text files.
    static constexpr const char *kPlaceText = "LOC_TUTORIAL_WAIT_PLACE";
    static constexpr const char *kPlaceSecondText = "LOC_TUTORIAL_WAIT_PLACE_SECOND";
    static constexpr const char *kDropText = "LOC_TUTORIAL_WAIT_DROP";
    static constexpr const char *kTapFirstPathText = "LOC_TUTORIAL_WAIT_TAP_FIRST_PATH";
    static constexpr const char *kTapSecondPathText = "LOC_TUTORIAL_WAIT_TAP_SECOND_PATH";
    static constexpr const char *kBuyFirstPathText = "LOC_TUTORIAL_WAIT_BUY_FIRST_PATH";
    static constexpr const char *kBuySecondPathText = "LOC_TUTORIAL_WAIT_BUY_SECOND_PATH";
    // Upgrades a marked tower needs on the lesson's path.
    static constexpr std::int32_t kMarkedLevel = 2;
    // Half sizes of the squares around the placer spots.
    static constexpr float kSpotBlockHalf = 15.0f;
    static constexpr float kPlacerHalf = 10.0f;

    // The four spots: A (hint 2), B (hint 10), C (hint 7), D (hint 14), from the local board's centre.
    static const std::array<CVec2, 4> kSpotOffsets;

    explicit CTutorialOverlayScreen(CGameSystemPointers *bundle);
    ~CTutorialOverlayScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;

    void HandleEvent(STutorialEvent *event, bool &stop) override;
    void HandleEvent(CTowerSpawnedEvent *event, bool &stop) override;
    void HandleEvent(CTowerUpgradedEvent *event, bool &stop) override;
    void HandleEvent(CRoundStartedEvent *event, bool &stop) override;
    void HandleEvent(CZorbWaveQueueChanged *event, bool &stop) override;
    void HandleEvent(CZorbEscapedEvent *event, bool &stop) override;
    void HandleEvent(CZorbPoppedEvent *event, bool &stop) override;
    void HandleEvent(CCashBonusGiven *event, bool &stop) override;
    void HandleEvent(CGameNetworkEvent<eNET_OpponentSentZorbWave> *event, bool &stop) override;
    void HandleEvent(CTowerBoostFiredEvent *event, bool &stop) override;
    void HandleEvent(CZorbBoostFiredEvent *event, bool &stop) override;
    void HandleEvent(CCamoPressed *event, bool &stop) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CTipScreenClosedEvent *event, bool &stop) override;

    // Locks every HUD button, tower tap and panel pick (the first call finds the HUD).
    void LockInterface();
    // Frees tower taps and/or HUD buttons, leaving only the named button (empty: all) and tower type (0: any).
    void UnlockInterface(bool towerPick, bool buttons, const std::string &enabledButton, std::uint64_t towerType);
    // Lifts the panels' restrictions (wide phones and tablets).
    void ClearPanelRestrictions();
    // Removes the newest sends on the opponent's queue until at most 5 - n wait.
    void FreeSendQueueSlots(std::uint32_t n);
    // Raises the local money to the amount through the "Tutorial" cash source; nothing when it is not below.
    void GrantTutorialMoney(std::uint32_t amount);
    // Cancels a placement, closes the upgrade menu on phones and the side panels on narrow phones.
    void CloseToolScreens();
    const SZorbSetInfo *GetZorbSetInfoForType(std::uint32_t setType) const;

    std::uint32_t GetActiveHints() const { return m_activeHints; }
    bool IsHintActive(std::int32_t type) const { return type >= 0 && type < 32 && (m_activeHints >> type & 1u) != 0; }
    const std::vector<std::uint32_t> &GetTutorialTowers() const { return m_tutorialTowers; }
    CCompoundSprite *GetPlacer() const { return m_placer; }
    // The newest arrow of the hint type, or null.
    CBouncyArrow *GetArrow(std::int32_t type) const;
    // Every arrow ever built, in building order (the map keeps only the newest of a type).
    std::size_t GetArrowCount() const { return m_allArrows.size(); }
    const std::vector<CCompoundSprite *> &GetUpgradeMarkers() const { return m_markers; }
    std::int32_t GetEscapeCount() const { return m_escapes; }
    CGameHudScreen *GetHud() const { return m_hud; }
    // The arrow of the waiting step (the marked spot, the tower still lacking its upgrades, the path's button);
    // null before the first waiting step.
    CBouncyArrow *GetStepArrow() const { return m_stepArrow; }
    // The screen point the waiting step's arrow points at; meaningful while that arrow is shown.
    CVec2 GetStepTarget() const { return m_stepTarget; }
    // The placer spot's position on the local board.
    CVec2 GetSpot(std::size_t index) const;
    // The screen-coordinate point of the local board's centre.
    CVec2 GetBoardCentre() const;

private:
    enum eDevice
    {
        eTablet,
        eWidePhone,
        eNarrowPhone
    };
    static eDevice Device();

    CGameScreen *Match() const;
    // The local side's board rectangle {x min, x max, y min, y max} on the boards; null without a match.
    const std::array<float, 4> *LocalBoard() const;
    CBaseScreen *FindOpen(const char *name) const;
    CGameHudScreen *FindHud();
    // Runs a change of the match now between steps, or after the step that is running.
    void Submit(const SPanelAction &action);
    void Resume();
    void LeaveMatch();
    void PostTip(std::int32_t tip);
    void PostHint(std::int32_t type, bool on);
    bool IsTipSeen(std::int32_t tip) const;
    void ClearBits(std::initializer_list<std::int32_t> bits);
    void MarkPlayed();

    void ApplyHint(std::int32_t type, bool on);
    void ApplyNotification(std::int32_t type);
    CBouncyArrow *NewArrow(std::int32_t type, float angle, bool shown);
    void HideArrow(std::int32_t type);
    void ShowArrow(std::int32_t type, bool shown);
    void PointArrowAt(CBouncyArrow *arrow, const CVec2 &target);
    void ShowPlacerAt(const CVec2 &position);
    void HidePlacer();
    void BlockPlacementAreas();
    void PutUpgradeMarkers();
    // The shown upgrade marker standing on the tower, or null.
    CCompoundSprite *MarkerOn(const CBaseTower &tower) const;
    // Hides the marker on the tower; true when every marker is then hidden (they are deleted).
    bool FinishMarker(const CBaseTower &tower);
    // A marked RodaReraru with fewer than two upgrades on the path.
    bool LacksMarkedUpgrade(const CBaseTower *tower, std::int32_t path) const;

    // What a waiting step shows: its note and where its arrow points (no arrow when not pointed).
    struct SStepGuide
    {
        std::string note;
        CVec2 target;
        bool pointed = false;
        // Where the arrow's tip stands and its angle: beside the target, or on the edge of a panel that would
        // cover an arrow beside it.
        CVec2 aim;
        float angle = 90.0f;
    };
    // Each frame: the note and arrow of the step that waits, and the upgrade menu's allowed button while
    // marked towers wait for their upgrades.
    void UpdateStepGuide();
    SStepGuide PlacementGuide() const;
    SStepGuide UpgradeGuide(CTowerUpgradeScreen *upgrade) const;
    std::string StepText(const char *key, const std::vector<LocFormat::SArgument> &args) const;
    void CloseUpgradeScreen();
    void OnUpgradeScreenClosed();
    void AnchorTowerSelectionArrow(std::int32_t hint, std::int32_t button, float angle);
    void AnchorSendArrow(std::int32_t hint, std::int32_t button, float angle);

    CBaseTower *Tower(std::uint32_t id) const;
    CBaseTower *FirstLocalTower(std::uint64_t type = 0) const;
    const STowerInfo *TowerInfo(std::uint64_t type) const;
    std::uint32_t TowerCost(std::uint64_t type) const;
    std::uint32_t UpgradePrice(std::uint64_t type, std::size_t path, std::size_t index) const;
    std::uint32_t SetCost(std::uint32_t setType, float times) const;
    std::int32_t UnlockRound(std::uint32_t setType) const;

    CGameHudScreen *m_hud = nullptr;
    CBasePositionableObject m_root;
    CGameSystemPointers *m_opponent = nullptr;
    CCompoundSprite *m_placer = nullptr; // under the root
    std::vector<CCompoundSprite *> m_markers; // under the root
    std::map<std::int32_t, CBouncyArrow *> m_arrows; // under the root
    std::vector<CBouncyArrow *> m_allArrows;
    std::uint32_t m_activeHints = 0;
    std::vector<std::uint32_t> m_tutorialTowers;
    // Opponent escapes of this match.
    std::int32_t m_escapes = 0;
    std::vector<SPanelAction> m_pending;
    bool m_hudFound = false;
    CBouncyArrow *m_stepArrow = nullptr; // under the root
    CTextObject *m_stepNote = nullptr;   // under the root
    CVec2 m_stepTarget;
};
