#pragma once

// Seconds on a monotonic clock; the platform's media clock unless a test injects its own.
using tMediaClock = double (*)();

// Time since a start point, which may lie in the future (negative elapsed time).
class CLocalTimer
{
public:
    // A null clock reads the platform's media clock. Starts now.
    explicit CLocalTimer(tMediaClock clock = nullptr);
    virtual ~CLocalTimer() = default;

    double Now() const;
    // Start := now (and the pause point too while paused).
    void Restart();
    void SetStart(double start);
    void Pause();
    void Resume();
    double GetElapsed() const;

private:
    tMediaClock m_clock;
    bool m_paused = false;
    double m_startTime = 0.0;
    double m_pausedAt = 0.0;
};
