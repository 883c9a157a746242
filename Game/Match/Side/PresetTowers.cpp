/*
 * Turns one level preset into a placed tower. The factory makes it by name, the manager then
 * upgrades it while it is still outside the manager's own set, and it is added last, already
 * positioned, locked against selling and tinted.
 */
#include "Game/Match/Side/PresetTowers.h"

#include "Game/Definitions/Factories/DefinitionName.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
const std::string kTowerExtension = ".tower";
const CRGBA kPresetTint(0, 0, 0, 64);
} // namespace

namespace PresetTowers
{
bool Build(const SPresetTower &preset, CTowerFactory &factory, CTowerManager &towers)
{
    const std::string name = preset.type + kTowerExtension;
    // A name that fails the check never reaches the factory; it ends in the same refusal as a name
    // the factory cannot make.
    CBaseTower *tower = DefinitionName::IsSafe(name, kTowerExtension) ? factory.InstantiateByName(name) : nullptr;
    if (tower == nullptr)
    {
        QX_PRINT("Preset tower refused: no tower definition of that type");
        return false;
    }
    tower->SetPosition(preset.position);
    tower->m_sellable = false;
    for (int path = 0; path < CBaseTower::kPathCount; ++path)
    {
        // Upgrades {2, 1} ask path 0 twice and path 1 once. The break leaves only this inner loop,
        // so path 1 is still tried after path 0 stops early.
        for (std::uint32_t upgrade = 0; upgrade < preset.upgrades[static_cast<std::size_t>(path)]; ++upgrade)
        {
            if (!towers.UpgradeTower(tower, path, false, true, true))
                break;
        }
    }
    tower->SetTint(kPresetTint);
    towers.Add(tower);
    return true;
}
} // namespace PresetTowers
