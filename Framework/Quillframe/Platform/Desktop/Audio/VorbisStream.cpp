/*
 * Lets the vorbisfile library decode from a string in memory. Open moves the bytes into SState and
 * hands that object to the library, which reads, seeks and asks for its position through the three
 * callbacks. Until Open has succeeded, Read gives 0 and Rewind gives false.
 */
#include "Platform/Desktop/Audio/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

struct CVorbisStream::SState
{
    std::string bytes;
    size_t position = 0;
    OggVorbis_File file {};
    bool open = false;
};

namespace
{
size_t ReadMemory(void *out, size_t size, size_t count, void *source)
{
    auto *state = static_cast<CVorbisStream::SState *>(source);
    if (size == 0)
        return 0;
    const size_t available = state->bytes.size() - state->position;
    // Whole items only, as with fread: with 10 bytes left and a size of 4, 2 items are copied and
    // the position moves on by 8.
    const size_t items = std::min(count, available / size);
    std::memcpy(out, state->bytes.data() + state->position, items * size);
    state->position += items * size;
    return items;
}

int SeekMemory(void *source, ogg_int64_t offset, int whence)
{
    auto *state = static_cast<CVorbisStream::SState *>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(state->position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(state->bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(state->bytes.size()))
        return -1;
    state->position = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void *source)
{
    return static_cast<long>(static_cast<CVorbisStream::SState *>(source)->position);
}
}

CVorbisStream::CVorbisStream() : m_state(std::make_unique<SState>()) {}

CVorbisStream::~CVorbisStream()
{
    if (m_state->open)
        ov_clear(&m_state->file);
}

bool CVorbisStream::Open(std::string bytes)
{
    if (m_state->open)
    {
        ov_clear(&m_state->file);
        m_state->open = false;
    }
    m_state->bytes = std::move(bytes);
    m_state->position = 0;
    // There is no close callback because SState owns the bytes. The seek callback is what makes
    // the jump in Rewind possible.
    const ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(m_state.get(), &m_state->file, nullptr, 0, callbacks) != 0)
        return false;
    m_state->open = true;
    const vorbis_info *info = ov_info(&m_state->file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2)
    {
        ov_clear(&m_state->file);
        m_state->open = false;
        return false;
    }
    m_channels = info->channels;
    m_frequency = static_cast<int>(info->rate);
    return true;
}

int CVorbisStream::Read(int16_t *out, int frames)
{
    if (!m_state->open || frames <= 0)
        return 0;
    char *cursor = reinterpret_cast<char *>(out);
    const int frameBytes = m_channels * 2;
    int remaining = frames * frameBytes;
    int bitstream = 0;
    while (remaining > 0)
    {
        // One call may give less than was asked for, hence the loop. The arguments 0, 2, 1 ask for
        // little-endian, two-byte, signed samples.
        const long got = ov_read(&m_state->file, cursor, remaining, 0, 2, 1, &bitstream);
        // A hole in the data (OV_HOLE) is skipped; other errors and the end stop the read.
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        cursor += got;
        remaining -= static_cast<int>(got);
    }
    // With 4096 stereo frames wanted and 400 bytes unfilled, this gives 4096 - 400 / 4 = 3996.
    return frames - remaining / frameBytes;
}

bool CVorbisStream::Rewind()
{
    return m_state->open && ov_pcm_seek(&m_state->file, 0) == 0;
}
