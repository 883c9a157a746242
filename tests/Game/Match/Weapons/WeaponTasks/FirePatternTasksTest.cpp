/*
 * Checks the tasks that decide where and when a weapon's children start: at random points, after a
 * fuse, repeatedly over time, in lanes across the field, or at the ends of paths. Each test
 * configures a task, fires it through the fixture and reads the positions, directions and targets
 * that the recording child wrote to the log. Tests that need a map or paths first call UseRoot()
 * or LoadOwnMap(), which build the file, texture, track and path objects in order of dependence.
 * Random choices are drawn from the tower's seeded generator, so equal seeds must give equal
 * shots.
 */
#include "Game/Match/Weapons/WeaponTasks/CreateAtPathPointTask.h"
#include "Game/Match/Weapons/WeaponTasks/FireOverTimeTask.h"
#include "Game/Match/Weapons/WeaponTasks/RandomFireTask.h"
#include "Game/Match/Weapons/WeaponTasks/ScreenWipeTask.h"
#include "Game/Match/Weapons/WeaponTasks/TimerFireTask.h"

#include "Game/Definitions/Data/TrackList.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Maps/Paths/Path.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/TempFolder.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "RecordingTask.h"
#include "TaskWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A task world whose children record where they start, with a map and path manager over a file root.
class FirePatternTest : public testing::Test
{
protected:
    FirePatternTest()
    {
        m_world.children.push_back(std::make_unique<CRecordingTask>(m_log, 0));
        // A fixed seed makes the random shots the same in each run, so the range checks below
        // cannot fail by chance.
        m_world.tower.SetSeed(12345);
    }

    void UseRoot(const std::string &root)
    {
        // The XDG folders are pointed into the temporary folder before the file IO is made, which
        // keeps the user's own data and cache out of the tests.
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_folder / "cache").c_str(), 1);
        // The old map goes first because it holds pointers to the file IO, textures and tracks
        // that are replaced just below. This matters when a test calls in here more than once.
        m_map.reset();
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", root);
        m_loader = std::make_unique<CTextureLoader>(m_fileIO.get());
        m_textures = std::make_unique<CTextureManager>(m_loader.get(), m_fileIO.get());
        m_tracks = std::make_unique<CTrackList>();
        m_tracks->Load(m_fileIO.get());
        // The path manager and the map below are given the same m_sendPath, so both work on a
        // single value.
        m_paths.SetSide({m_fileIO.get(), &m_world.events, &m_world.zorbs.m_roundPath, &m_world.zorbs.m_sendPath,
                         &m_world.round});
        SMapSide side;
        side.tracks = m_tracks.get();
        side.fileIO = m_fileIO.get();
        side.textures = m_textures.get();
        side.eventManager = &m_world.events;
        side.pathManager = &m_paths;
        side.sendPath = &m_world.zorbs.m_sendPath;
        m_map = std::make_unique<CMap>();
        m_map->SetSide(side);
        m_world.side.map = m_map.get();
        m_world.side.pathManager = &m_paths;
    }

    // A graph of the test's own and a level definition beside it.
    void LoadOwnMap(const char *graph, const std::string &definition)
    {
        UseRoot(m_folder.Path().string());
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(graph, value));
        // The graph goes straight into the path manager; only the definition is written to disk
        // and read back through the map.
        ASSERT_TRUE(m_paths.Load(value.get_obj(), CVec2()));
        m_folder.Write("Side.map", std::vector<std::uint8_t>(definition.begin(), definition.end()));
        m_map->LoadDefinition("Side.map", true, true);
    }

    // The template returns the concrete task type, so a test can go on reading its members after
    // firing.
    template <class T>
    T *Fire(T *task, CVec2 position = CVec2(), CVec2 direction = CVec2(1.0f, 0.0f), CZorb *target = nullptr)
    {
        m_world.Bind(task);
        task->FireAt(target, position, direction);
        return task;
    }

    std::shared_ptr<std::vector<STaskStart>> m_log = std::make_shared<std::vector<STaskStart>>();
    STaskWorld m_world;
    CTempFolder m_folder;
    std::unique_ptr<CDesktopFileIO> m_fileIO;
    std::unique_ptr<CTextureLoader> m_loader;
    std::unique_ptr<CTextureManager> m_textures;
    std::unique_ptr<CTrackList> m_tracks;
    CPathManager m_paths;
    std::unique_ptr<CMap> m_map;
};

