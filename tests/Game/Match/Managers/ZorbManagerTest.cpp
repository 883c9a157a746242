/*
 * Runs a Zorb manager on small hand-made sides and checks spawning, popping, upgrades, queries,
 * projectile hits and decals. The base fixture supplies definitions, child lists, a path and an
 * event log through callbacks and pointers; derived fixtures place Zorbs off the path, add
 * textures or pop Zorbs with a chosen effect. Tests usually change a Zorb by hand, run Step, then
 * read the manager's list and the log. Zorbs given to the manager belong to it, and a popped one
 * can still be read until the next step deletes it.
 */
#include "Game/Match/Managers/ZorbManager.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Maps/Paths/Graph/SparseGraph.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/Match/StatusEffects/FoamStatusEffect.h"
#include "Game/Match/StatusEffects/ModifySpeedStatusEffect.h"
#include "Game/Match/StatusEffects/MultiLayerDamageEffect.h"
#include "Game/Match/StatusEffects/RZEDamageEffect.h"
#include "Game/Match/StatusEffects/RegenStatusEffect.h"
#include "Game/Match/StatusEffects/VisualStatusEffect.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Waves/Round.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Game/Match/Weapons/WeaponTasks/Projectile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/FloatingPopText.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/GameTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each type is a single bit, so a filter can name several at once, as kRed | kGreen does further
// down.
constexpr std::uint32_t kRed = 2;
constexpr std::uint32_t kBlue = 4;
constexpr std::uint32_t kGreen = 8;
constexpr std::uint32_t kYellow = 16;
constexpr std::uint32_t kPink = 32;
constexpr std::uint32_t kRainbow = 1024;
constexpr std::uint32_t kCeramic = 2048;
constexpr std::uint32_t kVARO = 4096;
// At the fixture's base speed of 60 units a second, one such step moves a Zorb by 1 unit.
constexpr float kStep = 1.0f / 60.0f;

// Records the Zorb events of a side.
class CZorbEventLog : public CObserver<CZorbSpawnedEvent>,
                      public CObserver<CZorbEscapedEvent>,
                      public CObserver<CZorbPoppedEvent>,
                      public CObserver<CZorbUpgradedEvent>,
                      public CObserver<CZorbSpawnModifiersChanged>
{
public:
    explicit CZorbEventLog(CEventManager &events)
    {
        // The five bases each bring their own Subscribe, so the call must name the base it means;
        // an unqualified one would be ambiguous.
        CObserver<CZorbSpawnedEvent>::Subscribe(&events);
        CObserver<CZorbEscapedEvent>::Subscribe(&events);
        CObserver<CZorbPoppedEvent>::Subscribe(&events);
        CObserver<CZorbUpgradedEvent>::Subscribe(&events);
        CObserver<CZorbSpawnModifiersChanged>::Subscribe(&events);
    }
    // The log keeps bare pointers and owns nothing. Once the manager has deleted a Zorb, its entry
    // may no longer be followed.
    void HandleEvent(CZorbSpawnedEvent *event, bool &) override { spawned.push_back(event->m_zorb); }
    void HandleEvent(CZorbEscapedEvent *event, bool &) override { escaped.push_back(event->m_zorb); }
    void HandleEvent(CZorbPoppedEvent *event, bool &) override
    {
        popped.push_back(event->m_zorb);
        // Grows together with popped, so equal indexes in the two lists describe the same pop. A
        // null entry means that the pop left no child.
        firstChildren.push_back(event->m_firstChild);
    }
    void HandleEvent(CZorbUpgradedEvent *event, bool &) override { upgraded.push_back(event->m_newZorb); }
    void HandleEvent(CZorbSpawnModifiersChanged *, bool &) override { ++modifiersChanged; }

    std::vector<CZorb *> spawned, escaped, popped, firstChildren, upgraded;
    int modifiersChanged = 0;
};

// A side with Zorb definitions made here (each type's ZOZ is its type value, a Zorb's children are given by
// type), and a path through the board.
class ZorbManagerTest : public testing::Test
{
protected:
    ZorbManagerTest()
    {
        // Doubling from 1 to 16384 makes 15 definitions, one for each type bit. They differ only
        // in type and ZOZ, so a test can tell which of the two decided a result.
        for (std::uint32_t type = 1; type <= 16384; type <<= 1)
        {
            auto info = std::make_unique<SZorbInfo>();
            info->type = type;
            info->zoz = static_cast<std::int32_t>(type);
            info->initialHealth = 1.0f;
            info->baseSpeed = 60.0f;
            info->radius = 10.0f;
            m_infos[type] = std::move(info);
        }
        // Types without an entry have no children: the lookup in the callback below adds an empty
        // list for them and its loop does nothing.
        m_children = {{kBlue, {kRed}}, {kGreen, {kBlue}}, {kPink, {kRed, kBlue, kGreen}}, {kCeramic, {kRed, kRed}}};

        SGraphNode node;
        // Three straight legs of 470, 290 and 470 units. Positions near the start therefore lie at
        // y = 10, which the circles used in the round test rely on.
        node.points = {{0.0f, 10.0f}, {470.0f, 10.0f}, {470.0f, 300.0f}, {0.0f, 300.0f}};
        m_graph.AddNode(node);
        m_path.SetNodes({0});

        SZorbManagerSide side;
        side.events = &m_events;
        // Passed by address, so a test can move to another round by assigning m_round without
        // setting the side again.
        side.roundNumber = &m_round;
        side.makeZorb = [this](std::uint32_t type) { return Make(type); };
        side.makeChildren = [this](const CZorb &popped, std::vector<CZorb *> &children) {
            for (const std::uint32_t type : m_children[popped.GetZorbType()])
                children.push_back(Make(type));
        };
        // Sent VARO class Zorbs get their full health from round 30 on; the half health test uses
        // rounds 29 and 30 to check both sides of this limit.
        side.fullHealthSentVAROClassRound = [] { return 30; };
        side.playSound = [this](std::int32_t id) { m_sounds.push_back(id); };
        m_manager.SetSide(side);
        // Round and sent Zorbs walk the same path here, so tests may pass either kind and expect
        // the same positions.
        m_manager.m_roundPath = &m_path;
        m_manager.m_sendPath = &m_path;
    }

public:
    // A Zorb of the type at its definition's health; one born at no health is popped.
    CZorb *Make(std::uint32_t type)
    {
        // The caller owns the new Zorb until it hands it to a manager. The type must have a
        // definition in m_infos, since the health is read through that pointer straight away.
        auto *zorb = new CZorb;
        zorb->m_pInfo = m_infos[type].get();
        zorb->m_health = zorb->m_pInfo->initialHealth;
        zorb->m_maxHealth = zorb->m_health;
        // Lets a test make children that are born popped by lowering initialHealth in their
        // definition, as the test with the Blue child does.
        zorb->m_popped = zorb->m_health <= 0.0f;
        // Half the width, here 25, limits how far apart the children stand when this Zorb pops.
        zorb->m_boundsMinX = -25.0f;
        zorb->m_boundsMaxX = 25.0f;
        return zorb;
    }

protected:

    void Step(float dt = kStep)
    {
        GameTime time;
        // A time of zero runs a whole manager step without moving anything along; Place makes use
        // of that.
        time.elapsed = dt;
        m_manager.Process(time);
    }

    // The order of these members matters: the log subscribes to the events and the path points to
    // the graph while they are being constructed. The manager comes last and is destroyed first,
    // while the definitions, the path and the events its Zorbs may refer to still exist.
    CEventManager m_events;
    CZorbEventLog m_log {m_events};
    std::int32_t m_round = 1;
    std::map<std::uint32_t, std::unique_ptr<SZorbInfo>> m_infos;
    std::map<std::uint32_t, std::vector<std::uint32_t>> m_children;
    CSparseGraph m_graph;
    CPath m_path {&m_graph};
    std::vector<std::int32_t> m_sounds;
    CZorbManager m_manager;
};

// Zorbs put straight into the list at chosen places, off any path: their remaining distance is minus their
// distance, so a greater distance is further ahead.
struct SPlaced
{
    std::uint32_t type;
    float distance;
    float x;
    float y;
    float radius = 10.0f;
};

class ZorbQueryTest : public ZorbManagerTest
{
protected:
    void Place(const std::vector<SPlaced> &placed)
    {
        for (const SPlaced &at : placed)
        {
            // A large Zorb needs a radius of its own, but a Zorb reads it from its shared
            // definition. The top bit gives large ones a separate key, so a Red of radius 25 can
            // stand beside one of radius 10. Zorbs that share a key also share the radius placed
            // last.
            const std::uint32_t key = at.type | (at.radius > 20.0f ? 0x80000000u : 0u);
            // The lookup itself creates an empty entry for a new key, which is filled here before
            // it is dereferenced.
            if (!m_infos[key])
                m_infos[key] = std::make_unique<SZorbInfo>();
            SZorbInfo &info = *m_infos[key];
            info.type = at.type;
            info.zoz = static_cast<std::int32_t>(at.type);
            info.radius = at.radius;
            auto *zorb = new CZorb;
            // Put straight into the list: numbered here as the side would number it.
            zorb->SetId(++m_lastZorbId);
            zorb->m_pInfo = &info;
            zorb->SetDistance(at.distance);
            zorb->SetPosition(at.x, at.y);
            m_manager.m_objects.push_back(zorb);
        }
        // A step without time lets the manager take in the new Zorbs for its queries while they
        // stay where they were placed.
        Step(0.0f);
    }

