#pragma once

#include <cstdint>

// Told how much audio memory the sound code takes and gives back.
// Event 0: bytes allocated; event 1: bytes released.
class IAudioListener
{
public:
    virtual ~IAudioListener() = default;
    // Sample buffers of sound effects.
    virtual void SoundMemoryEvent(int event, uint32_t bytes) = 0;
    // Music streams.
    virtual void MusicMemoryEvent(int event, uint32_t bytes) = 0;
};