CRandomFireTask *RandomFire(float range, float minimumRange = 0.0f)
{
    auto *task = new CRandomFireTask;
    task->m_range = range;
    task->m_minimumRange = minimumRange;
    return task;
}

// The comparison is exact, so a length that went through a square root has to be rounded before it
// is passed in.
bool IsWhole(float value)
{
    return std::floor(value) == value;
}
} // namespace

TEST_F(FirePatternTest, RandomFireDrawsWholeDistancesBelowTheShortenedRangeAndEnds)
{
    // A scaled range of 25 leaves 10: distances 0 to 9, plus the minimum range.
    for (int shot = 0; shot < 40; ++shot)
    {
        CRandomFireTask *task = Fire(RandomFire(25.0f, 3.0f), CVec2(100.0f, 50.0f));
        EXPECT_TRUE(task->IsTerminated());
    }
    ASSERT_EQ(m_log->size(), 40u);
    std::set<float> distances;
    for (const STaskStart &start : *m_log)
    {
        EXPECT_EQ(start.position, CVec2(100.0f, 50.0f));
        // Rounding to thousandths removes the error left by turning a whole distance into a vector
        // and measuring it again.
        const float distance = std::round(start.direction.Length() * 1000.0f) / 1000.0f;
        EXPECT_TRUE(IsWhole(distance)) << distance;
        EXPECT_GE(distance, 3.0f);
        EXPECT_LE(distance, 12.0f);
        distances.insert(distance);
    }
    // More than three different distances in 40 shots show that the draw varies and is not stuck
    // at one value.
    EXPECT_GT(distances.size(), 3u);
}

TEST_F(FirePatternTest, RandomFireRangesWithNothingToDrawFromSitAtTheMinimumRange)
{
    // 10 - 15 is below one unit: no modulo by zero or a negative count.
    for (float range : {10.0f, 15.0f, 15.9f})
    {
        SCOPED_TRACE(range);
        m_log->clear();
        Fire(RandomFire(range, 2.0f));
        ASSERT_EQ(m_log->size(), 1u);
        EXPECT_NEAR(m_log->front().direction.Length(), 2.0f, 1e-4f);
    }
}

// At full range nothing is drawn for the distance: 40 less 15 is exactly 25. With the origin flag
// set, that offset moves the child's start point, while the direction is passed on unchanged as
// zero.
TEST_F(FirePatternTest, RandomFireTargetsTheOriginOrAimsAlongTheOffset)
{
    CRandomFireTask *task = RandomFire(40.0f);
    task->m_fireFullRange = true;
    task->m_targetIsWeaponTaskOrigin = true;
    CZorb *zorb = m_world.Place(STaskWorld::kRed, CVec2(5.0f, 5.0f));
    Fire(task, CVec2(10.0f, 0.0f), CVec2(), zorb);
    ASSERT_EQ(m_log->size(), 1u);
    EXPECT_EQ(m_log->front().target, zorb);
    EXPECT_NEAR((m_log->front().position - CVec2(10.0f, 0.0f)).Length(), 25.0f, 1e-3f);
    EXPECT_EQ(m_log->front().direction, CVec2(0.0f, 0.0f));
}

