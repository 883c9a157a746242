#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CBaseTower;
class CGameSystemPointers;
class CInput;
class CMap;
class CMapMaskModifier;
class CVec2;
struct STowerInfo;

// Stand-in: the placement screen's free-standing placement test, which the side's model also uses to
// re-check an opponent's tower, and its preview-tower steps, which the battle-card screen uses. The screen
// itself is not built yet.
class CTowerPlacementScreen
{
public:
    // A new tower of the definition at the position, being placed, its sub-towers at 90 degrees, raised
    // silently to the two levels; null without a definition. The caller owns it until it is confirmed.
    static CBaseTower *CreatePreviewTower(CGameSystemPointers *side, const STowerInfo *definition,
                                          const CVec2 &position, std::uint32_t level0, std::uint32_t level1);
    // Tints the preview (0, 0, 0, 64) on a valid spot and (255, 0, 0, 64) on a refused one.
    static void SetPlacementValid(CBaseTower &preview, bool valid);
    // Pays for the preview (a one-use tower of its type first, else the rules' price of the cost unless
    // free) and adds it to the side; false, changing nothing, when the money is short.
    static bool ConfirmPlacement(CGameSystemPointers *side, CBaseTower &preview, std::int32_t cost, bool free);
    // Reports the unplaced preview (a failed CTowerPlacementDone) and deletes it; the pointer becomes null.
    static void RemovePreviewTower(CGameSystemPointers *side, CBaseTower *&preview);
    // Input mode 1 follows a hovering pointer, mode 0 a touch that is down.
    static bool IsTouchActive(const CInput &input, std::int32_t inputMode);
    static CVec2 GetTouchPosition(const CInput &input, std::int32_t inputMode);

    struct SPlacementResult
    {
        bool placeable = false;
        CMapMaskModifier *area = nullptr; // the mask modifier that decided the map's test, if any
    };

    // Whether the tower may stand where it is on the side: true without a match profile; otherwise not inside
    // a no-placement rectangle (left, right, bottom, top), accepted by the map, and affordable (a tower's cost
    // goes through the rules' price for the round first).
    static SPlacementResult CanPlaceTower(CGameSystemPointers *side, CBaseTower *tower, CMap *map,
                                          const std::vector<std::array<float, 4>> &noPlacement, std::int32_t cost,
                                          bool isPower);
};
