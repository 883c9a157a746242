// Sound files come from asset bundles that can be downloaded: the WAV and Ogg Vorbis readers must refuse
// anything malformed without reading out of bounds.
#include "Platform/Desktop/Audio/AudioDecoding.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SPcmAudio pcm;
    AudioDecoding::Decode(std::string(reinterpret_cast<const char *>(data), size), pcm);
    return 0;
}
