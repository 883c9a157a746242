/*
 * Checks the order in which the two composite tasks start, poll and release their children.
 * Scripted children write each Start and Update into a shared journal, and the tests compare that
 * journal with the exact sequence expected. CompoundTask runs its children one after another and
 * may get through several in one Update, while ParallelTask starts them together but polls just
 * the first in line. A further child that listens for events shows that a finished child is let go
 * at once.
 */
#include "Game/App/Tasks/CompoundTask.h"
#include "Game/App/Tasks/DisplaySpinnerStatusTextEvent.h"
#include "Game/App/Tasks/ParallelTask.h"

#include "Events/Observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using tJournal = std::vector<std::string>;

// Finishes at its polls-th poll (never when polls is 0, until finished is set from outside).
class CScriptedTask : public TaskBase
{
public:
    // The journal is kept by reference, so it has to be alive whenever the task is started or
    // polled.
    CScriptedTask(tJournal &journal, std::string name, int polls) : m_journal(journal), m_name(std::move(name)), m_polls(polls)
    {
    }
    void Start() override { m_journal.push_back(m_name + ".Start"); }
    bool Update() override
    {
        m_journal.push_back(m_name + ".Update");
        // With polls at 2 the answers are false, then true. The counter then stays at 0, so a
        // further poll answers false unless finished is set.
        return finished || (m_polls > 0 && --m_polls == 0);
    }

    bool finished = false;

private:
    tJournal &m_journal;
    std::string m_name;
    int m_polls;
};

TEST(TaskFramework, EmptyCompositesFinishAtTheirFirstUpdate)
{
    CompoundTask compound;
    compound.Start();
    EXPECT_TRUE(compound.Update());
    ParallelTask parallel;
    parallel.Start();
    EXPECT_TRUE(parallel.Update());
}

TEST(TaskFramework, CompoundRunsChildrenThatFinishAtOnceWithinOneUpdate)
{
    tJournal journal;
    CompoundTask compound;
    for (const char *name : {"a", "b", "c"})
        compound.AddTask(std::make_shared<CScriptedTask>(journal, name, 1));

    compound.Start();
    EXPECT_TRUE(compound.Update());
    // Each child starts after the one before it has finished, yet one Update carries the chain
    // through all three.
    EXPECT_EQ(journal, (tJournal {"a.Start", "a.Update", "b.Start", "b.Update", "c.Start", "c.Update"}));
}

TEST(TaskFramework, ParallelPollsItsFirstChildOnlyAndRemovesOnePerFrame)
{
    tJournal journal;
    ParallelTask parallel;
    auto first = std::make_shared<CScriptedTask>(journal, "first", 0);
    auto second = std::make_shared<CScriptedTask>(journal, "second", 0);
    parallel.AddTask(first);
    parallel.AddTask(second);
    parallel.Start();
    EXPECT_EQ(journal, (tJournal {"first.Start", "second.Start"}));

    second->finished = true;
    journal.clear();
    // The second child is done already, but the first stands ahead of it and is not, so the second
    // is not even polled.
    EXPECT_FALSE(parallel.Update());
    EXPECT_EQ(journal, (tJournal {"first.Update"}));

    first->finished = true;
    journal.clear();
    // Still false although both children are done: this frame removes the first, and the second
    // gets its poll in the next one.
    EXPECT_FALSE(parallel.Update());
    EXPECT_EQ(journal, (tJournal {"first.Update"}));
    journal.clear();
    EXPECT_TRUE(parallel.Update());
    EXPECT_EQ(journal, (tJournal {"second.Update"}));
}

// Listens from Start on and is done once an event was heard. The count belongs to the test, so it
// can be read after the task is gone.
class CStatusListeningTask : public TaskBase, public CObserver<DisplaySpinnerStatusTextEvent>
{
public:
    CStatusListeningTask(CEventManager &events, int &heard) : m_events(events), m_heard(heard) {}
    void Start() override { CObserver<DisplaySpinnerStatusTextEvent>::Subscribe(&m_events); }
    bool Update() override { return m_heard > 0; }
    void HandleEvent(DisplaySpinnerStatusTextEvent *, bool &) override { ++m_heard; }

private:
    CEventManager &m_events;
    int &m_heard;
};

TEST(TaskFramework, ReleasedChildStopsObservingAtOnce)
{
    CEventManager events;
    int heard = 0;
    CompoundTask compound;
    // The compound gets the sole reference, so dropping the finished child destroys it and ends
    // its subscription.
    compound.AddTask(std::make_shared<CStatusListeningTask>(events, heard));
    tJournal journal;
    compound.AddTask(std::make_shared<CScriptedTask>(journal, "after", 0));
    compound.Start();

    events.SendEvent(new DisplaySpinnerStatusTextEvent("Signing in"));
    EXPECT_FALSE(compound.Update());
    EXPECT_EQ(heard, 1);

    events.SendEvent(new DisplaySpinnerStatusTextEvent("Checking the bank"));
    EXPECT_EQ(heard, 1);
}

TEST(TaskFramework, ChildAddedToARunningCompoundStartsWhenTheOnesAheadFinish)
{
    tJournal journal;
    CompoundTask compound;
    auto head = std::make_shared<CScriptedTask>(journal, "head", 0);
    compound.AddTask(head);
    compound.Start();
    EXPECT_FALSE(compound.Update());

    compound.AddTask(std::make_shared<CScriptedTask>(journal, "late", 0));
    EXPECT_FALSE(compound.Update());
    head->finished = true;
    // Cleared after the Update above: had the late child been started before the head finished,
    // its Start would be missing from the journal compared below.
    journal.clear();
    EXPECT_FALSE(compound.Update());
    EXPECT_EQ(journal, (tJournal {"head.Update", "late.Start", "late.Update"}));
}
} // namespace
