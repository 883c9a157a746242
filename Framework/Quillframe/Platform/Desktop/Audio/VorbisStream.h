#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Decodes an Ogg Vorbis file held in memory, a piece at a time, to interleaved 16-bit samples. Not thread-safe:
// one thread at a time.
class CVorbisStream
{
public:
    // Decoder state and the bytes it reads; defined with the decoder's callbacks.
    struct SState;

    CVorbisStream();
    ~CVorbisStream();
    CVorbisStream(const CVorbisStream &) = delete;
    CVorbisStream &operator=(const CVorbisStream &) = delete;

    // Takes the file's bytes; false when they are not Ogg Vorbis.
    bool Open(std::string bytes);
    // Up to frames frames into out (frames * channels samples); fewer only at the end, 0 there or on an error.
    int Read(int16_t *out, int frames);
    // Back to the first sample.
    bool Rewind();
    int GetChannels() const { return m_channels; }
    int GetFrequency() const { return m_frequency; }

private:
    std::unique_ptr<SState> m_state;
    int m_channels = 0;
    int m_frequency = 0;
};
