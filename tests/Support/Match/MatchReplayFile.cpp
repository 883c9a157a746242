/*
 * Turns a recording into replay bytes: header length, header text, a zero word, the record count,
 * then the records. Records are gathered in a separate body first, because the count stands before
 * them and is known only once the messages have been filtered. The header reader undoes just the
 * length and text at the front.
 */
#include "Support/Match/MatchReplayFile.h"

#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Match/Events/NetworkEventRecords.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
constexpr double kStepSeconds = 1.0 / 60.0;

void PutUInt32(std::string &out, std::uint32_t value)
{
    // Shifts put the low byte first on any host: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void PutRecord(std::string &out, double time, std::uint32_t side, const std::string &payload)
{
    // The payload is wrapped first, since the length written below is the wrapped message's and
    // not the payload's. Time, side and length make a 16-byte prefix.
    const LegacyNet::CGameEventNetworkMessage message(payload);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &time, sizeof(bits));
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
    PutUInt32(out, side);
    PutUInt32(out, static_cast<std::uint32_t>(message.GetSize()));
    out.append(reinterpret_cast<const char *>(message.GetBytes().data()), message.GetSize());
}

std::string Payload(const SNetworkEventData &record)
{
    std::ostringstream bytes;
    record.WriteBinary(bytes);
    return bytes.str();
}

std::string JsonList(const std::vector<std::string> &names)
{
    std::string out = "[";
    // Only the opening bracket is there before the first name, so a size above 1 means a comma is
    // due. An empty list gives [].
    for (const std::string &name : names)
        out += (out.size() > 1 ? ",\"" : "\"") + name + "\"";
    return out + "]";
}
} // namespace

std::string ReplayFileMetadata(const SMatchStart &start)
{
    const std::string player =
        "{\"name\":\"%s\",\"loadout\":" + JsonList(start.towers) + ",\"powers\":" + JsonList(start.powers) + "}";
    auto named = [&player](const char *name)
    {
        std::string out = player;
        // The first placeholder is the name's, as it stands ahead of both lists.
        out.replace(out.find("%s"), 2, name);
        return out;
    };
    return "{\"map\":\"" + start.mapName +
           "\",\"match_game_mode_string\":\"Assault\",\"players\":{\"host\":" + named("Host") +
           ",\"guest\":" + named("Guest") + "}}";
}

std::string WriteReplayFile(const SMatchRecording &recording)
{
    std::string body;
    std::uint32_t count = 0;
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        SSendingPlayerInfo info;
        info.PlayerName = side == 0 ? "Host" : "Guest";
        info.MapName = recording.start.mapName;
        SOpponentLobbyLoaded lobby;
        for (const std::string &payload :
             {Payload(info), Payload(lobby), Payload(SOpponentLoaded()), Payload(SOpponentDeclaredRaziriFarmers())})
        {
            PutRecord(body, 0.0, side, payload);
            ++count;
        }
    }
    // Received messages, defeats, notices and empty records stay out of the streams. A record sent
    // at step 90 is stamped 1.5 s.
    for (const SMatchMessage &message : recording.messages)
        if (!message.received && message.kind == SMatchMessage::eKind::Record && !message.bytes.empty())
        {
            PutRecord(body, static_cast<double>(message.step) * kStepSeconds, static_cast<std::uint32_t>(message.side),
                      message.bytes);
            ++count;
        }
    const std::string header = "{\"metadata\":" + ReplayFileMetadata(recording.start) + "}";
    std::string out;
    PutUInt32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    PutUInt32(out, 0);
    PutUInt32(out, count);
    return out + body;
}

bool ReadReplayFileHeader(const std::string &data, std::string &header)
{
    if (data.size() < 4)
        return false;
    std::uint32_t length = 0;
    // Going through an unsigned byte keeps values from 0x80 up from spreading sign bits into the
    // higher bytes.
    for (std::size_t i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[i])) << (8 * i);
    // Subtracting on the size's side is sound after the check above, and no sum with a huge length
    // can wrap around.
    if (length > data.size() - 4)
        return false;
    header = data.substr(4, length);
    return true;
}
