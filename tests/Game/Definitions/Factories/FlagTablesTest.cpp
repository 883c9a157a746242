/*
 * Pins the name tables that the tower, weapon, zorb and power factories offer through their
 * CFlagStringConvertor base. A flag table gives the entry at position n the value 1 << n, an index
 * table gives it n itself, so a name inserted, dropped or moved shifts the values behind it and
 * fails a size or a spot check here. Each test builds its own factories, and CLogCapture shows
 * what a lookup or a validation writes to the log.
 */
#include "Game/Definitions/Factories/FlagTables.h"

#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using namespace FlagNames;

// Table ids belong to their owner: id 0 is a different table in each factory, so a case needs
// both. The owner is borrowed from the test's local factories.
struct SizeCase
{
    const CFlagStringConvertor *owner;
    std::uint32_t id;
    CFlagStringConvertor::eLookupMode mode;
    std::size_t size;
};

TEST(FlagTables, SizesAndModesOfEveryTable)
{
    const CTowerFactory tower;
    const CWeaponFactory weapon;
    const CZorbFactory zorb;
    const CPowerFactory power;
    constexpr auto kFlag = CFlagStringConvertor::kFlagTable;
    constexpr auto kIndex = CFlagStringConvertor::kIndexTable;
    const SizeCase cases[] = {
        {&tower, 0, kFlag, 52},   {&tower, 1, kFlag, 52},   {&tower, 2, kFlag, 11},  {&tower, 3, kFlag, 1},
        {&tower, 4, kFlag, 6},    {&weapon, 0, kIndex, 235}, {&weapon, 2, kIndex, 55}, {&weapon, 1, kFlag, 9},
        {&weapon, 5, kFlag, 7},   {&weapon, 6, kFlag, 5},   {&weapon, 7, kFlag, 3},  {&weapon, 3, kFlag, 3},
        {&weapon, 4, kFlag, 4},   {&weapon, 8, kFlag, 7},   {&weapon, 9, kFlag, 3},  {&zorb, 0, kFlag, 15},
        {&zorb, 1, kFlag, 40},    {&zorb, 2, kFlag, 4},     {&zorb, 3, kFlag, 3},    {&power, 0, kIndex, 78},
        {&power, 1, kIndex, 78},  {&power, 2, kIndex, 3},   {&power, 3, kIndex, 4},  {&power, 4, kIndex, 7},
        {&power, 5, kIndex, 7},   {&power, 6, kIndex, 7},   {&power, 7, kIndex, 7},
    };
    for (const SizeCase &test : cases)
    {
        SCOPED_TRACE(testing::Message() << "table " << test.id << " of size " << test.size);
        const CFlagStringConvertor::tCategory *table = test.owner->GetCategoryPtr(test.id);
        // An ASSERT, because the next lines read through the pointer.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->mode, test.mode);
        EXPECT_EQ(table->names.size(), test.size);
    }
    CLogCapture log;
    // The casts give the braced list one element type, without which the range-for could not
    // deduce it. The log has to stay empty too, so a complaint that leaves the result true still
    // fails.
    for (const CFlagStringConvertor *owner : {static_cast<const CFlagStringConvertor *>(&tower),
                                             static_cast<const CFlagStringConvertor *>(&weapon),
                                             static_cast<const CFlagStringConvertor *>(&zorb),
                                             static_cast<const CFlagStringConvertor *>(&power)})
        EXPECT_TRUE(owner->ValidateState({}));
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST(FlagTables, SpotValues)
{
    const CTowerFactory tower;
    const CWeaponFactory weapon;
    const CZorbFactory zorb;
    const CPowerFactory power;

    // The value is 1 << position: TestTower at 0 gives 1, RodaReraru at 1 gives 2, EconomyPower at
    // 51 gives 1 << 51. Names match by exact case, and an unmatched one gives 0.
    EXPECT_EQ(tower.StringToFlag(kTowerTable_TowerType, "RodaReraru"), 2u);
    EXPECT_EQ(tower.StringToFlag(kTowerTable_TowerType, "TestTower"), 1u);
    EXPECT_EQ(tower.StringToFlag(kTowerTable_TowerType, "rodareraru"), 0u);
    EXPECT_EQ(tower.StringToFlag(kTowerTable_TowerType, "EconomyPower"), std::uint64_t {1} << 51);
    EXPECT_EQ(tower.FlagToString(kTowerTable_TowerDisplayName, TowerType::kRaziriEngineerSentry), "Sentry");
    EXPECT_EQ(tower.FlagToString(kTowerTable_TowerDisplayName, TowerType::kRaziriEngineerSentryTier4), "Sentry");
    EXPECT_EQ(tower.FlagToString(kTowerTable_TowerDisplayName, TowerType::kTrackPower_EvenBetterBundles),
              "Track Power Even Better  Bundles");
    // 6 has two bits set and still gives a single name. No bit at all, or a bit past the end of
    // the table, gives INVALID.
    EXPECT_EQ(tower.FlagToString(kTowerTable_TargetingMode, 6), "Close");
    EXPECT_EQ(tower.FlagToString(kTowerTable_TargetingMode, 0), "INVALID");
    EXPECT_EQ(tower.FlagToString(kTowerTable_TargetingMode, std::uint64_t {1} << 60), "INVALID");
    EXPECT_EQ(TargetingMode::kNone, 512u);

    // In an index table 0 is the first entry, not the sign of an unmatched name as in the flag
    // tables above.
    EXPECT_EQ(weapon.StringToFlag(kWeaponTable_TaskType, "Projectile"), 0u);
    EXPECT_EQ(weapon.StringToFlag(kWeaponTable_TaskType, "TargetAlLZorbsInRange"), 43u);
    EXPECT_EQ(weapon.StringToFlag(kWeaponTable_TaskType, "UITowerCostMult"), 54u);
    EXPECT_EQ(weapon.FlagToString(kWeaponTable_TaskType, kTaskTypeCount), "INVALID");
    EXPECT_EQ(weapon.StringToFlag(kWeaponTable_WeaponName, "GooSprayerStrongBottom"), 234u);
    EXPECT_EQ(weapon.StringToFlag(kWeaponTable_DamageType, "Foam"), 256u);

    EXPECT_EQ(zorb.StringToFlag(kZorbTable_StatusEffect, "DamageMultiplier"), std::uint64_t {1} << 33);
    EXPECT_EQ(StatusEffect::kDamageMultiplier, std::uint64_t {1} << 33);
    EXPECT_EQ(StatusEffect::kMax, std::uint64_t {1} << 39);
    EXPECT_EQ(zorb.FlagToString(kZorbTable_StatusEffect, StatusEffect::kStrongGlueBottom), "StrongGlueBottom");
    EXPECT_EQ(ZorbType::kVUVO, 16384u);

    EXPECT_EQ(power.StringToFlag(kPowerTable_PowerCategory, "Economy"), 6u);
    EXPECT_EQ(power.FlagToString(kPowerTable_PowerDisplayName, 77), "");
    EXPECT_EQ(power.FlagToString(kPowerTable_CategoryIcon, 6), "eco_power_image_%s");
    EXPECT_EQ(power.FlagToString(kPowerTable_CategoryIcon, 0), "");
}

TEST(FlagTables, TheTwoSabotageOrders)
{
    const CWeaponFactory weapon;
    const CPowerFactory power;
    // The names run upwards in the weapon table and downwards in the power table, so an index from
    // one must not be used in the other: EcoChoke is 84 for weapons and 58 for powers.
    const char *const names[] = {"SabotagePower_EcoChoke", "SabotagePower_EcoNerf", "SabotagePower_SellFreeze"};
    const std::uint64_t inWeapons[] = {84, 85, 86};
    const std::uint64_t inPowers[] = {58, 57, 56};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(weapon.StringToFlag(kWeaponTable_WeaponName, names[i]), inWeapons[i]);
        EXPECT_EQ(power.StringToFlag(kPowerTable_PowerName, names[i]), inPowers[i]);
    }
}

TEST(FlagTables, AnUnregisteredTableAsserts)
{
    const CZorbFactory zorb;
    CLogCapture log;

    // No table has the id 0x2a: the lookup gives 0 and logs the id in hex.
    EXPECT_EQ(zorb.StringToFlag(0x2a, "Red"), 0u);

    EXPECT_TRUE(log.Contains("CFlagStringConvertor: No category of index 2a has been loaded")) << log.Text();
}
}
