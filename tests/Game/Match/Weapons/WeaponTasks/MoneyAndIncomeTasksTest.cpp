/*
 * Tests the weapon tasks that change a side's money, change its income, or multiply its income
 * payments for a while. A test reads a definition from JSON, sets the round, income or rules it
 * needs on a side, and hands the definition to Fire, which clones it and fires the clone. Results
 * are then read from the side's profile, from the events it sent or from the captured log. The
 * table-driven tests run all their cases on one match, so state carries over from case to case
 * unless it is set again.
 */
#include "Events/Observer.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeChangeTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeOverTimeTask.h"
#include "Game/Match/Weapons/WeaponTasks/MoneyChangeTask.h"
#include "Support/LogCapture.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class CIncomeChangeWatcher : public CObserver<CIncomeChangedEvent>
{
public:
    void HandleEvent(CIncomeChangedEvent *event, bool &) override
    {
        // Appending rather than overwriting lets a test compare with a one-element vector, which
        // fails for a missing event as well as for a second one.
        amounts.push_back(event->m_amount);
        kinds.push_back(event->m_kind);
    }
    std::vector<float> amounts;
    std::vector<std::int32_t> kinds;
};

class MoneyAndIncomeTasks : public ::testing::Test
{
protected:
    // A copy of the template bound to the side, as a firing makes it; the side's manager owns it.
    template <class T> T &Fire(const T &definition, std::int32_t sideIndex = 0)
    {
        // Only the clone is fired, so the definition stays as it was read. The cast is unchecked
        // and relies on Clone making an object of type T.
        auto *copy = static_cast<T *>(definition.Clone());
        // Side, tower and manager are all in place before FireAt, because the money and income
        // change tasks do their whole work inside that call.
        copy->m_pSide = &match[sideIndex].side;
        copy->SetTower(&tower);
        match[sideIndex].tasks.Add(copy);
        copy->FireAt(nullptr, CVec2(), CVec2());
        return *copy;
    }
    // Credits the income first and announces it afterwards. An IncomeOverTime task counts these
    // events and ends on its last one, so with the order reversed the final payment would already
    // be made without its factor.
    void PayIncome(std::int32_t sideIndex = 0)
    {
        CGameProfile &profile = match[sideIndex].profile;
        profile.AddMoney(eMoneySource_IncomeTick, profile.GetEffectiveIncome());
        match[sideIndex].events.SendEvent(new CCashBonusGiven());
    }

    // The tower outlives the tasks that hold it.
    CTowerIdAllocator ids;
    // Members are destroyed in reverse order of declaration: match goes first with the tasks it
    // owns, then tower, then the ids that tower was constructed with.
    CBaseTower tower {ids};
    STestTaskMatch match;
    CTestTaskReader reader;
};

