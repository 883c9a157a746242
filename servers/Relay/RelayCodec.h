#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The loopback relay's own reading and writing of the three realtime formats, written from the wire tables and
// sharing no code with the engine's framing, so the two check each other.
namespace RelayCodec
{
enum class Format
{
    ZUVO,
    V1,
    V2,
};

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string &text);

// The items of a match message: a little-endian uint32, and a text as its byte count then its bytes.
void AppendU32(Bytes &bytes, uint32_t value);
Bytes Item(const std::string &text);
// The message's first item (its tag), "" when it holds none whole; end receives where the item ends.
std::string TagOf(const Bytes &payload, size_t &end);
std::string TagOf(const Bytes &payload);

// ZUVO: "ZUVO" payload "FN". V1: "QXMlt" 01 len16 payload "Fn". V2: a data packet without numbers.
Bytes Frame(Format format, const Bytes &payload);
// A V1 frame with any version byte and length field (for broken frames).
Bytes RawV1(uint8_t version, uint16_t length, const Bytes &payload);
// A V2 data packet with sequence and acknowledgement numbers.
Bytes V2DataWithNumbers(uint32_t sequence, uint32_t ack, const Bytes &payload);

// Collects received bytes and takes whole frames out. Bytes before a start marker are skipped (and not kept);
// a broken frame (bad version or length, missing finish code) is skipped byte by byte until the next marker.
// Each byte is looked at a bounded number of times however the bytes arrive.
class CDecoder
{
public:
    explicit CDecoder(Format format) : m_format(format) {}
    void Feed(const uint8_t *bytes, size_t count) { m_buffer.insert(m_buffer.end(), bytes, bytes + count); }
    // The next payload; V2 packets other than data are consumed and skipped.
    bool Next(Bytes &payload);
    // Bytes held for a frame not yet whole (after Next has taken what it could).
    size_t GetBuffered() const { return m_buffer.size(); }

private:
    bool NextZUVO(Bytes &payload);
    bool NextV1(Bytes &payload);
    bool NextV2(Bytes &payload);
    // The position of the start marker, with the bytes before it dropped (0), or npos with all but a partial
    // marker at the end dropped.
    size_t SkipToMarker(const Bytes &marker);

    Format m_format;
    Bytes m_buffer;
    // ZUVO: the end marker is not in m_buffer before this.
    size_t m_endSearchedTo = 0;
};

// The ticket a match's players and spectators name it by: the CRC-32 of its id.
uint32_t TicketOf(const std::string &matchID);
}
