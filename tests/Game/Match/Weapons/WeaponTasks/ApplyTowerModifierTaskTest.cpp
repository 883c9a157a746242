/*
 * Lays a modifier on the towers around an origin and checks when they gain it and when they lose
 * it. Tests place towers through the tower manager, which shares an event manager with the tasks,
 * so a fired task also learns of towers that come or go later. The effect is read by sending a
 * range of 10 through a tower's modifier stack: 10 means no modifier, 20 one doubling, 40 two.
 * Tasks must be cleared before the towers they refer to.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Ids of the towers whose modifiers were reported, in order.
class CModifierJournal : public CObserver<CTowerModifierApplied>
{
public:
    // The event also comes when a modifier is taken back, and the journal does not tell the two
    // apart; a test picks one kind by when it subscribes or reads. Ids are stored, not pointers,
    // so the entries stay usable after a tower is gone.
    void HandleEvent(CTowerModifierApplied *event, bool &) override { ids.push_back(event->m_tower->GetId()); }
    std::vector<std::uint32_t> ids;
};

// One side: events, towers and tasks, the tasks bound to it.
class CTowerModifierSide : public ::testing::Test
{
protected:
    CTowerModifierSide()
    {
        m_towers.SetEventManager(&m_events);
        m_side.eventManager = &m_events;
        m_side.towerManager = &m_towers;
        m_side.weaponTaskManager = &m_tasks;
        m_journal.Subscribe(&m_events);
    }
    ~CTowerModifierSide() override
    {
        // Tasks go first, since a running task still refers to its origin and to the towers it
        // changed.
        m_tasks.Clear();
        m_towers.Clear();
    }

    CBaseTower *Place(float x, float y)
    {
        auto *tower = new CBaseTower(m_towers.GetTowerIds());
        // The position must be set before Add: a task already fired decides on adding whether the
        // tower lies in its circle. The manager owns the tower from then on.
        tower->SetPosition(CVec2(x, y));
        m_towers.Add(tower);
        return tower;
    }
    // A task of priority 2 doubling the range, standing on the origin.
    CApplyTowerModifierTask *Task(CBaseTower *origin, float range, std::int32_t priority = 2)
    {
        auto *task = new CApplyTowerModifierTask;
        task->m_pSide = &m_side;
        task->m_range = range;
        task->m_priorityLevel = priority;
        // The pair is a factor and an amount added after it: {2, 0} turns 10 into 20, and the [2,
        // 5] of the definition test turns 10 into 25.
        task->m_modifier.m_stats[CTowerStatModifier::kStat_TargetRange] = {2.0f, 0.0f};
        task->SetTower(origin);
        // The manager keeps the task, but the tests fire and step it themselves.
        m_tasks.m_objects.push_back(task);
        return task;
    }
    static float Range(const CBaseTower *tower) { return tower->m_modifierStack.ModifyTargetRange(10.0f); }

    CEventManager m_events;
    CTowerManager m_towers;
    CWeaponTaskManager m_tasks;
    SWeaponTaskSide m_side;
    CModifierJournal m_journal;
};

// Towers allocated with the given pattern (reversed addresses, padding between): the events of an outside
// termination follow the order the towers were reached in.
std::vector<std::uint32_t> TerminationOrder(bool reverseAddresses)
{
    CEventManager events;
    CTowerManager towers;
    CWeaponTaskManager tasks;
    SWeaponTaskSide side;
    towers.SetEventManager(&events);
    side.eventManager = &events;
    side.towerManager = &towers;
    side.weaponTaskManager = &tasks;

    // Blocks of 64 to 256 bytes, kept until the function returns, so that the towers do not lie
    // evenly side by side.
    std::vector<std::unique_ptr<char[]>> padding;
    std::vector<CBaseTower *> made(4);
    for (std::size_t n = 0; n < made.size(); ++n)
    {
        // Reversed, the first tower made is index 3, which gets id 4 and x = 15. Ids and positions
        // follow the index and not the order of creation, so both runs build the same scene at
        // other addresses.
        const std::size_t i = reverseAddresses ? made.size() - 1 - n : n;
        padding.emplace_back(new char[64 * (n + 1)]);
        made[i] = new CBaseTower(towers.GetTowerIds());
        made[i]->SetId(static_cast<std::uint32_t>(i + 1));
        made[i]->SetPosition(CVec2(static_cast<float>(i) * 5.0f, 0.0f));
    }
    for (CBaseTower *tower : made)
        towers.Add(tower);

    auto *task = new CApplyTowerModifierTask;
    task->m_pSide = &side;
    task->m_range = 100.0f;
    task->m_priorityLevel = 2;
    task->m_modifier.m_stats[CTowerStatModifier::kStat_TargetRange] = {2.0f, 0.0f};
    // No tower is set on this task; its circle stands on the position given to FireAt. Tower 1 on
    // that spot is therefore not skipped as an origin and is expected in the order too.
    task->m_targetIsWeaponTaskOrigin = true;
    tasks.m_objects.push_back(task);
    task->FireAt(nullptr, CVec2(0.0f, 0.0f), CVec2());

    // Subscribed only after the firing, so the journal holds just the events of taking back.
    CModifierJournal journal;
    journal.Subscribe(&events);
    task->Terminate();
    // A second termination must report nothing, or the ids would appear twice.
    task->Terminate();
    // Copied before the cleanup below, which could add events of its own.
    std::vector<std::uint32_t> order = journal.ids;
    for (CBaseTower *tower : made)
        EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyTargetRange(10.0f), 10.0f) << "tower " << tower->GetId();
    tasks.Clear();
    towers.Clear();
    return order;
}

TEST(TowerModifierOrder, OutsideTerminationTakesModifiersBackInTheOrderReachedWhateverTheAddresses)
{
    const std::vector<std::uint32_t> expected = {1, 2, 3, 4};
    EXPECT_EQ(TerminationOrder(false), expected);
    EXPECT_EQ(TerminationOrder(true), expected);
}

// A task read from a definition lays its "Modifier" on the towers it covers and takes it back when its
// duration ends.
TEST_F(CTowerModifierSide, ATaskReadFromADefinitionChangesACoveredTowersRangeAndTakesItBack)
{
    json_spirit::mValue value;
    ASSERT_TRUE(json_spirit::read(R"({"Range": 50, "PriorityLevel": 2, "Duration": 1.0,
        "Modifier": {"TargetRange": [2, 5]}})",
                                  value));
    const json_spirit::mObject &definition = value.get_obj();
    STaskNameTables tables;
    JSON_PropertyReader reader;
    reader.properties = &definition;
    CApplyTowerModifierTask prototype;
    // Set before ReadJSON, so the name tables are there while the definition is read.
    prototype.m_pNameTables = &tables;
    prototype.ReadJSON(reader, definition, nullptr, false, CWeaponTask::kNewTask);

    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *covered = Place(30.0f, 0.0f);
    CBaseTower *outside = Place(80.0f, 0.0f);
    auto *task = static_cast<CApplyTowerModifierTask *>(prototype.Clone());
    // Side and tower belong to the fired clone; the prototype holds only what the definition gave
    // it.
    task->m_pSide = &m_side;
    task->SetTower(origin);
    m_tasks.m_objects.push_back(task);
    task->FireAt(nullptr, CVec2(0.0f, 0.0f), CVec2());
    // 10 * 2 + 5 = 25. The other tower, 80 away, lies outside the range of 50.
    EXPECT_FLOAT_EQ(Range(covered), 25.0f);
    EXPECT_FLOAT_EQ(Range(outside), 10.0f);

    // A single step as long as the whole duration must end the task.
    task->Process(1.0f);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(Range(covered), 10.0f);
}

TEST_F(CTowerModifierSide, CircleCoversTowersStrictlyInsideAndOutsideTerminationRemovesTheBuff)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *near = Place(30.0f, 0.0f);
    CBaseTower *edge = Place(50.0f, 0.0f);
    CApplyTowerModifierTask *task = Task(origin, 50.0f);
    task->FireAt(nullptr, CVec2(), CVec2());

    EXPECT_FLOAT_EQ(Range(origin), 10.0f); // the origin is skipped
    EXPECT_FLOAT_EQ(Range(near), 20.0f);
    EXPECT_FLOAT_EQ(Range(edge), 10.0f); // the query is strict
    ASSERT_EQ(task->GetAppliedModifiers().size(), 1u);
    EXPECT_EQ(m_journal.ids, std::vector<std::uint32_t> {near->GetId()});

    task->Terminate();
    EXPECT_FLOAT_EQ(Range(near), 10.0f);
    EXPECT_TRUE(task->GetAppliedModifiers().empty());
}

TEST_F(CTowerModifierSide, OnePersistModifiesTheFirstTowerOnlyAndNoLaterSpawn)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *first = Place(10.0f, 0.0f);
    CBaseTower *second = Place(20.0f, 0.0f);
    CApplyTowerModifierTask *task = Task(origin, 100.0f);
    // The single persist is used up by the first tower reached, and a later one inside the circle
    // finds none left. The tower called first is both placed earlier and nearer, so this does not
    // show which of the two decides.
    task->m_numPersists = 1;
    task->FireAt(nullptr, CVec2(), CVec2());
    CBaseTower *later = Place(5.0f, 5.0f);

    EXPECT_FLOAT_EQ(Range(first), 20.0f);
    EXPECT_FLOAT_EQ(Range(second), 10.0f);
    EXPECT_FLOAT_EQ(Range(later), 10.0f);
    EXPECT_EQ(task->m_numPersists, 0);
}

TEST_F(CTowerModifierSide, LaterSpawnsAreModifiedAndRemovedTowersForgotten)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CApplyTowerModifierTask *task = Task(origin, 100.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    CBaseTower *later = Place(10.0f, 0.0f);
    CBaseTower *far = Place(500.0f, 0.0f);
    EXPECT_FLOAT_EQ(Range(later), 20.0f);
    EXPECT_FLOAT_EQ(Range(far), 10.0f);

    // The mark alone removes nothing; the manager drops the tower in its next Process, and the
    // pointer must not be used after that. Losing a covered tower only shortens the task's list,
    // while losing the origin ends the task.
    later->m_removeMe = true;
    m_towers.Process(GameTime {});
    EXPECT_TRUE(task->GetAppliedModifiers().empty());
    EXPECT_FALSE(task->IsTerminated());

    origin->m_removeMe = true;
    m_towers.Process(GameTime {});
    EXPECT_TRUE(task->IsTerminated());
}

TEST_F(CTowerModifierSide, StackableLevelsStackAndAReplacingTaskClearsTheLevel)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *target = Place(10.0f, 0.0f);
    Task(origin, 100.0f)->FireAt(nullptr, CVec2(), CVec2());
    Task(origin, 100.0f)->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FLOAT_EQ(Range(target), 40.0f);

    CApplyTowerModifierTask *replacing = Task(origin, 100.0f);
    // Both earlier doublings share priority 2 and are cleared before this one counts, so the range
    // is 10 * 2 = 20 and not 80.
    replacing->m_replacesPriorityLevel = true;
    replacing->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_FLOAT_EQ(Range(target), 20.0f);
}

TEST_F(CTowerModifierSide, DisabledOriginWithdrawsAndRestoresTheBuff)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *target = Place(10.0f, 0.0f);
    CApplyTowerModifierTask *task = Task(origin, 100.0f);
    task->FireAt(nullptr, CVec2(), CVec2());
    origin->m_functionallyEnabled = false;
    // The task looks at its origin when it is stepped, so the buff changes here and not when the
    // flag is set. It stays alive while disabled and gives the buff back.
    task->Process(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Range(target), 10.0f);
    origin->m_functionallyEnabled = true;
    task->Process(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Range(target), 20.0f);
}

TEST_F(CTowerModifierSide, DurationEndsTheTaskAndTakesTheModifierBack)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *target = Place(10.0f, 0.0f);
    CApplyTowerModifierTask *task = Task(origin, 100.0f);
    task->m_duration = 0.05f;
    task->FireAt(nullptr, CVec2(), CVec2());
    // 0.05 s is three steps of 1/60 s, and the task must have ended by the third.
    for (int step = 0; step < 3 && !task->IsTerminated(); ++step)
        task->Process(1.0f / 60.0f);
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_FLOAT_EQ(Range(target), 10.0f);
}

TEST_F(CTowerModifierSide, SharedBucketTasksMarkTowersForRefresh)
{
    CBaseTower *origin = Place(0.0f, 0.0f);
    CBaseTower *target = Place(10.0f, 0.0f);
    // At priority 0 a tower is marked for refresh, both when the modifier is laid on and when it
    // is taken back.
    CApplyTowerModifierTask *task = Task(origin, 100.0f, 0);
    task->FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(target->m_modifiersDirty);
    // Cleared by hand so that the last check sees only the mark set by Terminate.
    target->m_modifiersDirty = false;
    task->Terminate();
    EXPECT_TRUE(target->m_modifiersDirty);
}
} // namespace
