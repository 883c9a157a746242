/*
 * Exercises the weapon tasks that pick Zorbs out of a range or along a beam, and the one that
 * damages a single Zorb. A fixture wires up one small side by hand: Zorb manager, task manager,
 * task source, and a tower with its weapon. The search tests fill the task source with recording
 * prototypes; the task under test starts clones of them on its targets, and each clone logs its
 * child number and Zorb in m_started, which is then compared with the expected starts in order.
 * Such a test calls GiveChildren, Place, Bind and then FireAt, and clears the log before firing
 * again.
 */
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/AreaOfEffectTask.h"
#include "Game/Match/Weapons/WeaponTasks/RayIntersectionTask.h"
#include "Game/Match/Weapons/WeaponTasks/TargetAllZorbsInRangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Towers/TowerStatModifier.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameTime.h"
#include "Support/TaskZorbSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kRedZorb = 2;
constexpr std::uint32_t kBlueZorb = 4;
constexpr std::uint32_t kLeadZorb = 0x100;
constexpr std::uint32_t kVAROZorb = 4096;
constexpr std::uint64_t kCamoFlag = 0x800;
constexpr float kFrame = 1.0f / 60.0f;

// Which child prototype started on which Zorb, in start order.
struct SStart
{
    int child;
    const CZorb *zorb;
    // Compares the child number and the Zorb's address, which lets whole logs be compared with
    // EXPECT_EQ.
    bool operator==(const SStart &) const = default;
};

// A child that writes down where it was started and ends.
class CRecordingTask : public CWeaponTask
{
public:
    CRecordingTask(int child, std::vector<SStart> &log) : m_child(child), m_log(&log) {}
    // The copy keeps the child number and the log pointer, so all clones of a prototype write into
    // the same vector of the fixture.
    CWeaponTask *Clone() const override { return new CRecordingTask(*this); }
    void FireAt(CZorb *target, CVec2, CVec2) override
    {
        m_log->push_back({m_child, target});
        // Ends within the call, so one start gives exactly one log entry.
        Terminate();
    }

protected:
    // Protected, so that outside code copies a task through Clone.
    CRecordingTask(const CRecordingTask &other) = default;

private:
    int m_child;
    std::vector<SStart> *m_log;
};

using CRecordingTaskSource = CCloningTaskSource;

struct SPlacedZorb
{
    std::uint32_t type;
    std::uint32_t leakDamage;
    float distance;
    float x;
    float y;
};

// A side with a Zorb manager, a weapon-task manager and a tower whose weapon has range 40.
class CZorbTargetTasksTest : public ::testing::Test
{
protected:
    CZorbTargetTasksTest()
    {
        m_side.zorbManager = &m_zorbs;
        m_side.weaponTaskManager = &m_tasks;
        m_side.taskSource = &m_source;
        m_weapon = new CWeapon(nullptr);
        m_weapon->m_properties.targetRange = 40.0f;
        m_weapon->AttachToTower(&m_tower, false);
        m_tower.m_weaponSlots.push_back(new CWeaponSlot(m_weapon));
    }
    ~CZorbTargetTasksTest() override
    {
        // Tasks are cleared first, since they may still refer to Zorbs. Both go before any member
        // is destroyed.
        m_tasks.Clear();
        m_zorbs.Clear();
    }

