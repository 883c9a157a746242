/*
 * Checks how weapon tasks, their movements and a Zorb store are copied, which defaults they start
 * with and what they log when read from JSON. The copy tests set fields to values of their own,
 * clone through the base type and cast back, so a clone of the wrong class fails as well. The JSON
 * tests share a fixture that parses a text, prepares the reader and passes both to the task, while
 * a log capture counts the messages.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/DisableUIFeatureTask.h"
#include "Game/Match/Weapons/WeaponTasks/ForwardMovement.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeOverTimeTask.h"
#include "Game/Match/Weapons/WeaponTasks/MotionCurveMovement.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Weapons/WeaponTasks/RZELimitedProjectile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/UITowerCostMultTask.h"
#include "Game/Match/Weapons/ZorbStore.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// Throws on text that does not parse, so a mistake in a test's JSON shows up as such and not as a
// missing key. The top-level value must be an object.
json_spirit::mObject Object(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_obj();
}

TEST(WeaponTask, CloneCopiesTheFieldsAndItsOwnMovement)
{
    CRZELimitedProjectile projectile;
    projectile.m_typeIndex = 31;
    projectile.m_address = STaskAddress(7, {0, 1});
    projectile.m_numPersists = 3;
    projectile.m_maxDUV = 40;
    projectile.m_tasksToProcessOnCollision = {0, 2};
    projectile.m_subtaskFilter.Disable(1);
    auto movement = std::make_unique<CForwardMovement>();
    movement->m_speed = 250.0f;
    projectile.SetMovement(std::move(movement));

    const std::unique_ptr<CWeaponTask> clone(projectile.Clone());
    // The cast gives null if the clone lost its derived class, and the assertion below then stops
    // the test before the pointer is used.
    const auto *copy = dynamic_cast<const CRZELimitedProjectile *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_typeIndex, 31u);
    EXPECT_EQ(copy->m_address.weaponType, 7);
    EXPECT_EQ(copy->m_address.path, (std::vector<std::int32_t> {0, 1}));
    EXPECT_EQ(copy->m_numPersists, 3);
    EXPECT_EQ(copy->m_maxDUV, 40);
    EXPECT_EQ(copy->m_tasksToProcessOnCollision, (std::vector<std::int32_t> {0, 2}));
    EXPECT_FALSE(copy->m_subtaskFilter.Passes(1));
    ASSERT_NE(copy->GetMovement(), nullptr);
    // The clone must have a movement of its own, equal in kind and speed but at another address. A
    // shared one would tie the two projectiles together.
    EXPECT_NE(copy->GetMovement(), projectile.GetMovement());
    EXPECT_EQ(copy->GetMovement()->GetKind(), CForwardMovement::kKind);
    EXPECT_FLOAT_EQ(copy->GetMovement()->m_speed, 250.0f);
}

TEST(WeaponTask, ClassDefaults)
{
    const CProjectile projectile;
    EXPECT_EQ(projectile.GetMovement(), nullptr);
    EXPECT_EQ(projectile.m_typeIndex, 0u);
    EXPECT_FALSE(projectile.m_hasSpreadAngle);
    EXPECT_TRUE(projectile.m_subtaskFilter.IsEmpty());

    const CTextEffectTask text;
    // White with full opacity is the default colour, all four bytes being 0xFF.
    EXPECT_EQ(text.m_colour.GetPacked(), 0xFFFFFFFFu);
    const CTimerFireTask timer;
    EXPECT_FLOAT_EQ(timer.m_initialTime, 0.0f);
}

TEST(WeaponTaskMovement, MotionCurveClonesItsCurves)
{
    CMotionCurveMovement movement;
    movement.AddCurve(CBezierCurve({0, 0}, {1, 0}, {1, 1}, {0, 1}));
    movement.m_terminateAtEndOfCurve = true;

    const std::unique_ptr<CWeaponTaskMovement> clone(movement.Clone());
    const auto *copy = dynamic_cast<const CMotionCurveMovement *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 16u);
    // Both the curve and the end flag have to arrive in the copy. The original is emptied only
    // after these checks.
    EXPECT_EQ(copy->GetCurves().size(), 1u);
    EXPECT_TRUE(copy->m_terminateAtEndOfCurve);
    movement.RemoveAllCurves();
    EXPECT_TRUE(movement.GetCurves().empty());
}

TEST(ZorbStore, CapacityAndClone)
{
    CZorbStore store(nullptr);
    EXPECT_EQ(store.m_capacity, 10);
    store.m_capacity = 4;
    // The subtask filter is changed along with the capacity, so the clone is tested for weapon
    // state as well as for the store's own field.
    store.DisableSubtask(2);

    const std::unique_ptr<CWeapon> clone(store.Clone());
    const auto *copy = dynamic_cast<const CZorbStore *>(clone.get());

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_capacity, 4);
    EXPECT_FALSE(copy->m_subtaskFilter.Passes(2));
}

// Classes that read their own keys report what a new definition lacks; the base reports the call.
class CReadJSONTest : public testing::Test
{
protected:
    // The existing flag chooses between replacing a definition and making a new task, and it is
    // passed on to the task as well. The default reads a new one.
    void Read(CWeaponTask &task, const std::string &text, bool existing = false)
    {
        // The reader keeps a pointer to the object, so the object is held in the fixture and not
        // in a local. Each call overwrites the last one.
        m_object = Object(text);
        m_reader.Reset();
        m_reader.properties = &m_object;
        // The task keeps a pointer to the tables, so they too belong to the fixture.
        task.m_pNameTables = &m_tables;
        task.ReadJSON(m_reader, m_object, nullptr, existing, existing ? CWeaponTask::kReplace : CWeaponTask::kNewTask);
    }

    STaskNameTables m_tables;
    JSON_PropertyReader m_reader;
    json_spirit::mObject m_object;
};

TEST_F(CReadJSONTest, MissingDurationAndFeatureAreReported)
{
    struct Case
    {
        const char *object;
        bool existing;
        std::size_t durationReports;
        std::size_t featureReports;
    };
    // A duration in rounds or in time is enough, and so is one feature to disable. The empty
    // object would lack both, yet it logs nothing because it changes an existing definition, where
    // missing keys are allowed.
    const Case cases[] = {
        {R"({"DisablePowers": true})", false, 1, 0},
        {R"({"DurationRound": 2})", false, 0, 1},
        {R"({"DurationTime": 2.5, "DisableAbilities": true})", false, 0, 0},
        {R"({})", true, 0, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.object);
        CDisableUIFeatureTask task;
        // A new capture for each case keeps the counts from adding up across cases.
        CLogCapture log;
        Read(task, test.object, test.existing);
        EXPECT_EQ(log.Count("It's required to set the duration of the task."), test.durationReports) << log.Text();
        EXPECT_EQ(log.Count("It's required to set what you want to be disabled."), test.featureReports);
    }

    CUITowerCostMultTask cost;
    CLogCapture log;
    // Only the multiplier is given, so it must be read even though the missing duration is
    // reported.
    Read(cost, R"({"Multiplier": 1.5})");
    EXPECT_FLOAT_EQ(cost.m_multiplier, 1.5f);
    EXPECT_EQ(log.Count("It's required to set the duration of the task."), 1u);

    CIncomeOverTimeTask income;
    // The multiplier is written as an integer and has to be read into the float all the same.
    Read(income, R"({"DurationRound": 3, "IncomeMultiplier": 2})");
    EXPECT_EQ(income.m_durationRound, 3);
    EXPECT_FLOAT_EQ(income.m_incomeMultiplier, 2.0f);
}

TEST_F(CReadJSONTest, TheBaseReportsTheCall)
{
    CApplyDamageTask damage;
    CLogCapture log;
    // An empty object is enough, because the message is about the call itself and not about a key.
    Read(damage, "{}");
    EXPECT_EQ(log.Count("Unhandled call, method must be overridden."), 1u) << log.Text();
}
}
