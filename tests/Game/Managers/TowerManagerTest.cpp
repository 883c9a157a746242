#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Both devices build a side's towers in the same order: each side, and each new match, counts from the
// same id, whatever other sides have built meanwhile.
TEST(TowerManager, EachSideAllocatesTowerIdsFromTheSameStart)
{
    CTowerManager localSide;
    CTowerManager remoteSide;
    const CBaseTower local(localSide.GetTowerIds());
    const CBaseTower extra(localSide.GetTowerIds());
    const std::unique_ptr<CBaseTower> copy(local.Clone(localSide.GetTowerIds()));
    const CBaseTower remote(remoteSide.GetTowerIds());
    CTowerManager nextMatch;
    const CBaseTower nextMatchTower(nextMatch.GetTowerIds());

    EXPECT_EQ(local.GetId(), remote.GetId());
    EXPECT_EQ(local.GetId(), nextMatchTower.GetId());
    EXPECT_EQ(extra.GetId(), local.GetId() + 1);
    EXPECT_EQ(copy->GetId(), local.GetId() + 2);
}
}

TEST(TowerManagerStandInTest, NullTowersAndUpgradesBeyondThePathsAreRefused)
{
    CTowerManager towers;
    CLogCapture log;
    towers.Add(nullptr);
    EXPECT_TRUE(log.Contains("CTowerManager::Add - Attempting to add a tower that is NULL"));
    EXPECT_TRUE(towers.GetObjects().empty());
    EXPECT_FALSE(towers.UpgradeTower(nullptr, 0, false, true, true));
    CBaseTower tower(towers.GetTowerIds());
    EXPECT_FALSE(towers.UpgradeTower(&tower, 2, false, true, true));
    EXPECT_TRUE(towers.UpgradeTower(&tower, 1, false, true, true));
    EXPECT_EQ(tower.GetUpgradeLevel(1), 1);
}
