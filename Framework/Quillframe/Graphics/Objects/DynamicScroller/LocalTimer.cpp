#include "Graphics/Objects/DynamicScroller/LocalTimer.h"

#include "Platform/Shared/Core.h"

CLocalTimer::CLocalTimer(tMediaClock clock) : m_clock(clock ? clock : &CCore::GetCurrentMediaTime)
{
    Restart();
}

double CLocalTimer::Now() const
{
    return m_clock();
}

void CLocalTimer::Restart()
{
    m_startTime = Now();
    if (m_paused)
        m_pausedAt = m_startTime;
}

void CLocalTimer::SetStart(double start)
{
    m_startTime = start;
    if (m_paused)
        m_pausedAt = Now();
}

void CLocalTimer::Pause()
{
    if (m_paused)
        return;
    m_paused = true;
    m_pausedAt = Now();
}

void CLocalTimer::Resume()
{
    if (!m_paused)
        return;
    // The paused stretch does not count.
    m_startTime += Now() - m_pausedAt;
    m_paused = false;
}

double CLocalTimer::GetElapsed() const
{
    return (m_paused ? m_pausedAt : Now()) - m_startTime;
}
