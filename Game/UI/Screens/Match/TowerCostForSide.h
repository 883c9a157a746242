#pragma once

#include <cstdint>

class CGameProfile;
class CGameRules;
class CGameSystemPointers;
class CZorbsBaseScreen;
struct STowerInfo;

// The price one side would pay now for a tower of the type: the rules' price of the definition's base cost
// for the side's round, times the side's tower-cost multipliers (single precision, truncated). -1 when the
// type has no definition. Changes nothing.
std::int32_t GetTowerCostForSide(const CZorbsBaseScreen *screen, const std::uint64_t &towerType);
std::int32_t GetTowerCostForSide(CGameSystemPointers *side, const std::uint64_t &towerType);
std::int32_t TowerCostFor(const STowerInfo *info, const CGameRules *rules, const CGameProfile *profile);
