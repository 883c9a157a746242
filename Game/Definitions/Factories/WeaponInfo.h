#pragma once

#include "Game/Definitions/Factories/WeaponTaskHierarchy.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/ZorbTargetingFilter.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <memory>
#include <vector>

// A weapon definition: the prototype every weapon of it is cloned from, its task tree, its Zorb filter and
// the task trees its upgrades produce. It owns all of them.
struct SWeaponInfo
{
    // One tree per pair of task-upgrade counters: path-0 counter x 5 + path-1 counter.
    static constexpr std::size_t kUpgradedTreeCount = 25;

    SWeaponInfo() = default;
    SWeaponInfo(const SWeaponInfo &) = delete;
    SWeaponInfo &operator=(const SWeaponInfo &) = delete;

    // A deep copy whose prototype points back at the copy, not at this record.
    std::unique_ptr<SWeaponInfo> Clone() const;

    std::unique_ptr<CWeapon> prototype;
    std::unique_ptr<WeaponTaskHierarchy::SNode> taskTree;
    CZorbTargetingFilter targetingFilter;
    std::array<std::unique_ptr<WeaponTaskHierarchy::SNode>, kUpgradedTreeCount> upgradedTrees;
    // The "TaskUpgrade" array of the n-th upgrade of a path at index n - 1.
    std::vector<json_spirit::mArray> path0TaskUpgrades;
    std::vector<json_spirit::mArray> path1TaskUpgrades;
};
