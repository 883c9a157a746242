/*
 * Plays one side's match stream back from memory. HandleRealtimeMessage translates messages
 * straight onto the client's event manager until the player info arrives, then passes game events
 * through AddRecord into a time-ordered buffer. Advance walks that buffer with m_next, which only
 * moves forward, and delivers nothing more after an unreadable record. DigestReplayData feeds a
 * whole recording through the same HandleRealtimeMessage path, so recorded and realtime messages
 * fill the buffer alike.
 */
#include "Game/Objects/Spectate/SpectateClient.h"

#include "Game/Events/LegacyMatchMessages.h"
#include "Game/Objects/Spectate/Replay.h"
#include "Game/Events/NetworkEvents.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Replays
{
namespace
{
// A whole record of a known network-event type.
bool IsRecordReadable(const std::string &payload)
{
    // The type is the payload's first four bytes, low byte first: 05 01 00 00 gives 0x105. A
    // shorter payload is rejected before its partial value is used.
    std::uint32_t type = 0;
    for (std::size_t i = 0; i < payload.size() && i < sizeof(type); ++i)
        type |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(payload[i])) << (8 * i);
    if (payload.size() < sizeof(type) || !IsNetworkEventType(type))
        return false;
    std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(static_cast<std::int32_t>(type));
    std::istringstream in(payload);
    return record != nullptr && record->ReadBinary(in);
}

// Little-endian reads over the recording's bytes; each fails without moving when too few bytes remain.
class CReplayReader
{
public:
    explicit CReplayReader(const std::string &data) : m_data(data) {}

    std::size_t Left() const { return m_data.size() - m_at; }
    bool Skip(std::size_t count)
    {
        // Comparing with Left() instead of adding to m_at keeps a huge count from wrapping. m_at
        // never passes the end, which the subtraction in Left() relies on.
        if (count > Left())
            return false;
        m_at += count;
        return true;
    }
    bool ReadUInt32(std::uint32_t &value)
    {
        if (Left() < 4)
            return false;
        value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_data[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool ReadDouble(double &value)
    {
        if (Left() < 8)
            return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(m_data[m_at + i])) << (8 * i);
        std::memcpy(&value, &bits, sizeof(value));
        m_at += 8;
        return true;
    }
    const std::uint8_t *Here() const { return reinterpret_cast<const std::uint8_t *>(m_data.data()) + m_at; }

private:
    // Held by reference: the string must outlive the reader and stay unchanged while a pointer
    // from Here() is in use.
    const std::string &m_data;
    std::size_t m_at = 0;
};
} // namespace

bool CSpectateClient::DigestReplay(const std::shared_ptr<std::array<CSpectateClient, 2>> &clients,
                                   const tSharedReplay &replay)
{
    if (clients == nullptr || replay == nullptr)
    {
        QX_PRINT("Replay has no data");
        return false;
    }
    return DigestReplayData(*clients, replay->replayData);
}

bool CSpectateClient::DigestReplayData(std::array<CSpectateClient, 2> &clients, const std::string &data)
{
    CReplayReader reader(data);
    std::uint32_t headerLength = 0;
    std::uint32_t unnamed = 0;
    std::uint32_t count = 0;
    // Layout: header length, header bytes, a number that is read but not used, record count. A
    // failure here skips the loop but still sets the start times.
    bool parseError = !reader.ReadUInt32(headerLength) || !reader.Skip(headerLength) || !reader.ReadUInt32(unnamed) ||
                      !reader.ReadUInt32(count);
    for (std::uint32_t i = 0; !parseError && i < count; ++i)
    {
        double time = 0.0;
        std::uint32_t player = 0;
        std::uint32_t length = 0;
        // The fixed part of a record takes 16 bytes: 8 of time, 4 of player, 4 of length.
        if (reader.Left() < 16 || !reader.ReadDouble(time) || !reader.ReadUInt32(player) ||
            !reader.ReadUInt32(length) || length == 0)
        {
            QX_PRINT("Replay has no data");
            return false;
        }
        // With a count of 3, a cut in the third record sets parseError and the start times are
        // still set; a cut in an earlier one returns at once. Both end in false.
        if (reader.Left() < length)
        {
            // The record is cut short: reading stops.
            if (i + 1 == count)
                parseError = true;
            else
            {
                QX_PRINT("Replay has no data");
                return false;
            }
            break;
        }
        CNetworkMessage message;
        message.SetBytes(reader.Here(), length);
        // Done for an out-of-range player too, so that the next read starts at a record boundary.
        reader.Skip(length);
        if (player < clients.size())
            clients[player].HandleRealtimeMessage(message, static_cast<float>(time));
    }
    const float start = std::max(clients[0].GetReadyTime(), clients[1].GetReadyTime());
    clients[0].SetStartTime(start);
    clients[1].SetStartTime(start);
    if (parseError)
    {
        QX_PRINT("Error parsing replay data");
        return false;
    }
    if (!clients[0].IsReady() || !clients[1].IsReady())
    {
        QX_PRINT("One or both spectate clients aren't ready to proceed");
        return false;
    }
    return true;
}

bool CSpectateClient::AddRecord(float time, std::string payload)
{
    // The negated form refuses a NaN time too. Equal times pass: after 12.5, another 12.5 is kept
    // and 12.4 is not. Advance needs this order, since it stops at the first record not yet due.
    if (!(time >= GetLatestTime()))
    {
        QX_PRINT("Spectate record at %.3f s refused: earlier than the last one", static_cast<double>(time));
        return false;
    }
    m_records.push_back({time, std::move(payload)});
    return true;
}

void CSpectateClient::Advance(float frameStep, float playbackTime)
{
    if (m_finished && frameStep > 0.0f)
        m_finishedAdvance += frameStep;
    while (m_errorState == 0 && m_next < m_records.size() && m_records[m_next].time <= playbackTime)
    {
        const SRecord &record = m_records[m_next++];
        if (!IsRecordReadable(record.payload))
        {
            QX_PRINT("Spectate record at %.3f s is no network event: stream stopped", static_cast<double>(record.time));
            m_errorState = 1;
            return;
        }
        NetworkMessageTranslator(&m_events, LegacyNet::CGameEventNetworkMessage(record.payload), m_lastTick);
    }
}

void CSpectateClient::NoteTick(const CNetworkMessage &message)
{
    // Reading into a copy gives a delta its base and leaves m_lastTick intact when the read fails.
    LegacyNet::CGameNetTickMessage tick = m_lastTick;
    if (!tick.ReadFrom(message))
        return;
    m_lastTick = tick;
    m_highestRound = std::max(m_highestRound, tick.Round);
}

void CSpectateClient::HandleRealtimeMessage(const CNetworkMessage &message, float time)
{
    if (m_ready)
    {
        LegacyNet::CGameEventNetworkMessage gameEvent;
        if (gameEvent.ReadFrom(message))
        {
            AddRecord(time, gameEvent.GetPayload());
            return;
        }
        NetworkMessageTranslator(&m_events, message, m_lastTick);
        NoteTick(message);
        return;
    }
    eNetworkEventType type {};
    const bool playerInfo = GetNetworkEventType(type, message) && type == eNET_SendingPlayerInfo;
    // The translator runs before NoteTick because it needs the previous tick as its base, not the
    // one in this message.
    NetworkMessageTranslator(&m_events, message, m_lastTick);
    NoteTick(message);
    if (time > m_readyTime)
        m_readyTime = time;
    // The player info itself was translated above and is not buffered; its time still counts
    // towards the ready time.
    m_ready = playerInfo;
}

bool CSpectateClient::FindFirstMessage(eNetworkEventType type, float &time) const
{
    // Delivered records stay in the list, so they are searched as well; messages translated
    // directly are not in it.
    for (const SRecord &record : m_records)
    {
        eNetworkEventType found {};
        if (GetNetworkEventType(found, LegacyNet::CGameEventNetworkMessage(record.payload)) && found == type)
        {
            time = record.time;
            return true;
        }
    }
    return false;
}
} // namespace Replays