TEST_F(MoneyAndIncomeTasks, MoneyChangeCreditsTheComputedAmount)
{
    struct Case
    {
        const char *definition;
        std::int32_t round;
        double income;
        double credited;
    };
    // Both ends of each range are equal, so the random draw cannot affect the result. The amount
    // is the range value plus the per-round term, for example 100 + 10 * 4 = 140. The income term
    // adds 10 + 250 * 2 = 510, and the multiplier acts before the cap: 30 * 2 = 60, cut to 50. A
    // maximum of 0 or -1 means no cap.
    const Case cases[] = {
        {R"({"MoneyRange": [100, 100], "MoneyPerRound": 10})", 0, 0, 110},  // round 0 counts as 1
        {R"({"MoneyRange": [100, 100], "MoneyPerRound": 10})", 4, 0, 140},
        {R"({"MoneyRange": [100, 100], "MoneyPerRound": -10})", 2, 0, 80}, // a negative per-round term counts
        {R"({"MoneyRange": [25, 25], "MoneyMultiplier": 2, "MaxMoney": 50})", 0, 0, 50},
        {R"({"MoneyRange": [30, 30], "MoneyMultiplier": 2, "MaxMoney": 50})", 0, 0, 50},
        {R"({"MoneyRange": [80, 80], "MaxMoney": 0})", 0, 0, 80},
        {R"({"MoneyRange": [80, 80]})", 0, 0, 80}, // the default -1 caps nothing
        {R"({"MoneyRange": [10, 10], "MoneyEcoMult": 2})", 0, 250, 510},
        {R"({"MoneyRange": [10, 10]})", 0, 250, 10},
        {R"({"MoneyRange": [-40, -40]})", 0, 0, -40},
        {R"({})", 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        CMoneyChangeTask definition;
        reader.Read(definition, c.definition);
        match.left.rounds.m_roundNumber = c.round;
        match.left.profile.SetIncome(c.income);
        // Starting from zero makes the balance equal to the credited amount; it may also go below
        // zero, as the -40 case shows.
        match.left.profile.SetMoney(0.0);
        CMoneyChangeTask &task = Fire(definition);
        EXPECT_EQ(match.left.profile.m_money, c.credited);
        // The task is finished as soon as FireAt returns, with no Process call in between.
        EXPECT_TRUE(task.IsTerminated());
    }
}

TEST_F(MoneyAndIncomeTasks, MoneyChangeDrawsFromTheTowerSeedUnderTheTaskSource)
{
    CMoneyChangeTask definition;
    reader.Read(definition, R"({"MoneyRange": [0, 100]})");
    // The factor belongs to one money source, so the doubled result also shows that the task
    // credits its money as eMoneySource_Task.
    match.left.profile.AddMoneyMultiplier(eMoneySource_Task, 2.0f);
    tower.SetSeed(1);
    Fire(definition);
    // Seed 1 gives 48271, r = 48271 * 2^-31, in float.
    const float r = 48271.0f / 2147483648.0f;
    // The drawn amount is computed in float and widened to double before the factor of 2 is
    // applied. EXPECT_EQ is exact, so the expected value has to round in the same places.
    EXPECT_EQ(match.left.profile.m_money, static_cast<double>(100.0f * r) * 2.0);
    // The advanced seed is stored back in the tower. A second draw would have moved it past 48271.
    EXPECT_EQ(tower.GetSeed(), 48271u);
    EXPECT_EQ(match.right.profile.m_money, 0.0);
}

TEST_F(MoneyAndIncomeTasks, ShortMoneyRangesAreRefusedAtReadTime)
{
    for (const char *definition : {R"({"MoneyRange": [5]})", R"({"MoneyRange": []})"})
    {
        SCOPED_TRACE(definition);
        CMoneyChangeTask money;
        EXPECT_THROW(reader.Read(money, definition), JSON_PropertyException);
        // The range must stay untouched when reading fails: for [5], the one number that is
        // present may not end up in x.
        EXPECT_EQ(money.m_moneyRange.x, 0.0f);
        CIncomeChangeTask income;
        EXPECT_THROW(reader.Read(income, definition), JSON_PropertyException);
        EXPECT_EQ(income.m_moneyRange.y, 0.0f);
    }
}

TEST_F(MoneyAndIncomeTasks, IncomeChangeAddsWithinTheRulesAndTellsTheSide)
{
    struct Case
    {
        const char *definition;
        std::int32_t round;
        float bonusMul;
        double maximum;
        double income;
        float change;
    };
    // The change is (range value + per-round term) * bonusIncomeMul: 20 + 5 * 3 = 35, and 20 * 1.5
    // = 30. Unlike in the money task, a negative per-round term is dropped, so the second case
    // gives 20 and not 5. A maximum of 0 leaves the income uncapped. In the last case the event
    // still reports 200 although the income rises by just 50.
    const Case cases[] = {
        {R"({"MoneyRange": [20, 20], "MoneyPerRound": 5})", 3, 1.0f, 0, 135, 35},
        {R"({"MoneyRange": [20, 20], "MoneyPerRound": -5})", 3, 1.0f, 0, 120, 20}, // ignored when negative
        {R"({"MoneyRange": [20, 20]})", 0, 1.5f, 0, 130, 30},
        {R"({"MoneyRange": [200, 200]})", 0, 1.0f, 150, 150, 200}, // the income stops at the maximum
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        // A new watcher for each case starts with empty vectors, so events of earlier cases are
        // not counted.
        CIncomeChangeWatcher watcher;
        watcher.Subscribe(&match.left.events);
        CIncomeChangeTask definition;
        reader.Read(definition, c.definition);
        match.left.rounds.m_roundNumber = c.round;
        match.left.rules.m_values.bonusIncomeMul = c.bonusMul;
        match.left.rules.m_values.maxGiveCashAmount = c.maximum;
        match.left.profile.SetIncome(100.0);
        CIncomeChangeTask &task = Fire(definition);
        EXPECT_EQ(match.left.profile.GetIncome(), c.income);
        EXPECT_EQ(watcher.amounts, std::vector<float> {c.change});
        EXPECT_EQ(watcher.kinds, std::vector<std::int32_t> {3});
        EXPECT_TRUE(task.IsTerminated());
    }
}

TEST_F(MoneyAndIncomeTasks, IncomeChangeCopiesTheOpponentsIncome)
{
    struct Case
    {
        const char *definition;
        double opponent;
        double income;
    };
    // The side starts at 300. NeverReduce keeps the larger of the two incomes, so 200 leaves 300
    // and 400 replaces it. Without it the income may fall, to 200 in the fourth case. In the last,
    // 400 * 0.5 = 200 is then cut to the cap of 150.
    const Case cases[] = {
        {R"({"CopyOpponentsEco": true, "NeverReduce": true})", 200, 300},
        {R"({"CopyOpponentsEco": true, "NeverReduce": true})", 400, 400},
        {R"({"CopyOpponentsEco": true, "NeverReduce": true})", 20000, 10000}, // the default cap
        {R"({"CopyOpponentsEco": true})", 200, 200},
        {R"({"CopyOpponentsEco": true, "MoneyMultiplier": 0.5, "CopyCap": 150})", 400, 150},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.definition);
        CIncomeChangeTask definition;
        reader.Read(definition, c.definition);
        match.left.profile.SetIncome(300.0);
        match.right.profile.SetIncome(c.opponent);
        Fire(definition);
        EXPECT_EQ(match.left.profile.GetIncome(), c.income);
        EXPECT_EQ(match.right.profile.GetIncome(), c.opponent);
    }
}