    // Read by a case's lambda when it runs, not when the table is built, so it must be set before
    // the lambda is called.
    CZorb *m_other = nullptr;
    // Counts on across Clear, so Zorbs placed for a later case of the same test get new ids.
    std::uint32_t m_lastZorbId = 0;

    int IndexOf(const CZorb *zorb) const
    {
        for (std::size_t i = 0; i < m_manager.m_objects.size(); ++i)
        {
            if (m_manager.m_objects[i] == zorb)
                return static_cast<int>(i);
        }
        // A null result from a query ends here too, so -1 in a table of expectations means that
        // nothing was found.
        return -1;
    }
};

TEST_F(ZorbQueryTest, ZorbManager_QueryTieBreaksFollowTheCellsTheKeysAndTheListOrder)
{
    using tQuery = CZorb *(CZorbManager::*)(const CVec2 &, float);
    // The four queries share one signature, so a table row can hold a pointer to the one it tests.
    const tQuery kFirst = &CZorbManager::GetFirstZorbInRange;
    const tQuery kLast = &CZorbManager::GetLastZorbInRange;
    const tQuery kStrongest = &CZorbManager::GetStrongestZorbInRange;
    const tQuery kClosest = &CZorbManager::GetClosestZorbInRange;
    struct Case
    {
        const char *name;
        std::vector<SPlaced> zorbs;
        tQuery query;
        CVec2 point;
        float range;
        int expected; // index in the list, -1 for none
    };
    // Ties show the order of the visit. Columns are walked from low x and rows from low y, and an
    // equal key does not displace the Zorb found earlier, so x = 101 beats x = 121. The closest
    // query differs: at 90 and 110, both 10 away from 100, the later one wins. Range is measured
    // to the centre, so 130 counts for a range of 30 and 130.01 does not, whatever the Zorb's
    // radius.
    const Case cases[] = {
        {"first: equal distance, greater ZOZ", {{kRed, 50, 100, 100}, {kBlue, 50, 101, 100}}, kFirst, {100, 100}, 30, 1},
        {"first: the leading one", {{kBlue, 40, 100, 100}, {kRed, 60, 105, 100}}, kFirst, {100, 100}, 30, 1},
        {"first: equal keys, one cell: list order", {{kRed, 50, 100, 100}, {kRed, 50, 101, 100}}, kFirst, {100, 100}, 30, 0},
        {"first: equal keys, two cells: the earlier column", {{kRed, 50, 121, 100}, {kRed, 50, 101, 100}}, kFirst, {110, 100}, 30, 1},
        {"first: equal keys, one column: the earlier row", {{kRed, 50, 101, 121}, {kRed, 50, 101, 101}}, kFirst, {101, 110}, 30, 1},
        {"last: the rearmost", {{kBlue, 40, 100, 100}, {kRed, 60, 105, 100}}, kLast, {100, 100}, 30, 0},
        {"last: equal distance, smaller ZOZ", {{kBlue, 50, 100, 100}, {kRed, 50, 101, 100}}, kLast, {100, 100}, 30, 1},
        {"strongest: greater ZOZ", {{kRed, 90, 100, 100}, {kGreen, 10, 105, 100}}, kStrongest, {100, 100}, 30, 1},
        {"strongest: equal ZOZ, less remaining", {{kBlue, 10, 100, 100}, {kBlue, 90, 105, 100}}, kStrongest, {100, 100}, 30, 1},
        {"strongest: equal keys: list order", {{kBlue, 10, 100, 100}, {kBlue, 10, 105, 100}}, kStrongest, {100, 100}, 30, 0},
        {"closest: equally close, the last visited", {{kRed, 10, 90, 100}, {kRed, 10, 110, 100}}, kClosest, {100, 100}, 30, 1},
        {"closest: the nearer", {{kRed, 10, 90, 100}, {kRed, 10, 105, 100}}, kClosest, {100, 100}, 30, 1},
        {"exactly at the range counts", {{kRed, 10, 130, 100}}, kFirst, {100, 100}, 30, 0},
        {"just past the range does not", {{kRed, 10, 130.01f, 100}}, kFirst, {100, 100}, 30, -1},
        {"a point by the edge clamps its cells", {{kRed, 10, 2, 2}}, kFirst, {-5, -5}, 10, 0},
        {"a large Zorb is found from far cells", {{kRed, 10, 300, 100, 25}}, kFirst, {200, 100}, 100, 0},
        {"large before cells only when ahead", {{kRed, 10, 300, 100, 25}, {kRed, 20, 210, 100}}, kFirst, {200, 100}, 100, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Deletes the Zorbs of the case before, so that list indexes start at 0 again.
        m_manager.Clear();
        Place(c.zorbs);
        EXPECT_EQ(IndexOf((m_manager.*c.query)(c.point, c.range)), c.expected);
    }
}

TEST_F(ZorbQueryTest, ZorbManager_ZorbsInRangeComeColumnByColumnThenRowThenLeaderFirst)
{
    Place({
        {kRed, 10, 125, 105},   // column 6, row 5
        {kRed, 30, 105, 125},   // column 5, row 6
        {kRed, 20, 105, 105},   // column 5, row 5
        {kBlue, 20, 106, 106},  // column 5, row 5, level with the one before but greater ZOZ
        {kRed, 99, 110, 110, 25}, // large
        {kRed, 5, 300, 300},    // out of range
    });
    std::vector<CZorb *> found;
    m_manager.GetZorbsInRange(110.0f, 110.0f, 40.0f, found);

    std::vector<int> order;
    for (CZorb *zorb : found)
        order.push_back(IndexOf(zorb));
    // Column 5, row 5 comes first and holds two Zorbs level at 20, where the Blue (3) goes before
    // the Red (2). Then follow column 5, row 6 (1) and column 6, row 5 (0). The large Zorb (4) is
    // added last although its distance of 99 is the greatest.
    EXPECT_EQ(order, (std::vector<int> {3, 2, 1, 0, 4}));
    // Without a range the leader is chosen by distance alone, so here the large Zorb's 99 does
    // win.
    EXPECT_EQ(IndexOf(m_manager.GetFirstZorb()), 4);
    EXPECT_EQ(IndexOf(m_manager.GetStrongestZorb()), 3); // a Blue beats the large Red
}

TEST_F(ZorbQueryTest, ZorbManager_QueriesSkipPoppedCapturedUntargetableAndFilteredZorbs)
{
    // Each of the first four leads the one before it but is ruled out for a different reason, so
    // the rearmost Zorb, at distance 5, is the only one left to find.
    Place({{kRed, 10, 100, 100}, {kRed, 20, 101, 100}, {kRed, 30, 102, 100}, {kBlue, 40, 103, 100}, {kRed, 5, 104, 100}});
    m_manager.m_objects[0]->m_popped = true;
    m_manager.m_objects[1]->TakeHold(EZorbHold::kCaptured);
    m_manager.m_objects[2]->TakeHold(EZorbHold::kUntargetable);
    CZorbTargetingFilter onlyRed;
    onlyRed.SetEntry(STargetingFilterEntry::kConditionList, {CZorbTargetingFilter::kKindType, kRed, 0});
    // The manager is given the address of a local filter, so it must be reset before that filter
    // goes out of scope; the call below does this.
    m_manager.SetFilter(&onlyRed);

    EXPECT_EQ(IndexOf(m_manager.GetFirstZorbInRange({100, 100}, 50)), 4);
    m_manager.SetFilter(nullptr);
    // Without the filter the Blue at distance 40 is back and leads the Red at 5; the popped and
    // held ones stay hidden.
    EXPECT_EQ(IndexOf(m_manager.GetFirstZorbInRange({100, 100}, 50)), 3);
}

// A "Once" projectile of radius 5 at a point, which it reached this step from another.
std::unique_ptr<CProjectile> Projectile(CVec2 at, CVec2 from, std::int32_t pierce)
{
    auto projectile = std::make_unique<CProjectile>();
    projectile->m_collisionType = CProjectile::kCollideOnce;
    projectile->m_radius = 5.0f;
    projectile->m_numPersists = pierce;
    // Keeps the projectile alive at zero pierce, so a test can read the count and fill it up
    // again.
    projectile->m_terminateOnZeroPersists = false;
    projectile->SetPosition(at);
    // The way from here to the current position is what the projectile swept in this step; equal
    // points make it stand still.
    projectile->m_lastPosition = from;
    return projectile;
}

TEST_F(ZorbQueryTest, ZorbManager_AProjectileHitsLeadersFirstOnceEachUntilItsPierceIsSpent)
{
    // A radius of 5 and a Zorb's 10 reach 15 units. From x = 104 that covers the Zorbs at 100, 104
    // and 108 but not the one at 160, although that one leads.
    Place({{kRed, 10, 100, 100}, {kRed, 30, 104, 100}, {kRed, 20, 108, 100}, {kRed, 40, 160, 100}});
    const auto projectile = Projectile({104, 100}, {104, 100}, 2);

    m_manager.CollideProjectile(projectile.get());
    EXPECT_EQ(projectile->m_numPersists, 0);
    std::vector<bool> hit;
    for (const CZorb *zorb : m_manager.m_objects)
        hit.push_back(zorb->IsInHitList(projectile->m_projectileId));
    // Pierce 2 was spent on distances 30 and 20, in that order, which leaves the Zorb at distance
    // 10 untouched.
    EXPECT_EQ(hit, (std::vector<bool> {false, true, true, false}));

    projectile->m_numPersists = 5;
    m_manager.CollideProjectile(projectile.get());
    // With pierce 5 again, the two Zorbs hit before are passed over because their hit lists hold
    // this projectile's id, so just one is spent.
    EXPECT_EQ(projectile->m_numPersists, 4); // only the rearmost was left to hit
    EXPECT_TRUE(m_manager.m_objects[0]->IsInHitList(projectile->m_projectileId));

    projectile->Terminate();
    projectile->m_collisionType = 2;
    m_manager.CollideProjectile(projectile.get());
    // A terminated projectile spends nothing, even though it still lies over Zorbs and has pierce
    // left.
    EXPECT_EQ(projectile->m_numPersists, 4);
}

TEST_F(ZorbQueryTest, ZorbManager_AProjectileSkipsWhatItMayNotHit)
{
    struct Case
    {
        const char *name;
        std::function<void(CZorb &, CProjectile &)> set;
        bool hits;
    };
    // Each case changes one thing about a Zorb at x = 100 or the projectile over it. One shared
    // bit is enough to ignore a status: 64 against 64 | 1. A projectile that went from 80 to 120
    // ends 20 away, beyond the reach of 15, and hits only because the way it swept is tested. From
    // 130 to 125 it comes no nearer than 25.
    const Case cases[] = {
        {"plain", [](CZorb &, CProjectile &) {}, true},
        {"camo", [](CZorb &z, CProjectile &) { z.AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false); }, false},
        {"camo seen",
         [](CZorb &z, CProjectile &p) {
             z.AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
             // Same camouflage as in the case before, so the result turns on this flag alone.
             p.m_canSeeCamo = true;
         },
         true},
        {"ignored status", [](CZorb &z, CProjectile &p) { z.m_activeStatusEffects = 64; p.m_ignoreStatusEffect = 64 | 1; }, false},
        {"never collides", [](CZorb &, CProjectile &p) { p.m_collisionType = CProjectile::kCollideNone; }, false},
        {"another target", [this](CZorb &, CProjectile &p) { p.m_collidesOnlyWithTarget = true; p.m_target = m_other; }, false},
        {"its target", [](CZorb &z, CProjectile &p) { p.m_collidesOnlyWithTarget = true; p.m_target = &z; }, true},
        {"captured", [](CZorb &z, CProjectile &) { z.TakeHold(EZorbHold::kCaptured); }, false},
        {"passed through it this step", [](CZorb &, CProjectile &p) { p.SetPosition({120, 100}); p.m_lastPosition = {80, 100}; }, true},
        {"moving away from it", [](CZorb &, CProjectile &p) { p.SetPosition({125, 100}); p.m_lastPosition = {130, 100}; }, false},
        // Only the cells around the current position are searched.
        {"passed through it far back", [](CZorb &, CProjectile &p) { p.SetPosition({200, 100}); p.m_lastPosition = {50, 100}; }, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_manager.Clear();
        // The second Zorb lies far out of reach and serves as the wrong target for the case that
        // needs one.
        Place({{kRed, 10, 100, 100}, {kRed, 10, 300, 300}});
        m_other = m_manager.m_objects[1];
        const auto projectile = Projectile({100, 100}, {100, 100}, 3);
        c.set(*m_manager.m_objects[0], *projectile);
        m_manager.CollideProjectile(projectile.get());
        // Pierce starts at 3 and one Zorb is in reach, so a hit leaves exactly 2.
        EXPECT_EQ(projectile->m_numPersists == 2, c.hits);
    }
}

TEST_F(ZorbManagerTest, ZorbManager_ChildrenAreNotHitAgainByTheProjectileThatPoppedTheirParent)
{
    CZorb *pink = Make(kPink);
    m_manager.AddZorb(pink, false, false);
    pink->SetDistance(100.0f);
    Step();
    const auto projectile = std::make_unique<CProjectile>();
    projectile->m_collisionType = CProjectile::kCollideOnce;
    // Wide enough to cover the children as well, which stand up to 20 units before and behind
    // their parent. Without that, the last check would pass simply because they were out of reach.
    projectile->m_radius = 50.0f;
    projectile->m_numPersists = 10;
    projectile->SetPosition(pink->GetPosition());
    projectile->m_lastPosition = projectile->GetPosition();
    m_manager.CollideProjectile(projectile.get());
    ASSERT_EQ(projectile->m_numPersists, 9);
    pink->m_health = 0.0f;
    pink->m_popped = true;
    pink->TakeHold(EZorbHold::kCaptured);
    Step();
    ASSERT_EQ(m_manager.m_objects.size(), 3u);

    m_manager.CollideProjectile(projectile.get());
    // The children took over the parent's hit list, which holds this projectile's id, so three
    // Zorbs in reach cost no pierce.
    EXPECT_EQ(projectile->m_numPersists, 9);
}

TEST_F(ZorbManagerTest, ZorbManager_ChildrenStandAroundTheParentAndInheritItsLineage)
{
    struct Case
    {
        std::uint32_t parent;
        float halfWidth;
        std::vector<float> offsets;
    };
    // The offsets fit (i - count / 2) * spacing with whole division: three children give -1, 0 and
    // 1, two give -1 and 0. The spacing is 20 for a half width of 25, and the half width itself
    // when that is only 8.
    const Case cases[] = {
        {kPink, 25.0f, {-20.0f, 0.0f, 20.0f}},
        {kCeramic, 25.0f, {-20.0f, 0.0f}},
        {kPink, 8.0f, {-8.0f, 0.0f, 8.0f}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.parent);
        m_manager.Clear();
        CZorb *parent = Make(c.parent);
        parent->m_boundsMinX = -c.halfWidth;
        parent->m_boundsMaxX = c.halfWidth;
        m_manager.AddZorb(parent, false, false);
        parent->SetDistance(100.0f);
        Step();
        // Read after the step that moved the parent, since the children are placed from where it
        // stands when it pops.
        const float d = parent->GetDistance();
        // The ids 71 and 5 and the camouflage are marks that the parent alone carries, so finding
        // them on a child proves that it was passed on.
        parent->m_hitList.Add(71);
        parent->m_ancestorIds.Add(5);
        parent->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
        parent->m_health = 0.0f;
        parent->m_popped = true;

        // Popped before its step runs: it pops in this one and its children join at the end.
        parent->TakeHold(EZorbHold::kCaptured);
        Step();

        ASSERT_EQ(m_manager.m_objects.size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
        {
            const CZorb &child = *m_manager.m_objects[i];
            EXPECT_FLOAT_EQ(child.GetDistance(), d + c.offsets[i]) << i;
            EXPECT_EQ(child.GetPath(), &m_path);
            EXPECT_TRUE(child.IsInHitList(71));
            // Still one ancestor, the inherited 5: neither Pink nor Ceramic adds its own id. A
            // VARO does, as a later test shows.
            EXPECT_EQ(child.m_ancestorIds.count, 1u);
            EXPECT_TRUE(child.HasStatusEffect(CCamoStatusEffect::kType));
        }
        EXPECT_EQ(m_log.popped.back(), parent);
        EXPECT_EQ(m_log.firstChildren.back(), m_manager.m_objects[0]);
        // The parent has left the list of round Zorbs and its children do not enter it, although
        // they stand on the same path.
        EXPECT_FALSE(m_manager.HasRoundZorbs());
    }
}

TEST_F(ZorbManagerTest, ZorbManager_ChildrenInheritOnlyTheEffectsWhoseFilterTheyPass)
{
    constexpr std::uint64_t kSlowEffect = std::uint64_t {1} << 14;
    constexpr std::uint64_t kVAROSlowEffect = std::uint64_t {1} << 34;
    CZorbTargetingFilter notCeramic;
    // The two filters are opposites: this one passes everything but Ceramic, the next passes
    // Ceramic alone. None of a Pink's children is Ceramic, so they must inherit the first effect
    // and not the second.
    notCeramic.AddEntry({CZorbTargetingFilter::kKindType, kCeramic, STargetingFilterEntry::kExclude});
    CZorbTargetingFilter onlyCeramic;
    onlyCeramic.AddEntry({CZorbTargetingFilter::kKindType, kCeramic, STargetingFilterEntry::kInclude});
    CZorb *parent = Make(kPink);
    m_manager.AddZorb(parent, false, false);
    parent->AddStatusEffect(
        std::make_unique<CModifySpeedStatusEffect>(kSlowEffect, -1, notCeramic, false, 0.5f, 10.0f), false, false);
    parent->AddStatusEffect(
        std::make_unique<CModifySpeedStatusEffect>(kVAROSlowEffect, -1, onlyCeramic, false, 0.5f, 10.0f), false,
        false);
    parent->m_health = 0.0f;
    parent->m_popped = true;

    Step();

    // With an empty list the loop below would check nothing and the test would pass without
    // proving anything.
    ASSERT_FALSE(m_manager.m_objects.empty());
    for (const CZorb *child : m_manager.m_objects)
    {
        ASSERT_NE(child->GetZorbType(), kCeramic);
        // Compares the whole set of flags, so an effect inherited by mistake fails as surely as a
        // missing one.
        EXPECT_EQ(child->GetStatusFlags(), kSlowEffect);
    }
}

TEST_F(ZorbManagerTest, ZorbManager_AVAROClassParentIsAnAncestorOfItsChildren)
{
    // Replaces what a VARO leaves behind for this test only; each test has a fixture of its own.
    m_children[kVARO] = {kCeramic};
    CZorb *varo = Make(kVARO);
    m_manager.AddZorb(varo, false, false);
    // An ancestor the parent already has, to show that older ones are kept and moved back by one
    // place.
    varo->m_ancestorIds.Add(3);
    const std::uint32_t id = varo->GetId();
    varo->m_health = -1.0f;
    varo->m_popped = true;
    varo->TakeHold(EZorbHold::kCaptured);
    Step();

    ASSERT_EQ(m_manager.m_objects.size(), 1u);
    const CZorb &child = *m_manager.m_objects[0];
    ASSERT_EQ(child.m_ancestorIds.count, 2u);
    // The parent's own id stands in front of those it inherited, so the list runs from the nearest
    // ancestor to the oldest.
    EXPECT_EQ(child.m_ancestorIds.ids[0], id);
    EXPECT_EQ(child.m_ancestorIds.ids[1], 3u);
}

TEST_F(ZorbManagerTest, ZorbManager_ChildrenAlreadyPoppedPopOnInTheSameStep)
{
    CZorb *green = Make(kGreen);
    m_manager.AddZorb(green, false, false);
    // Make reads the health from the definition and marks a Zorb without health as popped, so the
    // Green's child arrives needing a pop of its own.
    m_infos[kBlue]->initialHealth = -1.0f; // the Blue child is born popped
    green->m_health = 0.0f;
    green->m_popped = true;
    green->TakeHold(EZorbHold::kCaptured);
    Step();

    ASSERT_EQ(m_manager.m_objects.size(), 1u);
    EXPECT_EQ(m_manager.m_objects[0]->GetZorbType(), kRed);
    EXPECT_FALSE(m_manager.m_objects[0]->m_popped);
    // One event for the Green and one for the Blue, both from a single step, which ends with the
    // Red standing.
    EXPECT_EQ(m_log.popped.size(), 2u);
    EXPECT_EQ(m_sounds.size(), 1u); // one pop sound for the top layer only
}

TEST_F(ZorbManagerTest, ZorbManager_AnEscapeIsReportedInTheStepAfterTheEnd)
{
    CZorb *zorb = Make(kRed);
    m_manager.AddZorb(zorb, false, false);
    const float length = m_path.GetLength();
    // Half a unit before the end, while a step moves 1 unit, so the next step carries it past the
    // end.
    zorb->SetDistance(length - 0.5f);

    Step(); // moves 1 unit: at the end now
    EXPECT_TRUE(zorb->HasReachedEnd());
    // Reaching the end and escaping are two steps: the first only moves the Zorb, and the second
    // finds it there, reports it and takes it off the list.
    EXPECT_TRUE(m_log.escaped.empty());
    ASSERT_EQ(m_manager.m_objects.size(), 1u);

    Step();
    ASSERT_EQ(m_log.escaped.size(), 1u);
    EXPECT_EQ(m_log.escaped[0], zorb);
    EXPECT_TRUE(m_manager.m_objects.empty());
    EXPECT_TRUE(zorb->m_popped); // still readable until the next step deletes it
    EXPECT_FALSE(m_manager.HasRoundZorbs());
    // Runs the step in which the escaped Zorb is deleted.
    Step();
}

TEST_F(ZorbManagerTest, ZorbManager_ASpawnModifierWithCountTwoAppliesTwiceAndEnds)
{
    SZorbSpawnRequest modifier;
    // The count is used up by matching Zorbs. The sent one is passed over and costs nothing, the
    // first two Reds get three times their health, and the third finds the count at 0.
    modifier.count = 2;
    modifier.remainingTime = 100.0f;
    modifier.appliesTo = SZorbSpawnRequest::kAppliesToRound;
    modifier.healthFactor = 3.0f;
    m_manager.AddSpawnModifier(modifier);
    EXPECT_EQ(m_log.modifiersChanged, 1);

    CZorb *sent = Make(kRed);
    m_manager.AddZorb(sent, true, false);
    CZorb *first = Make(kRed);
    m_manager.AddZorb(first, false, false);
    CZorb *second = Make(kRed);
    m_manager.AddZorb(second, false, false);
    CZorb *third = Make(kRed);
    m_manager.AddZorb(third, false, false);

    EXPECT_EQ(sent->m_maxHealth, 1.0f);
    EXPECT_EQ(first->m_maxHealth, 3.0f);
    EXPECT_EQ(first->m_health, 3.0f);
    EXPECT_EQ(second->m_maxHealth, 3.0f);
    EXPECT_EQ(third->m_maxHealth, 1.0f);
    ASSERT_EQ(m_manager.GetSpawnModifiers().size(), 1u);
    // A used up modifier stays listed with count 0 until the next step takes it out.
    EXPECT_EQ(m_manager.GetSpawnModifiers()[0].count, 0);

    std::vector<std::int32_t> dropped;
    // This side replaces the fixture's and adds the callback for ended modifiers. It is set after
    // the spawns, so these still ran with the first side.
    SZorbManagerSide side;
    side.events = &m_events;
    side.removeWaveSpawnModifier = [&dropped](std::int32_t id) { dropped.push_back(id); };
    m_manager.SetSide(side);
    Step();
    EXPECT_TRUE(m_manager.GetSpawnModifiers().empty());
    // The modifier was given no id, so the callback receives the default of -1.
    EXPECT_EQ(dropped, (std::vector<std::int32_t> {-1}));
    // One change for adding the modifier and one for its end; using up the count did not raise a
    // change.
    EXPECT_EQ(m_log.modifiersChanged, 2);
}

TEST_F(ZorbManagerTest, ZorbManager_SpawnModifierTimeRunsOutAndAnEmptyOneEndsAtOnce)
{
    SZorbSpawnRequest timed;
    // Steps of a quarter second are exact in floating point, so the remaining times can be
    // compared for equality.
    timed.remainingTime = 0.5f;
    timed.appliesTo = SZorbSpawnRequest::kAppliesToSent;
    timed.id = 1;
    SZorbSpawnRequest empty;
    empty.id = 2;
    m_manager.AddSpawnModifier(timed);
    m_manager.AddSpawnModifier(empty);

    Step(0.25f); // the one without time ends at once
    ASSERT_EQ(m_manager.GetSpawnModifiers().size(), 1u);
    EXPECT_EQ(m_manager.GetSpawnModifiers()[0].remainingTime, 0.25f);
    Step(0.25f);
    ASSERT_EQ(m_manager.GetSpawnModifiers().size(), 1u);
    // At exactly zero it is still listed, because the check for its end comes before the time is
    // taken off. It goes in the following step.
    EXPECT_EQ(m_manager.GetSpawnModifiers()[0].remainingTime, 0.0f);
    Step(0.25f);
    EXPECT_TRUE(m_manager.GetSpawnModifiers().empty());
}

TEST_F(ZorbManagerTest, ZorbManager_SpawnModifiersUpgradeAndSpeedUpMatchingZorbs)
{
    SZorbSpawnRequest modifier;
    modifier.remainingTime = 10.0f;
    modifier.appliesTo = SZorbSpawnRequest::kAppliesToRound | SZorbSpawnRequest::kAppliesToSent;
    // Two steps take Red over Blue to Green. Green would pass Yellow and reach Pink, but the limit
    // holds it at Yellow. Blue does not match the filter and keeps both its type and its speed.
    modifier.upgradeSteps = 2;
    modifier.upgradeLimit = static_cast<std::int32_t>(kYellow);
    modifier.speedFactor = 2.0f;
    modifier.zorbFilter.SetEntry(STargetingFilterEntry::kConditionList,
                                 {CZorbTargetingFilter::kKindType, kRed | kGreen, 0});
    m_manager.AddSpawnModifier(modifier);

    CZorb *red = Make(kRed);
    CZorb *green = Make(kGreen);
    CZorb *blue = Make(kBlue);
    m_manager.AddZorb(red, false, false);
    m_manager.AddZorb(green, true, false);
    m_manager.AddZorb(blue, false, false);

    // Adding a Zorb only notes the type it is to become; the replacement is made in the next step.
    EXPECT_EQ(red->m_pendingUpgradeType, kGreen);
    EXPECT_EQ(green->m_pendingUpgradeType, kYellow); // held at the limit
    EXPECT_EQ(blue->m_pendingUpgradeType, 0u);
    EXPECT_EQ(red->GetCurrentSpeed(), 120.0f);
    EXPECT_EQ(blue->GetCurrentSpeed(), 60.0f);

    const float distance = red->GetDistance();
    Step();
    ASSERT_EQ(m_log.upgraded.size(), 2u);
    CZorb *replacement = m_log.upgraded[0];
    EXPECT_EQ(replacement->GetZorbType(), kGreen);
    EXPECT_EQ(replacement->m_pendingUpgradeType, 0u);
    // The Zorb first moves at its doubled speed, 120 / 60 = 2 units, and the replacement then
    // takes over its new place.
    EXPECT_FLOAT_EQ(replacement->GetDistance(), distance + 120.0f * kStep);
    // The speed effect moves to the replacement; it would otherwise fall back to its base speed.
    EXPECT_TRUE(replacement->HasStatusEffect(std::uint64_t {1} << 20));
    ASSERT_EQ(m_manager.m_objects.size(), 3u);
    // Replacements join at the end of the list, so the untouched Blue moves up to the front.
    EXPECT_EQ(m_manager.m_objects[0], blue);
    EXPECT_EQ(m_manager.m_objects[1], replacement);
    // The replacement is no round Zorb of its own; the Zorb it replaced has left the list.
    EXPECT_EQ(m_manager.GetRoundZorbs(), (std::vector<CZorb *> {blue}));
}

TEST_F(ZorbManagerTest, ZorbManager_AnUpgradeToATypeWithoutDefinitionKeepsTheZorb)
{
    CZorb *zorb = Make(kRed);
    m_manager.AddZorb(zorb, false, false);
    m_manager.UpgradeZorb(zorb, 1, 16384);
    // Setting a side replaces the whole of it, so the callback that makes Zorbs is gone too.
    SZorbManagerSide side; // no factory: the Blue cannot be made
    side.events = &m_events;
    m_manager.SetSide(side);
    Step();

    ASSERT_EQ(m_manager.m_objects.size(), 1u);
    EXPECT_EQ(m_manager.m_objects[0], zorb);
    // The wish for an upgrade is dropped after the failed attempt, so later steps do not try it
    // again.
    EXPECT_EQ(zorb->m_pendingUpgradeType, 0u);
    EXPECT_TRUE(m_log.upgraded.empty());
}

TEST_F(ZorbManagerTest, ZorbManager_UpgradesFollowTheTableUpToTheLimit)
{
    struct Case
    {
        std::uint32_t type;
        std::uint32_t pending;
        std::int32_t steps;
        std::int32_t limit;
        std::uint32_t expected;
    };
    // Red climbs by four steps over Blue, Green and Yellow to Pink. Rainbow is asked for five but
    // stops at 16384, where the table and the limit end. An expected 0 stands for no change, in
    // which case the pending type must stay as it was.
    const Case cases[] = {
        {kRed, 0, 1, 16384, kBlue},
        {kRed, 0, 4, 16384, kPink},
        {128, 0, 1, 16384, 512},       // White -> Zebra
        {256, 0, 2, 16384, kCeramic},  // Lead -> Rainbow -> Ceramic
        {kRainbow, 0, 5, 16384, 16384},
        {kRed, kGreen, 1, 16384, kYellow}, // from the pending type
        {kPink, 0, 1, static_cast<std::int32_t>(kPink), 0}, // at the limit: nothing
        {1, 0, 3, 16384, 0},           // no entry: stays
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        // This Zorb is never given to the manager, so the test deletes it itself.
        std::unique_ptr<CZorb> zorb(Make(c.type));
        zorb->m_pendingUpgradeType = c.pending;
        auto regen = std::make_unique<CRegenStatusEffect>();
        regen->m_typeHistory = {kRed};
        // Ownership of the effect moves to the Zorb in the next line; this pointer stays valid for
        // as long as the Zorb holds it.
        CRegenStatusEffect *held = regen.get();
        zorb->AddStatusEffect(std::move(regen), false, false);
        m_manager.UpgradeZorb(zorb.get(), c.steps, c.limit);
        EXPECT_EQ(zorb->m_pendingUpgradeType, c.expected == 0 ? c.pending : c.expected);
        // An upgrade that takes effect also empties the regrowth history, so the Zorb cannot grow
        // back along its old types. One that does nothing leaves it alone.
        EXPECT_EQ(held->m_typeHistory.empty(), c.expected != 0);
    }
}

TEST_F(ZorbManagerTest, ZorbManager_AdjustmentsMutateTheSpawnsOfTheirPhases)
{
    // Which spawn counts get a mutation: a Red spawn with no flags changes under any of them.
    struct PhaseCase
    {
        std::uint32_t level;
        std::vector<std::uint32_t> counts;
    };
    // Level 1 changes each fifth spawn, and level 2 also the one just before it: 4 and 5, 9 and
    // 10, 14 and 15.
    const PhaseCase phases[] = {
        {0, {}},
        {1, {5, 10, 15}},
        {2, {4, 5, 9, 10, 14, 15}},
    };
    for (const PhaseCase &c : phases)
    {
        SCOPED_TRACE(c.level);
        CZorbManager manager;
        manager.SetAdjustmentSeed(12345);
        for (std::uint32_t level = 0; level < c.level; ++level)
            manager.RaiseAdjustmentLevel();
        // Going up and down again must bring back the same phases, so this pair may not alter the
        // result.
        manager.RaiseAdjustmentLevel();
        manager.LowerAdjustmentLevel();
        std::vector<std::uint32_t> changed;
        for (std::uint32_t count = 1; count <= 15; ++count)
        {
            // The count must go up before the adjustment, which looks at the number of the current
            // spawn.
            manager.CountSpawn();
            // A new plain Red for each count, so a change made to one spawn cannot be mistaken for
            // a change to the next.
            SZorbSpawnChoice spawn {kRed, false, false};
            manager.ApplyAdjustments(spawn);
            if (spawn.type != kRed || spawn.camo || spawn.regen)
                changed.push_back(count);
        }
        EXPECT_EQ(changed, c.counts);
    }

    // Golden draws, including the three of level 6 on a multiple of 5 and a seed that wraps.
    struct DrawCase
    {
        std::uint32_t seed;
        std::uint32_t level;
        std::uint32_t count;
        SZorbSpawnChoice before;
        SZorbSpawnChoice after;
    };
    CZorbManager lowered;
    lowered.LowerAdjustmentLevel();
    // The level is unsigned; lowering it at 0 has to stop there and not wrap to a huge value.
    EXPECT_EQ(lowered.GetAdjustmentLevel(), 0u);

    // The results are fixed for a given seed, level and count, so changing the generator or the
    // order of its draws fails here. A Rainbow keeps its type and can still gain camouflage and
    // regrowth.
    const DrawCase draws[] = {
        {0, 6, 5, {kRed, false, false}, {kGreen, true, false}},
        {12345, 12, 5, {kRed, false, false}, {64, true, false}},
        {4294967295u, 1, 5, {kRed, false, false}, {kBlue, false, false}},
        {4294967295u, 6, 5, {kRainbow, false, false}, {kRainbow, true, true}},
        {4000000000u, 6, 10, {kRed, false, false}, {kBlue, true, true}},
        {1, 1, 5, {kBlue, false, false}, {kBlue, true, false}},
        {0, 5, 5, {kRed, false, false}, {kBlue, false, false}},
    };
    for (const DrawCase &c : draws)
    {
        SCOPED_TRACE(testing::Message() << c.seed << " level " << c.level << " count " << c.count);
        CZorbManager manager;
        manager.SetAdjustmentSeed(c.seed);
        for (std::uint32_t level = 0; level < c.level; ++level)
            manager.RaiseAdjustmentLevel();
        // The earlier spawns are only counted, not adjusted, so the draw cannot depend on
        // adjustments made before it.
        for (std::uint32_t count = 0; count < c.count; ++count)
            manager.CountSpawn();
        SZorbSpawnChoice spawn = c.before;
        manager.ApplyAdjustments(spawn);
        EXPECT_EQ(spawn.type, c.after.type);
        EXPECT_EQ(spawn.camo, c.after.camo);
        EXPECT_EQ(spawn.regen, c.after.regen);
    }
}

TEST_F(ZorbManagerTest, ZorbManager_SentVAROClassZorbsStartAtHalfHealthBeforeTheFullHealthRound)
{
    struct Case
    {
        bool sent;
        std::int32_t round;
        float health;
        std::int32_t threshold;
    };
    // In round 29 a sent VARO starts with 50 of its 100 health. Round 30 is already a full health
    // round, and one that was not sent has full health even in round 1.
    const Case cases[] = {{true, 29, 50.0f, 25}, {true, 30, 100.0f, 51}, {false, 1, 100.0f, 51}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.round);
        m_round = c.round;
        CZorb *varo = Make(kVARO);
        varo->m_health = 100.0f;
        varo->m_maxHealth = 100.0f;
        // The damage levels are given in health, so they are halved with it: 51 / 2 is 25 in whole
        // numbers, and the sprite still changes about halfway.
        varo->m_spritesAtDamageLevels = {{51, "a"}};
        m_manager.AddZorb(varo, c.sent, false);
        EXPECT_EQ(varo->m_health, c.health);
        // The maximum is lowered too, so the Zorb counts as undamaged at 50 rather than half
        // destroyed.
        EXPECT_EQ(varo->m_maxHealth, c.health);
        ASSERT_EQ(varo->m_spritesAtDamageLevels.size(), 1u);
        EXPECT_EQ(varo->m_spritesAtDamageLevels.begin()->first, c.threshold);
    }
}

TEST_F(ZorbManagerTest, ZorbManager_RemovedZorbsLeaveTheQueriesAtOnceAndAreDeletedOnce)
{
    CZorb *zorb = Make(kRed);
    m_manager.AddZorb(zorb, false, false);
    Step();
    ASSERT_EQ(m_manager.GetFirstZorb(), zorb);

    CZorb *reference = zorb;
    m_manager.RemoveZorb(zorb);
    // Takes in the same Zorb a second time; it must be noted for deletion just once, or the step
    // at the end would delete it twice.
    m_manager.RemoveAll(false);
    // No step has run since the removal: the query already passes over the Zorb, though its memory
    // still exists.
    EXPECT_EQ(m_manager.GetFirstZorb(), nullptr);
    // Sets a reference held elsewhere to null while the Zorb can still be looked at, which has to
    // happen before the next step.
    CZorbManager::ClearIfLeaving(reference);
    EXPECT_EQ(reference, nullptr);
    Step();
}

TEST_F(ZorbManagerTest, ZorbManager_ZorbsInADistanceWindowSkipVAROAndMovedZorbs)
{
    CZorb *near = Make(kRed);
    CZorb *far = Make(kRed);
    CZorb *varo = Make(kVARO);
    CZorb *moved = Make(kRed);
    for (CZorb *zorb : {near, far, varo, moved})
        m_manager.AddZorb(zorb, false, false);
    near->SetDistance(65.0f);
    far->SetDistance(200.0f);
    // The VARO and the moved Zorb stand at the same distance as the near one, so only its class or
    // status can keep each of them out.
    varo->SetDistance(65.0f);
    moved->SetDistance(65.0f);
    moved->m_activeStatusEffects = std::uint64_t {1} << 24;

    // Projected 1 s back at 60 units a second.
    EXPECT_EQ(m_manager.GetZorbsInDistanceWindow(0.0f, 10.0f, 1.0f), (std::vector<CZorb *> {near}));
    EXPECT_TRUE(m_manager.GetZorbsInDistanceWindow(10.0f, 11.0f, 1.0f).empty());
}

// The side of a round: waves spawn through the manager, and a fixed pattern of damage pops what is in a
// circle every few steps. Hashes each step's Zorb list.
std::vector<std::uint64_t> RunRound(ZorbManagerTest &test, CZorbManager &manager)
{
    // The round is given the address of this local, and it in turn holds the address of the round
    // number, so both are declared before it and outlive it.
    SZorbWaveSide waves;
    std::int32_t round = 3;
    waves.roundNumber = &round;
    waves.adjustRoundSpawn = [&manager](SZorbSpawnChoice &spawn) {
        // Counting comes first, as in the adjustment test, because the adjustment depends on the
        // number of the current spawn.
        manager.CountSpawn();
        manager.ApplyAdjustments(spawn);
    };
    // Make is public in the fixture so that this free function can call it.
    waves.makeZorb = [&test](std::uint32_t type) { return test.Make(type); };
    waves.addZorb = [&manager](CZorb *zorb, bool sent, bool ownDecal) { manager.AddZorb(zorb, sent, ownDecal); };

    CRound wavesOfRound;
    SWaveInfo pinks {kPink, false, false, 12, 0.0f, 6.0f};
    SWaveInfo greens {kGreen, true, false, 20, 1.0f, 5.0f};
    SWaveInfo blues {kBlue, false, true, 30, 0.5f, 3.0f};
    wavesOfRound.AddWave(new CZorbWave(0, pinks, nullptr, nullptr), 0);
    wavesOfRound.AddWave(new CZorbWave(0, greens, nullptr, nullptr), 0);
    wavesOfRound.AddWave(new CZorbWave(0, blues, nullptr, nullptr), 0);
    wavesOfRound.SetSide(&waves);
    manager.SetAdjustmentSeed(CZorbManager::MakeAdjustmentSeed("match-7", 1));
    manager.RaiseAdjustmentLevel();
    manager.RaiseAdjustmentLevel();

    std::vector<std::uint64_t> hashes;
    GameTime time;
    time.elapsed = kStep;
    std::vector<CZorb *> inRange;
    // 1500 steps of a sixtieth are 25 seconds, time enough for Zorbs to be popped and for others
    // to escape.
    for (int step = 0; step < 1500; ++step)
    {
        // Waves run before the manager, so a Zorb spawned in a step is also moved in it. Swapping
        // the two calls would change the hashes.
        wavesOfRound.Process(time);
        manager.Process(time);
        if (step % 7 == 0)
        {
            inRange.clear();
            manager.GetZorbsInRange(300.0f, 10.0f, 60.0f, inRange);
            // Damage is done between manager steps, so the pops it causes are handled in the next
            // one.
            for (std::size_t i = 0; i < inRange.size() && i < 3; ++i)
                inRange[i]->Damage(1, false, 1.0f);
        }
        if (CZorb *first = manager.GetFirstZorbInRange({470.0f, 150.0f}, 80.0f); first != nullptr && step % 5 == 0)
            first->Damage(1, false, 0.5f);
        std::uint64_t hash = 1469598103934665603ull;
        // XOR followed by a multiplication that wraps at 64 bits makes the result depend on order,
        // so the same Zorbs listed in another order give another hash.
        const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
        for (const CZorb *zorb : manager.m_objects)
        {
            std::uint32_t health;
            std::uint32_t distance;
            const float h = zorb->m_health;
            const float d = zorb->GetDistance();
            // The bits of the floats are hashed, not rounded values, so a difference in the last
            // place already shows.
            std::memcpy(&health, &h, sizeof health);
            std::memcpy(&distance, &d, sizeof distance);
            mix(zorb->GetZorbType());
            mix(health);
            mix(distance);
            mix(zorb->GetStatusFlags());
        }
        hashes.push_back(hash);
    }
    return hashes;
}

TEST_F(ZorbManagerTest, ZorbManager_TheSameRoundRunTwiceGivesTheSameZorbsEveryStep)
{
    const std::vector<std::uint64_t> first = RunRound(*this, m_manager);
    // Both counts are taken before the second run and show that the first one really had pops and
    // escapes to repeat.
    const std::size_t popped = m_log.popped.size();
    const std::size_t escaped = m_log.escaped.size();
    CZorbManager again;
    // The second side has no events, sounds or round number. Equal hashes therefore also show that
    // listeners do not influence how the Zorbs behave.
    SZorbManagerSide side;
    side.makeChildren = [this](const CZorb &parent, std::vector<CZorb *> &children) {
        for (const std::uint32_t type : m_children[parent.GetZorbType()])
            children.push_back(Make(type));
    };
    side.makeZorb = [this](std::uint32_t type) { return Make(type); };
    again.SetSide(side);
    again.m_roundPath = &m_path;
    const std::vector<std::uint64_t> second = RunRound(*this, again);

    EXPECT_GT(popped, 10u);
    EXPECT_GT(escaped, 5u);
    // Guards against a list that stands still or stays empty, which would give equal hashes in
    // both runs and prove nothing.
    EXPECT_NE(first[200], first[600]);
    // Golden: the same on every build, so optimisation or a library cannot drift silently.
    EXPECT_EQ(first[300], 0xfbd9664bcf6749f5ull);
    EXPECT_EQ(first[900], 0x2a498c23a313631dull);
    EXPECT_EQ(first.back(), 0x14650fb0739d0383ull);
    // The loop below indexes both lists by the length of the first, so their lengths must agree
    // before it starts.
    ASSERT_EQ(first.size(), second.size());
    // Stops at the first step that differs; the steps after it would nearly all differ as a
    // result.
    for (std::size_t step = 0; step < first.size(); ++step)
        ASSERT_EQ(first[step], second[step]) << "step " << step;
}
}

