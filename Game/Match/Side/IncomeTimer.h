#pragma once

#include <cstdint>

class CEventManager;
class CGame;
class CGameProfile;

// The time towards a side's next income payment, counted in whole fixed steps of 1/60 s so that both
// devices' controllers (the local player's and the remote copy's) count alike. Both use the same rule for
// when a side earns: not while it is stopped, paused or its match is over.
class CIncomeTimer
{
public:
    static constexpr std::int64_t kStepsPerSecond = 60;

    // Seconds as whole steps, to the nearest step.
    static std::int64_t ToSteps(double seconds);
    // Whether the side earns income in this step.
    static bool IsEarning(const CGame *game);
    // Pays the side's income (base income times its multiplier) as an income tick and announces it.
    static void PayIncome(CGame &game);
    // The same for a side reached through its profile and event manager (null: no announcement).
    static void PayIncome(CGameProfile &profile, CEventManager *events);

    // Adds the step; when the interval has been reached, takes it off and answers true (one payment a step
    // at most).
    bool Advance(float stepSeconds, float intervalSeconds);
    std::int64_t GetSteps() const { return m_steps; }
    double GetSeconds() const { return static_cast<double>(m_steps) / static_cast<double>(kStepsPerSecond); }
    void Reset() { m_steps = 0; }

private:
    std::int64_t m_steps = 0;
};
