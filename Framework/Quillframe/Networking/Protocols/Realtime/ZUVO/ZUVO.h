#pragma once

#include "Networking/Core/Buffering/RingBuffer.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The ZUVO realtime wire format: "ZUVO", the payload, "FN". There is no length field, so the first "FN" after
// the start marker ends a message.
namespace ZUVO
{
constexpr char kStartMarker[] = "ZUVO";
constexpr size_t kStartMarkerLength = 4;
constexpr char kEndMarker[] = "FN";
constexpr size_t kEndMarkerLength = 2;
constexpr size_t kMaxPayloadLength = 32768;

// Refuses (logs, empties the frame, returns false) an empty payload, one over kMaxPayloadLength bytes and one
// holding "FN", which would end the frame early on the other side.
bool EncodeMessage(std::vector<uint8_t> &frame, const CNetworkMessage &message);
// Takes at most one frame, starting at the buffer's cursor; call until it returns false.
bool DecodeNextMessage(tPacketReceiveBuffer &buffer, CNetworkMessage &message);
}
