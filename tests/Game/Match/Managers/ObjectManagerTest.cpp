/*
 * Checks how a list of object pointers is processed, drawn, removed from and cleared. The items
 * write what happens to them into a shared journal, so order and deletion can be compared as text;
 * the SManagedObject specialisation is the route by which the manager reaches them.
 */
#include "Game/Match/Managers/ObjectManager.h"

#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using tJournal = std::vector<std::string>;

struct SItem
{
    SItem(tJournal &journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    ~SItem() { m_journal.push_back("~" + m_name); }

    // Held by reference, so the journal has to be declared before the items and the manager that
    // deletes them.
    tJournal &m_journal;
    std::string m_name;
};
} // namespace

template <>
struct SManagedObject<SItem *>
{
    static void Delete(SItem *object) { delete object; }
    static void Process(SItem *object, const GameTime &) { object->m_journal.push_back("Process " + object->m_name); }
    static void Draw(SItem *object) { object->m_journal.push_back("Draw " + object->m_name); }
};

TEST(ObjectManagerTest, ObjectsAreSteppedAndDrawnInListOrderSkippingNulls)
{
    tJournal journal;
    ObjectManager<SItem *> manager;
    manager.Add(new SItem(journal, "a"));
    manager.Add(nullptr);
    manager.Add(new SItem(journal, "b"));
    manager.Process(GameTime());
    manager.Draw();
    EXPECT_EQ(journal, (tJournal{"Process a", "Process b", "Draw a", "Draw b"}));
}

TEST(ObjectManagerTest, RemoveErasesTheFirstEntryOnlyAndDeletesNothing)
{
    tJournal journal;
    SItem item(journal, "kept");
    SItem other(journal, "other");
    {
        ObjectManager<SItem *> manager;
        manager.Add(&item);
        manager.Add(&other);
        manager.Add(&item);
        manager.Remove(&item);
        EXPECT_EQ(manager.GetObjects(), (std::vector<SItem *>{&other, &item}));
        SItem absent(journal, "absent");
        manager.Remove(&absent);
        EXPECT_EQ(manager.GetObjects().size(), 2u);
        // Both stack items have to leave the list before the scope ends, since the manager's
        // destructor deletes what is still listed.
        manager.Remove(&other);
        manager.Remove(&item);
        EXPECT_TRUE(manager.GetObjects().empty());
    }
    // item and other are still alive here, so only absent, gone with the scope, has been
    // destroyed.
    EXPECT_EQ(journal, tJournal{"~absent"});
}

TEST(ObjectManagerTest, ClearAndTheDestructorDeleteWhatIsListed)
{
    tJournal journal;
    {
        ObjectManager<SItem *> manager;
        manager.Add(new SItem(journal, "a"));
        manager.Add(nullptr);
        manager.Clear();
        EXPECT_TRUE(manager.GetObjects().empty());
        EXPECT_EQ(journal, tJournal{"~a"});
        manager.Add(new SItem(journal, "b"));
    }
    EXPECT_EQ(journal, (tJournal{"~a", "~b"}));
}