TEST_F(FirePatternTest, RandomFireWaitsItsRandomTimeAndLeavesFromTheTowerAfterIt)
{
    CRandomFireTask *task = RandomFire(40.0f);
    // Equal ends make the random wait exactly one second.
    task->m_waitTimeRange = CVec2(1.0f, 1.0f);
    Fire(task, CVec2(3.0f, 3.0f));
    EXPECT_TRUE(m_log->empty());
    // The tower moves during the wait, so the logged position shows that it is read when the shot
    // leaves and not when FireAt was called.
    m_world.tower.SetPosition(50.0f, 60.0f);
    int steps = 0;
    while (m_log->empty() && steps < 200)
    {
        m_world.Step();
        ++steps;
    }
    // The wait runs out in step 60 or 61 (summed float steps); the shot leaves in the next step.
    EXPECT_GE(steps, 61);
    EXPECT_LE(steps, 62);
    ASSERT_EQ(m_log->size(), 1u);
    EXPECT_EQ(m_log->front().position, CVec2(50.0f, 60.0f));
}

// Both runs seed the tower alike, but the second disturbs std::rand before each shot. A draw taken
// from the process generator would make the two lists differ.
TEST_F(FirePatternTest, RandomFireDrawsAlikeFromTheSameTowerSeedWhateverTheProcessGeneratorDoes)
{
    auto shots = [this](bool disturb) {
        m_log->clear();
        m_world.tower.SetSeed(777);
        std::vector<CVec2> offsets;
        for (int shot = 0; shot < 10; ++shot)
        {
            if (disturb)
                for (int i = 0; i < 7; ++i)
                    static_cast<void>(std::rand()); // the process generator, moved elsewhere in the program
            Fire(RandomFire(60.0f));
        }
        for (const STaskStart &start : *m_log)
            offsets.push_back(start.direction);
        return offsets;
    };
    std::srand(1);
    const std::vector<CVec2> quiet = shots(false);
    std::srand(99);
    EXPECT_EQ(shots(true), quiet);
}

TEST_F(FirePatternTest, RandomFireWithoutAPathNearJittersTheRememberedOffsetFromItsOwnGenerator)
{
    UseRoot(QF_SOURCE_DIR);
    json_spirit::mValue graph;
    // The only path starts at 1000, 1000, far outside the range of 60, so no point near the tower
    // can be moved onto it.
    ASSERT_TRUE(json_spirit::read(R"({"Nodes": [{"Points": [[1000, 1000], [1100, 1000]], "Flags": 1}]})", graph));
    ASSERT_TRUE(m_paths.Load(graph.get_obj(), CVec2()));
    auto fallback = [this](unsigned processSeed) {
        std::srand(processSeed);
        m_log->clear();
        m_world.tower.SetSeed(4242);
        // Seed and offset are both set again on each run, because a shot may advance the one and
        // overwrite the other.
        m_world.tower.SetRememberedFireOffset(CVec2(20.0f, -30.0f));
        CRandomFireTask *task = RandomFire(60.0f);
        task->m_onlyTargetPathLocations = true;
        task->m_fireFullRange = true; // dropped for path shots
        Fire(task);
        EXPECT_FALSE(task->m_fireFullRange);
        return m_log->empty() ? CVec2(-99.0f, -99.0f) : m_log->front().direction;
    };
    const CVec2 first = fallback(1);
    EXPECT_EQ(fallback(2024), first);
    const CVec2 jitter = first - CVec2(20.0f, -30.0f);
    for (float axis : {jitter.x, jitter.y})
    {
        EXPECT_TRUE(IsWhole(axis)) << axis;
        EXPECT_GE(axis, -5.0f);
        EXPECT_LE(axis, 4.0f);
    }
}

