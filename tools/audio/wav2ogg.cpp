// Encodes a 16-bit PCM WAV file (mono or stereo) as Ogg Vorbis.
//   wav2ogg <in.wav> <out.ogg> [quality -0.1..1.0]
// Built and run by make_audio.py; the game reads the result with libvorbisfile.
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Reads four bytes, low byte first: 44 AC 00 00 in hex gives 0xAC44, or 44100. The casts to
// uint8_t keep a negative char from spreading its sign, and the last byte is widened before its
// shift so that it cannot reach an int's sign bit. The caller makes sure that at + 3 lies inside
// the string.
uint32_t U32(const std::string &b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t U16(const std::string &b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// libogg keeps a page as two buffers; the header has to come first in the file.
void WritePage(std::FILE *out, const ogg_page &page)
{
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
}
}

// Returns 2 for missing arguments, 1 for input or setup that fails, and 0 once the file is
// written.
int main(int argc, char **argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: wav2ogg <in.wav> <out.ogg> [quality]\n");
        return 2;
    }
    // Text that is no number gives quality 0.
    const float quality = argc > 3 ? std::strtof(argv[3], nullptr) : 0.1f;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is tested first, as compare throws when its start lies past the end of the
    // string.
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
    {
        std::fprintf(stderr, "%s: not a WAV file\n", argv[1]);
        return 1;
    }
    int channels = 0;
    long rate = 0;
    std::vector<int16_t> samples;
    // Walks the chunks, each a four-letter name, a size and its data. The loop condition
    // guarantees the eight header bytes and keeps the subtraction below from wrapping.
    for (size_t at = 12; at + 8 <= wav.size();)
    {
        const uint32_t size = U32(wav, at + 4);
        // A chunk that claims more bytes than are left ends the walk; what was read before it is
        // still used.
        if (size > wav.size() - at - 8)
            break;
        // With 16 bytes of data the last field read, the bits per sample at offset 22, ends
        // exactly at the chunk's minimum length.
        if (wav.compare(at, 4, "fmt ") == 0 && size >= 16)
        {
            channels = U16(wav, at + 10);
            rate = static_cast<long>(U32(wav, at + 12));
            // Format tag 1 is plain PCM.
            if (U16(wav, at + 8) != 1 || U16(wav, at + 22) != 16)
            {
                std::fprintf(stderr, "%s: only 16-bit PCM is supported\n", argv[1]);
                return 1;
            }
        }
        else if (wav.compare(at, 4, "data") == 0)
        {
            // An odd last byte is dropped. The copy takes the samples as they lie, low byte first,
            // so it needs a little-endian machine. A later data chunk replaces an earlier one.
            samples.resize(size / 2);
            std::memcpy(samples.data(), wav.data() + at + 8, samples.size() * 2);
        }
        // Chunks start at even offsets: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1u);
    }
    // Also catches a file without a format or data chunk, since the values then keep their initial
    // zero or stay empty.
    if (channels < 1 || channels > 2 || rate <= 0 || samples.empty())
    {
        std::fprintf(stderr, "%s: no usable audio\n", argv[1]);
        return 1;
    }

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        std::fprintf(stderr, "vorbis_encode_init_vbr failed\n");
        return 1;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial number keeps the output the same from run to run.
    ogg_stream_init(&stream, 0x5a0b5);

    std::FILE *out = std::fopen(argv[2], "wb");
    if (out == nullptr)
    {
        std::perror(argv[2]);
        return 1;
    }
    ogg_packet header;
    ogg_packet commentPacket;
    ogg_packet codePacket;
    // A Vorbis stream starts with these three packets in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    ogg_page page;
    // Flushing forces out a page that is not full, so the audio starts on a page of its own, as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(out, page);

    // A frame is one sample for each channel; 2049 stereo samples give 1024 frames and the odd one
    // is left out.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 1024;
    bool ended = false;
    for (size_t done = 0; !ended;)
    {
        // 2500 frames go in as 1024, 1024 and 452; the next round gets 0.
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0)
        {
            // Writing zero frames tells the encoder that the input has ended, so it can mark the
            // last packet.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float **buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            // Splits the interleaved samples by channel: the right sample of stereo frame 3 is
            // number 3 * 2 + 1 = 7. The division maps -32768 to -1.0 and 32767 to just under 1.
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here; with a null packet the block goes through the bitrate
            // manager, which hands out the packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page) != 0)
                {
                    WritePage(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        // If no page carried the end mark, the rest is flushed and the loop ended here; otherwise
        // count would stay 0 and the loop would never stop.
        if (count == 0 && !ended)
        {
            while (ogg_stream_flush(&stream, &page) != 0)
                WritePage(out, page);
            ended = true;
        }
    }
    std::fclose(out);
    // Cleared in reverse order of setup, because the block refers to the encoder state and that
    // state to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return 0;
}