// Decal sheets and the pop burst frame in a texture manager without a loader.
class ZorbDecalTest : public ZorbManagerTest
{
protected:
    ZorbDecalTest() : m_textures(nullptr, nullptr)
    {
        // The sheets are uneven on purpose of the checks: Star lacks a "vuz" frame, and Moon has
        // only frames ending in "_colour", the ending looked up for a Zorb's own decal.
        AddSheet("Decals/Star", {"Star_small", "Star_varo"});
        AddSheet("Decals/Moon", {"Moon_small_colour", "Moon_vuz_colour", "Moon_varo_colour"});
        AddSheet("InGame", {"pop", "bounty_white", "bounty_white_2", "bounty_white_3", "bounty_white_4"});
        // Replaces the base fixture's side, events included, so the event log stays empty in these
        // tests.
        SZorbManagerSide side;
        side.textures = &m_textures;
        side.makeChildren = [this](const CZorb &popped, std::vector<CZorb *> &children) {
            for (const std::uint32_t type : m_children[popped.GetZorbType()])
                children.push_back(Make(type));
        };
        m_manager.SetSide(side);
    }

    void AddSheet(const std::string &sheet, std::initializer_list<const char *> frames)
    {
        m_textures.CreateTexture(sheet, sheet + ".png", eTextureType_None, eTextureSize_Low, false);
        for (const char *name : frames)
        {
            auto frame = std::make_unique<SSpriteInfo>();
            frame->name = name;
            m_textures.AddSpriteInfoStruct(sheet, name, std::move(frame));
        }
    }

