#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/UI/Screens/Match/PlacementScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBaseTower;
class CColouredQuad;
class CGameRules;
class CGameScreen;
class CGameSystemPointers;
class CInput;
class CMap;
class CMapMaskModifier;
class CPathManager;
class CSpriteButton;
class CTowerManager;
struct STowerInfo;

// What opens the tower placement screen: the tower type (its flag name) and how the preview is placed.
class STowerPlacementData : public IScreenData
{
public:
    std::string towerType;
    std::array<std::int32_t, 2> forcedLevels {}; // path 0 and path 1 levels to reach at once; 0 none
    std::int32_t costOverride = 0;               // the price in a battle-card match
    std::int32_t side = 0;                       // below 1: the bin at the board's right edge, else its left
    CVec2 startPosition;
    bool placeAtOnce = false;
    bool isPower = false;
    std::int32_t mode = 0; // 0 a held finger moves the preview, 1 a hovering pointer
    bool waitForTouch = false;
    // A power button opened the placement and charges the energy itself when told the placement is done.
    bool openerChargesEnergy = false;
};

namespace tower_placement
{
// The nearest point of the path nearest to the tower, at any distance; the tower's own position (and a log
// line) when the side has no path.
CVec2 find_nearest_path_pos(CPathManager *paths, const CBaseTower &tower);
// Raises the tower to the levels (0: leave that path) without charging; an upgrade that changes neither path
// stops that path with a log line.
void force_upgrade_tower_during_construction(CBaseTower &tower, CTowerManager *manager, std::int32_t level0,
                                             std::int32_t level1);
} // namespace tower_placement

// Puts one tower or power of the local side on its board: a preview follows the finger (or a hovering
// pointer), its range circle dark where it may stand and red where it may not; a release on a valid spot pays
// and places it, a release over the bin or off the board cancels. A release where it may not stand, or on the
// opponent's board, puts it back (the placement ends, nothing charged) and the HUD says why in a few words. Nothing reaches the simulation until the
// placement is paid: the preview takes the tower ids back when it is dropped, and the placed tower draws its
// seed when it is spawned, which the match records as the tower's build.
class CTowerPlacementScreen : public PlacementScreen, public CObserver<CDisableUIFeatureEvent>
{
public:
    static constexpr const char *kName = "TowerPlacementScreen";
    static constexpr const char *kBinName = "Trash";
    static constexpr const char *kBinSheet = "in_game_hud";
    static constexpr const char *kBinFrame = "bin";
    static constexpr float kBinTouchWidthScale = 0.05f;
    static constexpr float kBinBottomGap = 30.0f;
    static constexpr float kOutsideMargin = 1.0f;
    static constexpr float kRelativeDragFactor = 0.25f;
    static constexpr float kRelativeDragReach = 35.0f;
    static constexpr float kOverlayTime = 0.5f;
    // Board units between the points a refused drop is tried at inside the drop area.
    static constexpr float kDropAreaStep = 1.0f;
    static constexpr float kManualTargetPriority = -2.0f;
    static constexpr int kRepeatKey = 256; // held down: place another copy
    static constexpr int kBinKey = 264;
    // Tower-type bits of the farmer items and the powers.
    static constexpr std::uint64_t kRaziriFarmer = std::uint64_t {1} << 33;
    static constexpr std::uint64_t kDavoZovere = std::uint64_t {1} << 34;
    static constexpr std::uint64_t kFirstPower = std::uint64_t {1} << 35;
    static constexpr std::uint64_t kFirstTrackPower = std::uint64_t {1} << 37;
    static constexpr std::uint64_t kLastPower = std::uint64_t {1} << 51;
    static constexpr std::uint32_t kManualTargetMode = 64;
    static constexpr std::uint32_t kDirectionalMode = 128;
    // What the HUD says when a drop is refused.
    static constexpr const char *kRefusedSpotText = "Can't place a tower there";
    static constexpr const char *kRefusedMoneyText = "Not enough money";
    static constexpr const char *kRefusedEnergyText = "Not enough energy";
    // The local player's track is the left board on side 0, the right one on side 1.
    static constexpr const char *kOtherTrackText[2] = {"Not your track:\nyours is on the left",
                                                       "Not your track:\nyours is on the right"};

    explicit CTowerPlacementScreen(CGameSystemPointers *bundle);
    ~CTowerPlacementScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void CancelPlacement() override;
    void HandleEvent(CDisableUIFeatureEvent *event, bool &stop) override;
    using PlacementScreen::HandleEvent;

