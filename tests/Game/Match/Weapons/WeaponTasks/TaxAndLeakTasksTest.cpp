/*
 * Exercises two tasks that move money from one side of a match to the other: a tax on paid income
 * and a payment for leaked Zorbs. A test sets up the profiles, fires a task on side 0, sends
 * events through a side's event manager and then reads both profiles. Several results depend on
 * which side the device plays, so matches are built with a local side of 0, 1 or -1. The leak
 * tests use two matches as two devices, and a subclass passes the report of one to the event
 * manager of the other.
 */
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/Observer.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Weapons/WeaponTasks/GiveCashForLeaksTask.h"
#include "Game/Match/Weapons/WeaponTasks/IncomeTax.h"
#include "Game/Match/Weapons/WeaponTasks/MoneyChangeTask.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Support/LogCapture.h"
#include "Support/TaskMatch.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kIncomeTaxType = 42;
// Sixty of these steps make one second, the interval between leak reports.
constexpr float kLeakStep = 1.0f / 60.0f;

// Subscribes on construction, so it has to exist before the payment is sent. Amounts keep their
// sign and order: positive for the side that gains, negative for the side that loses.
class CTaxWatcher : public CObserver<CTaxEffectEvent>
{
public:
    explicit CTaxWatcher(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(CTaxEffectEvent *event, bool &) override { amounts.push_back(event->m_amount); }
    std::vector<double> amounts;
};

// A tax copy fired on a side, owned by that side's manager.
CIncomeTax &FireTax(STestTaskSide &side)
{
    auto *tax = new CIncomeTax();
    tax->m_typeIndex = kIncomeTaxType;
    // The side is set before firing because the task reaches its match, events and profiles
    // through it.
    tax->m_pSide = &side.side;
    side.tasks.Add(tax);
    tax->FireAt(nullptr, CVec2(), CVec2());
    return *tax;
}

// The event carries no amount and adds no money itself. It only marks the moment of payment, and
// the tax works out its amount from the income in the profile.
void PayIncome(STestTaskSide &side)
{
    side.events.SendEvent(new CCashBonusGiven());
}

// The taxed side (0) is the opponent of the player on this device: the tax follows this player's payments,
// one tax per payment in the order fired.
TEST(IncomeTax, CopiesTaxOnConsecutivePaymentsOfTheFollowedSide)
{
    // The payments followed depend on the device: side 1's when side 1 is local, otherwise side
    // 0's. The money moves from side 0 to side 1 in all three cases.
    struct Case
    {
        const char *name;
        std::int32_t local;
        std::int32_t followed; // whose payments the tax follows
        bool report;
    };
    const Case cases[] = {
        {"taxed side is the opponent", 1, 1, true},
        {"taxed side is local", 0, 0, false},
        {"watching", -1, 0, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        STestTaskMatch match(c.local);
        match.left.profile.SetIncome(100.0);
        // With an income of 100, each tax moves 100: side 1 goes from 0 to 100 to 200, and side 0
        // drops from 1000 to 800.
        match.left.profile.SetMoney(1000.0);
        CIncomeTax &first = FireTax(match.left);
        CIncomeTax &second = FireTax(match.left);
        // The position counts the taxes waiting ahead. Without it both copies would act on the
        // same payment and take 200 at once.
        EXPECT_EQ(first.GetQueuePosition(), 0);
        EXPECT_EQ(second.GetQueuePosition(), 1);
        EXPECT_EQ(first.IsReporting(), c.report);

        PayIncome(match[1 - c.followed]); // the other side's payment changes nothing
        EXPECT_FALSE(first.IsTerminated());
        PayIncome(match[c.followed]);
        EXPECT_TRUE(first.IsTerminated());
        EXPECT_FALSE(second.IsTerminated());
        EXPECT_EQ(match.right.profile.m_money, 100.0);
        PayIncome(match[c.followed]);
        EXPECT_TRUE(second.IsTerminated());
        EXPECT_EQ(match.right.profile.m_money, 200.0);
        EXPECT_EQ(match.left.profile.m_money, 800.0);
        // Both taxes are used up by now, so a third payment moves nothing.
        PayIncome(match[c.followed]);
        EXPECT_EQ(match.right.profile.m_money, 200.0);
    }
}

// Only what the taxed side holds changes hands: the beneficiary gains exactly what the taxed side lost.
TEST(IncomeTax, CreditsWhatWasTaken)
{
    // The amount taken is the smaller of income and money, and never below zero: 250 against 100
    // takes 100, while 50 against -30 takes 0.
    struct Case
    {
        double income;
        double money;
        double taken;
    };
    const Case cases[] = {
        {250, 100, 100}, // more income than money: the money is taken, no more
        {80, 100, 80},
        {100, 100, 100},
        {50, -30, 0}, // nothing to take
        {-20, 100, 0}, // a negative income takes nothing
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.income);
        STestTaskMatch match(0);
        match.left.profile.SetIncome(c.income);
        match.left.profile.SetMoney(c.money);
        // Starting from 10 shows that the tax is added to what the beneficiary already holds and
        // does not replace it.
        match.right.profile.SetMoney(10.0);
        CTaxWatcher beneficiary(match.right.events);
        CTaxWatcher taxed(match.left.events);
        CIncomeTax &tax = FireTax(match.left);
        PayIncome(match.left);
        EXPECT_EQ(tax.GetAmountTaxed(), c.taken);
        EXPECT_EQ(match.right.profile.m_money - 10.0, c.taken);
        // A debt has to stay as it is: -30 remains -30 and is not lifted to zero.
        EXPECT_EQ(match.left.profile.m_money, c.taken == 0.0 ? c.money : c.money - c.taken);
        // Each side gets exactly one event, even when nothing was taken. The taxed side's expected
        // -0.0 then compares equal to 0.0.
        EXPECT_EQ(beneficiary.amounts, std::vector<double> {c.taken});
        EXPECT_EQ(taxed.amounts, std::vector<double> {-c.taken});
    }
}

TEST(IncomeTax, TaxMultipliersOfTheBeneficiaryApply)
{
    STestTaskMatch match(0);
    match.left.profile.SetIncome(40.0);
    match.left.profile.SetMoney(100.0);
    // The multiplier raises only what the beneficiary receives: side 0 loses 40 and keeps 60,
    // while side 1 gains 40 * 1.5 = 60.
    match.right.profile.AddMoneyMultiplier(eMoneySource_Tax, 1.5f);
    FireTax(match.left);
    PayIncome(match.left);
    EXPECT_EQ(match.right.profile.m_money, 60.0);
    EXPECT_EQ(match.left.profile.m_money, 60.0);
}

TEST(IncomeTax, ReportsToAnalyticsOnlyOnTheBeneficiarysDevice)
{
    std::vector<std::map<std::string, std::string>> logged;
    QFAnalytics::Instance()->SetEventSink(
        [&logged](const AnalyticsEventBuilder &event, bool named, int group, unsigned backEnds)
        {
            // Other events may reach the sink too, so they are passed over before the checks.
            if (event.GetName() != "incomeTax")
                return;
            EXPECT_TRUE(named);
            EXPECT_EQ(group, 2);
            EXPECT_EQ(backEnds, 2u);
            logged.emplace_back(event.GetValues().begin(), event.GetValues().end());
        });
    // Only the first pass, where side 1 is local, may add to the log. The other two still fire and
    // pay, so a report from them would make the count wrong.
    for (std::int32_t local : {1, 0, -1})
    {
        STestTaskMatch match(local);
        match.right.profile.m_matchStartTime = "2026-12-17 20:00:00";
        match.right.profile.m_round = 7;
        match.right.profile.SetIncome(55.9);
        match.left.profile.SetIncome(120.7);
        match.left.profile.SetMoney(500.0);
        FireTax(match.left);
        // Sent on the side whose payments the tax follows on this device, so that the tax acts in
        // each pass.
        PayIncome(match[local == 1 ? 1 : 0]);
    }
    // The sink holds a reference to the local vector and the analytics instance outlives the test,
    // so it must be removed before the vector goes.
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    // Amounts are cut to whole numbers, not rounded: 120.7 gives 120 and 55.9 gives 55. Money is
    // read after the tax, so the opponent shows 500 - 120.7 = 379.3, logged as 379. The player
    // here is side 1, the beneficiary.
    const std::map<std::string, std::string> expected = {
        {"start_game_timestamp", "2026-12-17 20:00:00"},
        {"amount_taxed", "120"},
        {"round", "7"},
        {"money_player", "120"},
        {"money_opponent", "379"},
        {"income_player", "55"},
        {"income_opponent", "120"},
    };
    EXPECT_EQ(logged[0], expected);
}

// Children of a tax: one money change of a fixed amount.
class CMoneyChildSource final : public IWeaponTaskSource
{
public:
    void GetWeaponTasks(CWeapon *, std::vector<CWeaponTask *> &) override {}
    void GetSubTasks(CWeaponTask *task, std::vector<CWeaponTask *> &list, const CEnabledSubtaskFilter *) override
    {
        auto *child = new CMoneyChangeTask();
        // Equal ends leave the random range a single value, so the child gives exactly 7.
        child->m_moneyRange = CVec2(7.0f, 7.0f);
        child->m_pSide = task->m_pSide;
        list.push_back(child);
    }
};

TEST(IncomeTax, StartsItsChildrenOnTheTaxedSideAfterTaxing)
{
    // Declared before the match so that it outlives the side that points to it.
    CMoneyChildSource source;
    STestTaskMatch match(0);
    match.left.side.taskSource = &source;
    match.left.profile.SetIncome(30.0);
    match.left.profile.SetMoney(100.0);
    FireTax(match.left);
    PayIncome(match.left);
    // 100 - 30 + 7 = 77: the child's 7 lands on the taxed side and is not part of the 30 passed
    // on.
    EXPECT_EQ(match.left.profile.m_money, 77.0);
    EXPECT_EQ(match.right.profile.m_money, 30.0);
}

TEST(IncomeTax, OutsideAMatchTaxesNothing)
{
    STestTaskMatch match(0);
    match.left.side.match = nullptr;
    match.left.profile.SetIncome(50.0);
    match.left.profile.SetMoney(50.0);
    // Capturing starts before the task is fired, so a message written while firing is counted too.
    CLogCapture log;
    CIncomeTax &tax = FireTax(match.left);
    PayIncome(match.left);
    // The payment does not use the tax up, and the message appears once for firing and payment
    // together.
    EXPECT_FALSE(tax.IsTerminated());
    EXPECT_EQ(match.left.profile.m_money, 50.0);
    EXPECT_EQ(log.Count("IncomeTax: no match to act in"), 1u) << log.Text();
}

// A leak-cash copy that hands its reports to another device's copy instead of a connection.
class CRelayedLeaksTask : public CGiveCashForLeaksTask
{
public:
    // Copies must keep this class, or their reports would take the base class's way out.
    CWeaponTask *Clone() const override { return new CRelayedLeaksTask(*this); }
    void SendReport(const SOpponentZorbLeaks &report) override
    {
        // Recorded before it is passed on, so a test without a peer can still read what was sent.
        reports.push_back({report.LeakCount, report.LeakWeight});
        if (peerEvents != nullptr)
            peerEvents->SendEvent(new CGameNetworkEvent<eNET_OpponentZorbLeaks>(&report));
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> reports;
    // May stay null; reports are then only recorded.
    CEventManager *peerEvents = nullptr;
};

class GiveCashForLeaks : public ::testing::Test
{
protected:
    GiveCashForLeaks()
    {
        // Each leak of this Zorb weighs 3, so two leaks are reported with a weight of 6.
        info.zoz = 3;
        info.initialHealth = 1.0f;
        zorb.m_pInfo = &info;
    }
    // The copy fired on side 0 of a device.
    CRelayedLeaksTask &Fire(STestTaskMatch &device, const char *definition)
    {
        auto *task = new CRelayedLeaksTask();
        // The definition is read before firing, because limits such as the end round are worked
        // out when the copy is fired.
        reader.Read(*task, definition);
        task->m_pSide = &device.left.side;
        device.left.tasks.Add(task);
        task->FireAt(nullptr, CVec2(), CVec2());
        return *task;
    }
    void Leak(STestTaskMatch &device, int count)
    {
        for (int i = 0; i < count; ++i)
            device.left.events.SendEvent(new CZorbEscapedEvent(&zorb));
    }
    void Report(STestTaskMatch &device, std::int32_t leaks, std::int32_t weight)
    {
        SOpponentZorbLeaks record;
        record.LeakCount = leaks;
        record.LeakWeight = weight;
        // Reports arrive on the beneficiary's event manager, although the task itself belongs to
        // side 0.
        device.right.events.SendEvent(new CGameNetworkEvent<eNET_OpponentZorbLeaks>(&record));
    }
    // Steps until the copy reported (or ended); the number of steps taken.
    static int StepToReport(CRelayedLeaksTask &task)
    {
        const std::size_t before = task.reports.size();
        int steps = 0;
        // The step limit keeps a copy that neither reports nor ends from hanging the test.
        while (task.reports.size() == before && !task.IsTerminated() && steps < 1000)
        {
            task.Process(kLeakStep);
            ++steps;
        }
        return steps;
    }

