/*
 * Runs a real tower manager with a real event manager and checks id allocation, sorting, placement
 * blocking, hit tests, removal and upgrades. Ids come from a source inside each manager and are
 * drawn when a tower is built, so the order of construction decides both the ids and the ties in
 * sorting. A shared fixture wires one side to its events and towers, and hands out towers that a
 * test must add to the manager, which then owns them. Removal is driven by calls to Process, so
 * what a test sees depends on how many have run and on the references still held.
 */
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Support/LogCapture.h"
#include "Game/Objects/Towers/TowerStatModifier.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Both devices build a side's towers in the same order: each side, and each new match, counts from the
// same id, whatever other sides have built meanwhile.
TEST(TowerManager, EachSideAllocatesTowerIdsFromTheSameStart)
{
    CTowerManager localSide;
    CTowerManager remoteSide;
    const CBaseTower local(localSide.GetTowerIds());
    const CBaseTower extra(localSide.GetTowerIds());
    // The clone draws a fresh id from the source it is given instead of keeping the original's.
    // With local at id n, extra gets n + 1 and the clone n + 2, while the first towers of the
    // other two managers get n again.
    const std::unique_ptr<CBaseTower> copy(local.Clone(localSide.GetTowerIds()));
    const CBaseTower remote(remoteSide.GetTowerIds());
    CTowerManager nextMatch;
    const CBaseTower nextMatchTower(nextMatch.GetTowerIds());

    EXPECT_EQ(local.GetId(), remote.GetId());
    EXPECT_EQ(local.GetId(), nextMatchTower.GetId());
    EXPECT_EQ(extra.GetId(), local.GetId() + 1);
    EXPECT_EQ(copy->GetId(), local.GetId() + 2);
}

// Counts the tower events a side sends.
class CTowerEventCounter : public CObserver<CTowerSpawnedEvent>, public CObserver<CTowerRemovedEvent>
{
public:
    // Create the counter before the towers are added, or their spawn events go uncounted. Each
    // subscription names its base, because a plain Subscribe would be ambiguous between the two
    // observers.
    explicit CTowerEventCounter(CEventManager &events)
    {
        CObserver<CTowerSpawnedEvent>::Subscribe(&events);
        CObserver<CTowerRemovedEvent>::Subscribe(&events);
    }
    void HandleEvent(CTowerSpawnedEvent *, bool &) override { ++spawned; }
    // Keeps the id and not the pointer, as the tower may be deleted by a later purge.
    void HandleEvent(CTowerRemovedEvent *event, bool &) override { removed.push_back(event->m_tower->GetId()); }
    int spawned = 0;
    std::vector<std::uint32_t> removed;
};

