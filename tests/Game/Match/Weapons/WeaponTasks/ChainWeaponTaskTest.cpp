/*
 * Fires chain tasks into a simulated side and checks which Zorbs are hit, how many bolts are
 * drawn, how long the chain lives and how its jitter uses the tower's seed. Zorbs are placed
 * first, then Refile is called, then the task is handed to the world and fired, and fixed steps of
 * 1/60 s carry the hops and the fade. The world's started list records the hits in order. A second
 * tower with the same seed predicts the random draws.
 */
#include "Game/Match/Weapons/WeaponTasks/ChainWeaponTask.h"

#include "Graphics/Objects/ThickLines.h"
#include "Support/TaskZorbSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint32_t kBlue = 4;
constexpr float kChainStep = 1.0f / 60.0f;

class ChainWeaponTaskTest : public ::testing::Test
{
protected:
    // The world takes ownership of the task, so the returned pointer is only borrowed. Persists,
    // jumps and cut-off are set before FireAt because firing already hits the target and draws the
    // first bolt from them.
    CChainWeaponTask *FireChain(std::int32_t persists, std::int32_t jumps, CZorb *target)
    {
        auto chain = std::make_unique<CChainWeaponTask>();
        chain->m_numPersists = persists;
        chain->m_numJumps = jumps;
        // With Zorbs 20 apart, 25 reaches the direct neighbour but not the next one at 40, so a
        // chain has to walk along the row.
        chain->m_cutOffDistance = 25.0f;
        CChainWeaponTask *fired = m_world.Fire(std::move(chain));
        fired->FireAt(target, CVec2(0.0f, -30.0f), CVec2());
        return fired;
    }
    // Steps until the task ends; the number of steps taken.
    int RunOut(const CChainWeaponTask &chain)
    {
        int steps = 0;
        // The cap of 600 steps, ten seconds, turns a chain that never ends into a failed step
        // count instead of a hung test.
        while (!chain.IsTerminated() && steps < 600)
        {
            m_world.Step(kChainStep);
            ++steps;
        }
        return steps;
    }

    CTaskZorbSide m_world;
};

TEST_F(ChainWeaponTaskTest, OneJumpOnePersistHitsThreeZorbsInARow)
{
    std::vector<CZorb *> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(m_world.Place(kBlue, 20.0f * static_cast<float>(i), 0.0f));
    m_world.Refile();

    CChainWeaponTask *chain = FireChain(1, 1, row[0]);
    const int steps = RunOut(*chain);

    // The comparison is ordered: target first, then its neighbours by distance along the row.
    EXPECT_EQ(m_world.started, (std::vector<const CZorb *> {row[0], row[1], row[2]}));
    // One mark for the whole chain, in the ring of each Zorb hit.
    ASSERT_EQ(row[0]->m_hitList.count, 1u);
    EXPECT_TRUE(row[2]->IsInHitList(row[0]->m_hitList.ids[0]));
    EXPECT_FALSE(row[3]->IsInHitList(row[0]->m_hitList.ids[0]));
    // Two hops a little over 0.05 s apart, then 0.65 s of fading.
    EXPECT_GT(steps, 40);
    // Eight steps or so for the hops plus 0.65 × 60 = 39 for the fade give about 47, inside the
    // bounds of 41 to 49.
    EXPECT_LT(steps, 50);
}