    // Declared before the Zorb that points to it, so it is destroyed after it.
    SZorbInfo info;
    CZorb zorb;
    CTestTaskReader reader;
    STestTaskMatch leakingDevice {0};   // plays side 0, whose leaks count
    STestTaskMatch receivingDevice {1}; // plays side 1, the beneficiary
};

TEST_F(GiveCashForLeaks, EachDevicesCopyTakesItsRole)
{
    CRelayedLeaksTask &counting = Fire(leakingDevice, R"({"DurationTime": 0, "MoneyPerLeak": 10})");
    CRelayedLeaksTask &paying = Fire(receivingDevice, R"({"DurationTime": 0, "MoneyPerLeak": 10})");
    EXPECT_TRUE(counting.IsLocal());
    EXPECT_FALSE(paying.IsLocal());
    // Joins the two devices: what the counting copy sends arrives at the paying copy.
    counting.peerEvents = &receivingDevice.right.events;

    Leak(leakingDevice, 2);
    Leak(receivingDevice, 5); // the paying copy does not count the leaks it simulates itself
    EXPECT_EQ(counting.GetTotalLeaks(), 2u);
    EXPECT_EQ(paying.GetTotalLeaks(), 0u);
    StepToReport(counting);
    EXPECT_EQ(counting.reports, (std::vector<std::pair<std::int32_t, std::int32_t>> {{2, 6}}));
    // Two leaks at 10 each pay 20, and only on the device that plays the beneficiary. The counting
    // device leaves its own picture of side 1 unchanged.
    EXPECT_EQ(receivingDevice.right.profile.m_money, 20.0);
    EXPECT_EQ(leakingDevice.right.profile.m_money, 0.0);
    EXPECT_EQ(receivingDevice.left.profile.m_money, 0.0);
}

TEST_F(GiveCashForLeaks, PaymentsStopAtTheirCaps)
{
    CRelayedLeaksTask &paying = Fire(receivingDevice,
                                     R"({"DurationTime": 0, "MoneyPerLeak": 10, "MoneyCap": 25,
                                         "IncomePerLeak": 1, "IncomePerDUV": 0.5, "IncomeCap": 0})");
    // The cap applies before the multiplier. The first report pays 20 * 2 = 40, the second has
    // only 25 - 20 = 5 left and pays 10, the third pays nothing.
    receivingDevice.right.profile.AddMoneyMultiplier(eMoneySource_PerLeak, 2.0f);
    receivingDevice.right.rules.m_values.maxGiveCashAmount = 5.0; // direct income additions are not bounded
    const double money[] = {40.0, 50.0, 50.0};
    // Each report adds 2 * 1 + 4 * 0.5 = 4. An income cap of 0 means no cap, so the third report
    // still pays in full.
    const double income[] = {4.0, 8.0, 12.0};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Report(receivingDevice, 2, 4);
        EXPECT_EQ(receivingDevice.right.profile.m_money, money[i]);
        EXPECT_EQ(receivingDevice.right.profile.GetIncome(), income[i]);
    }
    // The amount paid is kept without the multiplier, which is why it stops at 25 while the
    // profile shows 50.
    EXPECT_EQ(paying.GetMoneyPaid(), 25.0f);
    EXPECT_EQ(paying.GetIncomePaid(), 12.0f);
}

