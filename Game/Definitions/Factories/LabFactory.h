#pragma once

#include "Game/Definitions/Factories/BaseFactory.h"
#include "Game/Match/Towers/TowerStatModifier.h"

#include <cstdint>
#include <string>
#include <vector>

class CTowerFactory;

// One upgrade of a lab.
struct SLabUpgradeInfo
{
    json_spirit::mObject factoryData; // stored as read; empty when absent
    CTowerStatModifier towerModifier; // neutral without a "TowerModifier" object
    bool hasTowerModifier = false;
    std::string description;
};

// A research item: a name, a description, an icon and its upgrades.
struct SLabInfo
{
    std::string name;
    std::string description;
    std::string icon;
    std::vector<std::uint32_t> levelGateway;
    std::vector<SLabUpgradeInfo> upgrades; // in file order
};

inline constexpr const char *kLabFolder = "Assets/JSON/LabDefinitions/";

// Reads lab definitions on first request; the record is its own product, so Instantiate makes nothing.
// Main thread only.
class CLabFactory : public CBaseFactory<SLabInfo, SLabInfo>
{
public:
    CLabFactory();
    ~CLabFactory() override;

    // Never null: a missing or mistyped key is logged and the lab keeps what was read before it (the upgrade
    // being read is dropped).
    SLabInfo *Create(const json_spirit::mObject &definition) override;
    // Always null: users read the record itself.
    SLabInfo *Instantiate(SLabInfo *info) override;

    // The tower factory that reads the upgrades' tower modifiers; without one they stay neutral.
    void SetTowerFactory(CTowerFactory *towers) { m_pTowerFactory = towers; }

private:
    CTowerFactory *m_pTowerFactory = nullptr;
};
