#include "Game/Match/Managers/WeaponTaskManager.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using tTaskJournal = std::vector<std::string>;

// A task that writes its steps and deletion to a journal and runs an optional action in its step.
class CJournalTask : public CWeaponTask
{
public:
    // The journal is kept by reference and written even from the destructor, so it must outlive
    // the task.
    CJournalTask(tTaskJournal &journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~CJournalTask() override { m_journal.push_back("~" + m_name); }
    CWeaponTask *Clone() const override { return nullptr; }
    void Draw() override { m_journal.push_back("draw " + m_name); }
    // Hands out the address of the slot itself, which lets the manager set the task's pointer to
    // null in place.
    CZorb **GetZorbReference() override { return &m_target; }
    void Process(const float &) override
    {
        // The name goes in before the action runs, so the journal shows the walk order even when
        // the action removes tasks.
        m_journal.push_back(m_name);
        if (m_action)
            m_action();
    }

    tTaskJournal &m_journal;
    std::string m_name;
    std::function<void()> m_action;
    CZorb *m_target = nullptr;
};

// Writes the names of the tasks each terminated event lists, while they are alive.
class CTerminatedJournal : public CObserver<CWeaponTasksTerminatedEvent>
{
public:
    explicit CTerminatedJournal(tTaskJournal &journal) : m_journal(journal) {}
    void HandleEvent(CWeaponTasksTerminatedEvent *event, bool &) override
    {
        // The cast holds because the tests here add nothing but CJournalTask objects to the
        // manager.
        for (CWeaponTask *task : *event->m_tasks)
            m_journal.push_back("terminated " + static_cast<CJournalTask *>(task)->m_name);
    }
    tTaskJournal &m_journal;
};

class CWeaponTaskManagerTest : public testing::Test
{
protected:
    CWeaponTaskManagerTest() : m_observer(m_journal)
    {
        // The round is passed by address: a test that later assigns m_round changes what the
        // manager reads in its next step.
        m_manager.SetSide(&m_events, &m_round);
        m_observer.Subscribe(&m_events);
    }

    CJournalTask *Add(const std::string &name)
    {
        auto *task = new CJournalTask(m_journal, name);
        m_manager.Add(task);
        return task;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (CWeaponTask *task : m_manager.GetObjects())
            names.push_back(static_cast<CJournalTask *>(task)->m_name);
        return names;
    }