TEST_F(MoneyAndIncomeTasks, IncomeChangeOutsideAMatchChangesOnlyItsSide)
{
    CIncomeChangeTask definition;
    reader.Read(definition, R"({"MoneyRange": [10, 10], "CopyOpponentsEco": true})");
    // Only the side's own pointer is cleared; the fixture's match still supplies the manager and
    // profiles. With no way to reach an opponent, the 900 is not copied, but the range is still
    // added: 50 + 10 = 60.
    match.left.side.match = nullptr;
    match.left.profile.SetIncome(50.0);
    match.right.profile.SetIncome(900.0);
    CLogCapture log;
    Fire(definition);
    EXPECT_EQ(match.left.profile.GetIncome(), 60.0);
    EXPECT_EQ(log.Count("IncomeChange: no match to act in"), 1u) << log.Text();
}

TEST_F(MoneyAndIncomeTasks, IncomeOverTimeMultipliesTheNextPayments)
{
    CIncomeOverTimeTask definition;
    reader.Read(definition, R"({"NumPersists": 2, "IncomeMultiplier": 2})");
    match.left.profile.SetIncome(100.0);
    CIncomeOverTimeTask &task = Fire(definition);
    // The factor applies from the moment of firing, before any payment.
    EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 2.0f);
    PayIncome();
    PayIncome();
    EXPECT_TRUE(task.IsTerminated());
    // Two payments of 100 * 2 make 400; the third, after the task has ended, adds a plain 100.
    EXPECT_EQ(match.left.profile.m_money, 400.0);
    EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 1.0f);
    PayIncome();
    EXPECT_EQ(match.left.profile.m_money, 500.0);
    // The other side's payments do not count.
    EXPECT_EQ(match.right.profile.GetIncomeMultiplier(), 1.0f);
}

