/*
 * Checks how weapon-state task definitions become task objects, and how a task that switches
 * subtasks changes what a weapon fires next. The fixture turns JSON text into a tree node through
 * the factory's ReadTask, and its tests look at defaults, given keys and refused indices. The
 * firing test goes the whole way: it writes a weapon definition to a folder, attaches the weapon
 * to a tower and asks the factory for the tasks of three shots. Switches made on the weapon or the
 * tower last from one shot to the next, so the order of those shots matters.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Match/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Match/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Reads task definitions of the weapon-state family as new tasks.
class CWeaponStateTaskKeysTest : public testing::Test
{
protected:
    // Parses the text and lets the factory fill a fresh node, which the caller then owns. Text
    // that does not parse throws, so a typo in a test's JSON cannot pass for a refused definition.
    std::unique_ptr<WeaponTaskHierarchy::SNode> ReadStateTask(const std::string &text)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(text, value))
            throw std::invalid_argument(text);
        // The object is kept in the fixture and so outlives this call, until the next read
        // overwrites it.
        m_object = value.get_obj();
        auto node = std::make_unique<WeaponTaskHierarchy::SNode>();
        m_factory.ReadTask(m_object, *node, false, CWeaponTask::kNewTask);
        return node;
    }

    CWeaponFactory m_factory;
    json_spirit::mObject m_object;
};

TEST_F(CWeaponStateTaskKeysTest, DefaultsAndKeys)
{
    const auto slot = ReadStateTask(R"({"Type": "EnableWeaponSlot", "SlotIndex": 1})");
    // The cast to a reference throws std::bad_cast if the factory made another type of task, which
    // fails the test.
    const auto &enable = dynamic_cast<const CEnableWeaponSlotTask &>(*slot->task);
    EXPECT_EQ(enable.m_slotIndex, 1);
    EXPECT_TRUE(enable.m_enable);
    EXPECT_EQ(enable.m_typeIndex, FlagNames::TaskType::kEnableWeaponSlot);

    const auto ammo = ReadStateTask(R"({"Type": "RestoreAmmo", "Amount": 3, "RoundRobin": true})");
    const auto &restore = dynamic_cast<const CRestoreAmmoTask &>(*ammo->task);
    EXPECT_EQ(restore.m_amount, 3);
    EXPECT_TRUE(restore.m_roundRobin);
    EXPECT_FALSE(restore.m_hasSlotIndex);
    // Without a "SlotIndex" key the index still holds 2, so only m_hasSlotIndex tells whether the
    // definition named a slot.
    EXPECT_EQ(restore.m_slotIndex, 2);
}

// An area reads its own target limit (it was once lost beside the damage spread's, which has none).
TEST_F(CWeaponStateTaskKeysTest, AnAreaReadsItsTargetLimit)
{
    const auto area = ReadStateTask(R"({"Type": "AreaOfEffect", "Range": 50, "MaxTargets": 3, "Sort": true})");
    const auto &task = dynamic_cast<const CAreaOfEffectTask &>(*area->task);
    EXPECT_EQ(task.m_maxTargets, 3);
    EXPECT_TRUE(task.m_sort);
}

TEST_F(CWeaponStateTaskKeysTest, NegativeIndicesAreRefusedWithALogLine)
{
    // Each definition carries a child task, so an empty child list proves that the read stopped
    // early. The third puts a valid 0 before the -1: one bad index in a list is enough to refuse
    // the task.
    const char *definitions[] = {
        R"({"Type": "EnableWeaponSlot", "SlotIndex": -1, "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "RestoreAmmo", "Amount": 2, "SlotIndex": -3, "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "ChangeSubtaskEnabled", "ToEnable": [0, -1], "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "ChangeSubtaskEnabled", "ToDisable": [-5], "Tasks": [{"Type": "ResetPopCount"}]})",
    };
    for (const char *definition : definitions)
    {
        SCOPED_TRACE(definition);
        CLogCapture log;
        const auto node = ReadStateTask(definition);
        EXPECT_EQ(log.Count("an index is never negative"), 1u) << log.Text();
        // The read stops there: the task is not complete and its children are not read.
        ASSERT_NE(node->task, nullptr);
        // A completed read sets the type index, as DefaultsAndKeys shows for EnableWeaponSlot; a
        // refused one leaves it at 0.
        EXPECT_EQ(node->task->m_typeIndex, 0u);
        EXPECT_TRUE(node->children.empty());
    }
    // The refused index must not leave the flag set, or the task would seem to name a slot.
    const auto restore = ReadStateTask(R"({"Type": "RestoreAmmo", "Amount": 2, "SlotIndex": -3})");
    EXPECT_FALSE(dynamic_cast<const CRestoreAmmoTask &>(*restore->task).m_hasSlotIndex);
}

// Top-level task i of this weapon is a damage of amount i + 1, except task 2, which switches task 1 on and
// tasks 0 and 20 off. The definition disables task 1.
std::string SwitchingWeapon()
{
    std::string tasks;
    for (int index = 0; index <= 20; ++index)
    {
        tasks += index == 0 ? "" : ", ";
        tasks += index == 2 ? R"({"Type": "ChangeSubtaskEnabled", "ToEnable": [1], "ToDisable": [0, 20]})"
                            : R"({"Type": "Damage", "Amount": )" + std::to_string(index + 1) + "}";
    }
    return R"({"Type": "RodaReraru", "TargetRange": 100, "CooldownTime": 1, "FireDelayTime": 0.5,
              "DisabledTasks": [1], "Tasks": [)" +
           tasks + "]}";
}

// The indices of the top-level tasks the weapon fires now; the switching task is run on the weapon.
std::vector<std::int32_t> FireSwitchingWeapon(CWeaponFactory &factory, CWeapon &weapon, bool runSwitch)
{
    // The list is fetched in full before any task runs, so a switch made in the loop shows up only
    // in the next call.
    std::vector<CWeaponTask *> tasks;
    factory.GetWeaponTasks(&weapon, tasks);
    std::vector<std::int32_t> fired;
    for (CWeaponTask *task : tasks)
    {
        // The tasks belong to the caller, and the owner here frees them on the early continue as
        // well.
        const std::unique_ptr<CWeaponTask> owned(task);
        if (const auto *damage = dynamic_cast<const CApplyDamageTask *>(task))
        {
            // Amounts are index + 1, so an amount of 4 stands for task 3.
            fired.push_back(damage->m_amount - 1);
            continue;
        }
        fired.push_back(2);
        if (runSwitch)
        {
            task->SetWeapon(&weapon);
            task->FireAt(nullptr, CVec2(), CVec2());
        }
    }
    return fired;
}

// Builds an expected list from loose indices followed by a range with both ends included: ({0, 2},
// 3, 20) gives 0, 2, 3 and so on up to 20.
std::vector<std::int32_t> SwitchedTaskIndices(std::initializer_list<std::int32_t> first, std::int32_t from, std::int32_t to)
{
    std::vector<std::int32_t> indices(first);
    for (std::int32_t index = from; index <= to; ++index)
        indices.push_back(index);
    return indices;
}

TEST(WeaponStateTaskFiring, ChangeSubtaskEnabledWithDisabledTasksAndTowerSwitches)
{
    constexpr const char *kName = "RodaReraru/RodaReraru.weapon";
    CDefinitionFolder folder;
    folder.Write(std::string(CWeaponFactory::kDefinitionFolder) + kName, SwitchingWeapon());
    CWeaponFactory factory;
    // The folder is declared before the factory, so the file access handed over here outlives it.
    factory.Equip(nullptr, nullptr, folder.FileIO());
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.m_properties.type = FlagNames::TowerType::kRodaReraru;
    CWeapon *weapon = factory.InstantiateByName(kName);
    ASSERT_NE(weapon, nullptr);
    weapon->AttachToTower(&tower, false);
    tower.m_weaponSlots.push_back(new CWeaponSlot(weapon));

    // Task 1 starts disabled, so 0 and 2 to 20 fire. The switching task run in this shot turns 1
    // on and 0 and 20 off, which the next shot shows as 1 to 19.
    EXPECT_EQ(FireSwitchingWeapon(factory, *weapon, true), SwitchedTaskIndices({0, 2}, 3, 20));
    EXPECT_EQ(FireSwitchingWeapon(factory, *weapon, false), SwitchedTaskIndices({1, 2}, 3, 19));

    // A tower modifier switches top-level tasks 0 to 19 back on, never task 20.
    CTowerStatModifier switches;
    // The key is the slot index and the path of the task in that slot, so {0, {20}} is top-level
    // task 20 of slot 0.
    switches.SetSubtaskEnabled({0, {0}}, true);
    switches.SetSubtaskEnabled({0, {20}}, true);
    tower.m_modifierStack.AddModifier(switches);
    EXPECT_EQ(FireSwitchingWeapon(factory, *weapon, false), SwitchedTaskIndices({0, 1, 2}, 3, 19));
}
}
