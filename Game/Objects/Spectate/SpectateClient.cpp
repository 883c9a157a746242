#include "Game/Objects/Spectate/SpectateClient.h"

#include "Game/Events/LegacyMatchMessages.h"
#include "Game/Events/NetworkEvents.h"
#include "Platform/Shared/DebugStream.h"

#include <sstream>

namespace Replays
{
namespace
{
// A whole record of a known network-event type.
bool IsRecordReadable(const std::string &payload)
{
    std::uint32_t type = 0;
    for (std::size_t i = 0; i < payload.size() && i < sizeof(type); ++i)
        type |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(payload[i])) << (8 * i);
    if (payload.size() < sizeof(type) || !IsNetworkEventType(type))
        return false;
    std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(static_cast<std::int32_t>(type));
    std::istringstream in(payload);
    return record != nullptr && record->ReadBinary(in);
}
} // namespace

bool CSpectateClient::AddRecord(float time, std::string payload)
{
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
        return;
    }
    eNetworkEventType type {};
    const bool playerInfo = GetNetworkEventType(type, message) && type == eNET_SendingPlayerInfo;
    NetworkMessageTranslator(&m_events, message, m_lastTick);
    if (time > m_readyTime)
        m_readyTime = time;
    m_ready = playerInfo;
}

bool CSpectateClient::FindFirstMessage(eNetworkEventType type, float &time) const
{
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
