#pragma once

#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/PlacementScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <memory>

class CardHandHolder;
class CBaseTower;
class CGameHudScreen;
class CBattleCardDisplayItem;
class CCompoundSprite;
class CColouredQuad;
class CGame;
class CGameProfile;
class CGameRules;
class CInput;
class CPlayerProfileV1;
class CPoppingObject;
class CRoundManager;
class CSprite;
class CTransitionAnimator;
struct SBattleCardInfo;
struct SPowerInfo;
struct STowerInfo;

namespace BattleCardPlacementType
{
enum Enum : std::int32_t
{
    None = -1,
    Tower = 0,       // the player's own board, a card without a power part
    Zorbs = 1,       // the opponent's board, a card without a power part
    Power = 2,       // the board the card's power targets
    OtherBoard = 3,  // the other board for a power: never usable
};
} // namespace BattleCardPlacementType

namespace battle_cards
{
// Whether the card can be used that way now.
bool can_use_card(CRoundManager &own, CRoundManager &opponent, CGameProfile &profile, CPlayerProfileV1 &player,
                  CGameRules &rules, const BattleCardPlacementType::Enum type, const SBattleCardInfo &card,
                  const STowerInfo *tower);
} // namespace battle_cards

// What the HUD opens the screen with when a card leaves the hand.
class BattleCardPlacementScreenData : public IScreenData
{
public:
    CInput *input = nullptr;
    CVec2 handPosition;
    float handAngle = 0.0f; // degrees
    const SBattleCardInfo *card = nullptr;
    CGame *opponentGame = nullptr;
    CardHandHolder *hand = nullptr;
    CPoppingObject *handPanel = nullptr; // may be null
    CPoppingObject *trashPanel = nullptr;
    CBasePositionableObject *trashBin = nullptr;
    std::int32_t handSlot = 0;
    // 0 dragged out of the hand, 1 tapped and carried without a held finger.
    std::int32_t inputMode = 0;
};

// The screen that takes over while one battle card is played: the card follows the finger over the two
// boards, the board under it decides which part of the card is used (own board: the tower, the opponent's:
// the Zorbs, a power's board: the power), zones where it cannot be used turn red, a drop on the trash bin
// discards it for the rules' fee, and a drop on a board plays it. It reports the end with a
// CCardPlacementDone.
class BattleCardPlacementScreen : public PlacementScreen
{
public:
    static constexpr const char *kName = "BattleCardPlacementScreen";
    static constexpr const char *kLabelSheet = "battle_cards";
    static constexpr const char *kBurstFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr const char *kBurstFile = "card_place_burst.json";
    static constexpr const char *kReticuleFolder = "Assets/JSON/";
    static constexpr const char *kReticuleFile = "mortar_large_reticule.json";
    static constexpr std::uint32_t kAimedByHand = 64; // the power's targeting mode that shows the reticule
    static constexpr float kEdgeGap = 10.0f;
    static constexpr float kStillTime = 0.25f;
    static constexpr float kStillThreshold = 3.0f;
    static constexpr float kDisplayChangeDelay = 0.2f;
    static constexpr float kEntrySeconds = 0.2f;
    static constexpr float kTrashTopMargin = 20.0f;
    static constexpr float kLabelOffsetY = 140.0f;
    static constexpr std::int32_t kZoneCount = 4;
    static constexpr const char *kTempleSuffix = "_TempleCardSacrifice";
    static constexpr const char *kTempleTitle = "Temple Sacrifice";
    static constexpr const char *kTempleText =
        "The Temple demands a heavy price. All nearby towers will be sacrificed, enhancing the Temple's already "
        "awesome power in different ways. Proceed at your own risk.";
    static constexpr std::uint32_t kTempleLevel = 4;

    explicit BattleCardPlacementScreen(CGameSystemPointers *bundle);
    ~BattleCardPlacementScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void CancelPlacement() override;

    // The zone under the point: -1 over the trash, the hand or no board.
    std::int32_t GetZoneAt(const CVec2 &point) const;
    bool IsOverTrash(const CVec2 &point) const;
    bool CanUse(std::int32_t zone) const;