    void GiveChildren(int count)
    {
        // The index becomes the child number in the log, so the log shows the order of the
        // prototypes too.
        for (int i = 0; i < count; ++i)
            m_source.children.push_back(std::make_unique<CRecordingTask>(i, m_started));
    }
    // Zorbs of radius 5, off any path, filed into the grid by a step of no time.
    std::vector<CZorb *> Place(const std::vector<SPlacedZorb> &placed)
    {
        std::vector<CZorb *> zorbs;
        for (const SPlacedZorb &at : placed)
        {
            auto info = std::make_unique<SZorbInfo>();
            info->type = at.type;
            // The placed leak damage ends up in this field, on which the sorted area search ranks
            // Zorbs before it looks at their distance.
            info->zoz = static_cast<std::int32_t>(at.leakDamage);
            info->radius = 5.0f;
            info->initialHealth = 1.0f;
            auto *zorb = new CZorb;
            // The Zorb is pushed straight into the manager's list below, so its number has to be
            // given by hand.
            zorb->SetId(++m_lastZorbId); // as the side would number it
            zorb->m_pInfo = info.get();
            zorb->SetDistance(at.distance);
            zorb->SetPosition(at.x, at.y);
            // Bounds from -10 to 10 give a drawn height of 20, on which the beam test's hit radius
            // depends.
            zorb->m_boundsMinY = -10.0f;
            zorb->m_boundsMaxY = 10.0f;
            m_zorbs.m_objects.push_back(zorb);
            m_infos.push_back(std::move(info));
            zorbs.push_back(zorb);
        }
        GameTime time;
        time.elapsed = 0.0f;
        m_zorbs.Process(time);
        // Returned in the order of the rows, so zorbs[i] is row i of the test's table whatever the
        // grid order is.
        return zorbs;
    }
    static void DoubleTheRange(CModifierStack &modifiers)
    {
        CTowerStatModifier longer;
        // With the weapon's range of 40 the result is 80; an area's own range of 30 becomes 60.
        longer.m_stats[CTowerStatModifier::kStat_TargetRange].multiplier = 2.0f;
        modifiers.AddModifier(longer);
    }
    // The manager's own answer for the circle, in its grid order.
    std::vector<CZorb *> InRange(CVec2 point, float range)
    {
        // Expected orders are taken from the manager, so the tests need not know how the grid
        // walks its cells. Tests that use this also check the number found, as an empty answer
        // could match an empty log.
        std::vector<CZorb *> found;
        m_zorbs.GetZorbsInRange(point.x, point.y, range, found);
        return found;
    }
    template <class TTask>
    void Bind(TTask &task)
    {
        // Side, weapon and tower are what a search needs. The orphan tasks further down skip this
        // on purpose and get the side alone.
        task.m_pSide = &m_side;
        task.SetWeapon(m_weapon);
        task.SetTower(&m_tower);
    }
    // Child 0 on every Zorb in order, then child 1 on every Zorb ...
    static std::vector<SStart> EachChildOnEach(int children, const std::vector<CZorb *> &zorbs)
    {
        // For two children and Zorbs A and B this gives 0A, 0B, 1A, 1B.
        std::vector<SStart> starts;
        for (int child = 0; child < children; ++child)
        {
            for (const CZorb *zorb : zorbs)
                starts.push_back({child, zorb});
        }
        return starts;
    }

    // Zorbs keep bare pointers to these infos. Declared before the manager, the infos are
    // destroyed after it.
    std::vector<std::unique_ptr<SZorbInfo>> m_infos;
    CZorbManager m_zorbs;
    std::uint32_t m_lastZorbId = 0;
    CWeaponTaskManager m_tasks;
    CRecordingTaskSource m_source;
    SWeaponTaskSide m_side;
    // Declared before the tower, which is constructed from it.
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
    CWeapon *m_weapon = nullptr; // the tower's slot owns it
    std::vector<SStart> m_started;
};