// The path is the line y = 5, so any drawn point has to end with that y. Shot and tower are both
// at the origin, so the remembered offset equals the logged position.
TEST_F(FirePatternTest, RandomFireOnAPathMovesThePointOntoItAndTheTowerRemembersIt)
{
    UseRoot(QF_SOURCE_DIR);
    json_spirit::mValue graph;
    ASSERT_TRUE(json_spirit::read(R"({"Nodes": [{"Points": [[-200, 5], [200, 5]], "Flags": 1}]})", graph));
    ASSERT_TRUE(m_paths.Load(graph.get_obj(), CVec2()));
    CRandomFireTask *task = RandomFire(60.0f);
    task->m_onlyTargetPathLocations = true;
    task->m_targetIsWeaponTaskOrigin = true;
    Fire(task);
    ASSERT_EQ(m_log->size(), 1u);
    EXPECT_NEAR(m_log->front().position.y, 5.0f, 1e-4f);
    EXPECT_EQ(m_world.tower.GetRememberedFireOffset(), m_log->front().position);
}

// A spot for a tower: a temporary tower of the placement type from the side's hook is tried at each drawn
// point until the map lets it stand (at most 30 redraws, the last point kept either way) and never joins
// the side.
TEST_F(FirePatternTest, RandomFireOnPlacementSpotsTriesATemporaryTowerOfTheType)
{
    UseRoot(m_folder.Path().string());
    struct Case
    {
        const char *name;
        bool refuseAll;
        int tests; // at least
    };
    // In the first case a point with x of 0 or more is accepted. In the second none is, so the
    // search runs into its limit and the last point is used.
    for (const Case &test : {Case {"left half refused", false, 1}, Case {"every spot refused", true, 30}})
    {
        SCOPED_TRACE(test.name);
        m_log->clear();
        int tested = 0;
        std::vector<std::uint64_t> made;
        SMapSide side;
        side.overlapsPlacedTower = [&tested, &test](const CBaseTower *tower) {
            ++tested;
            return test.refuseAll || tower->GetPosition().x < 0.0f;
        };
        m_map->SetSide(side);
        CTowerIdAllocator ids;
        m_world.side.createTower = [&ids, &made](std::uint64_t type) {
            made.push_back(type);
            auto *tower = new CBaseTower(ids);
            // With this set, the ground under the tower does not matter and the overlap hook
            // decides alone.
            tower->m_properties.canBePlacedAnywhere = true;
            return tower;
        };
        CRandomFireTask *task = RandomFire(60.0f, 5.0f);
        task->m_onlyTargetPlacementLocations = true;
        task->m_placementTowerType = 8;
        task->m_targetIsWeaponTaskOrigin = true;
        Fire(task);
        EXPECT_TRUE(task->IsTerminated());
        // A single entry shows that one temporary tower is moved from point to point instead of a
        // new one being made for each try.
        EXPECT_EQ(made, std::vector<std::uint64_t> {8});
        EXPECT_GE(tested, test.tests);
        // The first draw plus 30 redraws gives at most 31 tests.
        EXPECT_LE(tested, 31);
        ASSERT_EQ(m_log->size(), 1u) << "the children start whether or not a spot was found";
        if (!test.refuseAll)
        {
            EXPECT_GE(m_log->front().position.x, 0.0f);
        }
    }
    // Both hooks refer to locals of the loop body, so they are removed before the fixture is used
    // any further.
    m_world.side.createTower = nullptr;
    m_map->SetSide(SMapSide());
}

TEST_F(FirePatternTest, TimerFireBurnsItsFuseThenStartsItsChildrenWithoutATarget)
{
    auto *task = new CTimerFireTask;
    task->m_timeDelay = 2.0f;
    task->m_initialTime = 2.0f;
    // A clone is fired and not the original, so the test also shows that the fuse settings survive
    // copying.
    CTimerFireTask *fired = Fire(static_cast<CTimerFireTask *>(task->Clone()), CVec2(7.0f, 8.0f), CVec2(0.0f, 1.0f),
                                 m_world.Place(STaskWorld::kRed, CVec2()));
    delete task;
    float summed = 0.0f;
    int steps = 0;
    while (m_log->empty() && steps < 500)
    {
        m_world.Step();
        summed += STaskWorld::kStep;
        ++steps;
    }
    ASSERT_EQ(m_log->size(), 1u);
    // The sum repeats the fuse's own float additions. The children must start in the first step
    // that reaches 2.0, so the sum without that step is still below it.
    EXPECT_GE(summed, 2.0f - 1e-4f);
    EXPECT_LT(summed - STaskWorld::kStep, 2.0f);
    EXPECT_EQ(m_log->front().target, nullptr);
    EXPECT_EQ(m_log->front().position, CVec2(7.0f, 8.0f));
    EXPECT_EQ(m_log->front().direction, CVec2(0.0f, 1.0f));
    EXPECT_TRUE(fired->IsTerminated());
}

