/*
 * Drives a CZorbStore through whole update steps and checks what it remembers: which Zorbs it has
 * shot, how much of its capacity they take, and which entries disappear when a Zorb leaves play.
 * The fixture wires the store to a side and a tower, Make supplies Zorbs that the fixture owns,
 * and Shoot aims and steps until a shot comes out. Departures are reported as events through the
 * same CEventManager the side points to, so the store has to react without being called directly.
 * Stored entries are compared by Zorb id, not by pointer.
 */
#include "Game/Match/Weapons/ZorbStore.h"

#include "Events/EventManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Support/TestZorbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A plain type that takes one unit of load, against three for a Ceramic.
constexpr std::uint32_t kStoreRedType = 2;

// Member order matters here: the store is declared after the side, events and tower it is wired
// to, so it is destroyed before them. The Zorbs come last and are destroyed first, while the store
// still exists.
class ZorbStoreTest : public testing::Test
{
protected:
    ZorbStoreTest()
    {
        // The event manager is put into the side before SetSide, so the store never sees a side
        // without one.
        m_side.eventManager = &m_events;
        m_store.SetSide(&m_side);
        m_store.AttachToTower(&m_tower, true);
        m_store.m_isActive = true;
    }

    // The returned pointer is borrowed. It stays valid until m_zorbs is cleared, even when the
    // vector grows, because only the unique_ptrs move.
    CZorb *Make(std::uint32_t type)
    {
        m_zorbs.push_back(m_factory.Make(type));
        return m_zorbs.back().get();
    }

    // Aims at the Zorb and steps until a shot is fired (at most a few steps); true when it fired.
    bool Shoot(CZorb *zorb)
    {
        m_store.m_pTarget = zorb;
        // One step need not be enough after an earlier shot, so up to four are tried. A store that
        // refuses to fire uses up all four and yields false.
        for (int step = 0; step < 4; ++step)
        {
            if (m_store.Update(CTestZorbs::kStep))
                return true;
        }
        return false;
    }

    // Ids come out in storing order, and a Zorb shot twice appears twice.
    std::vector<std::uint32_t> StoredIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const CZorbStore::SStoredZorb &stored : m_store.GetStored())
            ids.push_back(stored.id);
        return ids;
    }

    CEventManager m_events;
    SWeaponTaskSide m_side;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
    CZorbStore m_store {nullptr};
    CTestZorbs m_factory;
    std::vector<std::unique_ptr<CZorb>> m_zorbs;
};

// Room means load below capacity, except that a single VARO closes the store whatever its load.
// Three Ceramics weigh 9 and leave room under 10; one more small Zorb makes 10 and fills it.
TEST_F(ZorbStoreTest, RoomFollowsTheLoadAndTheVAROClass)
{
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> types;
        std::uint32_t load;
        bool room;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0, true},
        {"nine small", std::vector<std::uint32_t>(9, kStoreRedType), 9, true},
        {"ten small", std::vector<std::uint32_t>(10, kStoreRedType), 10, false},
        {"three Ceramics", {CZorb::kCeramic, CZorb::kCeramic, CZorb::kCeramic}, 9, true},
        {"three Ceramics and one small", {CZorb::kCeramic, CZorb::kCeramic, CZorb::kCeramic, kStoreRedType}, 10, false},
        {"one VARO", {CZorb::kVARO}, 1, false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        // The store is shared by all cases, so it is emptied before each one.
        m_store.ClearStore();
        // Each shot must succeed while the store is being filled; the room is judged only after
        // the last one.
        for (std::uint32_t type : test.types)
            ASSERT_TRUE(Shoot(Make(type)));
        EXPECT_EQ(m_store.GetLoad(), test.load);
        EXPECT_EQ(m_store.HasRoom(), test.room);
    }
}

