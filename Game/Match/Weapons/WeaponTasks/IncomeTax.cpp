/*
 * Moves money once from the task's own side to the opposite side when a cash bonus is paid. FireAt
 * looks up both sides, takes a queue position from the number of other live tasks of its type, and
 * subscribes to one side's events. HandleEvent uses up one position per event, then calls Tax and
 * terminates. Tax transfers the money, starts the child tasks, sends each side its effect event
 * and, if m_report is set, logs the result.
 */
#include "Game/Match/Weapons/WeaponTasks/IncomeTax.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/TaskMatchSides.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Platform/Shared/SharedConstants.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr unsigned kAnalyticsBackEnds = 2;

// Live tax tasks of the manager other than this one: those fired earlier, which tax first.
std::int32_t CountOtherLiveTasks(const CWeaponTaskManager &manager, const CWeaponTask &task)
{
    std::vector<CWeaponTask *> sameType;
    manager.GetTasksOfType(static_cast<std::int32_t>(task.m_typeIndex), sameType);
    for (CWeaponTask *deferred : manager.GetDeferredTasks())
    {
        // A deferred task of the same type also holds a place in the queue. The asking task may be
        // in either list and is left out by address below.
        if (deferred != nullptr && deferred->m_typeIndex == task.m_typeIndex)
            sameType.push_back(deferred);
    }
    return static_cast<std::int32_t>(std::count_if(sameType.begin(), sameType.end(), [&task](const CWeaponTask *other)
                                                   { return other != &task && !other->IsTerminated(); }));
}

int Truncated(double value)
{
    // Casting a double outside the int range is undefined, so the value is clamped first: 3e9
    // becomes 2147483647, while 12.9 is simply cut to 12.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}
} // namespace

// The subscription is not copied: a clone hears payments only after its own FireAt.
CIncomeTax::CIncomeTax(const CIncomeTax &other)
      : CWeaponTask(other), CObserver<CCashBonusGiven>(), m_queuePosition(other.m_queuePosition),
        m_amountTaxed(other.m_amountTaxed), m_report(other.m_report), m_pOpposite(other.m_pOpposite),
        m_pOwn(other.m_pOwn)
{
}

CWeaponTask *CIncomeTax::Clone() const
{
    return new CIncomeTax(*this);
}

void CIncomeTax::FireAt(CZorb *, CVec2, CVec2)
{
    STaskMatchSides sides;
    if (!sides.Find(m_pSide, "IncomeTax"))
        return;
    m_pOwn = sides.own;
    m_pOpposite = sides.opposite;
    // The flag also picks the event manager below, so it must be set before the subscription.
    m_report = sides.localSide != -1 && sides.localSide != m_pOwn->sideIndex;
    // The position is a snapshot taken at firing, so tasks fired later do not push this one back.
    m_queuePosition = m_pOwn->weaponTaskManager != nullptr ? CountOtherLiveTasks(*m_pOwn->weaponTaskManager, *this) : 0;
    CObserver<CCashBonusGiven>::Subscribe(m_report ? m_pOpposite->eventManager : m_pOwn->eventManager);
}

void CIncomeTax::HandleEvent(CCashBonusGiven *, bool &)
{
    if (IsTerminated())
        return;
    // With two earlier tasks the position is 2: the first two payments bring it to 0 and the third
    // one is taxed.
    if (m_queuePosition >= 1)
    {
        --m_queuePosition;
        return;
    }
    // The task ends after this call even when Tax returned early for want of a profile.
    Tax();
    Terminate();
}

void CIncomeTax::Tax()
{
    if (m_pOwn->profile == nullptr || m_pOpposite->profile == nullptr)
        return;
    // An income of 250 against 100 of money takes 100, and an income of -50 takes 0. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    CGameProfile &taxed = *m_pOwn->profile;
    // Only what the taxed side holds changes hands: an income above the money takes the money, and a
    // negative income or money takes nothing.
    m_amountTaxed = std::clamp(taxed.GetIncome(), 0.0, std::max(taxed.m_money, 0.0));
    m_pOpposite->profile->AddMoney(eMoneySource_Tax, m_amountTaxed);
    // Spending nothing would still floor a negative balance at 0.
    if (m_amountTaxed > 0.0)
        taxed.SpendMoney(m_amountTaxed);
    // The children start and both events go out even when the amount is 0.
    StartChildTasks(nullptr, CVec2(), CVec2());
    if (m_pOpposite->eventManager != nullptr)
        m_pOpposite->eventManager->SendEvent(new CTaxEffectEvent(m_amountTaxed));
    if (m_pOwn->eventManager != nullptr)
        m_pOwn->eventManager->SendEvent(new CTaxEffectEvent(-m_amountTaxed));
    if (m_report)
        Report();
}

void CIncomeTax::Report() const
{
    // Both profiles are used without a test, so this may run only after the null check in Tax. It
    // comes after the transfer, so the money figures are those left once the tax is paid.
    const CGameProfile &player = *m_pOpposite->profile;
    const CGameProfile &opponent = *m_pOwn->profile;
    AnalyticsEventBuilder event("incomeTax");
    event.AddAnalyticsString("start_game_timestamp", player.m_matchStartTime)
        .AddAnalyticsInt("amount_taxed", Truncated(m_amountTaxed))
        .AddAnalyticsInt("round", player.m_round)
        .AddAnalyticsInt("money_player", Truncated(player.m_money))
        .AddAnalyticsInt("money_opponent", Truncated(opponent.m_money))
        .AddAnalyticsInt("income_player", Truncated(player.GetIncome()))
        .AddAnalyticsInt("income_opponent", Truncated(opponent.GetIncome()));
    QFAnalytics::Instance()->LogEvent(event, true, eCategory_Gameplay, kAnalyticsBackEnds);
}