// The first start happens inside FireAt because the initial time is zero. Two loops of 0.5 s
// follow, and the 200 steps, over 3 s, leave room for a fourth start that must not come.
TEST_F(FirePatternTest, TimerFireWithoutAFuseFiresInsideFireAtAndLoopsNPlusOneTimes)
{
    auto *task = new CTimerFireTask;
    task->m_timeDelay = 0.5f;
    task->m_initialTime = 0.0f;
    task->m_loops = true;
    task->m_numLoops = 2;
    // A copy starts with all its loops left.
    Fire(static_cast<CTimerFireTask *>(task->Clone()));
    delete task;
    EXPECT_EQ(m_log->size(), 1u);
    for (int step = 0; step < 200; ++step)
        m_world.Step();
    EXPECT_EQ(m_log->size(), 3u);
}

// Five frames share 2 s, so each lasts 0.4 s and the index is the timer divided by 0.4, rounded
// down: 1.6 gives 4 and 1.59 gives 3. The full timer would give 5 and is held at the last frame,
// 4. An empty list gives -1.
TEST_F(FirePatternTest, TimerFireFramesRunFromTheLastToTheFirstAsTheFuseBurns)
{
    CTimerFireTask task;
    task.m_timeDelay = 2.0f;
    task.m_spriteList = {"a", "b", "c", "d", "e"};
    struct Band
    {
        float timer;
        std::int32_t frame;
    };
    for (const Band band : {Band {2.0f, 4}, Band {1.6f, 4}, Band {1.59f, 3}, Band {1.2f, 3}, Band {1.19f, 2},
                            Band {0.41f, 1}, Band {0.39f, 0}, Band {0.0f, 0}})
    {
        task.m_timer = band.timer;
        EXPECT_EQ(task.GetFrameIndex(), band.frame) << band.timer;
    }
    task.m_spriteList.clear();
    EXPECT_EQ(task.GetFrameIndex(), -1);
}

// The first shot keeps the target passed to FireAt, although another Zorb is nearer. Later ticks
// choose again within the weapon's range of 100 and take the one at distance 10.
TEST_F(FirePatternTest, FireOverTimeFiresAtOnceThenEachQuarterSecondReAimedAtTheNearestZorb)
{
    m_world.weapon->m_properties.targetRange = 100.0f;
    CZorb *far = m_world.Place(STaskWorld::kRed, CVec2(50.0f, 0.0f));
    CZorb *near = m_world.Place(STaskWorld::kRed, CVec2(10.0f, 0.0f));
    auto *task = new CFireOverTimeTask;
    task->m_duration = 1.0f;
    task->m_tick = 0.25f;
    Fire(task, CVec2(), CVec2(), far);
    ASSERT_EQ(m_log->size(), 1u);
    EXPECT_EQ(m_log->front().target, far);
    int steps = 0;
    while (!task->IsTerminated() && steps < 200)
    {
        m_world.Step();
        ++steps;
    }
    // FireAt and four ticks; the step that starts with one second elapsed ends it.
    ASSERT_EQ(m_log->size(), 5u);
    for (std::size_t i = 1; i < m_log->size(); ++i)
        EXPECT_EQ((*m_log)[i].target, near);
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 62);
}

