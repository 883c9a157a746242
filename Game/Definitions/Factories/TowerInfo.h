#pragma once

#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseTower;
class CCompoundSprite;
struct SSpriteInfo;

// One entry of an upgrade path's gateway: the rank and XP that unlock the upgrade.
struct STowerUpgradeGate
{
    std::int32_t rank = 0;
    std::uint32_t xp = 0;
};

// One tower definition. Every per-tower property lives in the prototype; the rest is what menus, prices and
// graphics read. Owned by the tower factory's cache.
struct STowerInfo
{
    static constexpr std::size_t kPathCount = 2;
    static constexpr std::size_t kSideCount = 2;
    static constexpr std::size_t kLevelCount = 5; // levels 0 to 4 on each path

    // Template sprites by [path-0 level][path-1 level].
    using tSpriteTable = std::array<std::array<std::unique_ptr<CCompoundSprite>, kLevelCount>, kLevelCount>;

    STowerInfo();
    ~STowerInfo();
    STowerInfo(const STowerInfo &) = delete;
    STowerInfo &operator=(const STowerInfo &) = delete;

    std::unique_ptr<CBaseTower> prototype; // a CAircraft for an aircraft definition
    std::string icon;
    std::string description;
    std::int32_t baseCost = 0;
    std::int32_t rankToUnlock = 0;
    std::int32_t limitedAmount = 0;
    std::array<std::vector<std::int32_t>, kPathCount> upgradePrices;
    std::array<std::vector<STowerUpgradeGate>, kPathCount> upgradeGateway;
    std::vector<std::string> defaultWeapons; // one per weapon slot; empty names leave the slot empty
    std::vector<bool> activeWeaponSlots;
    std::vector<CVec2> weaponOffsets;
    std::array<std::vector<std::string>, kPathCount> upgrades;
    std::array<std::vector<std::string>, kPathCount> shortUpgradeDescriptions;
    std::array<std::vector<std::string>, kPathCount> upgradeDescriptions;
    std::vector<std::string> aircraftList;
    std::vector<std::uint32_t> availableTargetingModes;
    bool confirmLevel4FirstUpgrade = false;
    // Frames of the sheets "upgrade_icons" and "in_game_hud"; the texture manager owns them.
    std::array<std::vector<SSpriteInfo *>, kPathCount> upgradeIcons;
    // The names of the icons ("UpgradeIcons"), for sheets other than "upgrade_icons".
    std::array<std::vector<std::string>, kPathCount> upgradeIconNames;
    std::array<std::vector<SSpriteInfo *>, kPathCount> upgradeAvatars;
    std::array<tSpriteTable, kSideCount> towerSprites;
    std::array<std::string, kSideCount> defaultSprite;
    bool newTower = false;
};
