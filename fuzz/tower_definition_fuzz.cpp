// Feeds arbitrary text as a tower definition, a tower modifier definition and a skin definition: reading
// never lets an exception escape (the modifier reader's own exceptions are the reader's, caught here) or
// touches memory it should not, a non-empty tower definition always gives a record, and towers made from it,
// their graphic at every level pair, the upgrade queries and a skin made from the same text all hold; read as
// the server's unlock overrides it changes no gateway's length.
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/TowerTargetingFilter.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &object = value.get_obj();

    CWeaponFactory weapons;
    CTowerFactory towers;
    std::vector<std::unique_ptr<CAircraft>> queued;
    STowerFactorySide side;
    side.weaponFactory = &weapons;
    side.queueAircraft = [&](CAircraft *aircraft) { queued.emplace_back(aircraft); };
    towers.SetSide(side);

    STowerInfo *info = towers.GetInfo(object, "Fuzz.tower");
    if (!object.empty() && info == nullptr)
        std::abort();
    const std::unique_ptr<CBaseTower> tower(towers.Instantiate(info));
    if (tower != nullptr)
    {
        for (int path = 0; path < 2; ++path)
        {
            for (int level = 0; level < 4; ++level)
            {
                towers.UpdateSpriteGraphic(tower.get(), info);
                tower->IncrementUpgradeLevel(path);
                for (std::uint32_t query = 0; query < 6; ++query)
                {
                    towers.GetUpgradeName(*tower, {static_cast<std::uint32_t>(path), query});
                    towers.GetUpgradeShortDescription(tower->m_properties.type, {static_cast<std::uint32_t>(path), query});
                    towers.GetUpgradeIcon(tower->m_properties.type, {static_cast<std::uint32_t>(path), query});
                }
            }
        }
    }

    CTowerStatModifier modifier;
    CTowerTargetingFilter filter;
    try
    {
        towers.ReadTowerModifier(object, modifier, &filter);
    }
    catch (const JSON_PropertyException &)
    {
    }
    const CTowerStatModifier copy(modifier);

    CProjectileSkinDataList skins;
    skins.RebuildCache(json_spirit::mArray {value}, false);
    if (skins.GetCount() == 1)
    {
        const std::unique_ptr<SProjectileSkinInfo> combined(
            skins.BuildCombinedSkinData(skins.GetInfo(0u), {skins.GetInfo(0u)->id}));
        towers.ApplySkin(combined.get(), 1);
        towers.ApplySkin(combined.get(), 1);
        towers.RemoveSkin();
    }

    // The same object as the server's unlock overrides, over the definition registered as a named tower: only
    // path 0's ranks may change, never the gateways' lengths.
    STowerInfo *named = towers.GetInfo(object, "RodaReraru.tower");
    if (named != nullptr)
    {
        const std::size_t pathZero = named->upgradeGateway[0].size();
        const std::size_t pathOne = named->upgradeGateway[1].size();
        towers.ApplyUnlockOverrides(object);
        if (named->upgradeGateway[0].size() != pathZero || named->upgradeGateway[1].size() != pathOne)
            std::abort();
    }
    return 0;
}
