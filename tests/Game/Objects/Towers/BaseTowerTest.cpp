/*
 * Pins down the default values, ids, random numbers, upgrade limits and cloning of towers, and the
 * link between an aircraft and its parent tower. Each tower takes its id from the allocator passed
 * to its constructor, so the tests create an allocator first and towers after it. Clones come back
 * as owning base pointers and draw a new id from the allocator they are given. Parent and aircraft
 * refer to each other, and the last test checks that both ends stay in step.
 */
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(BaseTower, ConstructorDefaults)
{
    CTowerIdAllocator ids;
    const CBaseTower tower(ids);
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
    // The seed must not start at 0: the generator only multiplies and takes a remainder, so it
    // would return 0 forever.
    EXPECT_EQ(tower.GetSeed(), 1u);
    EXPECT_EQ(tower.m_moneySpent, 0u);
    EXPECT_TRUE(tower.GetAvailableTargetingModes().empty());
}

TEST(BaseTower, IdsCountPerAllocatorFromZero)
{
    CTowerIdAllocator sideA;
    CTowerIdAllocator sideB;
    const CBaseTower firstA(sideA);
    const CBaseTower secondA(sideA);
    const CBaseTower firstB(sideB);
    // An aircraft draws from the same sequence as plain towers, so it gets 1 after the tower that
    // took 0.
    const CAircraft secondB(sideB);

    EXPECT_EQ(firstA.GetId(), 0u);
    EXPECT_EQ(secondA.GetId(), 1u);
    EXPECT_EQ(firstB.GetId(), 0u);
    EXPECT_EQ(secondB.GetId(), 1u);
}

// Golden values of s * 48271 mod (2^31 - 1) from 1.
TEST(BaseTower, RandomSequence)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);

    // Starting from 1, the first step gives 48271. Its square, 2330089441, less 2147483647 gives
    // 182605794. The next product is about 8.8e12, so the multiplication needs more than 32 bits.
    EXPECT_EQ(tower.NextRandom(), 48271u);
    EXPECT_EQ(tower.NextRandom(), 182605794u);
    EXPECT_EQ(tower.NextRandom(), 1291394886u);
}

TEST(BaseTower, UpgradeLevelsStopAtFour)
{
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    CLogCapture log;
    // Four calls raise path 1 to level 4; the fifth changes nothing and logs one message. Path 2
    // is out of range, so it is logged as invalid and leaves paths 0 and 1 alone.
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
    CTowerIdAllocator ids;
    CBaseTower prototype(ids);
    prototype.m_properties.type = 2;
    prototype.m_properties.placementRadius = 12.5f;
    // The same mode is added twice on purpose: the list keeps duplicates, and the clone must show
    // both entries.
    prototype.AddAvailableTargetingMode(1);
    prototype.AddAvailableTargetingMode(1);
    prototype.IncrementUpgradeLevel(0);
    prototype.NextRandom();

    // Properties and targeting modes are carried over, while state gathered in play starts afresh:
    // the upgrade level returns to 0 and the seed to 1, although the prototype has moved on from
    // both.
    const std::unique_ptr<CBaseTower> clone(prototype.Clone(ids));

    EXPECT_EQ(clone->GetId(), prototype.GetId() + 1);
    EXPECT_EQ(clone->m_properties.type, 2u);
    EXPECT_FLOAT_EQ(clone->m_properties.placementRadius, 12.5f);
    EXPECT_EQ(clone->GetAvailableTargetingModes().size(), 2u);
    EXPECT_EQ(clone->GetUpgradeLevel(0), 0);
    EXPECT_EQ(clone->GetSeed(), 1u);
}

TEST(Aircraft, DefaultsAndClone)
{
    CTowerIdAllocator ids;
    CAircraft aircraft(ids);
    EXPECT_EQ(aircraft.m_startingFlightMode, 0u);
    EXPECT_EQ(aircraft.m_defaultFlightPath, 0);
    EXPECT_FLOAT_EQ(aircraft.m_radius, 0.0f);
    EXPECT_FLOAT_EQ(aircraft.m_speed, 0.0f);
    EXPECT_FALSE(aircraft.m_terminateAtEndOfPath);
    EXPECT_TRUE(aircraft.m_availableFlightModes.empty());

    aircraft.m_speed = 3.0f;
    aircraft.m_availableFlightModes = {1, 2};
    // Cloning through the base type must still yield an aircraft; the cast below would give null
    // if only the tower part had been copied.
    const std::unique_ptr<CBaseTower> clone(aircraft.Clone(ids));
    const auto *copy = dynamic_cast<const CAircraft *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->m_speed, 3.0f);
    EXPECT_EQ(copy->m_availableFlightModes.size(), 2u);
    EXPECT_EQ(copy->GetParentTower(), nullptr);
}

TEST(Aircraft, ParentTowerListsItsAircraft)
{
    CTowerIdAllocator ids;
    CBaseTower first(ids);
    // Held on the heap so that it can be destroyed while the aircraft is still alive.
    auto second = std::make_unique<CBaseTower>(ids);
    CAircraft aircraft(ids);

    aircraft.SetParentTower(&first);
    // Moving to a new parent also has to take the aircraft off the old parent's list, otherwise
    // two towers would list it.
    aircraft.SetParentTower(second.get());

    EXPECT_TRUE(first.m_subTowers.empty());
    ASSERT_EQ(second->m_subTowers.size(), 1u);
    EXPECT_EQ(second->m_subTowers.front(), &aircraft);

    // A dying parent clears the pointer in its aircraft, which would otherwise dangle.
    second.reset();
    EXPECT_EQ(aircraft.GetParentTower(), nullptr);
}
}