TEST_F(GiveCashForLeaks, ReportsWithImpossibleCountsPayNothing)
{
    Fire(receivingDevice, R"({"DurationTime": 0, "MoneyPerLeak": 10, "MoneyPerDUV": 1, "IncomePerLeak": 1})");
    // Each pair breaks one rule: no negative counts, no more leaks than the limit, no weight
    // without a leak and no more weight per leak than the limit. The limits are tested one above
    // their value.
    const std::pair<std::int32_t, std::int32_t> refused[] = {
        {-1, 0},
        {0, -5},
        {std::numeric_limits<std::int32_t>::min(), 0},
        {CGiveCashForLeaksTask::kMaxReportedLeaks + 1, 0},
        {0, 1}, // weight without a leak
        {1, static_cast<std::int32_t>(CGiveCashForLeaksTask::kMaxReportedWeightPerLeak) + 1},
    };
    CLogCapture log;
    for (const auto &[leaks, weight] : refused)
    {
        SCOPED_TRACE(testing::Message() << leaks << ", " << weight);
        Report(receivingDevice, leaks, weight);
        EXPECT_EQ(receivingDevice.right.profile.m_money, 0.0);
        EXPECT_EQ(receivingDevice.right.profile.GetIncome(), 0.0);
    }
    EXPECT_EQ(log.Count("GiveCashForLeaks: leak report refused"), std::size(refused)) << log.Text();
    // A refused report does not end the task. This valid one pays 2 * 10 + 4 * 1 = 24 money and 2
    // * 1 = 2 income.
    Report(receivingDevice, 2, 4);
    EXPECT_EQ(receivingDevice.right.profile.m_money, 24.0);
    EXPECT_EQ(receivingDevice.right.profile.GetIncome(), 2.0);
}