TEST_F(ZorbStoreTest, AFullStoreHoldsItsFireAndAShotWithoutTargetStoresNothing)
{
    // With a capacity of 1 the first shot fills the store, so the second target is never fired at
    // and the count stays 1.
    m_store.m_capacity = 1;
    ASSERT_TRUE(Shoot(Make(kStoreRedType)));
    EXPECT_FALSE(Shoot(Make(kStoreRedType)));
    EXPECT_EQ(m_store.GetStored().size(), 1u);

    m_store.ClearStore();
    // Without the need for a target the store fires at null. The shot counts as fired, but there
    // is no Zorb to remember.
    m_store.m_properties.requiresTargetToFire = false;
    EXPECT_TRUE(Shoot(nullptr));
    EXPECT_TRUE(m_store.GetStored().empty());
}

TEST_F(ZorbStoreTest, APoppedTargetIsDroppedAlsoWhileTheStoreWaitsForARound)
{
    for (const bool manual : {false, true})
    {
        SCOPED_TRACE(manual);
        m_store.m_properties.manuallyFired = manual; // no round runs: a manual store does not step
        CZorb *zorb = Make(kStoreRedType);
        // The flag is set directly and no event is sent, so the store has to notice the popped
        // target itself during Update.
        zorb->m_popped = true;
        m_store.m_pTarget = zorb;
        EXPECT_FALSE(m_store.Update(CTestZorbs::kStep));
        EXPECT_EQ(m_store.m_pTarget, nullptr);
    }
}

TEST_F(ZorbStoreTest, ZorbsThatLeaveAreForgottenEveryTimeTheyWereStored)
{
    enum class eLeave
    {
        Popped,
        Escaped,
        LeftStore,
        Misdirected,
    };
    for (eLeave leave : {eLeave::Popped, eLeave::Escaped, eLeave::LeftStore, eLeave::Misdirected})
    {
        SCOPED_TRACE(static_cast<int>(leave));
        m_store.ClearStore();
        // Storing twice, other, twice gives three entries. Removing only the first match would
        // leave other and twice, so the expected single id proves that both entries go.
        CZorb *twice = Make(kStoreRedType);
        CZorb *other = Make(kStoreRedType);
        ASSERT_TRUE(Shoot(twice));
        ASSERT_TRUE(Shoot(other));
        ASSERT_TRUE(Shoot(twice));
        switch (leave)
        {
        case eLeave::Popped:
            m_events.SendEvent(new CZorbPoppedEvent(twice, nullptr, false));
            break;
        case eLeave::Escaped:
            m_events.SendEvent(new CZorbEscapedEvent(twice));
            break;
        case eLeave::LeftStore:
            m_events.SendEvent(new CZorbLeftStoreEvent(twice));
            break;
        case eLeave::Misdirected:
            m_events.SendEvent(new CZorbMisdirectedEvent(twice));
            break;
        }
        EXPECT_EQ(StoredIds(), std::vector<std::uint32_t> {other->GetId()});
    }
}

// An upgrade swaps the stored entry for the replacement: the load rises from 1 to that of a
// Ceramic, and a later pop of the replacement empties the store.
TEST_F(ZorbStoreTest, AReplacedZorbIsFollowedToItsReplacementAndNothingDangles)
{
    CZorb *small = Make(kStoreRedType);
    ASSERT_TRUE(Shoot(small));
    std::unique_ptr<CZorb> regrown = m_factory.Make(CZorb::kCeramic);
    m_events.SendEvent(new CZorbUpgradedEvent(small, regrown.get()));
    // Shoot left the target pointing at the small Zorb, which the next line destroys.
    m_store.m_pTarget = nullptr;
    m_zorbs.clear(); // the replaced Zorb is gone

    ASSERT_EQ(m_store.GetStored().size(), 1u);
    EXPECT_EQ(m_store.GetStored()[0].id, regrown->GetId());
    EXPECT_EQ(m_store.GetLoad(), CZorbStore::kCeramicLoad);
    m_events.SendEvent(new CZorbPoppedEvent(regrown.get(), nullptr, true));
    EXPECT_TRUE(m_store.GetStored().empty());
}
}
