#pragma once

#include <cstdint>

// Bounds what the opponent's ticks may do to this device. The match screen slows the local simulation while
// the opponent's game time lags the local one (down to a tenth of full speed); a peer that kept claiming to
// lag could hold the match there for good. A tick's game time must be finite and never go back; the lag it
// shows is passed on at most kMaxAppliedLag; and when every tick for kDesyncAfter seconds of the local match
// clock was implausible (going back, or lagging more than kImplausibleLag), the match is a desync. Driven
// by the match clock handed in, never a wall clock. Main thread only.
class CNetTickGuard
{
public:
    // The most lag passed on: the screen's factor 1 - lag^2 / 4 then stays at or above 0.75.
    static constexpr double kMaxAppliedLag = 1.0;
    // Ticks go out every 2 s of frame time: an honest peer lags by less than that plus its latency.
    static constexpr double kImplausibleLag = 4.0;
    // Seconds of the local match clock over which every tick was implausible.
    static constexpr double kDesyncAfter = 20.0;

    enum eVerdict : std::uint8_t
    {
        // Pass the tick on with the returned game time.
        eVerdict_Apply,
        // Drop it: its time is not finite, goes back or leads implausibly.
        eVerdict_Drop,
        // Drop it and end the match.
        eVerdict_Desync,
    };

    // Judges a tick of the peer's game time against the local match clock; on Apply, peerTime is moved so
    // that it lags localTime by between 0 and kMaxAppliedLag.
    eVerdict Judge(double &peerTime, double localTime);

    bool IsDesynced() const { return m_desynced; }

private:
    bool m_hasLast = false;
    double m_lastPeerTime = 0.0;
    bool m_implausible = false;
    double m_implausibleSince = 0.0;
    bool m_desynced = false;
};