TEST_F(GiveCashForLeaks, LeakLimitEndsAfterTheReportOfTheLastLeak)
{
    CRelayedLeaksTask &counting = Fire(leakingDevice, R"({"DurationLeaks": 3, "DurationTime": 0})");
    Leak(leakingDevice, 2);
    StepToReport(counting);
    EXPECT_FALSE(counting.IsTerminated());
    Leak(leakingDevice, 1);
    // The third leak reaches the limit, but the copy has to live until its next report, or that
    // leak would never be paid.
    EXPECT_FALSE(counting.IsTerminated());
    StepToReport(counting);
    EXPECT_TRUE(counting.IsTerminated());
    // A report holds only the leaks since the one before it, so the second carries one leak and
    // not three.
    EXPECT_EQ(counting.reports, (std::vector<std::pair<std::int32_t, std::int32_t>> {{2, 6}, {1, 3}}));
}

TEST_F(GiveCashForLeaks, ReportsEverySecondAlsoWithoutLeaks)
{
    CRelayedLeaksTask &counting = Fire(leakingDevice, R"({"DurationTime": 0})");
    const int first = StepToReport(counting);
    const int second = StepToReport(counting);
    // The timer starts at one second and reports once it falls below 0.
    EXPECT_GE(first, 60);
    // Sixty float steps may end slightly above or below zero, so one more step may be needed.
    EXPECT_LE(first, 61);
    // Equal counts show that the timer starts again from the same value after a report.
    EXPECT_EQ(second, first);
    EXPECT_EQ(counting.reports, (std::vector<std::pair<std::int32_t, std::int32_t>> {{0, 0}, {0, 0}}));
}

