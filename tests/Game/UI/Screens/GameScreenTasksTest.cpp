/*
 * Checks that a weapon task fired on one side reaches the other side's money, income and Zorbs
 * through the match screen that joins their bundles. The fixture gives each bundle its own profile
 * and shared rules and makes side 1 the local one; Fire starts a task on a chosen side. Tests then
 * send events on side 1 and read the profiles and Zorb managers. No match is started and no frame
 * runs.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/ApplyZorbAdjustmentTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeChangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeTax.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Two side bundles joined by the match screen, each with its own match profile, as a match builds them.
class GameScreenTasks : public ::testing::Test
{
protected:
    GameScreenTasks()
    {
        for (std::int32_t side = 0; side < 2; ++side)
        {
            CGameSystemPointers &bundle = *bundles[side];
            profiles[side] = std::make_unique<CGameProfile>(SGameProfileSide {bundle.m_pEventManager, nullptr, &rules, 0});
            profiles[side]->m_sideIndex = static_cast<std::uint32_t>(side);
            bundle.m_pGameProfile = profiles[side].get();
            bundle.m_pGameRules = &rules;
            screen.SetBundle(side, &bundle);
            // Refreshed once the profile, the rules and the screen link are in place, so the task
            // side is set up from a filled bundle.
            bundle.RefreshTaskSide();
        }
        screen.SetLocalSide(1);
    }
    ~GameScreenTasks() override
    {
        // The profiles are destroyed before the bundles, so each bundle drops its tasks and its
        // profile pointer while what they refer to still exists.
        for (CTestMatchSide &bundle : bundles)
        {
            bundle->m_pWeaponTaskManager->Clear();
            bundle->m_pGameProfile = nullptr;
        }
    }
    // A task fired on the side's weapon-task side, owned by the side's manager.
    template <class T> T &Fire(std::int32_t side, T *task)
    {
        // Side and tower must be set before FireAt, which starts the task's work.
        task->m_pSide = &bundles[side]->GetTaskSide();
        task->SetTower(&tower);
        bundles[side]->m_pWeaponTaskManager->Add(task);
        task->FireAt(nullptr, CVec2(), CVec2());
        return *task;
    }
    CGameProfile &Profile(std::int32_t side) { return *profiles[side]; }

    // Declared before the tower, which is constructed from it.
    CTowerIdAllocator ids;
    CBaseTower tower {ids};
    CGameRules rules {SGameRulesInfo {}};
    CTestMatchSide bundles[2];
    std::unique_ptr<CGameProfile> profiles[2];
    CGameScreen screen;
};

// The opponent's side (0) is taxed at this player's income payment; the opponent gains what it lost.
TEST_F(GameScreenTasks, TaxMovesMoneyBetweenTheBundles)
{
    Profile(0).SetIncome(250.0);
    Profile(0).SetMoney(100.0);
    Profile(1).SetMoney(5.0);
    auto *tax = new CIncomeTax();
    tax->m_typeIndex = 42;
    Fire(0, tax);
    EXPECT_TRUE(tax->IsReporting());
    bundles[1]->m_pEventManager->SendEvent(new CCashBonusGiven());
    EXPECT_TRUE(tax->IsTerminated());
    // Side 0 holds 100, less than its income of 250, so it loses all it has and stops at 0. Side 1
    // gains the amount really lost: 5 + 100 = 105, not 255.
    EXPECT_EQ(Profile(0).m_money, 0.0);
    EXPECT_EQ(Profile(1).m_money, 105.0);
}

TEST_F(GameScreenTasks, IncomeCopyAndZorbAdjustmentReachTheOtherBundle)
{
    Profile(0).SetIncome(300.0);
    Profile(1).SetIncome(420.0);
    auto *copy = new CIncomeChangeTask();
    copy->m_copyOpponentsEco = true;
    Fire(0, copy);
    EXPECT_EQ(Profile(0).GetIncome(), 420.0);

    Fire(1, new CApplyZorbAdjustmentTask());
    EXPECT_EQ(bundles[0]->m_pZorbManager->GetAdjustmentLevel(), 1u);
    EXPECT_EQ(bundles[1]->m_pZorbManager->GetAdjustmentLevel(), 0u);
    // The adjustment lasts as long as its tower: the removal is announced on side 1, where the
    // task was fired, and takes side 0's level from 1 back to 0.
    bundles[1]->m_pEventManager->SendEvent(new CTowerRemovedEvent(&tower, true));
    EXPECT_EQ(bundles[0]->m_pZorbManager->GetAdjustmentLevel(), 0u);
}
} // namespace
