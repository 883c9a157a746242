#pragma once

// The bytes of a recorded match for tests: the recording's header, its (time, side, record) entries, a side's
// player info, and the challenge document that carries a recording (Base64 of its zlib-packed bytes).

#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Game/Online/Spectate/SpectateClient.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encoding/MemoryBufferCompression.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace recording_bytes
{
inline void PutRecordingUInt32(std::string &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

inline void PutRecordingRecord(std::string &out, double time, std::uint32_t player, const CNetworkMessage &message)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof(bits));
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
    PutRecordingUInt32(out, player);
    PutRecordingUInt32(out, static_cast<std::uint32_t>(message.GetSize()));
    out.append(reinterpret_cast<const char *>(message.GetBytes().data()), message.GetSize());
}

inline std::string RecordingHeader(std::uint32_t count)
{
    std::string out;
    const std::string header = "{\"version\":1}";
    PutRecordingUInt32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    PutRecordingUInt32(out, 0);
    PutRecordingUInt32(out, count);
    return out;
}

inline LegacyNet::CGameEventNetworkMessage RecordingPlayerInfo(const SSendingPlayerInfo &info = SSendingPlayerInfo())
{
    std::ostringstream bytes;
    info.WriteBinary(bytes);
    return LegacyNet::CGameEventNetworkMessage(bytes.str());
}

inline LegacyNet::CGameEventNetworkMessage RecordingGameEvent(const SNetworkEventData &record)
{
    std::ostringstream bytes;
    record.WriteBinary(bytes);
    return LegacyNet::CGameEventNetworkMessage(bytes.str());
}

// The records that make a side's stream ready, in the order a device sends them: player info, lobby loaded,
// opponent loaded and farmer declaration.
constexpr std::uint32_t kRecordingHandshakeRecords = 4;
inline std::vector<LegacyNet::CGameEventNetworkMessage>
RecordingHandshake(const SSendingPlayerInfo &info = SSendingPlayerInfo(), std::int32_t room = 0)
{
    SOpponentLobbyLoaded lobby;
    lobby.RoomID = room;
    return {RecordingPlayerInfo(info), RecordingGameEvent(lobby), RecordingGameEvent(SOpponentLoaded()),
            RecordingGameEvent(SOpponentDeclaredRaziriFarmers())};
}
inline void PutRecordingHandshake(std::string &out, double time, std::uint32_t player,
                                  const SSendingPlayerInfo &info = SSendingPlayerInfo())
{
    for (const LegacyNet::CGameEventNetworkMessage &message : RecordingHandshake(info))
        PutRecordingRecord(out, time, player, message);
}
// A client made ready by its hand-shake records, as a stream's first messages make it.
inline void ReadyRecordingClient(Replays::CSpectateClient &client, const SSendingPlayerInfo &info,
                                 std::int32_t room = 0)
{
    for (const LegacyNet::CGameEventNetworkMessage &message : RecordingHandshake(info, room))
        client.AddMessage(message, 0.0f);
}

// A game tick of the round, delta coded against the last one (none: the first).
inline LegacyNet::CGameNetTickMessage RecordingTick(std::int32_t round, const LegacyNet::CGameNetTickMessage *last)
{
    LegacyNet::CGameNetTickMessage tick;
    if (last != nullptr)
        tick = *last;
    tick.Round = round;
    tick.GameTime += 1.0;
    tick.Encode(last);
    return tick;
}

inline std::string CompressRecording(const std::string &data)
{
    std::vector<unsigned char> out(data.size() + 1024);
    std::size_t written = 0;
    // Thrown, so a test (or a benchmark, which has no test framework) fails here.
    if (CompressMemoryBuffer(data.data(), data.size(), out.data(), out.size(), written) != Z_OK)
        throw std::runtime_error("the recording could not be packed");
    return std::string(reinterpret_cast<const char *>(out.data()), written);
}

// {"metadata": {"metadata": <metadata>}, "replay": Base64 of the packed recording}.
inline std::string RecordingDocument(const std::string &metadata, const std::string &replayData)
{
    return "{\"metadata\":{\"metadata\":" + metadata + "},\"replay\":\"" + Base64Encode(CompressRecording(replayData)) +
           "\"}";
}
} // namespace recording_bytes
