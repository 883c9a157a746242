/*
 * Reads one weapon definition per status row through the weapon factory, fires the resulting tasks
 * at Zorbs from the Zorb factory and checks which statuses and values arrive. Tasks does the
 * reading for all three tests and hands out clones that the test owns and may change. Since it
 * returns an empty list on any failure, a test that relies on the tasks checks their number first
 * or looks for the effects they leave.
 */
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/WeaponTaskHierarchy.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Game/Match/StatusEffects/StatusEffect.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/DefinitionFolder.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Status = FlagNames::StatusEffect;

// The row name is appended directly, so the slash at the end has to stay.
constexpr const char *kRowFolder = "Assets/JSON/WeaponDefinitions/StatusEffects/";

// The status-effect task trees of the test definitions (one per status row) and the program's Zorbs, read
// through the factories.
class StatusEffectDefinitionsTest : public testing::Test
{
protected:
    StatusEffectDefinitionsTest() : m_fileIO("zgtest", QF_SOURCE_DIR)
    {
        AddTestDefinitions(m_fileIO);
        m_weapons.Equip(nullptr, nullptr, &m_fileIO);
        m_zorbs.Equip(nullptr, nullptr, &m_fileIO);
    }

    // Clones of the row's status tasks, read from the program's file through the weapon factory; empty when
    // the file or a task is unusable.
    std::vector<std::unique_ptr<CApplyStatusEffectTask>> Tasks(const std::string &row)
    {
        std::vector<std::unique_ptr<CApplyStatusEffectTask>> tasks;
        std::ifstream file(kTestDefinitionRoot + kRowFolder + row + ".json");
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        json_spirit::mValue tree;
        // A missing file ends up here too: the stream yields an empty text, which is no JSON
        // object.
        if (!json_spirit::read(text, tree) || tree.type() != json_spirit::obj_type)
            return tasks;
        const auto found = tree.get_obj().find("Tasks");
        if (found == tree.get_obj().end() || found->second.type() != json_spirit::array_type)
            return tasks;
        // The tree is local and takes its tasks with it when the function returns, which is why
        // clones are handed out.
        WeaponTaskHierarchy::SNode root;
        m_weapons.ReadTasks(found->second.get_array(), root);
        // Goes through the direct children of the root; a status task nested below another task is
        // not collected, and tasks of other types are skipped.
        for (const std::unique_ptr<WeaponTaskHierarchy::SNode> &node : root.children)
        {
            if (auto *status = dynamic_cast<const CApplyStatusEffectTask *>(node->task.get()))
                tasks.emplace_back(static_cast<CApplyStatusEffectTask *>(status->Clone()));
        }
        return tasks;
    }

    CDefinitionFolder m_scratch; // keeps the file access's own folders out of the home folder
    // The factories are given the address of this object. Members are destroyed in reverse order,
    // so it has to be declared before them to outlive them.
    CDesktopFileIO m_fileIO;
    CWeaponFactory m_weapons;
    CZorbFactory m_zorbs;
};

