/*
 * Fires tasks that pay money for each popped Zorb and checks the payout, its limit, the pop bounty
 * level and the highlight events. Pops are simulated by sending events to the side, so a running
 * task pays straight from its handler, while its end by time or limit is checked after a Process
 * call.
 */
#include "Events/Observer.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Weapons/WeaponTasks/GrantCashPerPopTask.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CCashHighlights : public CObserver<CHighlightCashGain>
{
public:
    void HandleEvent(CHighlightCashGain *event, bool &) override { states.push_back(event->m_highlight); }
    std::vector<bool> states;
};

class CashPerPopTask : public ::testing::Test
{
protected:
    CGrantCashPerPopTask &FirePerPop(float amount, float duration, float maxReward)
    {
        CGrantCashPerPopTask definition;
        definition.m_amount = amount;
        definition.m_duration = duration;
        definition.m_maxReward = maxReward;
        auto *copy = static_cast<CGrantCashPerPopTask *>(definition.Clone());
        copy->m_pSide = &side.side;
        side.tasks.Add(copy);
        copy->FireAt(nullptr, CVec2(), CVec2());
        return *copy;
    }
    // The event names no Zorb, so the payout must not depend on one.
    void Pop() { side.events.SendEvent(new CZorbPoppedEvent(nullptr, nullptr, false)); }

    STestTaskSide side {0};
    CCashHighlights highlights;
};

TEST_F(CashPerPopTask, PaysEachPopUpToTheTotal)
{
    // Subscribed before the firing, as the first highlight is sent when the task starts and the
    // second when it ends.
    highlights.Subscribe(&side.events);
    side.profile.AddMoneyMultiplier(eMoneySource_PerPop, 2.0f);
    const double start = side.profile.m_money;
    CGrantCashPerPopTask &task = FirePerPop(2.5f, 10.0f, 6.0f);
    Pop();
    Pop();
    Pop(); // the last grant is the remainder, 1
    Pop();
    // The grants are 2.5, 2.5 and 1, and the fourth pop pays nothing. The total is counted before
    // the multiplier, so 6 earned puts 6 * 2 = 12 into the profile.
    EXPECT_FLOAT_EQ(task.m_totalEarned, 6.0f);
    EXPECT_DOUBLE_EQ(side.profile.m_money - start, 12.0);
    task.Process(0.1f);
    EXPECT_TRUE(task.IsTerminated());
    EXPECT_EQ(highlights.states, std::vector<bool>({true, false}));
}

TEST_F(CashPerPopTask, RaisesThePopBountyWhileItRuns)
{
    CGrantCashPerPopTask &first = FirePerPop(2.5f, 10.0f, 100.0f);
    EXPECT_EQ(side.zorbs.GetPopBountyLevel(), 2) << "the whole money per pop";
    CGrantCashPerPopTask &second = FirePerPop(3.0f, 10.0f, 100.0f);
    EXPECT_EQ(side.zorbs.GetPopBountyLevel(), CZorbManager::kMaxPopBountyLevel);
    first.Terminate();
    // The level is 2 and not 3: the second task counts only for what it could add below the
    // maximum. It takes back just that much, so the level returns to 0.
    EXPECT_EQ(side.zorbs.GetPopBountyLevel(), 2);
    second.Terminate();
    EXPECT_EQ(side.zorbs.GetPopBountyLevel(), 0);
    FirePerPop(-7.0f, 10.0f, 100.0f);
    EXPECT_EQ(side.zorbs.GetPopBountyLevel(), 0) << "a negative amount raises nothing";
}

TEST_F(CashPerPopTask, ZeroDurationEndsAtTheFirstStep)
{
    CGrantCashPerPopTask &task = FirePerPop(1.0f, 0.0f, CGrantCashPerPopTask::kDefaultMaxReward);
    // Even a step of no length ends the task, and a pop after that pays nothing.
    task.Process(0.0f);
    EXPECT_TRUE(task.IsTerminated());
    const double money = side.profile.m_money;
    Pop();
    EXPECT_DOUBLE_EQ(side.profile.m_money, money);
}
} // namespace