TEST_F(GiveCashForLeaks, LimitsByTimeAndRound)
{
    // Without "DurationTime" the limit is one second: the first report ends it.
    CRelayedLeaksTask &defaultTime = Fire(leakingDevice, R"({})");
    StepToReport(defaultTime);
    EXPECT_EQ(defaultTime.reports.size(), 1u);
    EXPECT_TRUE(defaultTime.IsTerminated());

    // The paying copy checks after each payment.
    receivingDevice.left.rounds.m_roundNumber = 4;
    CRelayedLeaksTask &byRound = Fire(receivingDevice, R"({"DurationTime": 0, "DurationRound": 2})");
    // Fired in round 4 with a duration of 2, so it ends at round 6.
    EXPECT_EQ(byRound.GetEndRound(), 6);
    // A report without leaks pays nothing but still brings the copy to its round check.
    Report(receivingDevice, 0, 0);
    EXPECT_FALSE(byRound.IsTerminated());
    receivingDevice.left.rounds.m_roundNumber = 6;
    Report(receivingDevice, 0, 0);
    EXPECT_TRUE(byRound.IsTerminated());
}

TEST_F(GiveCashForLeaks, OutsideAMatchDoesNothing)
{
    leakingDevice.left.side.match = nullptr;
    CLogCapture log;
    CRelayedLeaksTask &task = Fire(leakingDevice, R"({"DurationTime": 0})");
    Leak(leakingDevice, 1);
    // Two seconds of steps, long enough for a copy inside a match to have reported.
    for (int i = 0; i < 120; ++i)
        task.Process(kLeakStep);
    EXPECT_TRUE(task.reports.empty());
    EXPECT_EQ(task.GetTotalLeaks(), 0u);
    EXPECT_EQ(log.Count("GiveCashForLeaks: no match to act in"), 1u) << log.Text();
}
} // namespace
