/*
 * Turns the average latency, in seconds, into a level that serves as the animation's time.
 */
#include "Game/UI/Screens/Menu/Lobby/SignalDisplayObject.h"

#include "Game/Definitions/Data/GameValues.h"

int CSignalDisplayObject::SignalLevel(double averageLatencySeconds)
{
    const double milliseconds = averageLatencySeconds * 1000.0;
    // Exactly 0.25 s is 250 ms and gives 1.
    if (milliseconds < 250.0)
        return 2;
    return milliseconds < 1000.0 ? 1 : 0;
}

void CSignalDisplayObject::ProcessAll(const float &dt)
{
    CCompoundSprite::ProcessAll(dt);
    m_level = SignalLevel(GetAverageLatency());
    SetAnimationTime(static_cast<float>(m_level));
}
