#pragma once

#include "Game/Match/Weapons/WeaponTasks/WeaponTask.h"

#include <cstdint>

// A task that lasts a number of rounds ("DurationRound", below 1: no round limit) or seconds ("DurationTime",
// 0 or less: no time limit). Each fired copy fixes its own end round when it is fired, and ends in the first
// step at or after it, so a copy fired late still ends; two limits met in one step end it once.
class CTimedWeaponTask : public CWeaponTask
{
public:
    // Fixes the end round from the side's current round, then starts the class's action on the task's side.
    // A terminated copy does nothing; a copy without a side only fixes its end round, with a log line.
    void FireAt(CZorb *target, CVec2 position, CVec2 direction) override;
    // Counts the time and terminates the task when a limit is reached.
    void Process(const float &dt) override;

    std::int32_t GetEndRound() const { return m_endRound; }
    float GetElapsed() const { return m_elapsed; }

    std::int32_t m_durationRound = 0;
    float m_durationTime = 0.0f;

protected:
    CTimedWeaponTask() = default;
    CTimedWeaponTask(const CTimedWeaponTask &other) = default;
    // The class's action when fired on a side; nothing by default.
    virtual void OnFired(const SWeaponTaskSide &side) { (void)side; }

private:
    std::int32_t m_endRound = 0; // below 1: none
    float m_elapsed = 0.0f;      // seconds since the copy was made
};
