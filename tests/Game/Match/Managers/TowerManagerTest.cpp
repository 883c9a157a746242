#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Support/LogCapture.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <limits>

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
    const std::unique_ptr<CBaseTower> copy(local.Clone(localSide.GetTowerIds()));
    const CBaseTower remote(remoteSide.GetTowerIds());
    CTowerManager nextMatch;
    const CBaseTower nextMatchTower(nextMatch.GetTowerIds());

    EXPECT_EQ(local.GetId(), remote.GetId());
    EXPECT_EQ(local.GetId(), nextMatchTower.GetId());
    EXPECT_EQ(extra.GetId(), local.GetId() + 1);
    EXPECT_EQ(copy->GetId(), local.GetId() + 2);
}

// A side's managers are emptied between matches and kept: the next match's towers count from the start.
TEST(TowerManager, AClearedSideCountsTowerIdsFromTheStartAgain)
{
    CTowerManager side;
    std::uint32_t first = 0;
    {
        const CBaseTower tower(side.GetTowerIds());
        const CBaseTower another(side.GetTowerIds());
        first = tower.GetId();
    }
    side.Clear();
    const CBaseTower nextMatch(side.GetTowerIds());
    EXPECT_EQ(nextMatch.GetId(), first);
}

// Counts the tower events a side sends.
class CTowerEventCounter : public CObserver<CTowerSpawnedEvent>,
                           public CObserver<CTowerRemovedEvent>,
                           public CObserver<CTowerUpgradedEvent>
{
public:
    explicit CTowerEventCounter(CEventManager &events)
    {
        CObserver<CTowerSpawnedEvent>::Subscribe(&events);
        CObserver<CTowerRemovedEvent>::Subscribe(&events);
        CObserver<CTowerUpgradedEvent>::Subscribe(&events);
    }
    void HandleEvent(CTowerSpawnedEvent *, bool &) override { ++spawned; }
    void HandleEvent(CTowerRemovedEvent *event, bool &) override { removed.push_back(event->m_tower->GetId()); }
    void HandleEvent(CTowerUpgradedEvent *event, bool &) override
    {
        upgraded.push_back({event->m_path, event->m_report});
    }
    int spawned = 0;
    std::vector<std::uint32_t> removed;
    std::vector<std::pair<std::int32_t, bool>> upgraded;
};

class TowerManagerSide : public ::testing::Test
{
protected:
    TowerManagerSide()
    {
        side.eventManager = &events;
        side.towerManager = &towers;
        towers.SetEventManager(&events);
    }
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

    CEventManager events;
    STowerSide side;
    CTowerManager towers;
};

// Overlappable towers first, then y, then id: the same order whatever the insertion order.
TEST_F(TowerManagerSide, SortIsATotalOrderIndependentOfInsertion)
{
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
    std::stable_sort(other.m_objects.begin(), other.m_objects.end(), CTowerManager::CompareTowers);
    EXPECT_EQ(other.m_objects, towers.GetObjects());
    other.m_objects.clear();
    EXPECT_FALSE(CTowerManager::CompareTowers(a, a));
}