TEST_F(StatusEffectDefinitionsTest, EachRowReadsItsKeys)
{
    struct Case
    {
        const char *row;
        // In the order of the tasks in the file, since task i is compared with entry i.
        std::vector<std::uint64_t> statuses;
        bool effectClass; // the task creates an effect for it (the weapon carriers need a tower's slots)
    };
    // "Slow" holds three tasks and "Permafrost" two, the other rows one each. The row is a file
    // name and need not match the flag: "RZEDamage" carries kDUVDamage.
    const Case cases[] = {
        {"Ice", {Status::kIce}, true},
        {"AbsoluteZero", {Status::kAbsoluteZero}, true},
        {"Glue", {Status::kGlue}, true},
        {"StrongGlueTop", {Status::kStrongGlueTop}, true},
        {"StrongGlueBottom", {Status::kStrongGlueBottom}, true},
        {"Stun", {Status::kStun}, true},
        {"DazeEffect", {Status::kDazeEffect}, true},
        {"Slow", {Status::kSlow, Status::kZorbSpeedBoost, Status::kVAROSlow}, true},
        {"Permafrost", {Status::kPermafrost, Status::kAbsoluteZeroPermafrost}, true},
        {"Sabotage", {Status::kSabotage}, true},
        {"Napalm", {Status::kNapalm}, true},
        {"DamageOverTime", {Status::kDamageOverTime}, true},
        {"DamageMultiplier", {Status::kDamageMultiplier}, true},
        {"MultiLayerDamage", {Status::kMultiLayerDamage}, true},
        {"RZEDamage", {Status::kDUVDamage}, true},
        {"CrippleVARO", {Status::kCrippleVARO}, true},
        {"ShredZorb", {Status::kShredZorb}, true},
        {"MoveOnCurve", {Status::kMoveOnCurve}, true},
        {"VacStatus", {Status::kVacStatus}, true},
        {"ZorbChipperSuck", {Status::kZorbChipperSuck}, true},
        {"HoldZorb", {Status::kHoldZorb}, true},
        {"SignalFlare", {Status::kSignalFlare}, true},
        {"Foam", {Status::kFoam}, true},
        {"MoveToPath", {Status::kMoveToPath}, true},
        {"TempestTornado", {Status::kTempestTornado}, true},
        {"ZorbSpeedBoostEffect", {Status::kZorbSpeedBoostEffect}, true},
        {"GlueOnTrack", {Status::kGlueOnTrack}, false},
        {"IceShards", {Status::kIceShards}, false},
        {"ViralFrost", {Status::kViralFrost}, false},
        {"Camo", {Status::kCamo}, true},
        {"Regen", {Status::kRegen}, true},
    };
    // One capture spans all rows, so a single message from any of them, in reading or in firing,
    // fails the check after the loop.
    CLogCapture log;
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.row);
        std::vector<std::unique_ptr<CApplyStatusEffectTask>> tasks = Tasks(test.row);
        ASSERT_EQ(tasks.size(), test.statuses.size()) << log.Text();
        for (std::size_t i = 0; i < tasks.size(); ++i)
        {
            CApplyStatusEffectTask &task = *tasks[i];
            EXPECT_EQ(task.m_status, test.statuses[i]);
            // A new Zorb for each task. On a shared one, a status left by an earlier task could
            // hide that the current task applied nothing.
            const std::unique_ptr<CZorb> zorb(m_zorbs.InstantiateByName("Red.zorb"));
            ASSERT_NE(zorb, nullptr);
            task.FireAt(zorb.get(), CVec2(), CVec2());
            // Rows marked false still read their status into the task, but firing them must leave
            // the Zorb without it.
            EXPECT_EQ(zorb->HasStatusEffect(test.statuses[i]), test.effectClass);
        }
    }
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(StatusEffectDefinitionsTest, RowKeysReachTheirEffects)
{
    const std::unique_ptr<CZorb> zorb(m_zorbs.InstantiateByName("Blue.zorb"));
    ASSERT_NE(zorb, nullptr);
    for (const char *row : {"Glue", "Sabotage", "IceShards", "ZorbSpeedBoostEffect"})
    {
        // The tasks are destroyed when the inner loop ends, so what is checked below has to be
        // held by the Zorb itself.
        for (std::unique_ptr<CApplyStatusEffectTask> &task : Tasks(row))
            task->FireAt(zorb.get(), CVec2(), CVec2());
    }

    // Each effect is fetched and asked on its own, so the speeds don't combine: Glue turns 10 into
    // 5, Sabotage turns 4 into 3.
    CStatusEffect *glue = zorb->GetStatusEffect(Status::kGlue);
    ASSERT_NE(glue, nullptr);
    EXPECT_FLOAT_EQ(glue->m_timeRemaining, 8.0f);
    EXPECT_FLOAT_EQ(glue->ModifySpeed(10.0f), 5.0f);
    EXPECT_EQ(glue->m_persistCount, 2);
    const std::unique_ptr<CZorb> ceramic(m_zorbs.InstantiateByName("Ceramic.zorb"));
    ASSERT_NE(ceramic, nullptr);
    EXPECT_FALSE(glue->GetTargetingFilter().Passes(*ceramic)) << "children outside the filter do not inherit";
    EXPECT_TRUE(glue->GetTargetingFilter().Passes(*zorb));

    CStatusEffect *sabotage = zorb->GetStatusEffect(Status::kSabotage);
    ASSERT_NE(sabotage, nullptr);
    EXPECT_FLOAT_EQ(sabotage->ModifySpeed(4.0f), 3.0f);
    EXPECT_EQ(sabotage->m_persistCount, CStatusEffect::kNoPersistLimit);

    // "IceShards" leaves no effect on a Zorb, so its keys are checked on the task itself. The fire
    // mode is a bit set, here 1 and 2 together, which is 3.
    std::vector<std::unique_ptr<CApplyStatusEffectTask>> shards = Tasks("IceShards");
    ASSERT_EQ(shards.size(), 1u);
    EXPECT_EQ(shards[0]->m_fireMode, 1u | 2u);
    EXPECT_EQ(shards[0]->m_applyDelay, 2);
    EXPECT_EQ(shards[0]->m_maxReapplies, 3);
}

TEST_F(StatusEffectDefinitionsTest, AZorbImmuneToSlowRefusesItUnlessForced)
{
    const std::unique_ptr<CZorb> immune(m_zorbs.InstantiateByName("SlowImmuneRed.zorb"));
    ASSERT_NE(immune, nullptr);
    EXPECT_EQ(immune->m_statusImmunity, Status::kSlow);
    std::vector<std::unique_ptr<CApplyStatusEffectTask>> tasks = Tasks("Slow");
    ASSERT_EQ(tasks.size(), 3u);

    // Fires clones so that the tasks in the list stay unfired for the forced attempt below.
    for (std::unique_ptr<CApplyStatusEffectTask> &task : tasks)
        std::unique_ptr<CWeaponTask>(task->Clone())->FireAt(immune.get(), CVec2(), CVec2());
    // Immunity works per status: the slow is refused while the two other tasks of the same row
    // take effect.
    EXPECT_EQ(immune->GetStatusFlags(), Status::kZorbSpeedBoost | Status::kVAROSlow);

    // Entry 0 is the kSlow task, the one refused above. With the flag set, the same Zorb accepts
    // it.
    tasks[0]->m_ignoreImmunity = true;
    tasks[0]->FireAt(immune.get(), CVec2(), CVec2());
    EXPECT_TRUE(immune->HasStatusEffect(Status::kSlow));
}
}
