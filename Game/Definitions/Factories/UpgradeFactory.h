#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"

#include <map>
#include <string>
#include <vector>

inline constexpr const char *kUpgradeDefinitionFolder = "Assets/JSON/UpgradeDefinitions/";
inline constexpr const char *kUpgradeFileExtension = ".upgrades";

// What one upgrade changes, as the JSON objects of its file; the tower factory interprets them. The presence
// flags, not the emptiness of the objects, say which parts apply.
struct SUpgradeInfo
{
    json_spirit::mObject towerUpgrade;
    json_spirit::mObject weaponUpgrade;
    std::vector<json_spirit::mObject> towerUpgrades;
    std::vector<json_spirit::mObject> weaponUpgrades;
    bool hasTowerUpgrade = false;
    bool hasTowerUpgrades = false;
    bool hasWeaponUpgrade = false;
    bool hasWeaponUpgrades = false;
    bool isAircraftUpgrade = false; // applies to each of the tower's aircraft instead of the tower
};

using tUpgradeMap = std::map<std::string, SUpgradeInfo>;

// Reads a tower type's upgrade file ("<type>.upgrades", on first look-up) into a map from upgrade name to
// what it changes. Look-ups take the factory lock (the tower warm-up reads upgrades beside the main thread);
// records never change once read.
class CUpgradeFactory : public CBaseFactory<tUpgradeMap, tUpgradeMap>
{
public:
    CUpgradeFactory();
    ~CUpgradeFactory() override;

    // File names are safe names with the ".upgrades" extension; anything else gives null.
    using CBaseFactory::GetInfo;
    tUpgradeMap *GetInfo(const std::string &name) override;
    // Catches nothing: a missing "Upgrades" or "Name", or a mistyped value, raises the reader's exception
    // and nothing is cached for the file.
    tUpgradeMap *Create(const json_spirit::mObject &definition) override;
    // A copy of the whole map, owned by the caller; null for null.
    tUpgradeMap *Instantiate(tUpgradeMap *info) override;

    // The upgrade of that name in that file; null when the file cannot be read or does not hold it. The
    // reader's exceptions pass through.
    const SUpgradeInfo *FindUpgrade(const std::string &fileName, const std::string &upgradeName);
};
