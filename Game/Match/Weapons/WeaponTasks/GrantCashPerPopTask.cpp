/*
 * Pays a side a set sum per popped Zorb until a time or money limit is reached. FireAt resets the
 * earnings, raises the bounty level and subscribes; each pop then pays and starts the child tasks,
 * while Process watches the limits. OnTerminate takes back the raise that FireAt recorded and
 * switches the cash highlight off, so the two must stay paired.
 */
#include "Game/Match/Weapons/WeaponTasks/GrantCashPerPopTask.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"

#include <algorithm>

// m_bountyRaise is left at 0 on purpose of ownership: the raise belongs to the task that made it,
// and a copy must not take it back.
CGrantCashPerPopTask::CGrantCashPerPopTask(const CGrantCashPerPopTask &other)
      : CWeaponTask(other), CObserver<CZorbPoppedEvent>(), m_amount(other.m_amount), m_duration(other.m_duration),
        m_totalEarned(other.m_totalEarned), m_maxReward(other.m_maxReward), m_elapsed(other.m_elapsed),
        m_capped(other.m_capped), m_firePosition(other.m_firePosition), m_fireZorb(other.m_fireZorb)
{
}

CWeaponTask *CGrantCashPerPopTask::Clone() const
{
    return new CGrantCashPerPopTask(*this);
}

void CGrantCashPerPopTask::FireAt(CZorb *target, CVec2 position, CVec2)
{
    if (IsTerminated())
        return;
    m_fireZorb = target;
    m_firePosition = position;
    m_totalEarned = 0.0f;
    m_capped = false;
    if (m_pSide != nullptr && m_pSide->zorbManager != nullptr)
    {
        // Whole money per pop; no more than the highest level, and nothing for a negative or unset amount.
        m_bountyRaise = m_amount >= 0.0f ? static_cast<std::int32_t>(std::min(m_amount, kMaxBountyRaise)) : 0;
        // An amount of 2.7 raises the level by 2, and an amount of 9 by 4.
        m_pSide->zorbManager->AddPopBountyLevel(m_bountyRaise);
    }
    CEventManager *events = m_pSide != nullptr ? m_pSide->eventManager : nullptr;
    if (events == nullptr)
        return;
    CObserver<CZorbPoppedEvent>::Subscribe(events);
    events->SendEvent(new CHighlightCashGain(true, -1));
}

void CGrantCashPerPopTask::HandleEvent(CZorbPoppedEvent *, bool &)
{
    if (m_capped || IsTerminated())
        return;
    float grant = m_amount;
    // With 30 per pop and a total of 100, three pops pay 90 and the fourth pays the remaining 10
    // and sets the cap flag, which turns away pops arriving before Process ends the task.
    if (m_totalEarned + m_amount > m_maxReward)
    {
        grant = m_maxReward - m_totalEarned;
        m_capped = true;
    }
    if (m_pSide != nullptr && m_pSide->profile != nullptr)
        m_pSide->profile->AddMoney(eMoneySource_PerPop, static_cast<double>(grant));
    m_totalEarned += grant;
    StartChildTasks(m_fireZorb, m_firePosition, CVec2(0.0f, 0.0f));
}

void CGrantCashPerPopTask::Process(const float &dt)
{
    if (IsTerminated())
        return;
    // Checked before dt is added, so the step that passes the duration still runs and the next one
    // ends the task.
    if (m_elapsed >= m_duration || m_totalEarned >= m_maxReward)
    {
        CObserver<CZorbPoppedEvent>::Subscribe(nullptr);
        Terminate();
    }
    m_elapsed += dt;
}

void CGrantCashPerPopTask::OnTerminate()
{
    if (m_bountyRaise != 0 && m_pSide != nullptr && m_pSide->zorbManager != nullptr)
        m_pSide->zorbManager->AddPopBountyLevel(-m_bountyRaise);
    // Zeroed so that a second call cannot lower the level again.
    m_bountyRaise = 0;
    if (m_pSide != nullptr && m_pSide->eventManager != nullptr)
        m_pSide->eventManager->SendEvent(new CHighlightCashGain(false, -1));
}
