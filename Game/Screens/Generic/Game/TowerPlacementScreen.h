#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CBaseTower;
class CGameSystemPointers;
class CMap;
class CMapMaskModifier;

// Stand-in: the placement screen's free-standing placement test, which the side's model also uses to
// re-check an opponent's tower. The screen itself is not built yet.
class CTowerPlacementScreen
{
public:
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
