/*
 * Builds one tower from a preset: the definition name is checked first, the factory makes the
 * tower, and its position, upgrades and tint are all set before the manager receives it.
 */
#include "Game/PresetTowers.h"

#include "Game/Factories/DefinitionName.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/BaseTower.h"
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
        // A refused upgrade ends this path only: the next path is still tried, and the tower is
        // added with the upgrades it got, so true does not mean that all were applied.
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