TEST_F(CZorbTargetTasksTest, AreaOfEffectStartsEachChildOnTheFirstMaxTargetsZorbs)
{
    GiveChildren(2);
    const std::vector<CZorb *> zorbs = Place({
        {kRedZorb, 1, 50, 105, 105},
        {kBlueZorb, 2, 10, 125, 105},
        {kRedZorb, 1, 90, 145, 105},
        {kBlueZorb, 2, 30, 105, 125},
        {kRedZorb, 3, 20, 125, 125},
    });
    struct Case
    {
        const char *name;
        std::int32_t maxTargets;
        bool sort;
        std::vector<CZorb *> expected;
    };
    // The farthest Zorbs lie about 22 from the centre, for instance (105, 105) with offsets of 20
    // and 10, so all five are well within 50.
    const std::vector<CZorb *> gridOrder = InRange({125, 115}, 50);
    ASSERT_EQ(gridOrder.size(), 5u);
    // A limit of -1 takes all, 0 takes none, and 9 with five Zorbs takes the five. Sorting comes
    // before the cut: cutting to three in grid order first could drop zorbs[4], the strongest.
    const Case cases[] = {
        {"grid order", 3, false, {gridOrder[0], gridOrder[1], gridOrder[2]}},
        // Leak damage 3, then 2 (further first), then 1 (further first).
        {"strongest first", 3, true, {zorbs[4], zorbs[3], zorbs[1]}},
        {"all sorted", -1, true, {zorbs[4], zorbs[3], zorbs[1], zorbs[2], zorbs[0]}},
        {"more than there are", 9, false, gridOrder},
        {"none", 0, true, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_started.clear();
        CAreaOfEffectTask area;
        Bind(area);
        area.m_range = 50.0f;
        area.m_maxTargets = c.maxTargets;
        area.m_sort = c.sort;
        area.FireAt(nullptr, CVec2(125, 115), CVec2(1, 0));
        EXPECT_EQ(m_started, EachChildOnEach(2, c.expected));
        // The area outlives its first search; how long it stays is tested separately.
        EXPECT_FALSE(area.IsTerminated());
    }
}

TEST_F(CZorbTargetTasksTest, AreaOfEffectLeavesOutCamoLeadAndWhatTheWeaponsFilterRefuses)
{
    GiveChildren(1);
    const std::vector<CZorb *> zorbs = Place({
        {kRedZorb, 1, 10, 105, 105},
        {kLeadZorb, 1, 10, 125, 105},
        {kBlueZorb, 1, 10, 145, 105},
        {kRedZorb, 1, 10, 105, 125},
    });
    // The flag is set by hand after placing, without a real status effect behind it.
    zorbs[3]->m_activeStatusEffects = kCamoFlag;
    CZorbTargetingFilter noBlue;
    noBlue.AddEntry({CZorbTargetingFilter::kKindType, kBlueZorb, STargetingFilterEntry::kExclude});
    // The weapon keeps a bare pointer to a local filter, so it is reset at the end of the test,
    // before the filter goes out of scope.
    m_weapon->m_pTargetingFilter = &noBlue;
    struct Case
    {
        const char *name;
        bool canHitLead;
        bool canSeeCamo;
        std::vector<CZorb *> expected;
    };
    // zorbs[2] is missing from every row: the weapon's filter refuses blue whatever the two flags
    // say.
    const Case cases[] = {
        {"neither", false, false, {zorbs[0]}},
        {"lead", true, false, {zorbs[0], zorbs[1]}},
        {"camo", false, true, {zorbs[0], zorbs[3]}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CAreaOfEffectTask area;
        Bind(area);
        area.m_range = 60.0f;
        area.m_maxTargets = -1;
        area.m_canHitLead = c.canHitLead;
        area.m_canSeeCamo = c.canSeeCamo;
        // The search is called directly, so no child is started and the log plays no part.
        std::vector<CZorb *> found = area.FindTargets({125, 115});
        // Puts the result back into the order of placement, as this test asks which Zorbs are
        // found and not in what order. Sorting by address would change from run to run.
        std::sort(found.begin(), found.end(), [&zorbs](CZorb *a, CZorb *b) {
            return std::find(zorbs.begin(), zorbs.end(), a) < std::find(zorbs.begin(), zorbs.end(), b);
        });
        EXPECT_EQ(found, c.expected);
    }
    // The manager's own filter is back after each search.
    EXPECT_EQ(m_zorbs.GetFilter(), &m_zorbs.GetDefaultFilter());
    m_weapon->m_pTargetingFilter = nullptr;
}

TEST_F(CZorbTargetTasksTest, AreaOfEffectRangeModifierAndLifetimes)
{
    GiveChildren(1);
    // The Zorb is 60 from the point of fire and has radius 5, so its near edge is at 55: out of
    // reach for 30, within reach for the doubled 60.
    const std::vector<CZorb *> zorbs = Place({{kRedZorb, 1, 10, 160, 100}});

    CAreaOfEffectTask plain;
    Bind(plain);
    plain.m_range = 30.0f;
    plain.m_maxTargets = 1;
    // The modifier is present from the start but has no effect until m_useRangeModifier is set,
    // which is why the first shot finds nothing.
    DoubleTheRange(plain.m_modifiers);
    plain.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));
    EXPECT_TRUE(m_started.empty());
    plain.m_useRangeModifier = true;
    plain.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));
    EXPECT_EQ(m_started, EachChildOnEach(1, zorbs));

    // A one-shot area stays 1.5 s.
    for (int step = 0; step < 2; ++step)
    {
        // Two steps make 1.0 s, and the third reaches 1.5 s.
        plain.Process(0.5f);
        EXPECT_FALSE(plain.IsTerminated());
    }
    plain.Process(0.5f);
    EXPECT_TRUE(plain.IsTerminated());
    // Still the one start from FireAt: a one-shot area does not search again while it stays.
    EXPECT_EQ(m_started.size(), 1u);

    // A lasting area searches again in every step, the last one included.
    m_started.clear();
    CAreaOfEffectTask lasting;
    Bind(lasting);
    lasting.m_range = 70.0f;
    lasting.m_maxTargets = 1;
    // Two and a half frames put the end in the middle of the third step, so rounding cannot shift
    // it to a neighbouring one.
    lasting.m_duration = 2.5f * kFrame;
    lasting.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));
    lasting.Process(kFrame);
    lasting.Process(kFrame);
    EXPECT_FALSE(lasting.IsTerminated());
    lasting.Process(kFrame);
    EXPECT_TRUE(lasting.IsTerminated());
    // One search from FireAt and one from each of the three steps.
    EXPECT_EQ(m_started.size(), 4u);
}