    // Declared first and so destroyed last, after the manager and the observer that refer to it.
    tTaskJournal m_journal;
    CEventManager m_events;
    std::int32_t m_round = 0;
    CWeaponTaskManager m_manager;
    CTerminatedJournal m_observer;
};

TEST_F(CWeaponTaskManagerTest, TasksAddedDuringAStepJoinAtItsEnd)
{
    CJournalTask *parent = Add("parent");
    Add("other");
    parent->m_action = [this] {
        m_manager.Add(new CJournalTask(m_journal, "child1"));
        m_manager.Add(new CJournalTask(m_journal, "child2"));
    };
    m_manager.Process(GameTime());
    parent->m_action = nullptr;
    // Four tasks are listed after the step but two names were journalled: the children joined too
    // late to be stepped in it.
    EXPECT_EQ(m_journal, (tTaskJournal {"parent", "other"}));
    EXPECT_EQ(Names(), (std::vector<std::string> {"parent", "other", "child1", "child2"}));
    EXPECT_TRUE(m_manager.GetDeferredTasks().empty());
}

// Terminated before its turn in the walk: noted, not stepped, deleted in the same step after the event.
// Terminated by a later task: it already ran, and leaves in the next step.
TEST_F(CWeaponTaskManagerTest, RemovalDuringAStepTerminatesBeforeTheUpdate)
{
    CJournalTask *first = Add("first");
    CJournalTask *second = Add("second");
    CJournalTask *third = Add("third");
    // The first task removes one still ahead in the walk, the third removes one already behind it,
    // so the two removals end in different steps.
    first->m_action = [this, second] { m_manager.Remove(second); };
    third->m_action = [this, first] { m_manager.Remove(first); };

    m_manager.Process(GameTime());
    EXPECT_EQ(m_journal, (tTaskJournal {"first", "third", "terminated second", "~second"}));
    EXPECT_EQ(Names(), (std::vector<std::string> {"first", "third"}));
    m_journal.clear();
    // Left in place, this action would remove the first task again during the step that is meant
    // to delete it.
    third->m_action = nullptr;

    m_manager.Process(GameTime());
    EXPECT_EQ(m_journal, (tTaskJournal {"third", "terminated first", "~first"}));
}

// Terminated tasks are deleted last noted first, and the others keep their order.
TEST_F(CWeaponTaskManagerTest, TerminatedTasksAreDeletedInReverse)
{
    for (const char *name : {"a", "b", "c", "d", "e"})
        Add(name);
    // Terminate is called on the tasks directly, not through Remove, so the manager has to find
    // them itself during its walk.
    m_manager.GetObjects()[1]->Terminate();
    m_manager.GetObjects()[3]->Terminate();
    m_journal.clear();

    m_manager.Process(GameTime());
    // The walk notes b and then d, the event lists them in that order, and deletion runs back from
    // d to b.
    EXPECT_EQ(m_journal, (tTaskJournal {"a", "c", "e", "terminated b", "terminated d", "~d", "~b"}));
    EXPECT_EQ(Names(), (std::vector<std::string> {"a", "c", "e"}));
}

TEST_F(CWeaponTaskManagerTest, TasksRegisterWithTheirWeapon)
{
    // The weapon is destroyed before the fixture's manager, but the step below has deleted its
    // task by then.
    CWeapon weapon(nullptr);
    auto *task = new CJournalTask(m_journal, "shot");
    // Set before Add, because the task is entered in the weapon's list when the manager takes it.
    task->m_pWeapon = &weapon;
    m_manager.Add(task);
    EXPECT_EQ(weapon.m_liveTasks, (std::vector<CWeaponTask *> {task}));
    task->Terminate();
    m_manager.Process(GameTime());
    EXPECT_TRUE(weapon.m_liveTasks.empty());
    EXPECT_TRUE(m_manager.GetObjects().empty());
}

TEST_F(CWeaponTaskManagerTest, LayersDrawNewestFirstAndZorbsAreReleased)
{
    CJournalTask *old = Add("old");
    CJournalTask *middle = Add("middle");
    CJournalTask *recent = Add("recent");
    old->m_drawLayers = 1;
    middle->m_drawLayers = 2;
    recent->m_drawLayers = 1 | 4;
    // Layers are bits: 5 (1 | 4) and 1 share bit 1 with the request, 2 does not, so the middle
    // task stays undrawn.
    m_manager.DrawLayer(1);
    EXPECT_EQ(m_journal, (tTaskJournal {"draw recent", "draw old"}));

    CZorb target;
    CZorb *const zorb = &target;
    old->m_target = zorb;
    recent->m_target = zorb;
    recent->Terminate();
    m_manager.ReleaseZorbReferences();
    EXPECT_EQ(old->m_target, nullptr);
    // A terminated task is passed over and keeps its pointer; only the live one was released.
    EXPECT_EQ(recent->m_target, zorb);

    middle->m_target = zorb;
    // Unlike the release above, this check drops a reference only once its Zorb is popped.
    m_manager.CheckZorbReferences();
    EXPECT_EQ(middle->m_target, zorb);
    target.m_popped = true;
    m_manager.CheckZorbReferences();
    EXPECT_EQ(middle->m_target, nullptr);
}

// Ids carry their round in bits 16 to 31; those older than two rounds are pruned at the end of a step.
TEST_F(CWeaponTaskManagerTest, PendingCollectablesArePrunedByRound)
{
    // The serial must stay below 65536 or it would spill into the round: round 4 with serial 3
    // gives 262147.
    const auto id = [](std::uint64_t round, std::uint64_t serial) { return (round << 16) | serial; };
    m_manager.AddPendingCollectable(id(0, 1));
    m_manager.AddPendingCollectable(id(3, 2));
    m_manager.AddPendingCollectable(id(4, 3));
    m_manager.AddPendingCollectable(id(5, 4));

    m_round = 1; // the limit is negative: nothing goes
    m_manager.Process(GameTime());
    EXPECT_EQ(m_manager.GetPendingCollectables().size(), 4u);

    m_round = 6; // rounds below 4 go
    m_manager.Process(GameTime());
    EXPECT_EQ(m_manager.GetPendingCollectables(), (std::vector<std::uint64_t> {id(4, 3), id(5, 4)}));

    EXPECT_TRUE(m_manager.TakePendingCollectable(id(4, 3)));
    EXPECT_FALSE(m_manager.TakePendingCollectable(id(4, 3)));
    m_manager.Clear();
    EXPECT_TRUE(m_manager.GetPendingCollectables().empty());
}
} // namespace

namespace
{
TEST_F(CWeaponTaskManagerTest, TasksNearAPointIncludeThoseExactlyAtTheRadius)
{
    struct SPlaced
    {
        const char *name;
        std::uint32_t type;
        CVec2 position;
    };
    // Offsets 3 and 4 give a squared distance of 25, exactly 5 squared; 3 and 4.5 give 29.25 and
    // miss. The task of type 12 lies on the point itself, so only its type can rule it out.
    const SPlaced placed[] = {
        {"on the radius", 13, CVec2(13.0f, 24.0f)},
        {"beyond it", 13, CVec2(13.0f, 24.5f)},
        {"another type", 12, CVec2(10.0f, 20.0f)},
        {"inside", 13, CVec2(9.0f, 21.0f)},
    };
    for (const SPlaced &task : placed)
    {
        CJournalTask *added = Add(task.name);
        added->m_typeIndex = task.type;
        // Positions are set after Add and no step follows, so the search has to use where the
        // tasks stand now.
        added->SetPosition(task.position);
    }
    std::vector<CWeaponTask *> near;
    m_manager.GetTasksNear(13, CVec2(10.0f, 20.0f), near, 5.0f);
    std::vector<std::string> names;
    for (CWeaponTask *task : near)
        names.push_back(static_cast<CJournalTask *>(task)->m_name);
    EXPECT_EQ(names, (std::vector<std::string> {"on the radius", "inside"}));
}
} // namespace