// Circles block circles, rectangles block circles and rectangles; overlappable towers block nothing.
TEST_F(TowerManagerSide, PlacementIsBlockedByOverlappingFootprints)
{
    CBaseTower *circle = Make(100.0f, 100.0f);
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
        CBaseTower placing(towers.GetTowerIds());
        placing.SetPosition(CVec2(test.x, test.y));
        placing.m_properties.useRadiusPlacement = test.radius;
        placing.m_properties.placementWidth = 30.0f;
        placing.m_properties.placementHeight = 20.0f;
        EXPECT_EQ(towers.IsPlacementBlocked(&placing), test.blocked) << test.x << (test.radius ? " circle" : " rect");
    }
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
    EXPECT_TRUE(CTowerManager::IsPointOnTower(rect, 120.0f, 100.0f, 1.0f, 20.0f, &distance));
    EXPECT_FLOAT_EQ(distance, 400.0f);
    EXPECT_TRUE(CTowerManager::IsPointOnTower(rect, 139.0f, 100.0f, 1.0f, 20.0f, nullptr));
    EXPECT_FALSE(CTowerManager::IsPointOnTower(rect, 141.0f, 100.0f, 1.0f, 20.0f, nullptr));

    CBaseTower *left = Make(200.0f, 100.0f);
    CBaseTower *right = Make(240.0f, 100.0f);
    towers.Add(left);
    towers.Add(right);
    EXPECT_EQ(towers.GetNearestTower(false, 220.0f, 100.0f), left);
    EXPECT_EQ(towers.GetNearestTower(false, 235.0f, 100.0f), right);
    EXPECT_EQ(towers.GetNearestTower(false, 400.0f, 100.0f), nullptr);
    right->m_beingPlaced = true;
    EXPECT_EQ(towers.GetNearestTower(false, 235.0f, 100.0f), left);
    EXPECT_EQ(towers.GetNearestTower(true, 235.0f, 100.0f), right);
    EXPECT_EQ(towers.GetTowerByID(right->GetId()), right);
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
    held->AddRef();
    held->m_removeMe = true;
    held->m_reportRemoval = false;
    towers.m_selectedTower = held;
    const GameTime step {};
    towers.Process(step);
    EXPECT_EQ(towers.GetObjects(), std::vector<CBaseTower *> {kept});
    ASSERT_EQ(counter.removed.size(), 1u);
    EXPECT_EQ(towers.GetOwnedTowers().size(), 2u);
    EXPECT_EQ(towers.m_selectedTower, held);
    held->ReleaseRef();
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
    requirement.m_stats[CTowerStatModifier::kStat_TargetRange] = {2.0f, 0.0f};
    requirement.m_requiredTowerType = kRequired;
    requirement.m_requiredCount = 1;
    remote->m_modifierStack.AddModifier(requirement, 0);
    towers.Add(remote);
    EXPECT_FLOAT_EQ(remote->m_modifierStack.ModifyTargetRange(10.0f), 10.0f);
    towers.Add(Make(50.0f, 10.0f, kRequired));
    EXPECT_FLOAT_EQ(remote->m_modifierStack.ModifyTargetRange(10.0f), 20.0f);
}
}