    std::string DecalOf(std::uint32_t type, bool sent, bool ownDecal)
    {
        CZorb *zorb = Make(type);
        m_manager.AddZorb(zorb, sent, ownDecal);
        const CSprite *decal = zorb->GetDecal();
        // A missing decal and a decal without a frame both come back as an empty name. The Zorb
        // stays with the manager and is not deleted here.
        return decal != nullptr && decal->GetSpriteInfo() != nullptr ? decal->GetSpriteInfo()->name : "";
    }

    CTextureManager m_textures;
};

TEST_F(ZorbDecalTest, ZorbManager_SentZorbsWearTheDecalOfTheirSizeAndSide)
{
    m_manager.SetDecals("Star", "Moon");
    // The frame name is built from the decal, the size and, for an own decal, "_colour": "Star"
    // with a Red gives "Star_small", "Moon" gives "Moon_small_colour".
    EXPECT_EQ(DecalOf(kRed, true, false), "Star_small");
    EXPECT_EQ(DecalOf(kRed, true, true), "Moon_small_colour");
    EXPECT_EQ(DecalOf(kVARO, true, false), "Star_varo");
    EXPECT_EQ(DecalOf(8192, true, true), "Moon_vuz_colour");   // VUZ
    // When the frame for the larger size is missing, the smaller "varo" frame is used instead of
    // no decal.
    EXPECT_EQ(DecalOf(16384, true, false), "Star_varo");       // VUVO: no "_vuvo" or "_vuz" frame
    EXPECT_EQ(DecalOf(kRed, false, false), "");               // round Zorbs wear none
    m_manager.SetDecals("", "Moon");
    EXPECT_EQ(DecalOf(kRed, true, false), "");
    m_manager.SetDecals("Sun", "Moon");
    EXPECT_EQ(DecalOf(kRed, true, false), "");                // no such sheet
}

