/*
 * Fires the trap task in four combinations of its removal flag, tower and target. The Zorb is
 * popped, captured and credited to the tower only when all three are present.
 */
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/WeaponTasks/TrapZorbTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"

#include <gtest/gtest.h>

namespace
{
TEST(TrapZorbTask, TrapsAnImmuneZorbAndCreditsItsLives)
{
    struct Case
    {
        bool removes;
        bool withTower;
        bool withTarget;
        bool trapped;
    };
    const Case cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const Case &c : cases)
    {
        SZorbInfo info;
        info.zoz = 1;
        CZorb zorb;
        zorb.m_pInfo = &info;
        // The immunity matches the task's own damage type, so the first case shows that trapping
        // gets past it.
        zorb.m_damageImmunity = CTrapZorbTask::kPlasmaDamage;
        CTowerIdAllocator ids;
        CBaseTower tower {ids};
        {
            // The inner scope destroys the task before the checks, while the Zorb and tower it
            // pointed to live on.
            CTrapZorbTask task;
            task.m_removesZorb = c.removes;
            if (c.withTower)
                task.SetTower(&tower);
            task.FireAt(c.withTarget ? &zorb : nullptr, CVec2(), CVec2());
            EXPECT_TRUE(task.IsTerminated());
        }
        EXPECT_EQ(zorb.m_popped, c.trapped);
        EXPECT_EQ(zorb.IsCaptured(), c.trapped);
        EXPECT_EQ(tower.GetPops(), c.trapped ? 1u : 0u);
    }
}
} // namespace