TEST_F(CZorbTargetTasksTest, TargetAllStartsAllChildrenZorbByZorbInGridOrder)
{
    GiveChildren(2);
    const std::vector<CZorb *> zorbs = Place({
        {kRedZorb, 1, 10, 145, 105},
        {kRedZorb, 1, 20, 105, 105},
        {kRedZorb, 1, 30, 125, 125},
        {kRedZorb, 1, 40, 300, 300},
    });
    CTargetAllZorbsInRangeTask task;
    Bind(task);
    task.m_range = 40.0f;
    task.FireAt(nullptr, CVec2(125, 115), CVec2(1, 0));

    // The order differs from the area task: for Zorbs A and B it is 0A, 1A, 0B, 1B.
    std::vector<SStart> expected;
    for (const CZorb *zorb : InRange({125, 115}, 40.0f))
    {
        expected.push_back({0, zorb});
        expected.push_back({1, zorb});
    }
    // Three Zorbs with two children each; the one at (300, 300) is out of range.
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_EQ(m_started, expected);
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(CZorbTargetTasksTest, TargetAllUsesItsFilterAndOtherwiseTheWeaponsModifiedRange)
{
    GiveChildren(1);
    const std::vector<CZorb *> zorbs = Place({
        {kRedZorb, 1, 10, 130, 100},
        {kRedZorb, 1, 10, 170, 100},
        {kRedZorb, 1, 10, 100, 130},
    });
    zorbs[2]->m_activeStatusEffects = kCamoFlag;
    // The task sets no range, so the weapon's 40 applies, doubled to 80 by the tower's modifiers.
    // The Zorb 70 away is reached because of that; its near edge at 65 lies beyond 40.
    DoubleTheRange(m_tower.m_modifierStack);

    CTargetAllZorbsInRangeTask task;
    Bind(task);
    // Keeps out zorbs[2], which is 30 away and would otherwise be found.
    task.m_targetingFilter.AddEntry(
        {CZorbTargetingFilter::kKindStatusEffects, kCamoFlag, STargetingFilterEntry::kExclude});
    task.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));
    EXPECT_EQ(m_started, (std::vector<SStart> {{0, zorbs[0]}, {0, zorbs[1]}}));
    EXPECT_EQ(m_zorbs.GetFilter(), &m_zorbs.GetDefaultFilter());

    // Nothing in range: no child, and the task still ends.
    m_started.clear();
    CTargetAllZorbsInRangeTask empty;
    Bind(empty);
    // No Zorb is anywhere near (400, 300), so the search itself runs and comes back empty.
    empty.m_range = 5.0f;
    empty.FireAt(nullptr, CVec2(400, 300), CVec2(1, 0));
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(empty.IsTerminated());

    // Without a range of its own and without a weapon there is nothing to search.
    CTargetAllZorbsInRangeTask orphan;
    orphan.m_pSide = &m_side;
    orphan.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(orphan.IsTerminated());
}