TEST_F(ZorbDecalTest, ZorbManager_ChildrenOfADecoratedZorbWearItToo)
{
    m_manager.SetDecals("Star", "Moon");
    CZorb *pink = Make(kPink);
    m_manager.AddZorb(pink, true, true);
    m_manager.CreatePopText();
    ASSERT_NE(m_manager.GetPopText(), nullptr);
    pink->m_health = 0.0f;
    pink->m_popped = true;
    pink->TakeHold(EZorbHold::kCaptured);
    Step();

    ASSERT_EQ(m_manager.m_objects.size(), 3u);
    for (const CZorb *child : m_manager.m_objects)
    {
        // The children must also keep whose decal it is, since that flag chooses between the two
        // names.
        EXPECT_TRUE(child->m_ownDecal);
        ASSERT_NE(child->GetDecal(), nullptr);
        EXPECT_EQ(child->GetDecal()->GetSpriteInfo()->name, "Moon_small_colour");
    }
    // One pop shows one text, however many children come out of it.
    EXPECT_EQ(m_manager.GetPopText()->CountActive(), 1u);
}

TEST_F(ZorbDecalTest, ZorbManager_SpawnModifiersShowTheirPicturesWhenTheSpritesExist)
{
    // Cached empty layouts stand for readable sprite files; the Blue ones are missing.
    for (const char *name : {"trail", "speed_red", "health_red", "health_red_destroyed", "speed_blue"})
        m_textures.LoadCompound("Assets/JSON/ZorbSprites/", name, true);
    SZorbManagerSide side;
    side.textures = &m_textures;
    // The type name is put into the patterns in small letters: "Red" turns "speed_{type}" into
    // "speed_red", one of the layouts loaded above.
    side.typeName = [](std::uint32_t type) { return std::string(type == kRed ? "Red" : "Blue"); };
    m_manager.SetSide(side);
    SZorbSpawnRequest modifier;
    modifier.appliesTo = SZorbSpawnRequest::kAppliesToRound;
    modifier.remainingTime = 4.0f;
    // The health picture has a time of its own, so it ends after 2 seconds while the modifier's
    // other effects last for 4.
    modifier.healthVisualTime = 2.0f;
    modifier.healthFactor = 3.0f;
    modifier.spriteEffectName = "trail";
    modifier.speedVisualPattern = "speed_{type}";
    modifier.healthVisualPattern = "health_{type}";
    m_manager.AddSpawnModifier(modifier);
    constexpr std::uint64_t kTrail = std::uint64_t {1} << 21;
    constexpr std::uint64_t kSpeedVisual = std::uint64_t {1} << 35;
    constexpr std::uint64_t kHealthVisual = std::uint64_t {1} << 36;

    CZorb *red = Make(kRed);
    m_manager.AddZorb(red, false, false);
    CZorb *blue = Make(kBlue);
    m_manager.AddZorb(blue, false, false);

    EXPECT_EQ(red->GetStatusFlags(), kTrail | kSpeedVisual | kHealthVisual);
    const auto *speed = dynamic_cast<const CVisualStatusEffect *>(red->GetStatusEffect(kSpeedVisual));
    const auto *health = dynamic_cast<const CVisualStatusEffect *>(red->GetStatusEffect(kHealthVisual));
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(speed->m_threshold, -1.0f);
    EXPECT_EQ(speed->m_drawLayer, CStatusEffect::kDrawBeneath);
    EXPECT_EQ(speed->m_timeRemaining, 4.0f);
    // Three times a health of 1 is 3, of which the modifier added 2.
    EXPECT_EQ(health->m_threshold, 2.0f); // the health the modifier added
    EXPECT_EQ(health->m_drawLayer, CStatusEffect::kDrawAbove);
    EXPECT_EQ(health->m_timeRemaining, 2.0f);
    // The second picture comes from "health_red_destroyed", so the health effect needs two layouts
    // where the speed effect needs one.
    EXPECT_NE(health->m_pSecond, nullptr);
    EXPECT_EQ(blue->GetStatusFlags(), kTrail | kSpeedVisual); // no health pictures for a Blue
}

