/*
 * Feeds small JSON task definitions to CWeaponFactory::ReadTask and inspects the task left in the
 * node. The first test covers defaults for keys that are absent, the second the refusal of
 * negative indices. A completed task carries its type index, while one whose read was cut short
 * still has 0 there, which is how the tests tell them apart.
 */
#include "Game/Factories/FlagTables.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/ChangeSubtaskEnabledTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EnableWeaponSlotTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RestoreAmmoTask.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// Reads task definitions of the weapon-state family as new tasks.
class CWeaponStateTaskKeysTest : public testing::Test
{
protected:
    std::unique_ptr<WeaponTaskHierarchy::SNode> ReadStateTask(const std::string &text)
    {
        json_spirit::mValue value;
        if (!json_spirit::read(text, value))
            throw std::invalid_argument(text);
        // Parsed into a member, so the object outlives the call as the node does.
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
    // A cast to a reference throws when the factory built another class, so the test fails here
    // instead of reading wrong fields. The reference points into the node, which must stay alive
    // while it is used.
    const auto &enable = dynamic_cast<const CEnableWeaponSlotTask &>(*slot->task);
    EXPECT_EQ(enable.m_slotIndex, 1);
    // The definition has no key for this, so true is the default.
    EXPECT_TRUE(enable.m_enable);
    EXPECT_EQ(enable.m_typeIndex, FlagNames::TaskType::kEnableWeaponSlot);

    const auto ammo = ReadStateTask(R"({"Type": "RestoreAmmo", "Amount": 3, "RoundRobin": true})");
    const auto &restore = dynamic_cast<const CRestoreAmmoTask &>(*ammo->task);
    EXPECT_EQ(restore.m_amount, 3);
    EXPECT_TRUE(restore.m_roundRobin);
    // Whether a slot was given is kept apart from the slot number: without the key the number is
    // still 2, so 2 alone does not mean that a slot was chosen.
    EXPECT_FALSE(restore.m_hasSlotIndex);
    EXPECT_EQ(restore.m_slotIndex, 2);
}

TEST_F(CWeaponStateTaskKeysTest, NegativeIndicesAreRefusedWithALogLine)
{
    // Each definition carries a valid child task, so an empty child list can only come from the
    // read having stopped. In [0, -1] the bad index follows a good one, which shows that the
    // elements after the first are checked too.
    const char *definitions[] = {
        R"({"Type": "EnableWeaponSlot", "SlotIndex": -1, "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "RestoreAmmo", "Amount": 2, "SlotIndex": -3, "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "ChangeSubtaskEnabled", "ToEnable": [0, -1], "Tasks": [{"Type": "ResetPopCount"}]})",
        R"({"Type": "ChangeSubtaskEnabled", "ToDisable": [-5], "Tasks": [{"Type": "ResetPopCount"}]})",
    };
    for (const char *definition : definitions)
    {
        SCOPED_TRACE(definition);
        // A new capture for each definition, so the count of one line applies to that definition
        // alone.
        CLogCapture log;
        const auto node = ReadStateTask(definition);
        EXPECT_EQ(log.Count("an index is never negative"), 1u) << log.Text();
        // The read stops there: the task is not complete and its children are not read.
        ASSERT_NE(node->task, nullptr);
        EXPECT_EQ(node->task->m_typeIndex, 0u);
        EXPECT_TRUE(node->children.empty());
    }
    const auto restore = ReadStateTask(R"({"Type": "RestoreAmmo", "Amount": 2, "SlotIndex": -3})");
    // The key was present but refused, so the task must not claim to have a slot.
    EXPECT_FALSE(dynamic_cast<const CRestoreAmmoTask &>(*restore->task).m_hasSlotIndex);
}
}