    std::int32_t GetCurrentZone() const { return m_currentZone; }
    std::int32_t GetMode() const { return m_mode; }
    const std::array<float, 4> &GetBoardRect(std::int32_t side) const { return m_boards[side == 1 ? 1 : 0]; }
    float GetHoverTimer(std::int32_t zone) const;
    CBattleCardDisplayItem *GetShownDisplay() const { return m_shown; }
    // The display of the other look, hidden until the shown one turns into it.
    CBattleCardDisplayItem *GetSpareDisplay() const { return m_spare; }
    // The zone the shown display's look follows: the current zone once the finger has stayed 0.2 s.
    std::int32_t GetDisplayedZone() const { return m_displayedZone; }
    CBaseTower *GetPreviewTower() const { return m_preview; }
    bool IsAwaitingRetouch() const { return m_awaitingRetouch; }
    CCompoundSprite *GetBurst() const { return m_burst; }
    // The power's aiming mark: shown while a power that is aimed by hand is over its board.
    const CCompoundSprite *GetReticule() const { return m_reticule.get(); }
    bool IsReticuleShown() const { return m_showReticule; }
    CSprite *GetZoneLabel(std::int32_t zone) const
    {
        return zone >= 0 && zone < kZoneCount ? m_zones[static_cast<std::size_t>(zone)].label : nullptr;
    }
    bool IsClosed() const { return m_closed; }

private:
    CGameSystemPointers *Side() const { return m_pSystemPointers; }
    const SPowerInfo *Power() const;
    std::int32_t PowerTargetingSide() const;
    void PlayInZone(std::int32_t zone);
    // The hand shows the slot's new card and the next one; the end is reported.
    void CardUsedUp();
    // An action on the card's hand slot, checked against the card's name.
    SPanelAction CardAction(SPanelAction::eKind kind) const;
    SPanelActionSides Sides() const;
    // "usedBattleCard": 0 placed as a tower, 1 sent as Zorbs, 2 trashed.
    void LogCardUse(std::int32_t usage) const;
    void RefillHand();
    void Discard();
    void CancelWithReturnFlight();
    void ResetZones();
    void UpdateZoneHighlights();
    void UpdateCantAfford(std::int32_t zone);
    void Drop(const CVec2 &position);
    void StartTowerPreview();
    // The preview is given up: the card follows the finger again.
    void ShowCardAgain();
    // The preview stands where it may (its cost paid): the tower is placed and the card used up.
    void FinishTowerPlacement(bool valid, bool confirmed);
    // A temple card at its top first level asks before it sacrifices the towers around it.
    bool NeedsTempleConfirmation() const;
    void OpenTempleConfirmation();
    bool PreviewPlaceable() const;
    // The shown display's look: it shrinks over the trash, and it turns (a flip, or a rescale for a power card)
    // into the spare display of the zone's look once the finger has stayed in a new zone.
    void StepDisplay(float dt, const CVec2 &finger);
    // The shown display stands as it is, at full scale, its swap undone; the spare is hidden.
    void SettleDisplay();
    void RemovePreview();
    CGameHudScreen *Hud() const;
    // Marks the placement done and asks for the screen's close (the screen's own Close stays the base one).
    void ClosePlacement();
    void SendDone(bool placed);

    struct SZone
    {
        CColouredQuad *overlay = nullptr; // one of the match screen's side overlays, not owned
        CSprite *label = nullptr;
        float hoverTimer = 0.0f;
    };

    CInput *m_input = nullptr;
    const SBattleCardInfo *m_card = nullptr;
    std::int32_t m_handSlot = 0;
    CGame *m_opponentGame = nullptr;
    CardHandHolder *m_hand = nullptr;
    CPoppingObject *m_handPanel = nullptr;
    CPoppingObject *m_trashPanel = nullptr;
    CBasePositionableObject *m_trashBin = nullptr;
    std::int32_t m_inputMode = 0;
    CVec2 m_handPosition;
    float m_handAngle = 0.0f;
    std::int32_t m_currentZone = BattleCardPlacementType::None;
    std::int32_t m_mode = 0; // 0 the card is carried, 1 a tower preview
    CVec2 m_lastFinger;
    CVec2 m_cardOffset {0.0f, -60.0f};
    float m_stillTimer = kStillTime;
    float m_entryTime = 0.0f;
    bool m_enteredBoards = false;
    std::array<std::array<float, 4>, 2> m_boards {};
    std::array<float, 4> m_union {};
    std::int32_t m_localSide = 0;
    std::array<SZone, kZoneCount> m_zones {};
    CBasePositionableObject m_root;
    CBasePositionableObject *m_labels = nullptr;
    CBasePositionableObject *m_container = nullptr;
    CBattleCardDisplayItem *m_shown = nullptr;
    CBattleCardDisplayItem *m_spare = nullptr; // in the container, beside the shown one
    std::unique_ptr<CTransitionAnimator> m_animator;
    std::int32_t m_displayedZone = BattleCardPlacementType::None;
    float m_displayChange = kDisplayChangeDelay;
    CCompoundSprite *m_burst = nullptr; // in the root's tree
    float m_burstTime = -1.0f;         // seconds since it started; -1 while hidden
    std::unique_ptr<CCompoundSprite> m_reticule; // power cards only
    bool m_showReticule = false;
    const STowerInfo *m_towerInfo = nullptr;
    CBaseTower *m_preview = nullptr; // owned until placed
    bool m_previewActive = false;
    bool m_previewValid = false;
    bool m_awaitingRetouch = false; // a drop was refused in drag mode
    bool m_closed = false;
};
