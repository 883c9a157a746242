/*
 * Counts time towards income as whole steps and pays it into a profile. The count, the earning
 * test and the payment are separate, so the caller has to combine them: Advance itself checks
 * neither pause nor match end.
 */
#include "Game/Match/Side/IncomeTimer.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"

std::int64_t CIncomeTimer::ToSteps(double seconds)
{
    // Rounding absorbs float error: a step of about 0.016667 s gives 1.000002 and counts as 1.
    const double steps = seconds * static_cast<double>(kStepsPerSecond);
    // Rounds half away from zero without the maths library.
    return static_cast<std::int64_t>(steps < 0.0 ? steps - 0.5 : steps + 0.5);
}

bool CIncomeTimer::IsEarning(const CGame *game)
{
    // A paused side takes no steps, and its income waits with it.
    return game != nullptr && !game->IsStopped() && !game->IsPaused() && !game->IsMatchOver() &&
           game->GetGameProfile() != nullptr;
}

void CIncomeTimer::PayIncome(CGame &game)
{
    if (CGameProfile *profile = game.GetGameProfile())
        PayIncome(*profile, game.GetSide() != nullptr ? game.GetSide()->m_pEventManager : nullptr);
}

void CIncomeTimer::PayIncome(CGameProfile &profile, CEventManager *events)
{
    profile.AddMoney(eMoneySource_IncomeTick, profile.GetIncome() * static_cast<double>(profile.GetIncomeMultiplier()));
    if (events != nullptr)
        events->SendEvent(new CCashBonusGiven());
}

bool CIncomeTimer::Advance(float stepSeconds, float intervalSeconds)
{
    m_steps += ToSteps(stepSeconds);
    const std::int64_t interval = ToSteps(intervalSeconds);
    // An interval that rounds to zero steps or less never pays, though the count still grows.
    if (interval <= 0 || m_steps < interval)
        return false;
    // The remainder is kept: 125 steps against an interval of 120 leave 5.
    m_steps -= interval;
    return true;
}
