/*
 * Checks how upgrades, disabled tasks, tower modifiers and projectile skins change what a weapon
 * fires. Upgrade sections go through ApplyUpgrade, which changes the weapon's own values at once
 * but only records task operations in the shared definition and raises a counter on the weapon.
 * The next request for tasks builds a tree for that weapon's pair of counters, keeps it in the
 * definition and hands out clones from it. Weapons of one definition therefore share recorded
 * upgrades and built trees, while their counters and property values stay their own.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace weapon_upgrade_test
{
using namespace FlagNames;

constexpr const char *kWeaponName = "RodaReraru/RodaReraru.weapon";

// Three top-level tasks, the middle one disabled: a projectile "dart" with a damage child, a damage, and a
// projectile of the compound "ball.json".
constexpr const char *kDefinition = R"({"Type": "RodaReraru", "TargetRange": 100, "CooldownTime": 1,
    "FireDelayTime": 0.5, "DefaultSprite": "Arm", "DisabledTasks": [1], "Tasks": [
    {"Type": "Projectile", "GraphicName": "dart", "NumPersists": 1, "TerminateOnZeroPersists": true,
     "Tasks": [{"Type": "Damage", "Amount": 1}]},
    {"Type": "Damage", "Amount": 2},
    {"Type": "Projectile", "SpriteFile": "ball.json", "NumPersists": 5, "TerminateOnZeroPersists": false}]})";

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void; the message
// shows the text that failed to parse.
json_spirit::mObject Parse(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.get_obj();
}

// A tower of one type with weapons of the test definition.
class CWeaponUpgradeTest : public testing::Test
{
protected:
    CWeaponUpgradeTest() : m_tower(m_ids)
    {
        m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + kWeaponName, kDefinition);
        m_factory.Equip(nullptr, nullptr, m_folder.FileIO());
        m_tower.m_properties.type = TowerType::kRodaReraru;
    }

    // A new weapon in the tower's next slot.
    CWeapon *AddWeapon()
    {
        CWeapon *weapon = m_factory.InstantiateByName(kWeaponName);
        EXPECT_NE(weapon, nullptr);
        // The weapon needs its tower and its place among the slots before it fires: the slot index
        // goes into the key of its tasks and selects the tower's overrides.
        weapon->AttachToTower(&m_tower, false);
        m_tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));
        return weapon;
    }

    void Upgrade(CWeapon *weapon, const std::string &section, std::uint32_t path)
    {
        // The sections are kept in call order so that a test can compare a recorded upgrade with
        // the section it came from, as with m_sections[1].
        m_sections.push_back(Parse(section));
        m_factory.ApplyUpgrade(weapon, m_sections.back(), path);
    }

    // The projectiles' numbers of persists of the tasks the weapon fires now (-1 for another task).
    std::vector<std::int32_t> Fire(CWeapon *weapon)
    {
        std::vector<CWeaponTask *> tasks;
        m_factory.GetWeaponTasks(weapon, tasks);
        std::vector<std::int32_t> persists;
        for (CWeaponTask *task : tasks)
        {
            // The pointer form of dynamic_cast gives null for a task that is no projectile, so a
            // damage task shows as -1 and still holds its place in the list.
            const auto *projectile = dynamic_cast<CProjectile *>(task);
            persists.push_back(projectile == nullptr ? -1 : projectile->m_numPersists);
            delete task;
        }
        return persists;
    }

    // Gives the factory's own stored record, not a copy, so a test sees the upgrades and trees
    // that earlier calls added to it.
    SWeaponInfo &Definition() { return *m_factory.GetInfo(kWeaponName); }

    CDefinitionFolder m_folder;
    CWeaponFactory m_factory;
    // Must stay declared before m_tower, whose constructor uses it: members are initialised in
    // order of declaration.
    CTowerIdAllocator m_ids;
    CBaseTower m_tower;
    std::vector<json_spirit::mObject> m_sections;
};

TEST_F(CWeaponUpgradeTest, ReplaceAndAdjustChangeTheWeaponsValues)
{
    const struct
    {
        const char *section;
        // The tower's upgrade levels on paths 0 and 1, which "RequiresMinUpgradeCounters" is
        // compared with, path by path. With levels {2, 4} the requirement [3, 0] fails on path 0
        // and the whole Replace is skipped; the excess on path 1 does not make up for it. The
        // shorter list [2] asks nothing of path 1.
        std::vector<std::int32_t> levels;
        // The definition's range of 100 is stored as 62.5, a factor of 0.625. An Adjust is scaled
        // in the same way, so 16 adds 10 and gives 72.5, while a Replace stores its number
        // unscaled.
        float range;
        // Adjust adds to the value and the multiplier then applies to the sum: (1 - 0.1) * 0.5 =
        // 0.45.
        float cooldown;
        // An adjusted multiplier starts from 1, so 0.2 makes it 1.2 and the delay 0.5 * 1.2 = 0.6.
        float fireDelay;
    } cases[] = {
        {R"({"Adjust": {"TargetRange": 16}})", {0, 0}, 72.5f, 1.0f, 0.5f},
        {R"({"Replace": {"TargetRange": 100}})", {0, 0}, 100.0f, 1.0f, 0.5f},
        {R"({"Adjust": {"CooldownTime": -0.1}})", {0, 0}, 62.5f, 0.9f, 0.5f},
        {R"({"Adjust": {"CooldownTime": -0.1}, "Replace": {"CooldownTimeMultiplier": 0.5}})", {0, 0}, 62.5f, 0.45f, 0.5f},
        {R"({"Adjust": {"FireDelayTimeMultiplier": 0.2}, "Replace": {"CooldownTimeMultiplier": 0.5}})", {0, 0}, 62.5f,
         0.5f, 0.6f},
        {R"({"Replace": {"RequiresMinUpgradeCounters": [3, 0], "TargetRange": 1}})", {2, 4}, 62.5f, 1.0f, 0.5f},
        {R"({"Replace": {"RequiresMinUpgradeCounters": [2], "TargetRange": 1}})", {2, 0}, 1.0f, 1.0f, 0.5f},
    };
    for (const auto &test : cases)
    {
        SCOPED_TRACE(test.section);
        // A fresh tower and weapon for each case keep one case's levels and values out of the
        // next.
        CBaseTower tower(m_ids);
        tower.m_properties.type = TowerType::kRodaReraru;
        for (int path = 0; path < 2; ++path)
            for (std::int32_t level = 0; level < test.levels[static_cast<std::size_t>(path)]; ++level)
                tower.IncrementUpgradeLevel(path);
        // This weapon goes into no slot, so the test owns it; declared after the tower, it is
        // destroyed first.
        const std::unique_ptr<CWeapon> weapon(m_factory.InstantiateByName(kWeaponName));
        weapon->AttachToTower(&tower, false);
        const json_spirit::mObject section = Parse(test.section);
        m_factory.ApplyUpgrade(weapon.get(), section, 0);
        EXPECT_FLOAT_EQ(weapon->m_properties.targetRange, test.range);
        EXPECT_FLOAT_EQ(weapon->m_properties.cooldownTime, test.cooldown);
        EXPECT_FLOAT_EQ(weapon->m_properties.fireDelayTime, test.fireDelay);
    }
    // A null weapon is accepted, and the call must simply return.
    m_factory.ApplyUpgrade(nullptr, Parse(R"({"Adjust": {"TargetRange": 16}})"), 0);
}

TEST_F(CWeaponUpgradeTest, TaskUpgradesAreRecordedOncePerDefinitionAndPath)
{
    CWeapon *first = AddWeapon();
    CWeapon *second = AddWeapon();
    const std::string task = R"({"TaskUpgrade": [{"Operation": "SelectByType", "Type": "Projectile"},
                                                {"Operation": "Adjust", "NumPersists": 1}]})";

    // A section without "TaskUpgrade" changes values only and leaves the counter alone.
    Upgrade(first, R"({"Adjust": {"TargetRange": 1}})", 0);
    EXPECT_EQ(first->m_taskUpgradeCounters[0], 0);
    Upgrade(first, task, 0);
    EXPECT_EQ(first->m_taskUpgradeCounters[0], 1);
    ASSERT_EQ(Definition().path0TaskUpgrades.size(), 1u);
    EXPECT_EQ(Definition().path0TaskUpgrades[0], m_sections.back().at("TaskUpgrade").get_array());

    // The second weapon's counter goes from 0 to 1, but the definition already holds an upgrade
    // for that step. Its empty list is therefore not recorded, though it still counts as an
    // upgrade for this weapon.
    Upgrade(second, R"({"TaskUpgrade": []})", 0);
    EXPECT_EQ(second->m_taskUpgradeCounters[0], 1);
    EXPECT_EQ(Definition().path0TaskUpgrades.size(), 1u) << "the first weapon to get there records it";
    EXPECT_EQ(Definition().path0TaskUpgrades[0], m_sections[1].at("TaskUpgrade").get_array());
    // Only paths 0 and 1 have counters and recorded lists, so path 2 must leave both untouched.
    Upgrade(second, task, 2);
    EXPECT_EQ(second->m_taskUpgradeCounters[1], 0) << "no path 2";

    // Requirements of the weapon values do not stop the recording.
    Upgrade(second, R"({"TaskUpgrade": [], "Replace": {"RequiresMinUpgradeCounters": [3, 0]}})", 1);
    EXPECT_EQ(second->m_taskUpgradeCounters[1], 1);
    EXPECT_EQ(Definition().path1TaskUpgrades.size(), 1u);

    CLogCapture log;
    // The counter stands at 1, so three of these calls take it to 4, each recording one more
    // upgrade. The fourth finds it at its limit and is logged instead.
    for (int upgrade = 0; upgrade < 4; ++upgrade)
        Upgrade(first, task, 0);
    EXPECT_EQ(first->m_taskUpgradeCounters[0], 4);
    EXPECT_EQ(Definition().path0TaskUpgrades.size(), 4u);
    EXPECT_TRUE(log.Contains("Too many upgrades")) << log.Text();
}

TEST_F(CWeaponUpgradeTest, EachCounterPairsTreeIsBuiltOnceWithItsTaskUpgrades)
{
    CWeapon *weapon = AddWeapon();
    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {1, 5}));
    // Both adjustments act on the same selection, which stays in force until another select: the
    // projectiles go from 1 and 5 to 4 and 8.
    const std::string adjust = R"({"TaskUpgrade": [{"Operation": "SelectByType", "Type": "Projectile"},
        {"Operation": "Adjust", "NumPersists": 1}, {"Operation": "Adjust", "NumPersists": 2}]})";
    Upgrade(weapon, adjust, 0);
    // Location [2] is the third top-level task, so the ball's 8 becomes 9. No task has the type
    // "Effect", so that select leaves an empty selection and the 100 is added to nothing, not to
    // the earlier choice.
    Upgrade(weapon, R"({"TaskUpgrade": [{"Operation": "SelectByLocation", "Location": [2]},
        {"Operation": "Replace", "NumPersists": 9}, {"Operation": "SelectByType", "Type": "Effect"},
        {"Operation": "Adjust", "NumPersists": 100}]})", 0);
    // The counters are now 2 and 1. The requirement [3] is not met and its 1000 is skipped; [2, 1]
    // is met, which takes the dart from 4 to 14.
    Upgrade(weapon, R"({"TaskUpgrade": [{"Operation": "SelectByLocation", "Location": [0]},
        {"Operation": "Adjust", "RequiresMinUpgradeCounters": [3], "NumPersists": 1000},
        {"Operation": "Adjust", "RequiresMinUpgradeCounters": [2, 1], "NumPersists": 10}]})", 1);

    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {14, 9}));
    // The index fits 5 * the path 0 counter + the path 1 counter: 5 * 2 + 1 = 11. Each counter
    // runs from 0 to 4, so no two pairs meet in one place.
    const WeaponTaskHierarchy::SNode *built = Definition().upgradedTrees[11].get();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {14, 9}));
    EXPECT_EQ(Definition().upgradedTrees[11].get(), built) << "built once";
    // Trees are built on demand. The weapon fired at counters (0, 0) and (2, 1) only, so the pairs
    // it passed through in between, 5 and 10, have none.
    for (std::size_t index = 0; index < SWeaponInfo::kUpgradedTreeCount; ++index)
        EXPECT_EQ(Definition().upgradedTrees[index] != nullptr, index == 0 || index == 11) << index;
    // Upgrades work on copies. If the definition's own tree changed, every tree built later would
    // start from values already upgraded.
    const auto *definitionProjectile = dynamic_cast<CProjectile *>(Definition().taskTree->children[0]->task.get());
    ASSERT_NE(definitionProjectile, nullptr);
    EXPECT_EQ(definitionProjectile->m_numPersists, 1) << "the definition's own tree stays";
}

TEST_F(CWeaponUpgradeTest, EveryShotGetsItsOwnClonesWithTheKey)
{
    CWeapon *weapon = AddWeapon();
    CWeapon *other = AddWeapon();
    std::vector<CWeaponTask *> first;
    std::vector<CWeaponTask *> second;
    // The second weapon is used because its slot index of 1 cannot be mistaken for a default of 0
    // in the key.
    m_factory.GetWeaponTasks(other, first);
    m_factory.GetWeaponTasks(other, second);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(first[0]->m_requestKey.slotIndex, 1);
    EXPECT_EQ(first[0]->m_requestKey.towerType, TowerType::kRodaReraru);
    EXPECT_EQ(first[0]->m_requestKey.weaponType, WeaponName::kRodaReraru);

    std::vector<CWeaponTask *> children;
    m_factory.GetSubTasks(first[0], children, nullptr);
    ASSERT_EQ(children.size(), 1u);
    // A path runs from the top-level task down, so {0, 0} is the first child of task 0.
    EXPECT_EQ(children[0]->m_address.path, (std::vector<std::int32_t> {0, 0}));
    for (const std::vector<CWeaponTask *> *list : {&first, &second, &children})
        for (CWeaponTask *task : *list)
            delete task;
    m_factory.PrepareWeapon(weapon);
}

TEST_F(CWeaponUpgradeTest, DisabledTasksAndTheTowersOverrides)
{
    CWeapon *weapon = AddWeapon();
    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {1, 5}));

    CTowerStatModifier enabling;
    // Slot 0 gets the disabled damage switched on and the ball switched off, so the dart's 1 and
    // the damage's -1 remain.
    enabling.SetSubtaskEnabled({0, {1}}, true);
    enabling.SetSubtaskEnabled({0, {2}}, false);
    m_tower.m_modifierStack.AddModifier(enabling);
    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {1, -1}));

    CTowerStatModifier other;
    // This switch-on for task 2 prevails over the first modifier's switch-off, and task 1 stays on
    // because both modifiers are in the stack.
    other.SetSubtaskEnabled({0, {2}}, true);
    m_tower.m_modifierStack.AddModifier(other);
    EXPECT_EQ(Fire(weapon), (std::vector<std::int32_t> {1, -1, 5}));
}

TEST_F(CWeaponUpgradeTest, OverridesReachChildrenZeroToNineteenOnly)
{
    CModifierStack stack;
    CTowerStatModifier modifier;
    // The overrides name the children of task 0 in slot 3. The numbers sit on both sides of the
    // limit: 19 is the last child an override reaches, 20 the first it does not.
    for (const std::int32_t child : {5, 19, 20, 40})
        modifier.SetSubtaskEnabled({3, {0, child}}, true);
    modifier.SetSubtaskEnabled({3, {0, 7}}, false);
    stack.AddModifier(modifier);
    CEnabledSubtaskFilter filter;
    // The children start out disabled, so a pass afterwards can only come from an override.
    for (const std::int32_t child : {5, 19, 20, 40})
        filter.Disable(child);

    CWeaponFactory::ApplySubtaskOverrides(stack, filter, 3, STaskAddress(1, {0}));

    for (const std::int32_t child : {5, 19})
        EXPECT_TRUE(filter.Passes(child)) << child;
    for (const std::int32_t child : {7, 20, 40})
        EXPECT_FALSE(filter.Passes(child)) << child;
    // A child that is neither disabled nor overridden passes.
    EXPECT_TRUE(filter.Passes(6));

    CEnabledSubtaskFilter untouched;
    untouched.Disable(5);
    CWeaponFactory::ApplySubtaskOverrides(stack, untouched, 2, STaskAddress(1, {0}));
    EXPECT_FALSE(untouched.Passes(5)) << "another slot";
}

TEST_F(CWeaponUpgradeTest, ATasksOwnDisabledChildAndAGivenFilter)
{
    // The file is written after the fixture's Equip and is still found, since a definition is read
    // when it is first asked for.
    m_folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + "RodaReraru/ZadiDaviv.weapon",
                   R"({"Type": "ZadiDaviv", "TargetRange": 1, "CooldownTime": 1, "FireDelayTime": 0, "Tasks": [
                       {"Type": "Damage", "Amount": 1, "DisabledTasks": [4], "Tasks": [
                        {"Type": "Damage", "Amount": 10}, {"Type": "Damage", "Amount": 11},
                        {"Type": "Damage", "Amount": 12}, {"Type": "Damage", "Amount": 13},
                        {"Type": "Damage", "Amount": 14}, {"Type": "Damage", "Amount": 15}]}]})");
    SWeaponTaskKey key;
    // No weapon or tower is needed here: the two types in the key are enough to find the
    // definition, and the empty path asks for its top-level tasks.
    key.towerType = TowerType::kRodaReraru;
    key.weaponType = WeaponName::kZadiDaviv;
    std::vector<CWeaponTask *> top;
    m_factory.GetTaskList(key, STaskAddress(2, {}), top, nullptr);
    ASSERT_EQ(top.size(), 1u);
    std::vector<CWeaponTask *> children;
    m_factory.GetSubTasks(top[0], children, nullptr);
    std::vector<std::vector<std::int32_t>> addresses;
    for (CWeaponTask *child : children)
        addresses.push_back(child->m_address.path);
    // Child 4 is left out by the task's own "DisabledTasks", and the others keep their original
    // indices: the last is {0, 5}, not {0, 4}.
    EXPECT_EQ(addresses, (std::vector<std::vector<std::int32_t>> {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 5}}));
    CEnabledSubtaskFilter onlyFirst;
    for (std::int32_t child = 1; child < 6; ++child)
        onlyFirst.Disable(child);
    std::vector<CWeaponTask *> given;
    m_factory.GetSubTasks(top[0], given, &onlyFirst);
    EXPECT_EQ(given.size(), 1u);
    // The parent is freed only now because both GetSubTasks calls read from it.
    for (const std::vector<CWeaponTask *> *list : {&top, &children, &given})
        for (CWeaponTask *task : *list)
            delete task;
}

// Skins swap images in the definition, in built trees and in trees built later, and clearing puts every one
// back; a deep copy made before is not reached.
TEST_F(CWeaponUpgradeTest, ProjectileSkinsSwapAndRestoreEveryImage)
{
    CWeapon *weapon = AddWeapon();
    // An empty upgrade changes no task but raises the counter, which is enough to get a separate
    // tree.
    Upgrade(weapon, R"({"TaskUpgrade": []})", 0);
    EXPECT_EQ(Fire(weapon).size(), 2u); // builds tree 5
    const std::unique_ptr<CWeaponFactory> deep(m_factory.Clone(nullptr, true));
    const std::unique_ptr<CWeaponFactory> shallow(m_factory.Clone(nullptr, false));
    SProjectileSkinInfo skinA;
    // The key is the image's name in the definition. The entry gives a prefix, a name and a
    // location, so "dart" turns into "a_dart" at "SkinTexture".
    skinA.projectileMap["dart"] = {"a_", "dart", "SkinTexture"};
    skinA.projectileMap["ball.json"] = {"a_", "ball.json", "Assets/JSON/SkinSprites/"};
    skinA.projectileMap["Arm"] = {"a_", "arm", "Assets/JSON/SkinSprites/"};
    // Has no entry for the ball or the arm, so changing from skin A to this one must put their own
    // images back.
    SProjectileSkinInfo skinB;
    skinB.projectileMap["dart"] = {"b_", "dart", "OtherTexture"};

    // Joins image name and location so that one comparison covers both; nothing after the "@"
    // means the projectile has no location of its own.
    const auto dartOf = [](const WeaponTaskHierarchy::SNode &tree) {
        const auto &projectile = dynamic_cast<const CProjectile &>(*tree.children[0]->task);
        return projectile.m_graphicName + "@" + projectile.m_imageLocation;
    };
    const auto ballOf = [](const WeaponTaskHierarchy::SNode &tree) {
        const auto &projectile = dynamic_cast<const CProjectile &>(*tree.children[2]->task);
        return projectile.m_spriteFile + "@" + projectile.m_imageLocation;
    };

    m_factory.SetProjectileSkin(&skinA);
    EXPECT_EQ(dartOf(*Definition().taskTree), "a_dart@SkinTexture");
    EXPECT_EQ(dartOf(*Definition().upgradedTrees[5]), "a_dart@SkinTexture");
    EXPECT_EQ(ballOf(*Definition().upgradedTrees[5]), "a_ball.json@Assets/JSON/SkinSprites/");
    EXPECT_EQ(Definition().prototype->m_properties.defaultSprite, "a_arm");
    // The counters become (1, 1), so the next shot builds tree 5 * 1 + 1 = 6, which must take on
    // the skin already set.
    Upgrade(weapon, R"({"TaskUpgrade": []})", 1);
    EXPECT_EQ(Fire(weapon).size(), 2u); // builds tree 6 under the skin
    EXPECT_EQ(dartOf(*Definition().upgradedTrees[6]), "a_dart@SkinTexture");
    EXPECT_EQ(shallow->GetInfo(kWeaponName), &Definition()) << "a shallow copy shares the definitions";

    // Set without clearing first. The dart is still found under "dart" although it now shows
    // "a_dart", so the lookup goes by the original name.
    m_factory.SetProjectileSkin(&skinB);
    EXPECT_EQ(dartOf(*Definition().taskTree), "b_dart@OtherTexture");
    EXPECT_EQ(ballOf(*Definition().taskTree), "ball.json@");
    EXPECT_EQ(Definition().prototype->m_properties.defaultSprite, "Arm");
    EXPECT_EQ(dartOf(*Definition().upgradedTrees[6]), "b_dart@OtherTexture");

    m_factory.ClearProjectileSkin();
    EXPECT_EQ(m_factory.GetProjectileSkin(), nullptr);
    for (const std::size_t tree : {std::size_t {5}, std::size_t {6}})
    {
        EXPECT_EQ(dartOf(*Definition().upgradedTrees[tree]), "dart@");
        EXPECT_EQ(ballOf(*Definition().upgradedTrees[tree]), "ball.json@");
    }
    EXPECT_EQ(dartOf(*Definition().taskTree), "dart@");
    // Clearing with no skin set is allowed.
    m_factory.ClearProjectileSkin();

    // The deep copy holds its own records, made before any skin.
    SWeaponInfo *copied = deep->GetInfo(kWeaponName);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &Definition());
    // The copied prototype must point to its own record; a pointer to the original's would tie the
    // deep copy to the factory it came from.
    EXPECT_EQ(copied->prototype->m_pInfo, copied);
    m_factory.SetProjectileSkin(&skinA);
    EXPECT_EQ(dartOf(*copied->taskTree), "dart@");
    ASSERT_NE(copied->upgradedTrees[5], nullptr);
    EXPECT_EQ(dartOf(*copied->upgradedTrees[5]), "dart@");
    // The upgrade recorded before the copy came along with it.
    EXPECT_EQ(copied->path0TaskUpgrades.size(), 1u);
    m_factory.ClearProjectileSkin();
}
}
