/*
 * Checks how CRZELimitedProjectile uses up a limit measured in Zorb worth. Zorbs of known worth go
 * straight into OnCollision, with no world or stepping. The children that the projectile starts
 * end up on the side's task list, where Started reads their damage and money back.
 */
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/RZELimitedProjectile.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every sub-task list is an informed damage task and a collectable; the starts are kept.
class CLimitedProjectileChildren : public IWeaponTaskSource
{
public:
    void GetWeaponTasks(CWeapon *, std::vector<CWeaponTask *> &) override {}
    // Makes new tasks on each call, damage at index 0 and the collectable at index 1. The filter
    // is ignored, so a caller that asks for part of the list still gets both. The amount of 1000
    // stands out wherever the parent did not replace it.
    void GetSubTasks(CWeaponTask *, std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *) override
    {
        auto *damage = new CApplyDamageTask();
        damage->m_informDamageFromParentTask = true;
        damage->m_amount = 1000;
        list.push_back(damage);
        list.push_back(new CCollectableTask());
    }
};

class RZELimitedProjectile : public ::testing::Test
{
protected:
    RZELimitedProjectile()
    {
        side.side.taskSource = &children;
        tower.SetSeed(99);
    }
    // Zorb and info are held by pointer, so the returned reference and m_pInfo stay valid while
    // the vectors grow.
    CZorb &Worth(std::int32_t worth)
    {
        infos.push_back(std::make_unique<SZorbInfo>());
        infos.back()->zoz = worth;
        infos.back()->initialHealth = 1.0f; // a fresh layer adds nothing to the worth
        zorbs.push_back(std::make_unique<CZorb>());
        zorbs.back()->m_pInfo = infos.back().get();
        return *zorbs.back();
    }
    // Damage amounts and collectable money ranges started on the side, in order.
    void Started(std::vector<std::int32_t> &damage, std::vector<float> &money) const
    {
        for (CWeaponTask *task : side.tasks.GetObjects())
        {
            if (const auto *hit = dynamic_cast<const CApplyDamageTask *>(task))
                damage.push_back(hit->m_amount);
            else if (const auto *collectable = dynamic_cast<const CCollectableTask *>(task))
                money.push_back(collectable->m_moneyRange.x);
        }
    }

    CTowerIdAllocator ids;
    CBaseTower tower {ids};
    std::vector<std::unique_ptr<SZorbInfo>> infos;
    std::vector<std::unique_ptr<CZorb>> zorbs;
    CLimitedProjectileChildren children;
    // Declared last and so destroyed first, while the child source, the Zorbs and the tower still
    // exist.
    STestTaskSide side {0};
};

TEST_F(RZELimitedProjectile, TheLimitCutsTheInformedDamageAndThePayout)
{
    auto *projectile = new CRZELimitedProjectile();
    projectile->m_maxDUV = 10;
    // Unlimited pierce, so that the worth limit is what ends the projectile.
    projectile->m_numPersists = -1;
    projectile->m_tasksToProcessOnTerminate = {1};
    projectile->m_pSide = &side.side;
    projectile->SetTower(&tower);
    side.tasks.Add(projectile);
    projectile->FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
    const std::uint64_t id = projectile->m_collectableId;
    // The upper 32 bits of the id hold the tower's id, so the tower must be set before firing.
    EXPECT_EQ(id >> 32, tower.GetId());

    projectile->OnCollision(&Worth(6));
    EXPECT_FALSE(projectile->IsTerminated());
    // 6 of the limit of 10 are used, so this hit may deal just 4 of the 23 and ends the
    // projectile. The consumed total still counts the full worth, 6 + 23 = 29.
    projectile->OnCollision(&Worth(23));
    EXPECT_TRUE(projectile->IsTerminated());
    EXPECT_EQ(projectile->m_duvConsumed, 29u);
    projectile->Terminate(); // a second end starts nothing more

    std::vector<std::int32_t> damage;
    std::vector<float> money;
    Started(damage, money);
    EXPECT_EQ(damage, std::vector<std::int32_t>({6, 4, 1000})); // the end's own damage task is not informed
    ASSERT_FALSE(money.empty());
    // The payout follows the consumed total of 29, not the limit of 10.
    EXPECT_FLOAT_EQ(money.back(), 29.0f); // the terminate collectable, after the two collision ones
    EXPECT_EQ(money.size(), 3u);
}

TEST_F(RZELimitedProjectile, NoLimitEndsOnTheFirstZorbUncharged)
{
    // m_maxDUV keeps its default, so the first Zorb ends the projectile and its worth of 5 is not
    // added to the total.
    auto *projectile = new CRZELimitedProjectile();
    projectile->m_pSide = &side.side;
    side.tasks.Add(projectile);
    projectile->FireAt(nullptr, CVec2(), CVec2(1.0f, 0.0f));
    projectile->OnCollision(&Worth(5));
    EXPECT_TRUE(projectile->IsTerminated());
    EXPECT_EQ(projectile->m_duvConsumed, 0u);
}
} // namespace
