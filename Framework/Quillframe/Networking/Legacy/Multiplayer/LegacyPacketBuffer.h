#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The received bytes of one legacy relay connection, waiting to be framed. A fixed buffer: whatever would take
// it past kSize - 1 bytes empties it.
class CLegacyPacketBuffer
{
public:
    static constexpr size_t kSize = 40960;

    using tDeliver = std::function<void(const uint8_t *bytes, size_t count)>;
    using tLog = std::function<void(const std::string &line)>;

    // False when the bytes did not fit: they and everything buffered are dropped.
    bool Append(const uint8_t *bytes, size_t count);
    // Delivers every complete QXMulti V1 frame.
    void FrameQXMultiV1(const tDeliver &deliver);
    // Delivers every complete ZUVO frame, dropping what cannot belong to one (logged through log).
    void FrameZUVO(size_t bytesRead, const tDeliver &deliver, const tLog &log);

    size_t GetLength() const { return static_cast<size_t>(m_length); }
    const uint8_t *GetBytes() const { return m_bytes; }

private:
    void Dump(const tLog &log) const;

    uint8_t m_bytes[kSize] = {};
    uint64_t m_length = 0;
};
