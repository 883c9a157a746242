#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A whole sound as 16-bit samples, interleaved when stereo.
struct SPcmAudio
{
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;
};

namespace AudioDecoding
{
// RIFF WAVE with 8- or 16-bit integer samples, mono or stereo.
bool DecodeWave(const std::string &bytes, SPcmAudio &out);
// The whole of an Ogg Vorbis file.
bool DecodeOggVorbis(std::string bytes, SPcmAudio &out);
// Either of the above, told apart by the file's first bytes.
bool Decode(std::string bytes, SPcmAudio &out);
}
