/*
 * Turns leaks on one side into money and income for the opposite side, through reports passed
 * between two copies of the task. FireAt picks the copy's role by subscribing it either to escapes
 * or to incoming reports. The first kind gathers counters that Process flushes through SendReport;
 * the second works out each sum with Payment and credits the profile. Limits are tested only after
 * a report has been sent or paid, so a copy ends on a report and not at the instant a limit is
 * reached.
 */
#include "Game/Match/Weapons/WeaponTasks/GiveCashForLeaksTask.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskKeyReader.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Platform/Shared/DebugStream.h"

namespace
{
// One kind of payment for a report: per leak and per unit of ZOZ (each product in float, the sum in
// double), cut down to what the cap leaves when a cap is set.
double Payment(float perLeak, float perWeight, float cap, float paid, std::uint32_t leaks, std::uint32_t weight)
{
    // At 2 per leak and 0.5 per unit of weight, 3 leaks weighing 10 come to 6 + 5 = 11.
    double amount = static_cast<double>(perLeak * static_cast<float>(leaks)) +
                    static_cast<double>(perWeight * static_cast<float>(weight));
    // With a cap of 100 and 95 already paid, that 11 is cut to 5. Once paid equals the cap, later
    // reports yield 0.
    if (cap > 0.0f && amount + static_cast<double>(paid) > static_cast<double>(cap))
        amount = static_cast<double>(cap - paid);
    return amount;
}
} // namespace

// The observer bases are built fresh instead of copied, so a copy carries the source's counters,
// timers and sides but has to be fired to get a subscription of its own.
CGiveCashForLeaksTask::CGiveCashForLeaksTask(const CGiveCashForLeaksTask &other)
      : CWeaponTask(other), CObserver<CGameNetworkEvent<eNET_OpponentZorbLeaks>>(), CObserver<CZorbEscapedEvent>(),
        m_durationLeaks(other.m_durationLeaks), m_durationTime(other.m_durationTime),
        m_durationRound(other.m_durationRound), m_moneyPerLeak(other.m_moneyPerLeak),
        m_moneyPerDUV(other.m_moneyPerDUV), m_moneyCap(other.m_moneyCap), m_incomePerLeak(other.m_incomePerLeak),
        m_incomePerDUV(other.m_incomePerDUV), m_incomeCap(other.m_incomeCap), m_pOpposite(other.m_pOpposite),
        m_pOwn(other.m_pOwn), m_local(other.m_local), m_leaksSinceReport(other.m_leaksSinceReport),
        m_weightSinceReport(other.m_weightSinceReport), m_reportTimer(other.m_reportTimer),
        m_elapsed(other.m_elapsed), m_endRound(other.m_endRound), m_totalLeaks(other.m_totalLeaks),
        m_moneyPaid(other.m_moneyPaid), m_incomePaid(other.m_incomePaid)
{
}

CWeaponTask *CGiveCashForLeaksTask::Clone() const
{
    return new CGiveCashForLeaksTask(*this);
}

void CGiveCashForLeaksTask::ReadJSON(JSON_PropertyReader &reader, const json_spirit::mObject &object,
                                     WeaponTaskHierarchy::SNode *const, const bool, const std::uint32_t operation)
{
    CReaderScale scale(reader, 1.0f);
    CTaskKeyReader keys(reader, object, operation, *m_pNameTables);
    keys.Integer("DurationLeaks", m_durationLeaks);
    keys.Number("DurationTime", m_durationTime);
    keys.Integer("DurationRound", m_durationRound);
    keys.Number("MoneyPerLeak", m_moneyPerLeak);
    keys.Number("MoneyPerDUV", m_moneyPerDUV);
    keys.Number("MoneyCap", m_moneyCap);
    keys.Number("IncomePerLeak", m_incomePerLeak);
    keys.Number("IncomePerDUV", m_incomePerDUV);
    keys.Number("IncomeCap", m_incomeCap);
}

void CGiveCashForLeaksTask::FireAt(CZorb *, CVec2, CVec2)
{
    if (IsTerminated())
        return;
    // Fixed when fired, like the other tasks that end by rounds, so a copy fired late still ends.
    if (m_durationRound >= 1)
        m_endRound = GetCurrentRound() + m_durationRound;
    STaskMatchSides sides;
    // Without both sides no subscription is made, so this call adds no counting or paying.
    if (!sides.Find(m_pSide, "GiveCashForLeaks"))
        return;
    m_pOwn = sides.own;
    m_pOpposite = sides.opposite;
    // Decides the role: the copy on the device playing the leaking side counts, and any other copy
    // waits for reports.
    m_local = sides.localSide == m_pOwn->sideIndex;
    if (m_local)
        CObserver<CZorbEscapedEvent>::Subscribe(m_pOwn->eventManager);
    else
        CObserver<CGameNetworkEvent<eNET_OpponentZorbLeaks>>::Subscribe(m_pOpposite->eventManager);
}

void CGiveCashForLeaksTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    // Runs on both kinds of copy, because each tests the time limit against its own clock.
    m_elapsed += dt;
    if (!m_local || m_pOwn == nullptr)
        return;
    m_reportTimer -= dt;
    if (m_reportTimer >= 0.0f)
        return;
    // Restarts from the full interval and drops the overshoot: a timer at 0.02 after a step of
    // 0.05 is -0.03, and goes back to 1, not 0.97.
    m_reportTimer = kReportInterval;
    // Sent also when nothing leaked: the report is the paying copy's clock as well.
    SOpponentZorbLeaks report;
    report.LeakCount = static_cast<std::int32_t>(m_leaksSinceReport);
    report.LeakWeight = static_cast<std::int32_t>(m_weightSinceReport);
    SendReport(report);
    // Cleared after each send so that a leak is reported once; m_totalLeaks keeps growing because
    // the leak limit is measured against it.
    m_leaksSinceReport = 0;
    m_weightSinceReport = 0;
    CheckExpiry();
}

void CGiveCashForLeaksTask::SendReport(const SOpponentZorbLeaks &report)
{
    // A sender set on the side takes the place of the network queue. m_pOwn is used unchecked
    // here, since Process has already returned when it is null.
    if (m_pOwn->sendLeaks)
        m_pOwn->sendLeaks(report);
    else
        SendNetworkEvent(report, m_pOwn->networkQueue);
}

void CGiveCashForLeaksTask::HandleEvent(CZorbEscapedEvent *event, bool &)
{
    ++m_totalLeaks;
    ++m_leaksSinceReport;
    // An escape without a Zorb still counts as a leak but adds no weight.
    if (event->m_zorb != nullptr)
        m_weightSinceReport += event->m_zorb->GetAdjustedDUV();
}

void CGiveCashForLeaksTask::HandleEvent(CGameNetworkEvent<eNET_OpponentZorbLeaks> *event, bool &)
{
    const SOpponentZorbLeaks *record = event->GetRecord();
    if (record == nullptr || m_pOpposite == nullptr || m_pOpposite->profile == nullptr)
        return;
    // One second of leaks: a negative count, or more than a side can leak in that time, is refused unpaid.
    if (record->LeakCount < 0 || record->LeakWeight < 0 || record->LeakCount > kMaxReportedLeaks ||
        static_cast<std::int64_t>(record->LeakWeight) >
            static_cast<std::int64_t>(record->LeakCount) * kMaxReportedWeightPerLeak)
    {
        // Zero leaks admit only zero weight, and 3 leaks admit up to 3,000,000. The product is
        // taken in 64 bits because 10,000 leaks allow 10,000,000,000, which does not fit in 32.
        QX_PRINT("GiveCashForLeaks: leak report refused (count %d, weight %d)", record->LeakCount,
                 record->LeakWeight);
        return;
    }
    const auto leaks = static_cast<std::uint32_t>(record->LeakCount);
    const auto weight = static_cast<std::uint32_t>(record->LeakWeight);
    // Money and income have separate rates, caps and running totals, so one can be exhausted while
    // the other still pays.
    const double money = Payment(m_moneyPerLeak, m_moneyPerDUV, m_moneyCap, m_moneyPaid, leaks, weight);
    const double income = Payment(m_incomePerLeak, m_incomePerDUV, m_incomeCap, m_incomePaid, leaks, weight);
    CGameProfile &beneficiary = *m_pOpposite->profile;
    beneficiary.AddMoney(eMoneySource_PerLeak, money);
    beneficiary.SetIncome(beneficiary.GetIncome() + income);
    // These totals are what the next report's caps are measured against, so they must grow by the
    // amounts actually paid, after both payments are worked out.
    m_moneyPaid = static_cast<float>(static_cast<double>(m_moneyPaid) + money);
    m_incomePaid = static_cast<float>(static_cast<double>(m_incomePaid) + income);
    CheckExpiry();
}

void CGiveCashForLeaksTask::CheckExpiry()
{
    // The limits are independent and reaching one is enough. By default only the time limit is on,
    // at 1 second.
    if (m_durationLeaks >= 1 && m_totalLeaks >= static_cast<std::uint32_t>(m_durationLeaks))
        Terminate();
    if (m_durationTime > 0.0f && m_elapsed >= m_durationTime)
        Terminate();
    // Fired in round 12 with a duration of 3, the end round is 15, and the first check made in
    // round 15 or later ends the task.
    if (m_endRound >= 1 && GetCurrentRound() >= m_endRound)
        Terminate();
}