// Under manual targeting the ticks do not aim again. A duration of 0.5 s with a tick of 0.25 s
// makes two ticks, so three shots in all go to the first target.
TEST_F(FirePatternTest, FireOverTimeOnAManualWeaponKeepsItsFirstTarget)
{
    m_world.weapon->m_properties.targetRange = 100.0f;
    m_world.tower.m_properties.targetingMode = CBaseTower::kTargetManualActive;
    CZorb *far = m_world.Place(STaskWorld::kRed, CVec2(50.0f, 0.0f));
    m_world.Place(STaskWorld::kRed, CVec2(10.0f, 0.0f));
    auto *task = new CFireOverTimeTask;
    task->m_duration = 0.5f;
    task->m_tick = 0.25f;
    Fire(task, CVec2(), CVec2(), far);
    for (int step = 0; step < 60; ++step)
        m_world.Step();
    ASSERT_EQ(m_log->size(), 3u);
    for (const STaskStart &start : *m_log)
        EXPECT_EQ(start.target, far);
}

TEST_F(FirePatternTest, FireOverTimeWithoutATickOnlyWaitsForItsEnd)
{
    // The tick is left unset, so the shot from FireAt stays the only one and the task merely runs
    // out its 0.1 s, about six steps.
    auto *task = new CFireOverTimeTask;
    task->m_duration = 0.1f;
    Fire(task);
    int steps = 0;
    while (!task->IsTerminated() && steps < 20)
    {
        m_world.Step();
        ++steps;
    }
    EXPECT_TRUE(task->IsTerminated());
    EXPECT_EQ(m_log->size(), 1u);
}

// Three lanes split the width of 400 into four gaps of 100. Side 1 measures from the left edge and
// side 0 from the right edge with negative offsets, so both end up at 100, 200 and 300.
TEST_F(FirePatternTest, ScreenWipeLaysShuffledLanesOnePerStepAcrossTheField)
{
    UseRoot(QF_SOURCE_DIR);
    m_map->Load("Harbour", true, 0.0f, 400.0f, 0.0f, 320.0f, false, true);
    struct Case
    {
        std::int32_t side;
        float originX;
        std::vector<float> offsets;
    };
    for (const Case &c : {Case {1, 0.0f, {100.0f, 200.0f, 300.0f}}, Case {0, 400.0f, {-100.0f, -200.0f, -300.0f}}})
    {
        SCOPED_TRACE(c.side);
        m_log->clear();
        m_world.side.sideIndex = c.side;
        auto *task = new CScreenWipeTask;
        task->m_count = 3;
        task->m_duration = 1.0f;
        task->m_speedMultiplierRange = CVec2(0.8f, 1.2f);
        Fire(task);
        ASSERT_EQ(task->m_laneSpeeds.size(), 3u);
        for (float speed : task->m_laneSpeeds)
        {
            EXPECT_GE(speed, 0.8f);
            EXPECT_LE(speed, 1.2f);
        }
        std::vector<float> xs;
        for (int step = 1; step <= 3; ++step)
        {
            // The speed is read before the step because the step uses up the front lane.
            const float laneSpeed = task->m_laneSpeeds.front();
            m_world.Step();
            ASSERT_EQ(m_log->size(), static_cast<std::size_t>(step));
            EXPECT_EQ(m_log->back().speedScale, laneSpeed) << "the lane's speed scales the child's projectile speed";
            xs.push_back(m_log->back().position.x);
            EXPECT_EQ(m_log->back().position.y, 320.0f);
            EXPECT_EQ(m_log->back().direction, CVec2(0.0f, 1.0f));
        }
        m_world.Step();
        EXPECT_TRUE(task->IsTerminated());
        // The lanes are shuffled, so the positions are compared as a multiset, without regard to
        // order.
        std::multiset<float> expected;
        for (float offset : c.offsets)
            expected.insert(c.originX + offset);
        EXPECT_EQ(std::multiset<float>(xs.begin(), xs.end()), expected);
    }
}

