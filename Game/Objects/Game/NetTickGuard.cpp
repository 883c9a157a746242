/*
 * Judges each peer time against the local time and answers apply, drop or desync. Lag that stays
 * implausible for kDesyncAfter latches the desync, and one plausible time before that resets the
 * wait.
 */
#include "Game/Objects/Game/NetTickGuard.h"

#include <cmath>

CNetTickGuard::eVerdict CNetTickGuard::Judge(double &peerTime, double localTime)
{
    if (m_desynced)
        return eVerdict_Desync;
    const bool finite = std::isfinite(peerTime);
    const bool backwards = finite && m_hasLast && peerTime < m_lastPeerTime;
    const bool implausible = !finite || backwards || localTime - peerTime > kImplausibleLag;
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
    if (!finite || backwards)
        return eVerdict_Drop;
    m_hasLast = true;
    // Stored before the clamp below, so the backwards test compares times as the peer sent them.
    m_lastPeerTime = peerTime;
    if (localTime - peerTime > kMaxAppliedLag)
        peerTime = localTime - kMaxAppliedLag;
    return eVerdict_Apply;
}