TEST(RayIntersectionTask, SegmentHitsCircle)
{
    struct Case
    {
        const char *name;
        CVec2 a, b, centre;
        float radius;
        bool hit;
    };
    // The edge counts as a hit: a centre 5 beside the segment touches a radius of 5, one 6 beside
    // it misses. Past the ends the distance to the end point decides, so 3 beyond hits and 10
    // beyond does not. A segment without length is a point, here 5 from the centre, which hits
    // radius 6 and misses radius 4; it must not lead to a division by zero length.
    const Case cases[] = {
        {"through the middle", {0, 0}, {100, 0}, {50, 0}, 5, true},
        {"start inside", {0, 0}, {100, 0}, {1, 1}, 5, true},
        {"beside the segment", {0, 0}, {100, 0}, {50, 6}, 5, false},
        {"touching", {0, 0}, {100, 0}, {50, 5}, 5, true},
        {"behind the start", {0, 0}, {100, 0}, {-10, 0}, 5, false},
        {"beyond the end", {0, 0}, {100, 0}, {110, 0}, 5, false},
        {"end inside", {0, 0}, {100, 0}, {103, 0}, 5, true},
        {"no length, inside", {3, 4}, {3, 4}, {0, 0}, 6, true},
        {"no length, outside", {3, 4}, {3, 4}, {0, 0}, 4, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRayIntersectionTask::SegmentHitsCircle(c.a, c.b, c.centre, c.radius), c.hit);
    }
}

TEST_F(CZorbTargetTasksTest, RayIntersectionHitsTheZorbsOnTheBeam)
{
    GiveChildren(2);
    // Drawn height 20: hit radius 17; height 40: 37 below the VARO class, 20 in it.
    const std::vector<CZorb *> zorbs = Place({
        {kRedZorb, 1, 10, 130, 100},
        {kRedZorb, 1, 10, 110, 118},
        {kRedZorb, 1, 10, 120, 116},
        {kVAROZorb, 1, 10, 120, 125},
        {kRedZorb, 1, 10, 60, 100},
        {kRedZorb, 1, 10, 115, 130},
    });
    // Place gives every Zorb the same bounds, so the two tall ones are stretched afterwards.
    for (CZorb *tall : {zorbs[3], zorbs[5]})
    {
        tall->m_boundsMinY = -20.0f;
        tall->m_boundsMaxY = 20.0f;
    }
    CRayIntersectionTask ray;
    Bind(ray);
    ray.FireAt(nullptr, CVec2(100, 100), CVec2(1, 0));

    std::vector<CZorb *> expected;
    // The hits are picked out of the manager's answer to get them in grid order, the order in
    // which the beam starts its children.
    for (CZorb *zorb : InRange({100, 100}, 40.0f))
    {
        if (zorb == zorbs[0] || zorb == zorbs[2] || zorb == zorbs[5])
            expected.push_back(zorb);
    }
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(m_started, EachChildOnEach(2, expected));
    EXPECT_TRUE(ray.IsTerminated());
}

