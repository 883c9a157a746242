/*
 * Turns a whole sound file held in memory into interleaved 16-bit samples. Decode picks the
 * decoder by the leading tag; the WAVE path walks the chunks itself, and the Ogg path pulls blocks
 * from a CVorbisStream until it ends. Both refuse sounds above the same sample limit. The output
 * is meaningful only when true is returned, as a refused Ogg sound may leave part of its samples
 * there.
 */
#include "Platform/Desktop/Audio/AudioDecoding.h"

#include "Platform/Desktop/Audio/VorbisStream.h"

#include <cstring>

namespace
{
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
// Ten minutes of 48 kHz stereo: anything longer is not a sound effect.
constexpr size_t kMaxDecodedSamples = 48000u * 2u * 600u;

uint32_t ReadU32(const std::string &bytes, size_t at)
{
    // Little-endian, whatever the host: 44 AC 00 00 reads as 44100. The caller must have checked
    // that four bytes exist at this offset. The top byte is widened first because shifting it as
    // an int could reach the sign bit.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const std::string &bytes, size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool StartsWith(const std::string &bytes, size_t at, const char *tag)
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}
}

bool AudioDecoding::DecodeWave(const std::string &bytes, SPcmAudio &out)
{
    if (!StartsWith(bytes, 0, "RIFF") || !StartsWith(bytes, 8, "WAVE"))
        return false;
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t frequency = 0;
    uint16_t bits = 0;
    bool haveFormat = false;
    // The first chunk follows "RIFF", a 4-byte size and "WAVE". That size is not used; the real
    // length of the data bounds the walk.
    size_t at = 12;
    // Chunks: 4-byte tag, 4-byte size, the body padded to an even length.
    while (at + 8 <= bytes.size())
    {
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        // Compares with the bytes left instead of adding size to body, so a huge size cannot wrap.
        // The loop condition guarantees that body is within the data.
        if (size > bytes.size() - body)
            return false;
        if (StartsWith(bytes, at, "fmt "))
        {
            // The fields read below end at byte 16 of the body, the last being bits at offset 14.
            if (size < 16)
                return false;
            format = ReadU16(bytes, body);
            channels = ReadU16(bytes, body + 2);
            frequency = ReadU32(bytes, body + 4);
            bits = ReadU16(bytes, body + 14);
            haveFormat = true;
        }
        else if (StartsWith(bytes, at, "data"))
        {
            // The format chunk must come before the data, because the sample width and channel
            // count decide how the data is read.
            if (!haveFormat || (format != kWaveFormatPcm && format != kWaveFormatExtensible) || channels < 1 ||
                channels > 2 || frequency == 0 || frequency > 192000 || (bits != 8 && bits != 16))
                return false;
            const size_t count = size / (bits / 8);
            if (count > kMaxDecodedSamples)
                return false;
            out.channels = channels;
            out.frequency = static_cast<int>(frequency);
            // Drops an incomplete last frame: 5 samples in stereo become 4.
            out.samples.resize(count - count % channels);
            for (size_t i = 0; i < out.samples.size(); ++i)
            {
                // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                if (bits == 16)
                    out.samples[i] = static_cast<int16_t>(ReadU16(bytes, body + i * 2));
                else
                    out.samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(bytes[body + i])) - 128) * 256);
            }
            return true;
        }
        // Skips the padding byte of an odd body: a size of 5 advances by 6.
        at = body + size + (size & 1u);
    }
    return false;
}

bool AudioDecoding::DecodeOggVorbis(std::string bytes, SPcmAudio &out)
{
    CVorbisStream stream;
    if (!stream.Open(std::move(bytes)))
        return false;
    out.channels = stream.GetChannels();
    out.frequency = stream.GetFrequency();
    out.samples.clear();
    constexpr int kChunkFrames = 4096;
    // Read counts frames, not samples, so the buffer holds one sample per channel for each frame.
    std::vector<int16_t> chunk(static_cast<size_t>(kChunkFrames) * out.channels);
    for (;;)
    {
        const int frames = stream.Read(chunk.data(), kChunkFrames);
        if (frames <= 0)
            break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * out.channels);
        // Checked after every block, so an overlong stream is given up at most one block past the
        // limit instead of being decoded to its end.
        if (out.samples.size() > kMaxDecodedSamples)
            return false;
    }
    return !out.samples.empty();
}

bool AudioDecoding::Decode(std::string bytes, SPcmAudio &out)
{
    if (StartsWith(bytes, 0, "RIFF"))
        return DecodeWave(bytes, out);
    // The tag identifies only the Ogg container; whether it holds Vorbis is settled when the
    // stream is opened.
    if (StartsWith(bytes, 0, "OggS"))
        return DecodeOggVorbis(std::move(bytes), out);
    return false;
}