TEST_F(ZorbDecalTest, ZorbManager_SpawnModifierEffectsCarryTheModifiersFilterAndTheManagersSourceTower)
{
    m_textures.LoadCompound("Assets/JSON/ZorbSprites/", "trail", true);
    SZorbManagerSide side;
    side.textures = &m_textures;
    m_manager.SetSide(side);
    SZorbSpawnRequest modifier;
    modifier.appliesTo = SZorbSpawnRequest::kAppliesToRound;
    modifier.remainingTime = 4.0f;
    modifier.speedFactor = 1.5f;
    modifier.spriteEffectName = "trail";
    modifier.zorbFilter.SetEntry(STargetingFilterEntry::kConditionList,
                                 {CZorbTargetingFilter::kKindType, kRed | kGreen, 0});
    m_manager.AddSpawnModifier(modifier);
    constexpr std::uint64_t kSpeed = std::uint64_t {1} << 20;
    constexpr std::uint64_t kTrail = std::uint64_t {1} << 21;

    CZorb *red = Make(kRed);
    m_manager.AddZorb(red, false, false);
    CZorb *green = Make(kGreen);
    // These two only serve to question the filter. They are never added to the manager, so the
    // test has to delete them.
    CZorb *blue = Make(kBlue);
    CBaseTower *source = m_manager.GetEffectSourceTower();
    ASSERT_NE(source, nullptr);
    // The speed effect and the trail hold one reference each, the manager holds the third.
    EXPECT_EQ(source->GetRefCount(), 3); // the manager's own and one per effect
    for (const std::uint64_t type : {kSpeed, kTrail})
    {
        SCOPED_TRACE(type);
        const CStatusEffect *effect = red->GetStatusEffect(type);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetSourceTower(), source);
        // A child inherits the effect only when the modifier would have chosen it.
        EXPECT_TRUE(effect->GetTargetingFilter().Passes(*green));
        EXPECT_FALSE(effect->GetTargetingFilter().Passes(*blue));
    }
    delete green;
    delete blue;

    // A Zorb leaving for the other side lets go of the tower, which dies with this manager.
    m_manager.Remove(red);
    EXPECT_EQ(source->GetRefCount(), 1);
    EXPECT_EQ(red->GetStatusEffect(kSpeed)->GetSourceTower(), nullptr);
    // Losing the tower does not end the effects; both go on without a source.
    EXPECT_EQ(red->GetStatusFlags(), kSpeed | kTrail);
    delete red;
}

