/*
 * Reads time through a plain function pointer, CCore's media clock by default.
 */
#include "Platform/Shared/LocalTimer.h"

#include "Platform/Shared/Core.h"

CLocalTimer::CLocalTimer(tMediaClock clock) : m_clock(clock ? clock : &CCore::GetCurrentMediaTime)
{
    Restart();
}

double CLocalTimer::Now() const
{
    return m_clock();
}
