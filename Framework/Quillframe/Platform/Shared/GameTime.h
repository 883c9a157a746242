#pragma once

#include <cstdint>
#include <ctime>

// The frame-time record handed to every per-frame step. The application updates the one global instance
// at the start of each frame.
struct GameTime
{
    float elapsed = 0.0f;     // seconds since the previous frame (the time step)
    double total = 0.0;       // seconds, the sum of every frame's elapsed value
    bool flag = false;        // kept false by the engine
    std::time_t wallClock = 0; // calendar time of the frame start, whole seconds
    int64_t reserved0 = 0;
    int64_t reserved1 = 0;
};
using SGameTime = GameTime;

// The process-wide frame time; written only by CApp on the main thread.
extern GameTime g_GameTime;
