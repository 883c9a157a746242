/*
 * Checks how CTowerFactory::ApplyUpgrade changes a live tower, its weapons and its aircraft
 * according to JSON upgrade entries, and when it refuses. The fixture writes tower and weapon
 * definitions into a folder that three factories read, and each test then writes its upgrades,
 * makes the tower and applies them in order. Buy picks the next upgrade of a path from the tower's
 * current level, so the order of purchases decides which entry is used. Aircraft are handed to the
 * fixture through a callback, while the tower refers to them by plain pointers.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/UpgradeFactory.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tower_upgrade_test
{
using namespace FlagNames;

// A tower type with upgrades a to d on path 0 and e, f on path 1, one weapon of range 100 (62.5 once read),
// and an upgrade file the test writes.
class CTowerUpgradeTest : public testing::Test
{
protected:
    // The tower and weapon files are written here because they are the same for all tests; the
    // upgrade file is left to the test, which writes it before it calls MakeTower.
    CTowerUpgradeTest()
    {
        m_towers.Equip(nullptr, nullptr, m_folder.FileIO());
        m_weapons.Equip(nullptr, nullptr, m_folder.FileIO());
        m_upgrades.Equip(nullptr, nullptr, m_folder.FileIO());
        STowerFactorySide side;
        side.weaponFactory = &m_weapons;
        side.upgradeFactory = &m_upgrades;
        // The fixture takes ownership of each aircraft at this point, so the pointers in a tower's
        // m_subTowers stay valid for the whole test. The list keeps creation order: index 0 is the
        // aircraft made with the tower, later ones come from upgrades.
        side.queueAircraft = [this](CAircraft *aircraft) { m_queued.emplace_back(aircraft); };
        m_towers.SetSide(side);
        // Slot 1 is listed as inactive although there is only one default weapon, which lets a
        // test see an upgrade enable it. The two upgrade paths differ in length, four against two,
        // so path 1 has levels without a name.
        Write(std::string(kTowerDefinitionFolder) + "RodaReraru.tower",
              R"({"TypeName": "RodaReraru", "TargetingMode": "First", "TargetIsWeaponOrigin": false,
                  "DefaultWeapons": ["RodaReraru.weapon"], "ActiveWeaponSlots": [true, false], "Icon": "i",
                  "Description": "d", "BaseCost": 1, "RankToUnlock": 1, "Upgrades": [["a", "b", "c", "d"], ["e", "f"]],
                  "UpgradePrices": [[1, 1, 1, 1], [1, 1]], "CanBePlacedInWater": false, "CanBePlacedOnLand": true,
                  "CanBePlacedOnPath": false, "PlacementRadius": 10, "CanTargetCamo": false, "RotatesToTarget": true,
                  "InitialAngle": 20, "AircraftList": ["ZoziRavudAircraft.tower"]})");
        Write(std::string(kTowerDefinitionFolder) + "ZoziRavudAircraft.tower",
              R"({"IsAircraft": true, "AircraftSpeed": 120, "AvailableFlightModes": ["FollowPath"],
                  "TypeName": "ZoziRavudAircraft", "TargetingMode": "First", "TargetIsWeaponOrigin": true})");
        // Both files have the same content and sit in a subfolder named after the tower type.
        // Tower and upgrade entries give only the bare file name, whereas GetInfo of the weapon
        // factory is called with the subfolder included.
        for (const char *weapon : {"RodaReraru/RodaReraru.weapon", "RodaReraru/ZadiDaviv.weapon"})
            Write(std::string(CWeaponFactory::kDefinitionFolder) + weapon,
                  R"({"Type": "RodaReraru", "TargetRange": 100, "CooldownTime": 1, "FireDelayTime": 0,
                      "Tasks": [{"Type": "Damage", "Amount": 1}]})");
    }

    void Write(const std::string &path, const std::string &text) const { m_folder.Write(path, text); }
    // The upgrades of the type, by name: {"Name": ..., ...} objects joined.
    void WriteUpgrades(const std::string &upgrades) const
    {
        Write(std::string(kUpgradeDefinitionFolder) + "RodaReraru.upgrades", R"({"Upgrades": [)" + upgrades + "]}");
    }

    // Call this before Buy: it sets m_info, which Buy dereferences and which is null until then.
    std::unique_ptr<CBaseTower> MakeTower()
    {
        m_info = m_towers.GetInfo("RodaReraru.tower");
        return std::unique_ptr<CBaseTower>(m_towers.Instantiate(m_info));
    }

    // Applies and, when applied, raises the level as the tower manager does.
    bool Buy(CBaseTower &tower, std::uint32_t path)
    {
        // The current level doubles as the index of the next upgrade: at level 0 on path 0 this
        // asks for "a", at level 1 for "b".
        const auto level = static_cast<std::uint32_t>(tower.GetUpgradeLevel(static_cast<int>(path)));
        if (!m_towers.ApplyUpgrade(*m_info, &tower, {path, level}, path, true))
            return false;
        // The level goes up only after success, so requirements inside an upgrade are compared
        // with the levels held before the purchase, and a refused purchase can be repeated with
        // the same index.
        tower.IncrementUpgradeLevel(static_cast<int>(path));
        return true;
    }

    // Null covers a slot index past the end, a missing slot object and a slot without a weapon;
    // callers can't tell these apart from the result.
    static CWeapon *WeaponIn(const CBaseTower &tower, std::size_t slot)
    {
        return slot < tower.m_weaponSlots.size() && tower.m_weaponSlots[slot] != nullptr
                   ? tower.m_weaponSlots[slot]->GetWeapon()
                   : nullptr;
    }

    // Declared first and therefore destroyed last, so the folder outlives the factories that were
    // given its file access.
    CDefinitionFolder m_folder;
    CTowerFactory m_towers;
    CWeaponFactory m_weapons;
    CUpgradeFactory m_upgrades;
    STowerInfo *m_info = nullptr;
    std::vector<std::unique_ptr<CAircraft>> m_queued;
};

// Within one object Replace comes before Adjust: "b" sets 45 and then adds 90, giving 135. The
// opposite order would end at 45, and adding "a" to the tower's own angle would give 110 instead
// of 90.
TEST_F(CTowerUpgradeTest, InitialAngleIsReplacedThenAdjusted)
{
    WriteUpgrades(R"({"Name": "a", "TowerUpgrade": {"Adjust": {"InitialAngle": 90}}},
                     {"Name": "b", "TowerUpgrade": {"Replace": {"InitialAngle": 45}, "Adjust": {"InitialAngle": 90}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetAngle(), 20.0f);

    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(tower->GetAngle(), 90.0f) << "the adjustment starts from 0, not from the tower's angle";
    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(tower->GetAngle(), 135.0f);
}

TEST_F(CTowerUpgradeTest, StrongTargetingAppendsTheFourStandardModesEveryTime)
{
    WriteUpgrades(R"({"Name": "a", "TowerUpgrade": {"Replace": {"TargetingMode": "Strong"}}},
                     {"Name": "b", "TowerUpgrade": {"Replace": {"TargetingMode": "Strong"}}},
                     {"Name": "e", "TowerUpgrade": {"Replace": {"TargetingMode": "Submerged"}}},
                     {"Name": "f", "TowerUpgrade": {"Adjust": {"AvailableTargetModes": ["ManualActive", "Nowhere"]}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    // The starting list is read from the tower rather than assumed, so the test pins down only
    // what the upgrades append.
    const std::vector<std::uint32_t> before = tower->GetAvailableTargetingModes();

    ASSERT_TRUE(Buy(*tower, 0));
    ASSERT_TRUE(Buy(*tower, 0));
    std::vector<std::uint32_t> expected = before;
    for (int twice = 0; twice < 2; ++twice)
        expected.insert(expected.end(), {1, 2, 4, 8});
    EXPECT_EQ(tower->GetAvailableTargetingModes(), expected);
    EXPECT_EQ(tower->m_properties.targetingMode, TargetingMode::kStrong);

    ASSERT_TRUE(Buy(*tower, 1));
    ASSERT_TRUE(Buy(*tower, 1));
    // These seven values come from both path 1 upgrades together. Modes already in the list are
    // appended again, and the 0 at the end is kept, so the list is neither deduplicated nor
    // filtered.
    expected.insert(expected.end(), {1, 2, 4, 8, 1024, 64, 0});
    EXPECT_EQ(tower->GetAvailableTargetingModes(), expected);
    EXPECT_EQ(tower->m_properties.targetingMode, TargetingMode::kSubmerged);
}

// CanTargetCamo inside Adjust is ignored in "a", which has no Replace, but takes effect in "b",
// where Replace exists and holds only another key. DrawWeaponsOnTop needs no such companion and
// works from Adjust alone.
TEST_F(CTowerUpgradeTest, ReplaceOnlyKeysNeedAReplaceObject)
{
    WriteUpgrades(R"({"Name": "a", "TowerUpgrade": {"Adjust": {"CanTargetCamo": true, "DrawWeaponsOnTop": true}}},
                     {"Name": "b", "TowerUpgrade": {"Replace": {"RotatesToTarget": false},
                                                   "Adjust": {"CanTargetCamo": true}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();

    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_FALSE(tower->m_properties.canTargetCamo);
    EXPECT_TRUE(tower->m_properties.drawWeaponsOnTop);
    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_TRUE(tower->m_properties.canTargetCamo);
    EXPECT_FALSE(tower->m_properties.rotatesToTarget);
}

TEST_F(CTowerUpgradeTest, UpgradesOutsideTheListsOrWithoutAnEntryAreRefused)
{
    // The entry with the empty name is bait: if a level without a name were looked up, it would
    // match and set the angle to 1, which the angle check below would show.
    WriteUpgrades(R"({"Name": "a"}, {"Name": "", "TowerUpgrade": {"Replace": {"InitialAngle": 1}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    CLogCapture log;

    // Level 2 of path 1 is inside the count (4) but has no name: the empty name is not looked up.
    EXPECT_FALSE(m_towers.ApplyUpgrade(*m_info, tower.get(), {1, 2}, 1, true));
    // Path 0 has levels 0 to 3, so 4 is just past its end; the next call does the same for the
    // paths, of which there are only 0 and 1.
    EXPECT_FALSE(m_towers.ApplyUpgrade(*m_info, tower.get(), {0, 4}, 0, true));
    EXPECT_FALSE(m_towers.ApplyUpgrade(*m_info, tower.get(), {2, 0}, 0, true));
    EXPECT_FALSE(m_towers.ApplyUpgrade(*m_info, tower.get(), {0, 1}, 0, true)) << "\"b\" is not in the file";
    EXPECT_EQ(tower->GetAngle(), 20.0f);
    // An upgrade without changes applies.
    EXPECT_TRUE(m_towers.ApplyUpgrade(*m_info, tower.get(), {0, 0}, 0, true));
}

// On the first purchase both levels are still 0, so the minimum of 1 on path 0 and the minimum of
// 1 on path 1 both fail, yet the purchase succeeds. On the second, path 0 is at 1 and "b" sets the
// angle to 7. Had the level been raised before applying, "a" would already have set 5.
TEST_F(CTowerUpgradeTest, RequirementsSkipOnlyTheirObject)
{
    WriteUpgrades(R"({"Name": "a", "TowerUpgrades": [
        {"RequiresMinUpgradeCounters": [1], "Replace": {"InitialAngle": 5}},
        {"RequiresMinUpgradeCounters": [0, 1], "Replace": {"DrawWeaponsOnTop": true}},
        {"RequiresMinUpgradeCounters": [0], "EnableSlot": 0}]},
        {"Name": "b", "TowerUpgrade": {"RequiresMinUpgradeCounters": [1], "Replace": {"InitialAngle": 7}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();

    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(tower->GetAngle(), 20.0f);
    EXPECT_FALSE(tower->m_properties.drawWeaponsOnTop);
    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(tower->GetAngle(), 7.0f);
}

// Slot 1 gets a weapon after two path-0 upgrades: the weapon parts of both are applied to it, and only to it.
TEST_F(CTowerUpgradeTest, ANewWeaponTakesTheWeaponPartsOfUpgradesBoughtBefore)
{
    // "a" and "b" name slot 1 while it has no weapon; that must not make them fail. One uses the
    // single WeaponUpgrade object and the other the WeaponUpgrades list, so both forms have to be
    // replayed on the new weapon.
    WriteUpgrades(R"({"Name": "a", "WeaponUpgrade": {"SlotIndices": [0, 1], "Adjust": {"TargetRange": 16}}},
                     {"Name": "b", "WeaponUpgrades": [{"SlotIndices": [0, 1], "Adjust": {"TargetRange": 16}}]},
                     {"Name": "c", "TowerUpgrade": {"Weapons": {"1": "ZadiDaviv.weapon"}, "EnableSlot": 1}},
                     {"Name": "e", "TowerUpgrade": {"Weapons": {"0": ""}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    ASSERT_NE(WeaponIn(*tower, 0), nullptr);

    ASSERT_TRUE(Buy(*tower, 0));
    ASSERT_TRUE(Buy(*tower, 0));
    // The adjustment is scaled like the range itself: 100 is read as 62.5, so 16 counts as 10, and
    // 62.5 + 10 + 10 = 82.5. Replaying both on slot 0 again would give 102.5.
    EXPECT_FLOAT_EQ(WeaponIn(*tower, 0)->m_properties.targetRange, 82.5f);
    ASSERT_TRUE(Buy(*tower, 0));

    ASSERT_NE(WeaponIn(*tower, 1), nullptr);
    EXPECT_FLOAT_EQ(WeaponIn(*tower, 1)->m_properties.targetRange, 82.5f);
    EXPECT_FLOAT_EQ(WeaponIn(*tower, 0)->m_properties.targetRange, 82.5f) << "slot 0 is not upgraded again";
    EXPECT_TRUE(tower->m_weaponSlots[1]->m_active) << "inactive by the definition, enabled by the upgrade";

    // An empty weapon name takes the weapon out of slot 0 and leaves the other slot alone.
    ASSERT_TRUE(Buy(*tower, 1));
    EXPECT_EQ(WeaponIn(*tower, 0), nullptr);
    EXPECT_NE(WeaponIn(*tower, 1), nullptr);
}

TEST_F(CTowerUpgradeTest, AnAircraftUpgradeChangesEveryAircraftAndNotTheTower)
{
    WriteUpgrades(R"({"Name": "a", "IsAircraftUpgrade": true,
                      "TowerUpgrade": {"Replace": {"AircraftSpeed": 5, "FlightMode": "Pursuit", "InitialAngle": 3}}},
                     {"Name": "b", "IsAircraftUpgrade": true, "TowerUpgrade": {"Replace": {"FlightMode": "Patrol"}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    ASSERT_EQ(tower->m_subTowers.size(), 1u);
    // Sub-towers are stored as base pointers, so the cast is needed to reach the speed and the
    // flight modes.
    auto *aircraft = dynamic_cast<CAircraft *>(tower->m_subTowers[0]);
    ASSERT_NE(aircraft, nullptr);
    const std::vector<std::uint32_t> modes = aircraft->m_availableFlightModes;

    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(aircraft->m_speed, 5.0f);
    EXPECT_EQ(aircraft->GetAngle(), 3.0f);
    EXPECT_EQ(tower->GetAngle(), 20.0f);
    ASSERT_TRUE(Buy(*tower, 0));
    std::vector<std::uint32_t> expected = modes;
    // Both flight mode upgrades contribute to these values; 4, 8 and 2 appear twice because
    // appending doesn't check what is already there.
    expected.insert(expected.end(), {4, 8, 32, 2, 4, 8, 2});
    EXPECT_EQ(aircraft->m_availableFlightModes, expected);
}

// The third upgrade needs level 2 on path 0, but it changes the aircraft, not the pad. If the
// aircraft kept its own levels at 0, the object would be skipped without an error and the speed
// would stay at 120.
TEST_F(CTowerUpgradeTest, ThePadsLevelsReachItsAircraftSoAGatedAircraftUpgradeApplies)
{
    WriteUpgrades(R"({"Name": "a", "TowerUpgrade": {"Adjust": {"InitialAngle": 1}}},
                     {"Name": "b", "TowerUpgrade": {"Adjust": {"InitialAngle": 1}}},
                     {"Name": "c", "IsAircraftUpgrade": true,
                      "TowerUpgrade": {"RequiresMinUpgradeCounters": [2, 0], "Replace": {"AircraftSpeed": 7}}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    ASSERT_EQ(tower->m_subTowers.size(), 1u);
    auto *aircraft = dynamic_cast<CAircraft *>(tower->m_subTowers[0]);
    ASSERT_NE(aircraft, nullptr);

    ASSERT_TRUE(Buy(*tower, 0));
    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(aircraft->GetUpgradeLevel(0), 2);
    EXPECT_EQ(aircraft->GetUpgradeLevel(1), 0);
    EXPECT_EQ(aircraft->m_speed, 120.0f);

    ASSERT_TRUE(Buy(*tower, 0));
    EXPECT_EQ(aircraft->m_speed, 7.0f);
    EXPECT_EQ(aircraft->GetUpgradeLevel(0), 3);
}

// Everything the first objects changed is undone when a later one fails: properties, modes, angle, weapons
// and slots, sub-towers and the task upgrades recorded in the weapon definitions.
TEST_F(CTowerUpgradeTest, AFailingUpgradeLeavesTheTowerExactlyAsBefore)
{
    // The index "one" in the last weapon part is no number and comes after all the other changes.
    // Before it, slot 0 is refilled, emptied and refilled with its original weapon type, and slots
    // 1 and 3 are named on a tower that has just one slot, so undoing must also shrink the list.
    WriteUpgrades(R"({"Name": "a", "TowerUpgrades": [
          {"Weapons": {"0": "ZadiDaviv.weapon", "1": "ZadiDaviv.weapon", "3": "RodaReraru.weapon"}, "EnableSlot": 1,
           "Replace": {"TargetingMode": "Strong", "InitialAngle": 30, "CanTargetCamo": true,
                       "Aircraft": ["ZoziRavudAircraft.tower"], "FiringSequence": [[0, 1]]}},
          {"Weapons": {"0": ""}, "Adjust": {"AvailableTargetModes": ["Last"]}},
          {"Weapons": {"0": "RodaReraru.weapon"}}],
        "WeaponUpgrade": {"SlotIndices": [0, 1, 3], "Adjust": {"TargetRange": 16},
                          "TaskUpgrade": [{"Operation": "SelectByType", "Type": "Damage"}]},
        "WeaponUpgrades": [{"SlotIndices": [0, "one"]}]},
        {"Name": "e", "WeaponUpgrade": {"Adjust": {"TargetRange": 16},
                                        "TaskUpgrade": [{"Operation": "SelectByType", "Type": "Damage"}]}})");
    const std::unique_ptr<CBaseTower> tower = MakeTower();
    // Buying "e" first leaves an older task upgrade on path 1, so a rollback that simply cleared
    // the records or counters would be caught.
    ASSERT_TRUE(Buy(*tower, 1));
    SWeaponInfo *definition = m_weapons.GetInfo("RodaReraru/RodaReraru.weapon");
    SWeaponInfo *other = m_weapons.GetInfo("RodaReraru/ZadiDaviv.weapon");
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(definition->path1TaskUpgrades.size(), 1u);

    // Properties are copied by value, while slots, weapon and sub-towers are kept as pointers. The
    // later comparisons therefore demand the same objects, not equal replacements; a fresh weapon
    // of the same type in slot 0 would fail.
    const STowerProperties properties = tower->m_properties;
    const std::vector<std::uint32_t> modes = tower->GetAvailableTargetingModes();
    const std::vector<CWeaponSlot *> slots = tower->m_weaponSlots;
    CWeapon *const weapon = WeaponIn(*tower, 0);
    ASSERT_NE(weapon, nullptr);
    const SWeaponProperties weaponProperties = weapon->m_properties;
    const std::vector<CBaseTower *> subTowers = tower->m_subTowers;
    ASSERT_EQ(subTowers.size(), 1u);
    CLogCapture log;

    EXPECT_FALSE(Buy(*tower, 0));

    EXPECT_TRUE(log.Contains("Upgrade \"a\" of RodaReraru not applied")) << log.Text();
    EXPECT_EQ(tower->GetUpgradeLevel(0), 0);
    EXPECT_EQ(tower->m_properties, properties);
    EXPECT_EQ(tower->GetAvailableTargetingModes(), modes);
    EXPECT_EQ(tower->GetAngle(), 20.0f);
    EXPECT_EQ(tower->m_weaponSlots, slots);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0]->GetWeapon(), weapon);
    EXPECT_TRUE(slots[0]->m_active);
    EXPECT_EQ(weapon->m_properties, weaponProperties);
    // Path 0 is back at none, while path 1 keeps the one counted for "e".
    EXPECT_EQ(weapon->m_taskUpgradeCounters[0], 0);
    EXPECT_EQ(weapon->m_taskUpgradeCounters[1], 1);
    EXPECT_TRUE(definition->path0TaskUpgrades.empty());
    EXPECT_EQ(definition->path1TaskUpgrades.size(), 1u);
    EXPECT_TRUE(other->path0TaskUpgrades.empty());
    EXPECT_EQ(tower->m_subTowers, subTowers);
    EXPECT_FALSE(subTowers[0]->m_expired);
    ASSERT_EQ(m_queued.size(), 2u) << "the aircraft the failed upgrade made is with its manager";
    // The new aircraft was already handed over through the callback, so undoing marks it expired
    // and clears its owner instead of leaving it tied to the tower.
    EXPECT_TRUE(m_queued[1]->m_expired);
    EXPECT_EQ(m_queued[1]->GetOwner(), nullptr);
}
}
