/*
 * Installs three callbacks through which a tower manager applies upgrades, refreshes sprites and
 * asks prices without knowing the factory or the rules itself. Each callback finds the tower's
 * definition by its type at the time of the call, so nothing about a tower is stored here.
 */
#include "Game/Match/Side/TowerUpgrades.h"

#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Towers/BaseTower.h"

#include <algorithm>

namespace TowerUpgrades
{
void Bind(STowerManagerSide &side, CTowerFactory &factory, CGameRules *const *rules,
          std::function<std::int32_t()> round)
{
    CTowerFactory *towers = &factory;
    side.applyUpgrade = [towers](CBaseTower &tower, int path, std::int32_t level, bool notify) {
        STowerInfo *info = towers->GetInfoForType(tower.m_properties.type);
        // The level is tested before the casts below, since -1 as an unsigned value would be
        // 4294967295.
        return info != nullptr && level >= 0 &&
               towers->ApplyUpgrade(*info, &tower, {static_cast<std::uint32_t>(path), static_cast<std::uint32_t>(level)},
                                    static_cast<std::uint32_t>(path), notify);
    };
    side.updateSprite = [towers](CBaseTower &tower) { towers->UpdateSpriteGraphic(&tower, nullptr); };
    // The outer rules pointer is captured, not the rules, so rules set or replaced after Bind are
    // used at the next call. The pointer it refers to must therefore stay valid as long as the
    // callback.
    side.upgradePrice = [towers, rules, round](const CBaseTower &tower, int path, std::int32_t level) -> std::uint32_t {
        const STowerInfo *info = towers->GetInfoForType(tower.m_properties.type);
        if (info == nullptr || path < 0 || static_cast<std::size_t>(path) >= STowerInfo::kPathCount || level < 0)
            return 0;
        const std::vector<std::int32_t> &prices = info->upgradePrices[static_cast<std::size_t>(path)];
        // With prices {200, 450}, level 1 costs 450 and level 2, past the end, returns 0.
        if (static_cast<std::size_t>(level) >= prices.size())
            return 0;
        const auto base = static_cast<std::uint32_t>(std::max(prices[static_cast<std::size_t>(level)], 0));
        const CGameRules *gameRules = rules != nullptr ? *rules : nullptr;
        if (gameRules == nullptr)
            return base;
        // The result is raised to at least 0 before the cast, as a negative price would otherwise
        // turn into a huge unsigned one.
        const std::int32_t price = gameRules->GetUpgradeCost(&tower, base, round ? round() : 0);
        return static_cast<std::uint32_t>(std::max(price, 0));
    };
}
} // namespace TowerUpgrades