// Layer damage, overkill and regrowth as the manager handles pops and replacements.
namespace
{
class ZorbLayerEffectsTest : public ZorbManagerTest
{
protected:
    // A Zorb of the type popped with the health, carrying the effect, handled in the next step.
    CZorb *PopWith(std::uint32_t type, float health, std::unique_ptr<CStatusEffect> effect)
    {
        CZorb *zorb = Make(type);
        m_manager.AddZorb(zorb, false, false);
        zorb->m_health = health;
        zorb->AddStatusEffect(std::move(effect), false, false);
        // Health and the popped mark are set by hand rather than through Damage, so a test can
        // choose the exact overkill.
        zorb->m_popped = true;
        zorb->TakeHold(EZorbHold::kCaptured);
        Step();
        // The returned Zorb has left the list but is not yet deleted; it may be read until another
        // step runs.
        return zorb;
    }
    std::vector<bool> m_destroyed;
};

TEST_F(ZorbLayerEffectsTest, ZorbManager_OverkillMarkerDestroysWholeOrSpendsTheOverkillInOrder)
{
    // A Pink's children (Red, Blue, Green) are worth 23 in all.
    m_infos[kPink]->zoz = 24;
    CZorb *whole = PopWith(kPink, -30.0f, std::make_unique<CRZEDamageEffect>());
    EXPECT_EQ(m_log.popped.back(), whole);
    EXPECT_EQ(m_log.firstChildren.back(), nullptr) << "30 against 23: destroyed whole";
    EXPECT_TRUE(m_manager.m_objects.empty());

    // Only the events of the second Pink should be counted from here.
    m_log.popped.clear();
    CZorb *spread = PopWith(kPink, -20.0f, std::make_unique<CRZEDamageEffect>());
    // At least four and not exactly four, because a popped Blue or Green leaves children of its
    // own that may pop as well.
    ASSERT_GE(m_log.popped.size(), 4u);
    EXPECT_EQ(m_log.popped[0], spread);
    // 20 into the Red (worth 2), 18 into the Blue (worth 4), 14 into the Green.
    EXPECT_EQ(m_log.popped[1]->GetZorbType(), kRed);
    // A child starts with 1 health and takes what is left of the overkill: 1 - 20 = -19 here, then
    // 1 - 18 = -17 and 1 - 14 = -13.
    EXPECT_FLOAT_EQ(m_log.popped[1]->m_health, -19.0f);
    EXPECT_EQ(m_log.popped[2]->GetZorbType(), kBlue);
    EXPECT_FLOAT_EQ(m_log.popped[2]->m_health, -17.0f);
    EXPECT_EQ(m_log.popped[3]->GetZorbType(), kGreen);
    EXPECT_FLOAT_EQ(m_log.popped[3]->m_health, -13.0f);
}

TEST_F(ZorbLayerEffectsTest, ZorbManager_LayerDamageGoesIntoEveryChildAndCreditsTheirPops)
{
    struct Case
    {
        float health;
        std::uint32_t pops;
        float childHealth; // of the first child while it stands
    };
    // The damage beyond the parent's health goes into each child in full, not shared out: 1 - 0.5
    // leaves all three standing at 0.5, and 1 - 1.5 pops all three and credits the tower with 3.
    const Case cases[] = {
        {-0.5f, 0, 0.5f},
        {-1.5f, 3, -0.5f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.health);
        m_manager.Clear();
        m_log.popped.clear();
        // The tower is built on this allocator, so the allocator is declared first and outlives
        // it.
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        auto marker = std::make_unique<CMultiLayerDamageEffect>(false, true, 0.0f);
        marker->SetSourceTower(&tower);
        CZorb *parent = PopWith(kPink, c.health, std::move(marker));
        EXPECT_EQ(m_log.popped.front(), parent);
        EXPECT_EQ(tower.GetPops(), c.pops);
        if (c.pops == 0)
        {
            ASSERT_EQ(m_manager.m_objects.size(), 3u);
            EXPECT_FLOAT_EQ(m_manager.m_objects[0]->m_health, c.childHealth);
            for (const CZorb *child : m_manager.m_objects)
                EXPECT_FALSE(child->HasStatusEffect(CMultiLayerDamageEffect::kType)) << "removed after the pop";
        }
        // The tower is a local of this loop, so the Zorbs whose effects may point to it are
        // cleared before it is destroyed.
        m_manager.Clear();
    }
}

TEST_F(ZorbLayerEffectsTest, ZorbManager_FoamLeavesEveryChildClean)
{
    CZorb *parent = Make(kPink);
    m_manager.AddZorb(parent, false, false);
    parent->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    parent->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    // Foam comes last, on a Zorb that already has camouflage and regrowth, and has to take their
    // looks away at once, before a step runs.
    parent->AddStatusEffect(std::make_unique<CFoamStatusEffect>(), false, false);
    EXPECT_EQ(parent->m_lookFlags, 0);
    parent->m_health = 0.0f;
    parent->m_popped = true;
    Step();

    ASSERT_EQ(m_manager.m_objects.size(), 3u);
    for (const CZorb *child : m_manager.m_objects)
    {
        EXPECT_EQ(child->GetStatusFlags() & (CCamoStatusEffect::kType | CRegenStatusEffect::kType), 0u);
        EXPECT_EQ(child->m_lookFlags, 0);
        // The foam itself is inherited, while the two effects it removed must not come back with
        // the children.
        EXPECT_TRUE(child->HasStatusEffect(CFoamStatusEffect::kType));
    }
}

TEST_F(ZorbLayerEffectsTest, ZorbManager_TheFirstChildRegrowsOnTheParentsTimeTheOthersOnTheirOwn)
{
    CZorb *ceramic = Make(kCeramic);
    m_manager.AddZorb(ceramic, false, false);
    ceramic->AddStatusEffect(std::make_unique<CCamoStatusEffect>(), false, false);
    ceramic->AddStatusEffect(std::make_unique<CRegenStatusEffect>(), false, false);
    // Regrowth takes 3 seconds here, so with 2 already counted one second is left for whichever
    // child takes over this timer.
    static_cast<CRegenStatusEffect *>(ceramic->GetStatusEffect(CRegenStatusEffect::kType))->m_regrowthTimer = 2.0f;
    ceramic->m_health = 0.0f;
    ceramic->m_popped = true;
    ceramic->TakeHold(EZorbHold::kCaptured);
    Step();
    ASSERT_EQ(m_manager.m_objects.size(), 2u);
    for (const CZorb *red : m_manager.m_objects)
    {
        const auto *regen = static_cast<const CRegenStatusEffect *>(red->GetStatusEffect(CRegenStatusEffect::kType));
        ASSERT_NE(regen, nullptr);
        // The history holds the parent's type and then the child's own, so a Red knows it has to
        // grow back into a Ceramic.
        EXPECT_EQ(regen->m_typeHistory, (std::deque<std::uint32_t> {kCeramic, kRed}));
    }

    int firstAt = -1;
    int secondAt = -1;
    // The limit of 200 steps ends the loop even when nothing regrows, and the checks below then
    // fail on -1.
    for (int step = 1; step <= 200 && secondAt < 0; ++step)
    {
        Step();
        // Records the first regrowth only while it stands alone. If both came in one step, firstAt
        // would stay -1 and the test would fail.
        if (m_log.upgraded.size() == 1 && firstAt < 0)
            firstAt = step;
        if (m_log.upgraded.size() == 2)
            secondAt = step;
    }
    // One second is 60 steps and three are 180; the margin of one step allows for rounding in the
    // summed step times.
    EXPECT_NEAR(firstAt, 60, 1) << "the parent's 2 s carried over";
    EXPECT_NEAR(secondAt, 180, 1);
    ASSERT_EQ(m_log.upgraded.size(), 2u);
    for (const CZorb *grown : m_log.upgraded)
    {
        EXPECT_EQ(grown->GetZorbType(), kCeramic);
        EXPECT_TRUE(grown->HasStatusEffect(CCamoStatusEffect::kType)) << "camouflage survives the regrowth";
    }
}

TEST_F(ZorbManagerTest, ZorbManager_ZorbsTakeTheirSidesIdsInTheOrderTheyJoinAndAMatchStartsThemOver)
{
    CZorb *red = Make(kRed);
    CZorb *pink = Make(kPink);
    m_manager.AddZorb(red, false, false);
    m_manager.AddZorb(pink, false, false);
    EXPECT_EQ(red->GetId(), 1u);
    EXPECT_EQ(pink->GetId(), 2u);

    // Children and replacements are numbered as they are made, before their events go out.
    pink->m_health = 0.0f;
    pink->m_popped = true;
    Step();
    ASSERT_EQ(m_log.firstChildren.size(), 1u);
    ASSERT_NE(m_log.firstChildren[0], nullptr);
    // The ids 1 and 2 are taken, so the first child gets 3 and the remaining two get 4 and 5. The
    // Red keeps its 1 at the front of the list.
    EXPECT_EQ(m_log.firstChildren[0]->GetId(), 3u);
    std::vector<std::uint32_t> ids;
    for (const CZorb *zorb : m_manager.m_objects)
        ids.push_back(zorb->GetId());
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1u, 3u, 4u, 5u}));
    m_manager.UpgradeZorb(red, 1, 16384);
    Step();
    ASSERT_EQ(m_log.upgraded.size(), 1u);
    // A replacement counts as a new Zorb and gets the next number, not the id of the one it
    // replaces.
    EXPECT_EQ(m_log.upgraded[0]->GetId(), 6u);

    // Side 1 counts from its own first id; a Zorb carried across keeps its id, which no Zorb of side 0 has.
    CZorbManager other;
    SZorbManagerSide otherSide;
    otherSide.sideIndex = [] { return 1; };
    other.SetSide(otherSide);
    CZorb *crossing = Make(kRed);
    other.AddZorb(crossing, false, false);
    EXPECT_EQ(crossing->GetId(), CZorbIdAllocator::kSideOneFirst);
    // Remove hands the Zorb over without deleting it, so it can be added to the other side with
    // its id unchanged.
    other.Remove(crossing);
    m_manager.Add(crossing);
    EXPECT_EQ(crossing->GetId(), CZorbIdAllocator::kSideOneFirst);
    EXPECT_EQ(m_manager.FindZorb(CZorbIdAllocator::kSideOneFirst), crossing);

    // Clear empties the list and also sets the numbering back, so ids are unique within a match
    // but not from one match to the next.
    m_manager.Clear();
    CZorb *next = Make(kRed);
    m_manager.AddZorb(next, false, false);
    EXPECT_EQ(next->GetId(), 1u) << "a new match numbers from the start";
}
}
