#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One wave of a round file: Zorbs of one type spawned evenly over a time span.
struct SWaveInfo
{
    std::uint32_t type = 0; // Zorb type flag
    bool camo = false;
    bool regen = false;
    std::int32_t count = 0;
    float startTime = 0.0f; // seconds after the round starts
    float duration = 0.0f;  // seconds over which the wave spawns its Zorbs
    // False in every wave a round file gives; a wave a player sends sets the first, and the copy of a send
    // that runs on the sender's own track also the second.
    bool sent = false;
    bool ownDecal = false;
};

// What one wave Zorb is spawned as; the Zorb manager's adjustments may change it for that Zorb alone.
struct SZorbSpawnChoice
{
    std::uint32_t type = 0; // Zorb type flag
    bool camo = false;
    bool regen = false;
};

// One round of a round file; a gap left by an explicit round index is not defined.
struct SRoundInfo
{
    bool defined = false;
    std::string hint;
    std::vector<SWaveInfo> waves;
};
