#pragma once

#include <cstdint>
#include <functional>

class CGameRules;
class CTowerFactory;
struct STowerManagerSide;

// How a side's tower manager upgrades towers: through the side's tower factory, priced by its rules.
namespace TowerUpgrades
{
// Fills the upgrade, sprite and price members of the manager's side. The rules and the round are read at each
// upgrade (no rules: the definition's price; no round: round 0); the factory must outlive the manager's use.
void Bind(STowerManagerSide &side, CTowerFactory &factory, CGameRules *const *rules,
          std::function<std::int32_t()> round);
} // namespace TowerUpgrades