// Two live tasks with equal or different factors come off in any order, back to exactly 1.
TEST_F(MoneyAndIncomeTasks, OverlappingIncomeOverTimeTasksStackAndComeOffExactly)
{
    struct Case
    {
        float first;
        float second;
        bool firstEndsFirst;
        float whileBoth;
        float afterOne;
    };
    // While both run, the factors multiply: 2 * 1.5 = 3. After one ends, exactly the other's
    // factor must remain. The 1.1 and 1.3 case is there for rounding, since dividing a factor back
    // out of a float product need not restore the other one bit for bit.
    const Case cases[] = {
        {2.0f, 1.5f, true, 3.0f, 1.5f},
        {2.0f, 1.5f, false, 3.0f, 2.0f},
        {1.5f, 1.5f, true, 2.25f, 1.5f},
        {1.1f, 1.3f, false, 1.1f * 1.3f, 1.1f},
    };
    CTestTaskReader localReader;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.first);
        CIncomeOverTimeTask one;
        CIncomeOverTimeTask two;
        // The duration only makes the definition valid; Process is not called here, so Terminate
        // alone ends these tasks.
        localReader.Read(one, R"({"DurationTime": 10})");
        localReader.Read(two, R"({"DurationTime": 10})");
        one.m_incomeMultiplier = c.first;
        two.m_incomeMultiplier = c.second;
        CIncomeOverTimeTask &a = Fire(one);
        CIncomeOverTimeTask &b = Fire(two);
        EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), c.whileBoth);
        (c.firstEndsFirst ? a : b).Terminate();
        EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), c.afterOne);
        (c.firstEndsFirst ? b : a).Terminate();
        (c.firstEndsFirst ? b : a).Terminate();
        // The second task was terminated twice, yet its factor may come off only once. The next
        // case also relies on this return to 1.
        EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 1.0f);
    }
}

TEST_F(MoneyAndIncomeTasks, IncomeOverTimeEndsByTimeOrRound)
{
    CIncomeOverTimeTask byTime;
    reader.Read(byTime, R"({"DurationTime": 0.5, "IncomeMultiplier": 3})");
    CIncomeOverTimeTask &timed = Fire(byTime);
    timed.Process(0.25f);
    EXPECT_FALSE(timed.IsTerminated());
    // 0.25 + 0.25 is exactly 0.5 in float, so the task ends on reaching its duration, not only
    // after passing it.
    timed.Process(0.25f);
    EXPECT_TRUE(timed.IsTerminated());
    EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 1.0f);

    CIncomeOverTimeTask byRound;
    match.left.rounds.m_roundNumber = 2;
    reader.Read(byRound, R"({"DurationRound": 1, "IncomeMultiplier": 3})");
    CIncomeOverTimeTask &rounds = Fire(byRound);
    rounds.Process(1.0f / 60.0f);
    EXPECT_FALSE(rounds.IsTerminated());
    // Fired in round 2 with one round to run, the task lives through the steps of round 2 and ends
    // at the step that sees round 3.
    match.left.rounds.m_roundNumber = 3;
    rounds.Process(1.0f / 60.0f);
    EXPECT_TRUE(rounds.IsTerminated());
    EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 1.0f);
}

TEST_F(MoneyAndIncomeTasks, IncomeOverTimeRefusesFactorsNotAboveZero)
{
    for (const char *definition : {R"({"NumPersists": 1, "IncomeMultiplier": 0})",
                                   R"({"NumPersists": 1, "IncomeMultiplier": -2})"})
    {
        SCOPED_TRACE(definition);
        CLogCapture log;
        CIncomeOverTimeTask task;
        reader.Read(task, definition);
        EXPECT_EQ(log.Count("The income multiplier must be greater than zero."), 1u) << log.Text();
        EXPECT_EQ(log.Count("It's required to set the duration of the task."), 0u);
        // A refused factor falls back to 1, so the task still runs and uses up its one payment
        // without changing the income.
        EXPECT_EQ(task.m_incomeMultiplier, 1.0f);
        CIncomeOverTimeTask &fired = Fire(task);
        PayIncome();
        EXPECT_TRUE(fired.IsTerminated());
        EXPECT_EQ(match.left.profile.GetIncomeMultiplier(), 1.0f);
    }
}

TEST_F(MoneyAndIncomeTasks, IncomeOverTimeWithoutAnyLimitIsReported)
{
    CLogCapture log;
    CIncomeOverTimeTask task;
    reader.Read(task, R"({"NumPersists": 0, "DurationRound": 0, "DurationTime": 0, "IncomeMultiplier": 2})");
    EXPECT_EQ(log.Count("It's required to set the duration of the task."), 1u) << log.Text();
}
} // namespace