TEST_F(CZorbTargetTasksTest, RayIntersectionLengthFollowsTheDirectionAndSurvivesNone)
{
    GiveChildren(1);
    const std::vector<CZorb *> zorbs = Place({{kRedZorb, 1, 10, 100, 100}, {kRedZorb, 1, 10, 150, 100}});
    // The weapon's range becomes 80, and the beam is the direction times that range, so the length
    // of the direction matters.
    DoubleTheRange(m_tower.m_modifierStack);

    struct Case
    {
        const char *name;
        CVec2 start;
        CVec2 direction;
        std::vector<CZorb *> expected;
    };
    // From x = 80 a unit direction reaches 160 and passes both Zorbs. A direction of 0.25 gives a
    // beam of 20, ending at 100 on the first Zorb and 50 short of the second. With no direction
    // the beam is a point: at 80 it is 20 from the first Zorb, outside the hit radius of 17, and
    // at 101 it is 1 away.
    const Case cases[] = {
        {"a unit direction reaches the modified range", {80, 100}, {1, 0}, {zorbs[0], zorbs[1]}},
        {"a short direction stops short", {80, 100}, {0.25f, 0}, {zorbs[0]}},
        {"no direction, outside every Zorb", {80, 100}, {0, 0}, {}},
        {"no direction, inside a Zorb", {101, 100}, {0, 0}, {zorbs[0]}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        m_started.clear();
        CRayIntersectionTask ray;
        Bind(ray);
        ray.FireAt(nullptr, c.start, c.direction);
        EXPECT_EQ(m_started, EachChildOnEach(1, c.expected));
        EXPECT_TRUE(ray.IsTerminated());
    }

    // Without a weapon there is no beam.
    m_started.clear();
    CRayIntersectionTask orphan;
    orphan.m_pSide = &m_side;
    orphan.FireAt(nullptr, CVec2(80, 100), CVec2(1, 0));
    EXPECT_TRUE(m_started.empty());
    EXPECT_TRUE(orphan.IsTerminated());
}

TEST_F(CZorbTargetTasksTest, DamageCreditsThePopToTheWeaponsTower)
{
    CTowerIdAllocator otherIds;
    CBaseTower other(otherIds);
    struct Case
    {
        const char *name;
        float health;
        bool weaponKept;
        bool poppedBefore;
        float healthAfter;
        std::uint32_t credited;
    };
    // Each hit takes 2, and health may go below zero: 1 becomes -1, 0 becomes -2. A Zorb popped
    // before still loses health but earns no second credit. Without its weapon the task still does
    // its damage, and nobody is credited.
    const Case cases[] = {
        {"a hit that pops", 1.0f, true, false, -1.0f, 1},
        {"a hit that does not", 3.0f, true, false, 1.0f, 0},
        {"already popped", 0.0f, true, true, -2.0f, 0},
        {"the weapon is gone", 1.0f, false, false, -1.0f, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tower is shared by all rows, so its count starts from zero in each.
        m_tower.SetPops(0);
        CZorb zorb;
        zorb.m_health = c.health;
        zorb.m_popped = c.poppedBefore;
        CApplyDamageTask damage;
        damage.m_amount = 2;
        // The task's own tower differs from the weapon's on purpose: the pop must go to the tower
        // the weapon is attached to, and this one must stay at zero.
        damage.SetTower(&other);
        damage.SetWeapon(c.weaponKept ? m_weapon : nullptr);
        damage.FireAt(&zorb, CVec2(), CVec2());
        EXPECT_FLOAT_EQ(zorb.m_health, c.healthAfter);
        EXPECT_EQ(m_tower.GetPops(), c.credited);
        EXPECT_EQ(other.GetPops(), 0u);
        EXPECT_TRUE(damage.IsTerminated());
    }
}

TEST_F(CZorbTargetTasksTest, DamageGoesThroughTheSnapshotAndTheZorbsImmunity)
{
    constexpr std::uint64_t kFire = 2;
    CTowerStatModifier stronger;
    stronger.m_stats[CTowerStatModifier::kStat_Damage].multiplier = 3.0f;
    CTowerStatModifier ignoresImmunity;
    ignoresImmunity.m_flags[CTowerStatModifier::kFlag_CanPopAllZorbs] = {true, true};
    struct Case
    {
        const char *name;
        std::uint32_t immunity;
        bool override;
        std::int32_t amount;
        float healthAfter;
    };
    // An amount of 1 times 3 takes 10 to 7. Immunity to the task's damage type leaves 10 unless
    // the overriding flag is set. An amount of -4 must not heal: unclamped it would be -12 and
    // lift the health to 22.
    const Case cases[] = {
        {"plain, times 3", 0, false, 1, 7.0f},
        {"immune", kFire, false, 1, 10.0f},
        {"immune, overridden", kFire, true, 1, 7.0f},
        {"negative amount deals nothing", 0, false, -4, 10.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CZorb zorb;
        zorb.m_health = 10.0f;
        zorb.m_damageImmunity = c.immunity;
        CApplyDamageTask damage;
        damage.m_damageType = kFire;
        damage.m_amount = c.amount;
        // Both modifiers go onto the task's own stack; no weapon or tower is set here, so the
        // result comes from that stack alone.
        damage.m_modifiers.AddModifier(stronger);
        if (c.override)
            damage.m_modifiers.AddModifier(ignoresImmunity);
        damage.FireAt(&zorb, CVec2(), CVec2());
        EXPECT_FLOAT_EQ(zorb.m_health, c.healthAfter);
    }

    CApplyDamageTask noTarget;
    // A task fired without a target has nothing to damage but must still end.
    noTarget.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_TRUE(noTarget.IsTerminated());
}
}
