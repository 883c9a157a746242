/*
 * Copies a weapon record by cloning its prototype and trees and copying the rest by value.
 */
#include "Game/Definitions/Factories/WeaponInfo.h"

std::unique_ptr<SWeaponInfo> SWeaponInfo::Clone() const
{
    auto copy = std::make_unique<SWeaponInfo>();
    if (prototype)
    {
        copy->prototype.reset(prototype->Clone());
        // The cloned prototype is tied to the copy, so both pointers stay valid only while the
        // copy lives.
        copy->prototype->m_pInfo = copy.get();
        copy->prototype->m_pTargetingFilter = &copy->targetingFilter;
    }
    if (taskTree)
        copy->taskTree = taskTree->Clone(nullptr);
    copy->targetingFilter = targetingFilter;
    for (std::size_t i = 0; i < kUpgradedTreeCount; ++i)
    {
        // Slots without a tree stay null.
        if (upgradedTrees[i])
            copy->upgradedTrees[i] = upgradedTrees[i]->Clone(nullptr);
    }
    copy->path0TaskUpgrades = path0TaskUpgrades;
    copy->path1TaskUpgrades = path1TaskUpgrades;
    return copy;
}