namespace
{
// Upgrades through a stand-in factory that refuses path 1's third upgrade, prices level n at 100 (n + 1)
// and counts sprite updates.
class TowerManagerUpgrades : public TowerManagerSide
{
protected:
    TowerManagerUpgrades()
    {
        STowerManagerSide managerSide;
        managerSide.applyUpgrade = [this](CBaseTower &, int path, std::int32_t level, bool notify) {
            applied.push_back({path, level, notify});
            return !(path == 1 && level == 2);
        };
        managerSide.updateSprite = [this](CBaseTower &) { ++sprites; };
        managerSide.upgradePrice = [](const CBaseTower &, int, std::int32_t level) {
            return static_cast<std::uint32_t>(100 * (level + 1));
        };
        towers.SetSide(managerSide);
    }
    struct SApplied
    {
        int path;
        std::int32_t level;
        bool notify;
        bool operator==(const SApplied &) const = default;
    };
    std::vector<SApplied> applied;
    int sprites = 0;
};

TEST_F(TowerManagerUpgrades, UpgradesGoThroughTheFactoryAndPayTheOldLevelsPrice)
{
    CTowerEventCounter counter(events);
    CBaseTower *tower = Make(10.0f, 10.0f);
    towers.Add(tower);

    EXPECT_TRUE(towers.UpgradeTower(tower, 1, true, true, true));
    EXPECT_TRUE(towers.UpgradeTower(tower, 1, true, false, true));
    EXPECT_EQ(tower->GetUpgradeLevel(1), 2);
    EXPECT_EQ(tower->m_moneySpent, 300u); // entries 0 and 1
    EXPECT_EQ(sprites, 2);
    EXPECT_EQ(counter.upgraded, (std::vector<std::pair<std::int32_t, bool>> {{1, true}, {1, false}}));

    // Refused by the factory: nothing changes.
    EXPECT_FALSE(towers.UpgradeTower(tower, 1, true, true, true));
    EXPECT_EQ(tower->GetUpgradeLevel(1), 2);
    EXPECT_EQ(tower->m_moneySpent, 300u);
    EXPECT_EQ(sprites, 2);
    EXPECT_EQ(counter.upgraded.size(), 2u);

    // Without notify no event goes out, but the level and the sprite change; without addPrice nothing is paid.
    EXPECT_TRUE(towers.UpgradeTower(tower, 0, false, true, false));
    EXPECT_EQ(tower->GetUpgradeLevel(0), 1);
    EXPECT_EQ(sprites, 3);
    EXPECT_EQ(counter.upgraded.size(), 2u);
    EXPECT_EQ(tower->m_moneySpent, 300u);
    EXPECT_EQ(applied.back(), (SApplied {0, 0, false}));

    // Other paths, null towers and paths at their last level never reach the factory.
    const std::size_t asked = applied.size();
    EXPECT_FALSE(towers.UpgradeTower(nullptr, 0, false, true, true));
    EXPECT_FALSE(towers.UpgradeTower(tower, 2, false, true, true));
    EXPECT_FALSE(towers.UpgradeTower(tower, -1, false, true, true));
    for (int level = 1; level < CBaseTower::kMaxUpgradeLevel; ++level)
        EXPECT_TRUE(towers.UpgradeTower(tower, 0, false, false, false));
    EXPECT_FALSE(towers.UpgradeTower(tower, 0, false, false, false));
    EXPECT_EQ(applied.size(), asked + 3);
}

TEST(TowerManagerRefusals, NullTowersAndUpgradesWithoutAFactoryAreRefused)
{
    CTowerManager towers;
    CLogCapture log;
    towers.Add(nullptr);
    EXPECT_TRUE(log.Contains("CTowerManager::Add - Attempting to add a tower that is NULL"));
    EXPECT_TRUE(towers.GetObjects().empty());
    CBaseTower tower(towers.GetTowerIds());
    EXPECT_FALSE(towers.UpgradeTower(&tower, 0, false, true, true));
    EXPECT_EQ(tower.GetUpgradeLevel(0), 0);
}

// Manual targeting from the player's touch: towers in mode 128 that the touch misses aim at it, and the
// offset from the last of them leaves at most once per interval, with the last point.
class TowerManagerTargeting : public TowerManagerSide
{
protected:
    TowerManagerTargeting()
    {
        STowerManagerSide managerSide;
        managerSide.sendTargetRecord = [this](const SOpponentTargetPositionChanged &record) { sent.push_back(record); };
        towers.SetSide(managerSide);
        manual->m_properties.targetingMode = CBaseTower::kTargetManualPassive;
        other->m_properties.targetingMode = CBaseTower::kTargetFirst;
        towers.Add(manual);
        towers.Add(other);
    }
    static STowerTouch Touch(float x, float y)
    {
        STowerTouch touch;
        touch.position = CVec2(x, y);
        return touch;
    }
    void Step(float seconds)
    {
        GameTime time {};
        time.elapsed = seconds;
        towers.Process(time);
    }

    CBaseTower *manual = Make(100.0f, 100.0f);
    CBaseTower *other = Make(300.0f, 100.0f);
    std::vector<SOpponentTargetPositionChanged> sent;
};

TEST_F(TowerManagerTargeting, TouchesAimManualTowersAndLeaveAsOneRecordPerInterval)
{
    Step(0.1f); // the first step's timer runs out with nothing to send
    EXPECT_TRUE(sent.empty());

    towers.HandleInput(Touch(150.0f, 120.0f));
    EXPECT_EQ(manual->GetTargetPosition(), CVec2(150.0f, 120.0f));
    EXPECT_NE(other->GetTargetPosition(), CVec2(150.0f, 120.0f));
    towers.HandleInput(Touch(160.0f, 130.0f));
    Step(0.15f);
    EXPECT_TRUE(sent.empty());
    Step(0.1f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].TowerID, static_cast<std::int32_t>(manual->GetId()));
    EXPECT_EQ(sent[0].Position, CVec2(60.0f, 30.0f));
    EXPECT_EQ(towers.GetTargetSyncRecord().TowerID, 0);

    // A touch on the tower itself aims nothing; the same offset again is not sent again.
    towers.HandleInput(Touch(105.0f, 100.0f));
    EXPECT_EQ(manual->GetTargetPosition(), CVec2(160.0f, 130.0f));
    towers.HandleInput(Touch(160.0f, 130.0f));
    Step(0.2f);
    EXPECT_EQ(sent.size(), 1u);

