#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The QXMulti realtime wire formats. V1 frames: "QXMlt", version 1, a 16-bit length, the payload and "Fn".
// V2 packets: "QXMlt", a flags byte (type in bits 0-1, bit 4 = no numbers / reconnect) and type-dependent
// fields, without an overall length. Numbers are little-endian.
//
// Encoders size the frame vector to the frame and fill it; those that can refuse (a payload outside
// 1..kMaxPayloadLength bytes, a session ID over kMaxSessionIdLength) log, leave the vector empty and return
// false. Decoders take at most one frame per call, starting at the buffer's cursor; a false result either
// waits for more bytes (the cursor is back where it was) or dropped bytes that cannot be a frame.
namespace QXMulti
{
constexpr char kStartMarker[] = "QXMlt";
constexpr size_t kStartMarkerLength = 5;
constexpr size_t kMaxPayloadLength = 32768;

namespace V1
{
constexpr uint8_t kVersion = 1;
constexpr char kFinishCode[] = "Fn";
// Marker, version, length and finish code.
constexpr size_t kFrameOverhead = 10;

bool EncodeMessage(std::vector<uint8_t> &frame, const CNetworkMessage &message);
bool DecodeNextMessage(tPacketReceiveBuffer &buffer, CNetworkMessage &message);
// The same format from the front of a plain array holding length bytes (in and out) of capacity bytes; the
// bytes after a decoded frame move to the front.
bool DecodeNextMessage(uint8_t *buffer, uint32_t capacity, size_t &length, CNetworkMessage &message);
}

namespace V2
{
constexpr uint8_t kVersion = 2;
constexpr size_t kMaxSessionIdLength = 512;
constexpr uint8_t kTypeMask = 0x03;
constexpr uint8_t kNoNumbersFlag = 0x10;

enum ePacketType
{
    Handshake = 0,
    Hangup = 1,
    Data = 2,
    Ack = 3,
};

// One decoded packet. Numbers that the packet does not carry read as 0.
struct SPacket
{
    int type = Handshake;
    std::string sessionId;
    bool reconnect = false;
    uint32_t sequence = 0;
    uint32_t ack = 0;
    CNetworkMessage message;
};

// A reconnect handshake leaves both numbers out.
bool EncodeHandshake(std::vector<uint8_t> &frame, const std::string &sessionId, bool reconnect, uint32_t sequence,
                     uint32_t ack);
void EncodeHangup(std::vector<uint8_t> &frame, uint32_t sequence, uint32_t ack);
bool EncodeData(std::vector<uint8_t> &frame, uint32_t sequence, uint32_t ack, const CNetworkMessage &message);
bool EncodeData(std::vector<uint8_t> &frame, const CNetworkMessage &message);
void EncodeAck(std::vector<uint8_t> &frame, uint32_t ack);

bool DecodeNextPacket(SPacket &packet, tPacketReceiveBuffer &buffer);
}
}