// One side with its own event manager and tower manager, joined by raw pointers before any tower
// is made.
class TowerManagerSide : public ::testing::Test
{
protected:
    TowerManagerSide()
    {
        side.eventManager = &events;
        side.towerManager = &towers;
        towers.SetEventManager(&events);
    }
    // Returns a tower without an owner: pass it to towers.Add, or it leaks. The id is taken in the
    // constructor, so of two towers the one made first has the lower id.
    CBaseTower *Make(float x, float y, std::uint64_t type = 1, bool overlappable = false)
    {
        auto *tower = new CBaseTower(towers.GetTowerIds());
        tower->SetSide(&side);
        tower->SetPosition(CVec2(x, y));
        tower->m_properties.type = type;
        tower->m_properties.canBeOverlapped = overlappable;
        return tower;
    }
    std::vector<std::uint32_t> Order() const
    {
        std::vector<std::uint32_t> ids;
        for (const CBaseTower *tower : towers.GetObjects())
            ids.push_back(tower->GetId());
        return ids;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the side and the
    // event manager it points to still exist. Keep it declared last.
    CEventManager events;
    STowerSide side;
    CTowerManager towers;
};

// Overlappable towers first, then y, then id: the same order whatever the insertion order.
TEST_F(TowerManagerSide, SortIsATotalOrderIndependentOfInsertion)
{
    // Towers a and b share y 50 and differ in id, so a comes first. The overlappable e (y 5) and c
    // (y 90) lead, although c has the largest y, followed by d (y 10), a and b.
    CBaseTower *a = Make(10.0f, 50.0f, 1);
    CBaseTower *b = Make(20.0f, 50.0f, 2);
    CBaseTower *c = Make(30.0f, 90.0f, 4, true);
    CBaseTower *d = Make(40.0f, 10.0f, 1);
    CBaseTower *e = Make(50.0f, 5.0f, 8, true);
    for (CBaseTower *tower : {c, a, e, b, d})
        towers.Add(tower);
    towers.SortTowers();
    const std::vector<std::uint32_t> expected {e->GetId(), c->GetId(), d->GetId(), a->GetId(), b->GetId()};
    EXPECT_EQ(Order(), expected);

    CTowerManager other;
    for (CBaseTower *tower : {b, d, a, c, e})
        other.m_objects.push_back(tower);
    // A stable sort leaves ties in input order, and b stands before a in this input. The result
    // matches only if the comparison itself settles equal y by id.
    std::stable_sort(other.m_objects.begin(), other.m_objects.end(), CTowerManager::CompareTowers);
    EXPECT_EQ(other.m_objects, towers.GetObjects());
    // This list merely borrows the towers, which belong to the fixture's manager, so it is emptied
    // before its own manager is destroyed.
    other.m_objects.clear();
    // A tower must not sort before itself, because the standard sorts require a strict ordering.
    EXPECT_FALSE(CTowerManager::CompareTowers(a, a));
}

// Circles block circles, rectangles block circles and rectangles; overlappable towers block nothing.
TEST_F(TowerManagerSide, PlacementIsBlockedByOverlappingFootprints)
{
    CBaseTower *circle = Make(100.0f, 100.0f);
    // The rectangle is 40 by 20 around (300, 100), so it spans x 280 to 320 and y 90 to 110.
    CBaseTower *rect = Make(300.0f, 100.0f);
    rect->m_properties.useRadiusPlacement = false;
    rect->m_properties.placementWidth = 40.0f;
    rect->m_properties.placementHeight = 20.0f;
    CBaseTower *under = Make(500.0f, 100.0f, 2, true);
    towers.Add(circle);
    towers.Add(rect);
    towers.Add(under);

    struct SCase
    {
        float x, y;
        bool radius;
        bool blocked;
    };
    const SCase cases[] = {
        {130.0f, 100.0f, true, true},   // circles 30 apart, radii 20 + 20
        {141.0f, 100.0f, true, false},  // circles 41 apart
        {335.0f, 100.0f, true, true},   // circle reaches the rectangle's edge at 320
        {345.0f, 100.0f, true, false},  // circle stops short of it
        {330.0f, 100.0f, false, true},  // rectangles overlap
        {345.0f, 100.0f, false, false}, // rectangles side by side
        {500.0f, 100.0f, true, false},  // over an overlappable tower
    };
    for (const SCase &test : cases)
    {
        // The tower being placed stays on the stack and is not added, so one case can't block the
        // next.
        CBaseTower placing(towers.GetTowerIds());
        placing.SetPosition(CVec2(test.x, test.y));
        placing.m_properties.useRadiusPlacement = test.radius;
        // Half the width is 15, so a rectangle at x 330 starts at 315, inside the edge at 320, and
        // one at 345 starts at 330, clear of it.
        placing.m_properties.placementWidth = 30.0f;
        placing.m_properties.placementHeight = 20.0f;
        EXPECT_EQ(towers.IsPlacementBlocked(&placing), test.blocked) << test.x << (test.radius ? " circle" : " rect");
    }
    // This circle is itself in the list; a tower does not block its own place.
    EXPECT_FALSE(towers.IsPlacementBlocked(circle));
}

// A tap on a rectangle's edge hits through the slop circle; equal distances select the earlier tower.
TEST_F(TowerManagerSide, HitTestsAndNearestTower)
{
    CBaseTower *rect = Make(100.0f, 100.0f);
    rect->m_properties.useRadiusPlacement = false;
    rect->m_properties.placementWidth = 40.0f;
    rect->m_properties.placementHeight = 40.0f;
    towers.Add(rect);
    float distance = 0.0f;
    // The distance comes back squared: the point is 20 from the centre, giving 400.
    EXPECT_TRUE(CTowerManager::IsPointOnTower(rect, 120.0f, 100.0f, 1.0f, 20.0f, &distance));
    EXPECT_FLOAT_EQ(distance, 400.0f);
    // The rectangle ends at x 120. A slop circle of 20 around 139 reaches back to 119 and hits,
    // while around 141 it reaches only 121 and misses. The distance pointer may be null.
    EXPECT_TRUE(CTowerManager::IsPointOnTower(rect, 139.0f, 100.0f, 1.0f, 20.0f, nullptr));
    EXPECT_FALSE(CTowerManager::IsPointOnTower(rect, 141.0f, 100.0f, 1.0f, 20.0f, nullptr));

    CBaseTower *left = Make(200.0f, 100.0f);
    CBaseTower *right = Make(240.0f, 100.0f);
    towers.Add(left);
    towers.Add(right);
    // The point at 220 is 20 from both towers, so list order decides. At 400 the closest tower is
    // 160 away, which is out of reach, so the result is null.
    EXPECT_EQ(towers.GetNearestTower(false, 220.0f, 100.0f), left);
    EXPECT_EQ(towers.GetNearestTower(false, 235.0f, 100.0f), right);
    EXPECT_EQ(towers.GetNearestTower(false, 400.0f, 100.0f), nullptr);
    // A tower still being placed is skipped unless the first argument is true. With right skipped,
    // left is found from 35 away.
    right->m_beingPlaced = true;
    EXPECT_EQ(towers.GetNearestTower(false, 235.0f, 100.0f), left);
    EXPECT_EQ(towers.GetNearestTower(true, 235.0f, 100.0f), right);
    EXPECT_EQ(towers.GetTowerByID(right->GetId()), right);
    // Make gives type 1 by default, so rect, left and right all count, the one being placed
    // included.
    EXPECT_EQ(towers.CountTowersOfType(1), 3u);
}

// A removed tower still referenced stays owned; it is deleted at the first purge after the last release,
// clearing the selection.
TEST_F(TowerManagerSide, RemovedTowersLiveUntilTheLastReference)
{
    CTowerEventCounter counter(events);
    CBaseTower *kept = Make(10.0f, 10.0f);
    CBaseTower *held = Make(20.0f, 10.0f);
    towers.Add(kept);
    towers.Add(held);
    EXPECT_EQ(counter.spawned, 2);
    // The extra reference must be taken before Process, or the first purge could already delete
    // the tower.
    held->AddRef();
    held->m_removeMe = true;
    // The removed event is still sent with this flag off, as the single recorded id below shows.
    held->m_reportRemoval = false;
    towers.m_selectedTower = held;
    const GameTime step {};
    // The first pass takes the tower out of the active list and sends the event, but the reference
    // keeps it owned and selected.
    towers.Process(step);
    EXPECT_EQ(towers.GetObjects(), std::vector<CBaseTower *> {kept});
    ASSERT_EQ(counter.removed.size(), 1u);
    EXPECT_EQ(towers.GetOwnedTowers().size(), 2u);
    EXPECT_EQ(towers.m_selectedTower, held);
    held->ReleaseRef();
    // Releasing the reference is followed by another pass, which does the deleting. After it held
    // dangles and must not be used.
    towers.Process(step);
    EXPECT_EQ(towers.GetOwnedTowers(), std::vector<CBaseTower *> {kept});
    EXPECT_EQ(towers.m_selectedTower, nullptr);
}

// Any tower the side adds, received ones included, keeps its requirement modifiers current.
TEST_F(TowerManagerSide, AddedTowersReevaluateTheirRequirements)
{
    constexpr std::uint64_t kRequired = 0x8000;
    CBaseTower *remote = Make(10.0f, 10.0f, 2);
    CTowerStatModifier requirement;
    // The first number multiplies the range, so 10 becomes 20 once the requirement is met.
    requirement.m_stats[CTowerStatModifier::kStat_TargetRange] = {2.0f, 0.0f};
    requirement.m_requiredTowerType = kRequired;
    requirement.m_requiredCount = 1;
    remote->m_modifierStack.AddModifier(requirement, 0);
    towers.Add(remote);
    EXPECT_FLOAT_EQ(remote->m_modifierStack.ModifyTargetRange(10.0f), 10.0f);
    // Adding the required tower switches the modifier on in a tower that was already there, with
    // no call on that tower.
    towers.Add(Make(50.0f, 10.0f, kRequired));
    EXPECT_FLOAT_EQ(remote->m_modifierStack.ModifyTargetRange(10.0f), 20.0f);
}
}

TEST(TowerManagerStandInTest, NullTowersAndUpgradesBeyondThePathsAreRefused)
{
    CTowerManager towers;
    CLogCapture log;
    towers.Add(nullptr);
    EXPECT_TRUE(log.Contains("CTowerManager::Add - Attempting to add a tower that is NULL"));
    EXPECT_TRUE(towers.GetObjects().empty());
    EXPECT_FALSE(towers.UpgradeTower(nullptr, 0, false, true, true));
    CBaseTower tower(towers.GetTowerIds());
    // Path index 2 is refused and index 1 accepted. The tower need not be in the manager's list to
    // be upgraded.
    EXPECT_FALSE(towers.UpgradeTower(&tower, 2, false, true, true));
    EXPECT_TRUE(towers.UpgradeTower(&tower, 1, false, true, true));
    EXPECT_EQ(tower.GetUpgradeLevel(1), 1);
}