    // A received point aims the same way and sends nothing.
    towers.AimManualTowers(CVec2(40.0f, 250.0f));
    EXPECT_EQ(manual->GetTargetPosition(), CVec2(40.0f, 250.0f));
    Step(0.2f);
    EXPECT_EQ(sent.size(), 1u);
    CLogCapture log;
    towers.AimManualTowers(CVec2(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    towers.AimManualTowers(CVec2(1.0f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(manual->GetTargetPosition(), CVec2(40.0f, 250.0f));
    EXPECT_EQ(log.Count("target point is not finite"), 2u);
}

TEST_F(TowerManagerTargeting, ARemoteSideNeverSends)
{
    towers.SetRemote(true);
    towers.HandleInput(Touch(150.0f, 120.0f));
    EXPECT_EQ(manual->GetTargetPosition(), CVec2(150.0f, 120.0f));
    Step(0.5f);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(towers.GetTargetSyncRecord().TowerID, 0);
}

// A released touch selects the nearest tower under its release point and gives it the selected look.
TEST_F(TowerManagerTargeting, AReleasedTouchSelectsTheTowerUnderIt)
{
    STowerTouch tap = Touch(0.0f, 0.0f);
    tap.released = true;
    tap.releasePosition = CVec2(305.0f, 100.0f);
    towers.HandleInput(tap);
    EXPECT_EQ(towers.m_selectedTower, other);
    tap.releasePosition = CVec2(200.0f, 300.0f);
    towers.HandleInput(tap);
    EXPECT_EQ(towers.m_selectedTower, nullptr);
}

// A selected tower taken out of the manager or cleared with it is no longer selected.
TEST_F(TowerManagerTargeting, TheSelectionLeavesWithItsTower)
{
    STowerTouch tap = Touch(0.0f, 0.0f);
    tap.released = true;
    tap.releasePosition = CVec2(105.0f, 100.0f);
    towers.HandleInput(tap);
    ASSERT_EQ(towers.m_selectedTower, manual);
    towers.Remove(manual);
    EXPECT_EQ(towers.m_selectedTower, nullptr);

    towers.Add(Make(50.0f, 50.0f));
    tap.releasePosition = CVec2(50.0f, 50.0f);
    towers.HandleInput(tap);
    ASSERT_NE(towers.m_selectedTower, nullptr);
    towers.Clear();
    EXPECT_EQ(towers.m_selectedTower, nullptr);
}

// Range queries pass every tower through the manager's filter.
TEST_F(TowerManagerSide, RangeQueriesApplyTheTowerFilter)
{
    towers.Add(Make(10.0f, 10.0f, 1));
    towers.Add(Make(20.0f, 10.0f, 2));
    std::vector<CBaseTower *> found;
    towers.GetTowersInRange(found, 15.0f, 10.0f, 10.0f);
    EXPECT_EQ(found.size(), 2u);
    towers.m_towerFilter.AddEntry({1, 2, STargetingFilterEntry::kExclude});
    found.clear();
    towers.GetTowersInRange(found, 15.0f, 10.0f, 10.0f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->m_properties.type, 1u);
    found.clear();
    towers.GetTowersInRect(found, 15.0f, 10.0f, 20.0f, 2.0f);
    EXPECT_EQ(found.size(), 1u);
}

// Among the side's tower-modifier tasks the first to change a stat decides it; later ones are dropped.
TEST(TowerManagerModifiers, TheFirstEffectOfAStatWins)
{
    CTowerStatModifier first;
    first.m_stats[CTowerStatModifier::kStat_TargetRange] = {1.5f, 0.0f};
    first.m_flags[CTowerStatModifier::kFlag_CanTargetCamo] = {true, false};
    CTowerStatModifier second;
    second.m_stats[CTowerStatModifier::kStat_TargetRange] = {3.0f, 0.0f};
    second.m_stats[CTowerStatModifier::kStat_Cooldown] = {0.5f, 0.0f};
    second.m_stats[CTowerStatModifier::kStat_Damage] = {2.0f, 0.0f}; // not a combined stat
    second.m_flags[CTowerStatModifier::kFlag_CanTargetCamo] = {true, true};
    second.m_flags[CTowerStatModifier::kFlag_CanPopAllZorbs] = {true, true};

    const CTowerStatModifier combined = CTowerManager::CombineModifiers(first, second);
    EXPECT_FLOAT_EQ(combined.ModifyTargetRange(10.0f), 15.0f);
    EXPECT_FLOAT_EQ(combined.ModifyCooldown(10.0f), 5.0f);
    EXPECT_EQ(combined.ModifyDamage(10.0f), 10u);
    EXPECT_FALSE(combined.ModifyCanTargetCamo(true));
    EXPECT_TRUE(combined.ModifyCanPopAllZorbs(false));
}

TEST_F(TowerManagerSide, RefreshCombinesTheSidesTowerModifierTasks)
{
    CWeaponTaskManager tasks;
    STowerManagerSide managerSide;
    managerSide.weaponTasks = &tasks;
    towers.SetSide(managerSide);
    CBaseTower *pad = Make(10.0f, 10.0f);
    CBaseTower *source = Make(50.0f, 10.0f);
    towers.Add(pad);
    towers.Add(source);

    auto addTask = [&](float multiplier, std::int32_t priority, CBaseTower *owner) {
        auto *task = new CApplyTowerModifierTask;
        task->m_modifier.m_stats[CTowerStatModifier::kStat_TargetRange] = {multiplier, 0.0f};
        task->m_priorityLevel = priority;
        task->m_range = 1000.0f; // covers both towers
        task->SetTower(owner);
        tasks.m_objects.push_back(task);
        return task;
    };
    addTask(4.0f, 1, nullptr);  // another priority level
    addTask(2.0f, 0, source);   // the first that counts
    addTask(3.0f, 0, nullptr);  // dropped: the range is taken
    CApplyTowerModifierTask *own = addTask(5.0f, 0, pad);

    pad->m_modifiersDirty = true;
    towers.Process(GameTime {});
    EXPECT_FALSE(pad->m_modifiersDirty);
    EXPECT_FLOAT_EQ(pad->m_modifierStack.ModifyTargetRange(10.0f), 20.0f);

    // A task of the tower itself never applies to it; an aircraft is tested as its pad.
    EXPECT_EQ(own->GetTower(), pad);
    CAircraft flier(towers.GetTowerIds());
    flier.SetOwner(pad);
    towers.RefreshModifiers(flier);
    EXPECT_FLOAT_EQ(flier.m_modifierStack.ModifyTargetRange(10.0f), 20.0f);
    flier.SetOwner(nullptr);

    // A switched-off source tower lends nothing; the next task's change counts.
    source->m_functionallyEnabled = false;
    towers.RefreshModifiers(*pad);
    EXPECT_FLOAT_EQ(pad->m_modifierStack.ModifyTargetRange(10.0f), 30.0f);
    tasks.Clear();
}
} // namespace

namespace
{
// Towers that come in without a side take the side's; a tower bound elsewhere keeps its own.
TEST(TowerManagerBinding, TowersTakenInWithoutASideJoinTheManagersSide)
{
    CTowerManager towers;
    STowerSide side;
    STowerManagerSide managerSide;
    managerSide.towerSide = &side;
    towers.SetSide(managerSide);
    auto *added = new CBaseTower(towers.GetTowerIds());
    auto *kept = new CBaseTower(towers.GetTowerIds());
    STowerSide own;
    kept->SetSide(&own);
    CBaseTower placed(towers.GetTowerIds());

    towers.Add(added);
    towers.Add(kept);
    towers.BeginPlacement(&placed);
    EXPECT_EQ(added->GetSide(), &side);
    EXPECT_EQ(kept->GetSide(), &own);
    EXPECT_EQ(placed.GetSide(), &side);
    towers.ClearBeginPlaced();
}
} // namespace

namespace
{
// Clearing drops the manager's reference only: a tower something still holds survives until a later purge.
TEST_F(TowerManagerSide, ClearKeepsReferencedTowersUntilALaterPurge)
{
    CBaseTower *held = Make(10.0f, 10.0f);
    towers.Add(held);
    towers.Add(Make(20.0f, 10.0f));
    held->AddRef();
    towers.Clear();
    EXPECT_TRUE(towers.GetObjects().empty());
    EXPECT_EQ(towers.GetOwnedTowers(), std::vector<CBaseTower *> {held});
    held->ReleaseRef();
    towers.Process(GameTime {});
    EXPECT_TRUE(towers.GetOwnedTowers().empty());
}
} // namespace