TEST_F(FirePatternTest, ScreenWipeWithoutDurationOrLanes)
{
    UseRoot(QF_SOURCE_DIR);
    m_map->Load("Harbour", true, 0.0f, 400.0f, 0.0f, 320.0f, false, true);
    auto *all = new CScreenWipeTask;
    // Without a duration the four lanes are not spread over steps but start together in the first
    // one.
    all->m_count = 4;
    Fire(all);
    m_world.Step();
    EXPECT_EQ(m_log->size(), 4u);
    // With no lane count set there is nothing to lay; the task ends in its first step and the log
    // stays at 4.
    auto *none = new CScreenWipeTask;
    Fire(none);
    m_world.Step();
    EXPECT_TRUE(none->IsTerminated());
    EXPECT_EQ(m_log->size(), 4u);
}

TEST_F(FirePatternTest, ScreenWipeLanesAreTheSameFromTheSameSeed)
{
    UseRoot(QF_SOURCE_DIR);
    m_map->Load("Harbour", true, 0.0f, 400.0f, 0.0f, 320.0f, false, true);
    auto lanes = [this] {
        m_world.tower.SetSeed(31337);
        auto *task = new CScreenWipeTask;
        task->m_count = 9;
        task->m_speedMultiplierRange = CVec2(0.5f, 2.0f);
        Fire(task);
        // Offsets and speeds are copied right after FireAt, before any step can take lanes from
        // the lists.
        return std::make_pair(task->m_laneOffsets, task->m_laneSpeeds);
    };
    const auto first = lanes();
    static_cast<void>(std::rand());
    EXPECT_EQ(lanes(), first);
}

// Three spawns lead to only two exits, so two children start, not three. Going back 80 from an
// exit's end at y = 120 gives y = 40, and the direction points on towards that end.
TEST_F(FirePatternTest, CreateAtPathPointUsesEachExitOnceAndTheSendPathWhenThereIsOne)
{
    // Spawns 0 and 1 share the exit node 2; spawn 3 has its own exit 4. Exits are 100 long, so the default
    // 80 from the end lies on the exit node.
    const char *graph = R"({
      "Nodes": [
        {"Points": [[0, 0], [0, 10]], "Flags": 1},
        {"Points": [[50, 0], [50, 10]], "Flags": 1},
        {"Points": [[25, 20], [25, 120]]},
        {"Points": [[300, 0], [300, 10]], "Flags": 1},
        {"Points": [[300, 20], [300, 120]]}
      ],
      "Links": [{"Start": 0, "End": 2, "Flags": 1}, {"Start": 1, "End": 2, "Flags": 1},
                {"Start": 3, "End": 4, "Flags": 1}]
    })";
    struct Case
    {
        const char *definition;
        std::size_t starts;
    };
    for (const Case &c : {Case {"{}", 2u}, Case {R"({"ZorbSendPath": 3})", 2u}})
    {
        SCOPED_TRACE(c.definition);
        m_log->clear();
        // Each case loads graph and definition afresh, so the send path of one case cannot carry
        // over into another.
        LoadOwnMap(graph, c.definition);
        auto *task = new CCreateAtPathPointTask;
        Fire(task);
        EXPECT_TRUE(task->IsTerminated());
        ASSERT_EQ(m_log->size(), c.starts);
        EXPECT_NEAR((*m_log)[0].position.x, 25.0f, 1e-3f);
        EXPECT_NEAR((*m_log)[0].position.y, 40.0f, 1e-3f);
        EXPECT_NEAR((*m_log)[1].position.x, 300.0f, 1e-3f);
        EXPECT_NEAR((*m_log)[1].position.y, 40.0f, 1e-3f);
        EXPECT_GT((*m_log)[0].direction.y, 0.0f);
    }
}
