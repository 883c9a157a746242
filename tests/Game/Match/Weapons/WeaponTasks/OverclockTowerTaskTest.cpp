/*
 * Tests the tasks that let a player pick a tower to overclock or a place to redeploy to. The
 * fixture links two sides into a match with side 0 as the local one and records what each side
 * sends. Firing asks for the pick through a callback of the side; Process then waits for a chosen
 * target, sends the record if the side is local, and ends the task.
 */
#include "Game/Match/Weapons/WeaponTasks/OverclockTowerTask.h"
#include "Game/Match/Weapons/WeaponTasks/RedeployTowerTask.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Both sides of a match, side 0 played here; what each side sends is kept.
class COverclockMatch : public ::testing::Test
{
protected:
    COverclockMatch()
    {
        m_match.localSide = 0;
        for (std::int32_t i = 0; i < 2; ++i)
        {
            m_sides[i].sideIndex = i;
            m_sides[i].match = &m_match;
            m_match.sides[i] = &m_sides[i];
            // The index is captured by value because the loop variable is gone by the time a task
            // calls this.
            m_sides[i].sendOverclock = [this, i](const SOpponentOverclock &record) {
                m_sent.push_back({i, record});
            };
        }
        m_tower.SetId(12);
        m_tower.SetPosition(CVec2(100.0f, 50.0f));
    }

    struct SSent
    {
        std::int32_t side;
        SOpponentOverclock record;
    };

    SMatchSides m_match;
    SWeaponTaskSide m_sides[2];
    std::vector<SSent> m_sent;
    CTowerIdAllocator m_ids;
    CBaseTower m_tower {m_ids};
};

TEST_F(COverclockMatch, ThePickIsSentOnceFromTheLocalSideAsAnOffsetFromTheTower)
{
    COverclockTowerTask task;
    task.m_pSide = &m_sides[0];
    task.SetTower(&m_tower);
    // This test sets no pick callback, so firing has to work without one.
    task.FireAt(nullptr, CVec2(), CVec2());
    task.Process(1.0f / 60.0f);
    EXPECT_TRUE(m_sent.empty()); // still waiting for the pick

    task.m_targetChosen = true;
    task.m_targetPosition = CVec2(130.0f, 10.0f);
    task.Process(1.0f / 60.0f);
    task.Process(1.0f / 60.0f);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].side, 0);
    EXPECT_EQ(m_sent[0].record.TowerID, 12);
    // The position is relative to the tower: 130 - 100 = 30 and 10 - 50 = -40.
    EXPECT_EQ(m_sent[0].record.Position, CVec2(30.0f, -40.0f));
    EXPECT_TRUE(task.IsTerminated());
}

TEST_F(COverclockMatch, AReplayedOverclockOnTheOpponentsSideSendsNothing)
{
    COverclockTowerTask task;
    task.m_pSide = &m_sides[1];
    task.SetTower(&m_tower);
    task.m_targetChosen = true;
    task.m_targetPosition = CVec2(130.0f, 10.0f);
    task.FireAt(nullptr, CVec2(), CVec2());
    // Side 1 is not the local side, so nothing is sent, yet the task must still end.
    task.Process(1.0f / 60.0f);
    EXPECT_TRUE(m_sent.empty());
    EXPECT_TRUE(task.IsTerminated());

    // Without a match nothing is sent either.
    COverclockTowerTask alone;
    // The copy keeps side 0's recording callback, so anything sent would show up in m_sent; only
    // the match is absent.
    SWeaponTaskSide side = m_sides[0];
    side.match = nullptr;
    alone.m_pSide = &side;
    alone.m_targetChosen = true;
    alone.SetTower(&m_tower);
    alone.Process(1.0f / 60.0f);
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(COverclockMatch, TheScreensAreAskedForAndARedeployEndsAtItsFirstStep)
{
    std::vector<std::string> opened;
    m_sides[0].pickTowerTarget = [&opened](CWeaponTask &, const char *prompt) { opened.emplace_back(prompt); };
    m_sides[0].pickRedeployPlace = [&opened](CWeaponTask &) { opened.emplace_back("redeploy"); };
    COverclockTowerTask overclock;
    overclock.m_pSide = &m_sides[0];
    // Neither task is given a tower here, so asking for the pick must not need one.
    overclock.FireAt(nullptr, CVec2(), CVec2());
    overclock.m_targetChosen = true;
    overclock.FireAt(nullptr, CVec2(), CVec2()); // a chosen target opens nothing
    CRedeployTowerTask redeploy;
    redeploy.m_pSide = &m_sides[0];
    redeploy.FireAt(nullptr, CVec2(), CVec2());
    EXPECT_EQ(opened, (std::vector<std::string> {"Select tower\nto overclock...", "redeploy"}));
    // Firing only opens the screen; unlike the overclock, the redeploy waits for no choice and
    // ends at its first Process.
    EXPECT_FALSE(redeploy.IsTerminated());
    redeploy.Process(1.0f / 60.0f);
    EXPECT_TRUE(redeploy.IsTerminated());
}
} // namespace
