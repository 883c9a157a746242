/*
 * Judges a peer's time stamps against the local clock and rewrites each accepted one as a local
 * time with bounded lag. Implausible stamps that persist for kDesyncAfter latch a desync for good;
 * one plausible stamp restarts that wait.
 */
#include "Game/Match/Side/NetTickGuard.h"

#include <algorithm>
#include <cmath>

CNetTickGuard::eVerdict CNetTickGuard::Judge(double &peerTime, double localTime)
{
    if (m_desynced)
        return eVerdict_Desync;
    const bool finite = std::isfinite(peerTime);
    const bool backwards = finite && m_hasLast && peerTime < m_lastPeerTime;
    const bool tooFar = finite && std::abs(localTime - peerTime) > kImplausibleLag;
    const bool implausible = !finite || backwards || tooFar;
    if (!implausible)
        m_implausible = false;
    else if (!m_implausible)
    {
        m_implausible = true;
        m_implausibleSince = localTime;
    }
    else if (localTime - m_implausibleSince >= kDesyncAfter)
    {
        m_desynced = true;
        return eVerdict_Desync;
    }
    // A stamp too far behind still applies, with its lag clamped, although it counts as
    // implausible.
    const bool ahead = finite && peerTime - localTime > kImplausibleLag;
    if (!finite || backwards || ahead)
        return eVerdict_Drop;
    m_hasLast = true;
    m_lastPeerTime = peerTime;
    peerTime = localTime - std::clamp(localTime - peerTime, 0.0, kMaxAppliedLag);
    return eVerdict_Apply;
}
