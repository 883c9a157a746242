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
    void Restart() { m_startTime = Now(); }
    void SetStart(double start) { m_startTime = start; }
    double GetElapsed() const { return Now() - m_startTime; }

private:
    tMediaClock m_clock;
    double m_startTime = 0.0;
};
