#pragma once

#include "Graphics/Animation/CompoundSprite.h"

// The lobby's connection bars beside the local player's name: the compound "signal_lobby.json", whose
// animation shows the bad, medium and good signal at times 0, 1 and 2, set every frame from the connection's
// average latency. Main thread only.
class CSignalDisplayObject : public CCompoundSprite
{
public:
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/";
    static constexpr const char *kLayoutFile = "signal_lobby.json";

    using CCompoundSprite::CCompoundSprite;

    // The compound's own step, then the level of the average latency; attached compounds keep their time.
    void ProcessAll(const float &dt) override;

    // 2 good (below 250 ms, also without samples), 1 medium (below 1000 ms), 0 bad.
    static int SignalLevel(double averageLatencySeconds);
    int GetLevel() const { return m_level; }

private:
    int m_level = 2;
};