    // Finishes a drop: pays and places the preview, or puts it back with the reason when refused.
    void ConfirmPlacement(bool placeable, CMapMaskModifier *area);
    bool IsOverTrash() const;
    // Whether the preview could be placed where it is now (its tint shows the same).
    bool CanPlaceHere() const;

    CBaseTower *GetPreview() const { return m_preview; }
    CSpriteButton *GetBin() const { return m_bin; }
    bool IsClosing() const { return m_closing; }
    std::int32_t GetCost() const { return m_cost; }
    std::int32_t GetMode() const { return m_mode; }

    struct SPlacementResult
    {
        bool placeable = false;
        // The side can pay for it (also true when something else refused the spot).
        bool affordable = true;
        CMapMaskModifier *area = nullptr; // the mask modifier that decided the map's test, if any
    };
    struct SPaidPlacement
    {
        bool placed = false; // false: nothing was charged or spawned (the side could not pay)
        bool free = false;   // nothing was charged
        std::int32_t finalCost = 0;
        bool chargePlayer = false; // a power's tower: the player pays it from their stock or energy
    };

    // Whether the tower may stand where it is on the side: true without a match profile; otherwise not inside
    // a no-placement rectangle (left, right, bottom, top), accepted by the map, and affordable (a tower's cost
    // goes through the rules' price for the round first; a power's is energy of the player).
    static SPlacementResult CanPlaceTower(CGameSystemPointers *side, CBaseTower *tower, CMap *map,
                                          const std::vector<std::array<float, 4>> &noPlacement, std::int32_t cost,
                                          bool isPower);
    // The rules' energy price for a track, sabotage or economy power; the definition's base cost otherwise.
    static std::int32_t GetBaseCost(const CGameRules *rules, const STowerInfo *info, bool isPower);
    // A power's cost unchanged; a tower's through the rules' price for the round.
    static std::int32_t GetPlacementCost(const CBaseTower *tower, const CGameRules *rules, std::int32_t round,
                                         std::int32_t cost, bool isPower);
    // A new tower of the definition at the position, being placed and showing its range, its sub-towers at 90
    // degrees, raised silently to the two levels; null without a definition. The side's tower ids it took are
    // given back, so a preview that is dropped changes nothing; the caller owns it until it is spawned.
    static CBaseTower *CreatePreviewTower(CGameSystemPointers *side, const STowerInfo *definition,
                                          const CVec2 &position, std::int32_t level0, std::int32_t level1);
    // Moves the tower and its parts; a manual-target tower aims just above, a directional one just right.
    static void MovePreviewTower(CBaseTower &tower, const CVec2 &position);
    // Tints the preview (0, 0, 0, 64) on a valid spot and (255, 0, 0, 64) on a refused one.
    static void SetPreviewTint(CBaseTower &preview, bool placeable);
    // A held touch, or in pointer mode (1) a hovering one.
    static bool IsStillDragging(const CInput &input, std::int32_t mode);
    // The touch on the boards (through the match's view; as it is without a match).
    static CVec2 GetDragPosition(const CInput &input, std::int32_t mode, const CGameScreen *match = nullptr);
    // One drag step: moves the preview to the touch (by a quarter of its movement when relative), tests and
    // tints it, and reports the move.
    static SPlacementResult DragPreview(CGameSystemPointers *side, const CInput &input, CMap *map,
                                        const std::vector<std::array<float, 4>> &noPlacement, CBaseTower &tower,
                                        std::int32_t mode, bool relative, CVec2 &lastTouch, std::int32_t cost,
                                        bool isPower, const CGameScreen *match = nullptr);
    // Pays (PayForTower) and, when paid, spawns the preview on the side.
    static SPaidPlacement PlaceTower(CGameSystemPointers *side, CBaseTower &tower, CMapMaskModifier *area,
                                     std::int32_t cost, bool isPower, bool chargeEnergy = true);
    // Charges only: the rules' price for the round, then BuyTower; not placed when the side cannot pay.
    static SPaidPlacement PayForTower(CGameSystemPointers *side, CBaseTower &tower, std::int32_t cost, bool isPower,
                                      bool chargeEnergy = true);
    // Charges the final cost: nothing in a sandbox match (the spent money is still set); else one of the
    // match's one-use towers, then one of the player's (saved); else money, or a power's energy (unless the
    // opener charges it). True when nothing was charged.
    static bool BuyTower(CGameSystemPointers *side, CBaseTower &tower, std::int32_t finalCost, bool isPower,
                         bool chargeEnergy = true);
    // The player's side of a power's tower (their stock and energy, which no match holds): whether they may
    // place it at the final cost, and whether one of their own stock pays for it.
    static bool CheckPowerEnergy(CGameSystemPointers *side, std::uint64_t type, std::int32_t finalCost,
                                 bool &playerStock);
    // The match's side of a power's tower whose energy check passed on the device: nothing in a sandbox match,
    // one of the match's one-use towers, the player's stock (`playerStock`), else the energy price is its spent
    // money. The player is charged after, by ChargePlayerForPower, when `chargePlayer` says so.
    static SPaidPlacement PayForCheckedPower(CGameSystemPointers *side, CBaseTower &tower, std::int32_t energyPrice,
                                             bool playerStock);
    // Takes one of the player's stock, or the energy price unless the opener charges it, and saves the player.
    static void ChargePlayerForPower(CGameSystemPointers *side, std::uint64_t type, std::int32_t finalCost,
                                     bool playerStock, bool chargeEnergy);
    // Adds the paid tower to the side: ids from the side's allocator, then the manager (which reports the
    // spawn and so the build), its sub-towers, the area's list and the place effect.
    static void SpawnTower(CGameSystemPointers *side, CBaseTower &tower, CMapMaskModifier *area, bool free);
    static bool ShouldPlaceAnother(CGameSystemPointers *side, const CInput *input, CBaseTower &tower,
                                   std::int32_t finalCost, bool isPower);
    // Reports the unplaced preview (removed, then a failed placement) and deletes it with its sub-towers;
    // with a null tower it only clears the side's placement lists.
    static void RemovePreview(CGameSystemPointers *side, CBaseTower *tower);
    // Deletes the unplaced preview with its waiting sub-towers and clears the placement lists, telling no one.
    static void DiscardPreview(CGameSystemPointers *side, CBaseTower *tower);
    // Opens the manual target screen for the tower over the parent screen.
    static void OpenManualTarget(CGameSystemPointers *side, CBaseScreen *parent, CBaseTower *tower, bool opaque);
    static bool IsPowerType(std::uint64_t type) { return type >= kFirstPower && type <= kLastPower; }

private:
    CEventManager *SideEvents() const;
    void EndScreen();
    void LogPlacement(const CBaseTower &tower, bool free, std::int32_t cost, double moneyBefore,
                      std::int32_t playerBefore, std::int32_t gameBefore, bool atOnce);
    bool ShouldPlaceAnotherPower(std::int32_t finalCost) const;
    void StartAnother(const CVec2 &position);
    void UpdateOverlay(float dt);
    // Whether the preview stands over the opponent's board.
    bool IsOverOtherBoard() const;
    // The placement ends with the preview put back, and the HUD shows the reason near where it was dropped.
    void RefuseDrop(const char *reason);
    // Why the preview may not stand where it is: its price, else the spot.
    const char *RefusalReason() const;
    // The opponent's board is not the player's: where the player's own track is.
    const char *OtherTrackText() const;
    // Pays and places a tower of the preview's type where the preview stands, through the local side's match
    // (which records it); the preview goes, or stays when the match refused the placement. A power's tower is
    // checked against the player's energy and stock first, and the player is charged once it stands.
    SPaidPlacement SubmitPlacement(CMapMaskModifier *area, bool pastMask);
    // A refused preview inside the drop area moved to the nearest point of the area where it may stand (scan
    // order breaks ties); not placeable, and the preview left where it was, when there is none.
    SPlacementResult SnapIntoDropArea();

    CGameScreen *m_gameScreen = nullptr;
    const STowerInfo *m_towerInfo = nullptr;
    CBaseTower *m_preview = nullptr; // owned until spawned
    CMap *m_map = nullptr;
    std::int32_t m_cost = 0;
    std::array<std::int32_t, 2> m_forcedLevels {};
    CSpriteButton *m_bin = nullptr; // owned
    std::int32_t m_mode = 0;
    CVec2 m_lastTouch;
    bool m_started = true;
    bool m_placeAtOnce = false;
    bool m_beenInside = false;
    bool m_isPower = false;
    std::int32_t m_raziriFarmerUses = 0;
    std::int32_t m_davoZovereUses = 0;
    CColouredQuad *m_overlay = nullptr; // the match screen's, over the other board
    std::array<float, 2> m_overlayEdges {}; // its left and right
    bool m_openerChargesEnergy = false;
    float m_overlayTimer = 0.0f;
    bool m_closing = false;
};