TEST_F(ChainWeaponTaskTest, BranchesPersistsAndTheCutOff)
{
    struct Case
    {
        const char *name;
        std::int32_t persists;
        std::int32_t jumps;
        std::size_t hits;  // Zorbs of the row of five hit
        std::size_t bolts; // lines drawn
    };
    // Hits are not simply jumps plus one: no jump hits one Zorb, one jump hits three and two jumps
    // hit four. A second persist adds a bolt but no hit.
    const Case cases[] = {
        {"two jumps branch, a dead branch ends early", 1, 2, 4, 1},
        {"two persists hit the target once and draw two bolts", 2, 1, 3, 2},
        {"no jumps: the target only", 1, 0, 1, 1},
        {"no persists: nothing", 0, 1, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case builds its own world, so hits and hit lists of the case before cannot leak
        // into the counts.
        CTaskZorbSide world;
        std::vector<CZorb *> row;
        for (int i = 0; i < 5; ++i)
            row.push_back(world.Place(kBlue, 20.0f * static_cast<float>(i), 0.0f));
        world.Refile();
        auto chain = std::make_unique<CChainWeaponTask>();
        chain->m_numPersists = c.persists;
        chain->m_numJumps = c.jumps;
        chain->m_cutOffDistance = 25.0f;
        CChainWeaponTask *fired = world.Fire(std::move(chain));
        fired->FireAt(row[0], CVec2(), CVec2());
        // Bolts are counted straight after firing, before any step can change or end them.
        std::size_t bolts = fired->GetBoltLines().size();
        for (int step = 0; step < 120 && !fired->IsTerminated(); ++step)
            world.Step(kChainStep);
        EXPECT_TRUE(fired->IsTerminated());
        std::vector<const CZorb *> distinct = world.started;
        // std::unique drops only adjacent equal entries, so the pointers are sorted first; a Zorb
        // hit twice would then make distinct shorter than started.
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_EQ(distinct.size(), world.started.size()) << "no Zorb is hit twice";
        EXPECT_EQ(world.started.size(), c.hits);
        EXPECT_EQ(bolts, c.bolts);
    }
}

TEST_F(ChainWeaponTaskTest, LongSegmentsTakeTwoJitteredPointsFromTheTowerSeedAndShortOnesNone)
{
    CZorb *first = m_world.Place(kBlue, 0.0f, 0.0f);
    CZorb *second = m_world.Place(kBlue, 21.0f, 0.0f);
    m_world.Refile();
    // The seed has to be set before firing, since FireAt itself draws the jitter of the first
    // bolt.
    m_world.tower.SetSeed(777);
    CTowerIdAllocator ids;
    CBaseTower twin(ids);
    twin.SetSeed(777);

    CChainWeaponTask *chain = FireChain(1, 1, first);
    // From the fire point (0, -30): 900 squared, jittered.
    const std::vector<CThickLines::SPoint> &points = chain->GetBoltLines().front()->GetPoints();
    ASSERT_EQ(points.size(), 4u);
    // Elements of a braced list are evaluated left to right, so the draws come in the order x, y
    // of the first middle point, then x, y of the second. A draw of 17 gives 17 % 12 - 6 = -1.
    const float jitters[4] = {
        static_cast<float>(twin.NextRandom() % 12) - 6.0f, static_cast<float>(twin.NextRandom() % 12) - 6.0f,
        static_cast<float>(twin.NextRandom() % 12) - 6.0f, static_cast<float>(twin.NextRandom() % 12) - 6.0f};
    EXPECT_FLOAT_EQ(points[1].x, 0.0f + jitters[0]);
    // The middle points sit at the thirds of the way from y = -30 to y = 0, that is -20 and -10,
    // before the jitter is added.
    EXPECT_FLOAT_EQ(points[1].y, -20.0f + jitters[1]);
    EXPECT_FLOAT_EQ(points[2].x, 0.0f + jitters[2]);
    EXPECT_FLOAT_EQ(points[2].y, -10.0f + jitters[3]);
    EXPECT_EQ(m_world.tower.GetSeed(), twin.GetSeed());

    // Four steps are about 0.067 s, enough for the first hop.
    for (int step = 0; step < 4; ++step)
        m_world.Step(kChainStep);
    // The hop to (21, 0) starts again at the bolt's last point: 441 squared, two more middle points. Drawing
    // draws nothing from the seed.
    EXPECT_EQ(chain->GetBoltLines().front()->GetPoints().size(), 8u);
    // The hop's two middle points cost four more draws, which the twin repeats before the seeds
    // are compared.
    for (int i = 0; i < 4; ++i)
        twin.NextRandom();
    chain->Draw();
    EXPECT_EQ(m_world.tower.GetSeed(), twin.GetSeed());
    EXPECT_EQ(m_world.started, (std::vector<const CZorb *> {first, second}));

    // A segment of squared length below 200 stays straight.
    CThickLines line(CVec2(), CRGBA(255, 255, 255, 255));
    const std::uint32_t before = m_world.tower.GetSeed();
    // 10² + 9.9² = 198.01, just under the limit of 200, so only the two end points are stored.
    chain->AddBoltSegment(&line, CVec2(0.0f, 0.0f), CVec2(10.0f, 9.9f));
    EXPECT_EQ(line.GetPoints().size(), 2u);
    EXPECT_EQ(m_world.tower.GetSeed(), before);
}

// The end comes inside FireAt: no step is run before the check.
TEST_F(ChainWeaponTaskTest, WithoutATargetItEndsAtOnce)
{
    CChainWeaponTask *chain = FireChain(1, 1, nullptr);
    EXPECT_TRUE(chain->IsTerminated());
    EXPECT_TRUE(m_world.started.empty());
}
}
