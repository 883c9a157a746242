#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(BaseTower, ConstructorDefaults)
{
    const CBaseTower tower;
    const STowerProperties &properties = tower.m_properties;

    EXPECT_FALSE(properties.isAircraft);
    EXPECT_FALSE(properties.isAgent);
    EXPECT_EQ(properties.targetingMode, 512u);
    EXPECT_FLOAT_EQ(properties.duration, -1.0f);
    EXPECT_EQ(properties.destroyAfterPops, -1);
    EXPECT_TRUE(properties.useRadiusPlacement);
    EXPECT_FLOAT_EQ(properties.placementRadius, 20.0f);
    EXPECT_FLOAT_EQ(properties.defaultRangeSize, 35.0f);
    EXPECT_EQ(properties.animationWeaponSlotIndex, -1);
    EXPECT_TRUE(properties.canSpotForTowers);
    EXPECT_TRUE(properties.canUpgradeInMenu);
    EXPECT_TRUE(properties.canBePlacedOnLand);
    EXPECT_FALSE(properties.canBePlacedInWater);
    EXPECT_FALSE(properties.canTargetCamo);
    EXPECT_EQ(tower.GetUpgradeLevel(0), 0);
    EXPECT_EQ(tower.GetUpgradeLevel(1), 0);
    EXPECT_EQ(tower.GetSeed(), 1u);
    EXPECT_EQ(tower.m_moneySpent, 0u);
    EXPECT_TRUE(tower.GetAvailableTargetingModes().empty());
}

TEST(BaseTower, EveryTowerGetsANewId)
{
    const CBaseTower first;
    const CBaseTower second;

    EXPECT_EQ(second.GetId(), first.GetId() + 1);
}

// Golden values of s * 48271 mod (2^31 - 1) from 1.
TEST(BaseTower, RandomSequence)
{
    CBaseTower tower;

    EXPECT_EQ(tower.NextRandom(), 48271u);
    EXPECT_EQ(tower.NextRandom(), 182605794u);
    EXPECT_EQ(tower.NextRandom(), 1291394886u);
}

TEST(BaseTower, UpgradeLevelsStopAtFour)
{
    CBaseTower tower;
    CLogCapture log;
    for (int i = 0; i < 5; ++i)
        tower.IncrementUpgradeLevel(1);
    tower.IncrementUpgradeLevel(2);

    EXPECT_EQ(tower.GetUpgradeLevel(0), 0);
    EXPECT_EQ(tower.GetUpgradeLevel(1), 4);
    EXPECT_EQ(log.Count("Upgrade path already at its last level"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Invalid upgrade path"), 1u);
}

TEST(BaseTower, CloneCopiesTheDefinitionOnly)
{
    CBaseTower prototype;
    prototype.m_properties.type = 2;
    prototype.m_properties.placementRadius = 12.5f;
    prototype.AddAvailableTargetingMode(1);
    prototype.AddAvailableTargetingMode(1);
    prototype.IncrementUpgradeLevel(0);
    prototype.NextRandom();

    const std::unique_ptr<CBaseTower> clone(prototype.Clone());

    EXPECT_NE(clone->GetId(), prototype.GetId());
    EXPECT_EQ(clone->m_properties.type, 2u);
    EXPECT_FLOAT_EQ(clone->m_properties.placementRadius, 12.5f);
    EXPECT_EQ(clone->GetAvailableTargetingModes().size(), 2u);
    EXPECT_EQ(clone->GetUpgradeLevel(0), 0);
    EXPECT_EQ(clone->GetSeed(), 1u);
}

TEST(Aircraft, DefaultsAndClone)
{
    CAircraft aircraft;
    EXPECT_EQ(aircraft.m_startingFlightMode, 0u);
    EXPECT_EQ(aircraft.m_defaultFlightPath, 0);
    EXPECT_FLOAT_EQ(aircraft.m_radius, 0.0f);
    EXPECT_FLOAT_EQ(aircraft.m_speed, 0.0f);
    EXPECT_FALSE(aircraft.m_terminateAtEndOfPath);
    EXPECT_TRUE(aircraft.m_availableFlightModes.empty());

    aircraft.m_speed = 3.0f;
    aircraft.m_availableFlightModes = {1, 2};
    const std::unique_ptr<CBaseTower> clone(aircraft.Clone());
    const auto *copy = dynamic_cast<const CAircraft *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->m_speed, 3.0f);
    EXPECT_EQ(copy->m_availableFlightModes.size(), 2u);
    EXPECT_EQ(copy->GetParentTower(), nullptr);
}

TEST(Aircraft, ParentTowerListsItsAircraft)
{
    CBaseTower first;
    auto second = std::make_unique<CBaseTower>();
    CAircraft aircraft;

    aircraft.SetParentTower(&first);
    aircraft.SetParentTower(second.get());

    EXPECT_TRUE(first.m_subTowers.empty());
    ASSERT_EQ(second->m_subTowers.size(), 1u);
    EXPECT_EQ(second->m_subTowers.front(), &aircraft);

    second.reset();
    EXPECT_EQ(aircraft.GetParentTower(), nullptr);
}
}
