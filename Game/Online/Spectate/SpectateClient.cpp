/*
 * Splits a recording into timed messages for two players and plays each player's messages back
 * against a clock. A message goes through AddMessage, which hands it to the input manager until
 * the four ready flags are set and queues it afterwards. Process moves due messages from the
 * pending queue through the output manager into the released queue, and Restart moves them back.
 * Both translator calls decode against m_lastTick, which the tick handler renews from the output
 * manager. The base time, set once both clients have been fed, turns stream times into play times.
 */
#include "Game/Online/Spectate/SpectateClient.h"

#include "Game/Online/Spectate/Replay.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Replays
{
namespace
{
// Little-endian reads over the recording's bytes; each fails without moving when too few bytes remain, so no
// length read from the data is trusted before it is checked against what is left.
class CReplayReader
{
public:
    // Keeps a reference, so the string must outlive the reader and stay unchanged while it is in
    // use.
    explicit CReplayReader(const std::string &data) : m_data(data) {}

    // Cannot wrap below zero: m_at moves forward only after a check against this value.
    std::size_t Left() const { return m_data.size() - m_at; }
    bool Skip(std::size_t count)
    {
        // Comparing with what is left, rather than adding count to m_at, keeps a huge length from
        // overflowing the sum.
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
        // The cast to an unsigned byte comes before the widening; a negative char would otherwise
        // set all the higher bits. Bytes 10 01 00 00 (hex) give 0x10 + 0x100 = 272.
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
        // The bit pattern is copied, not converted: a cast from the integer would yield its
        // numeric value instead of the stored double.
        std::memcpy(&value, &bits, sizeof(value));
        m_at += 8;
        return true;
    }
    const std::uint8_t *Here() const { return reinterpret_cast<const std::uint8_t *>(m_data.data()) + m_at; }

private:
    const std::string &m_data;
    std::size_t m_at = 0;
};

// A message whose type cannot be determined does not count as an end.
bool EndsMatch(const CNetworkMessage &message)
{
    eNetworkEventType type{};
    return GetNetworkEventType(type, message) &&
           (type == eNET_OpponentDied || type == eNET_OpponentSurrendered || type == eNET_OpponentDisconnectGone);
}
} // namespace

CSpectateClient::CSpectateClient(std::int32_t playerIndex) : m_playerIndex(playerIndex) { AttachManagers(); }

// Detaching here runs while the observer bases still exist, since they are destroyed after this
// body.
CSpectateClient::~CSpectateClient() { DetachManagers(); }

CSpectateClient &CSpectateClient::operator=(const CSpectateClient &other)
{
    // Self-assignment must stop here: going on would replace the managers and drop whoever listens
    // to the output one.
    if (this == &other)
        return *this;
    m_playerIndex = other.m_playerIndex;
    m_roomIndex = other.m_roomIndex;
    m_roomText = other.m_roomText;
    m_farmers = other.m_farmers;
    m_readyFlags = other.m_readyFlags;
    m_baseTime = other.m_baseTime;
    m_readyTime = other.m_readyTime;
    m_playerInfo = other.m_playerInfo;
    m_pending = other.m_pending;
    m_released = other.m_released;
    m_lastQueuedTime = other.m_lastQueuedTime;
    m_recorded = other.m_recorded;
    m_lastTick = other.m_lastTick;
    m_endSeen = other.m_endSeen;
    m_endTime = other.m_endTime;
    m_endDelay = other.m_endDelay;
    m_endTimer = other.m_endTimer;
    // The old managers are destroyed here, so a pointer taken from GetEventManager before the
    // assignment must be fetched again.
    AttachManagers();
    return *this;
}

// The subscriptions are changed while both managers still exist; resetting first would leave the
// observers tied to destroyed objects.
void CSpectateClient::DetachManagers()
{
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRaziriFarmers>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_ChangeMap>>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(nullptr);
    m_input.reset();
    m_output.reset();
}

void CSpectateClient::AttachManagers()
{
    DetachManagers();
    m_input = std::make_unique<CEventManager>();
    m_output = std::make_unique<CEventManager>();
    CObserver<CGameNetworkEvent<eNET_SendingPlayerInfo>>::Subscribe(m_input.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLobbyLoaded>>::Subscribe(m_input.get());
    CObserver<CGameNetworkEvent<eNET_OpponentLoaded>>::Subscribe(m_input.get());
    CObserver<CGameNetworkEvent<eNET_OpponentDeclaredRaziriFarmers>>::Subscribe(m_input.get());
    CObserver<CGameNetworkEvent<eNET_SkipMapComplete>>::Subscribe(m_input.get());
    CObserver<CGameNetworkEvent<eNET_ChangeMap>>::Subscribe(m_input.get());
    // The tick is the one event heard on the output manager, so m_lastTick follows what is played,
    // not what has arrived. The other six act on messages delivered before the client is ready.
    CObserver<CGameNetworkEvent<eNET_GameNetTick>>::Subscribe(m_output.get());
}

bool CSpectateClient::DigestReplay(const std::shared_ptr<std::array<CSpectateClient, 2>> &clients,
                                   const tSharedReplay &replay)
{
    if (clients == nullptr || replay == nullptr)
    {
        QXAssert(false, "Replay has no data");
        return false;
    }
    return DigestReplayData(*clients, replay->replayData);
}

// Layout: header length, header, one unused number, record count, then the records. Messages are
// added to what the clients already hold; nothing is cleared first. The returns inside the loop
// leave the base times as they were.
bool CSpectateClient::DigestReplayData(std::array<CSpectateClient, 2> &clients, const std::string &data)
{
    CReplayReader reader(data);
    std::uint32_t headerLength = 0;
    std::uint32_t unnamed = 0;
    std::uint32_t count = 0;
    bool parseError = !reader.ReadUInt32(headerLength) || !reader.Skip(headerLength) || !reader.ReadUInt32(unnamed) ||
                      !reader.ReadUInt32(count);
    for (std::uint32_t i = 0; !parseError && i < count; ++i)
    {
        double time = 0.0;
        std::uint32_t player = 0;
        std::uint32_t length = 0;
        // The fixed part of a record is 16 bytes: 8 for the time, 4 for the player, 4 for the
        // length. An empty message ends the parse.
        if (reader.Left() < 16 || !reader.ReadDouble(time) || !reader.ReadUInt32(player) ||
            !reader.ReadUInt32(length) || length == 0)
        {
            QXAssert(false, "Replay has no data");
            return false;
        }
        if (reader.Left() < length)
        {
            // A message cut short is not delivered; the last record's is a parse error, an earlier one's leaves
            // the next record without its fixed part.
            if (i + 1 == count)
                parseError = true;
            else
            {
                QXAssert(false, "Replay has no data");
                return false;
            }
            break;
        }
        CNetworkMessage message;
        message.SetBytes(reader.Here(), length);
        reader.Skip(length);
        // A record for any other player is passed over, and reading goes on with the next one.
        if (player < clients.size())
            clients[player].AddMessage(message, static_cast<float>(time));
    }
    // Both clients share the later ready time, so their clocks agree. With ready times 4.0 and 6.5
    // the base is 6.5; a message queued at 5.0 then lies at -1.5 and is due at play time 0.
    const float base = std::max(clients[0].GetReadyTime(), clients[1].GetReadyTime());
    clients[0].SetBaseTime(base);
    clients[1].SetBaseTime(base);
    if (parseError)
    {
        QXAssert(false, "Error parsing replay data");
        return false;
    }
    if (!clients[0].IsReady() || !clients[1].IsReady())
    {
        QXAssert(false, "One or both spectate clients aren't ready to proceed");
        return false;
    }
    return true;
}

bool CSpectateClient::IsReady() const
{
    return std::all_of(m_readyFlags.begin(), m_readyFlags.end(), [](bool flag) { return flag; });
}

void CSpectateClient::AddMessage(const CNetworkMessage &message, float time)
{
    // The time comes from the relay or a downloaded file: one that is no number would play out of turn.
    if (!std::isfinite(time))
    {
        QX_PRINT("Spectate message of player %d dropped: its time is not finite", static_cast<int>(m_playerIndex));
        return;
    }
    if (time < 0.0f || time > kMaxMessageSeconds)
    {
        QX_PRINT("Spectate message of player %d dropped: its time %.0f s is outside the stream's day",
                 static_cast<int>(m_playerIndex), static_cast<double>(time));
        return;
    }
    // Played messages count too, because Restart puts them back in the queue. Messages delivered
    // before the client is ready are not counted.
    if (m_pending.size() + m_released.size() >= kMaxMessages)
    {
        if (!m_overflowLogged)
            QX_PRINT("Spectate stream of player %d holds %zu messages: later ones are dropped",
                     static_cast<int>(m_playerIndex), kMaxMessages);
        m_overflowLogged = true;
        return;
    }
    // Noted on arrival, while the message itself may still wait in the queue. Dropped messages
    // have returned above and cannot mark the end.
    if (EndsMatch(message))
    {
        m_endSeen = true;
        m_endTime = time;
    }
    // Tested before delivery, so the message that sets the last flag is itself delivered at once
    // and its time becomes the final ready time. The next one is queued.
    if (IsReady())
    {
        m_pending.push_back({message, time});
        m_lastQueuedTime = time;
        return;
    }
    // The translator delivers at once: the pre-match handlers run inside this call.
    NetworkMessageTranslator(m_input.get(), message, m_lastTick);
    m_readyTime = time;
}

void CSpectateClient::Process(float frameTime, float playTime)
{
    // Only the front is examined, so messages leave in arrival order and an early one waits behind
    // a later one. With base 6.5, a message at 10.0 is released once playTime reaches 3.5.
    while (!m_pending.empty() && !(m_pending.front().time - m_baseTime > playTime))
    {
        // Moved out first: an observer of the output manager may look at the queues.
        STimedMessage due = std::move(m_pending.front());
        m_pending.pop_front();
        NetworkMessageTranslator(m_output.get(), due.message, m_lastTick);
        m_released.push_back(std::move(due));
    }
    // The timer may pass the delay by part of a frame: 2.95 plus 0.1 stops at 3.05.
    if (m_endSeen && m_endTimer < m_endDelay)
        m_endTimer += frameTime;
}

void CSpectateClient::Restart()
{
    // The first tick must again be decoded against the default one, as in the first run; the last
    // tick played would be the wrong base.
    m_lastTick = LegacyNet::CGameNetTickMessage();
    while (!m_released.empty())
    {
        // Taking from the back and pushing to the front keeps the order: released A, B and pending
        // C become B, C and then A, B, C.
        m_pending.push_front(std::move(m_released.back()));
        m_released.pop_back();
    }
    if (!m_pending.empty())
        m_lastQueuedTime = m_pending.back().time;
}

// Played messages are not found until Restart returns them. The result can be negative for a
// message before the base time, and time is left untouched when nothing matches.
bool CSpectateClient::FindMessageTime(eNetworkEventType type, float &time) const
{
    for (const STimedMessage &pending : m_pending)
    {
        eNetworkEventType found{};
        if (GetNetworkEventType(found, pending.message) && found == type)
        {
            time = pending.time - m_baseTime;
            return true;
        }
    }
    return false;
}

std::int32_t CSpectateClient::GetHighestTickRound() const
{
    std::int32_t highest = 0;
    for (const STimedMessage &pending : m_pending)
    {
        // A fresh tick for each message keeps values of one from showing up in the next.
        LegacyNet::CGameNetTickMessage tick;
        if (tick.ReadFrom(pending.message))
            highest = std::max(highest, tick.Round);
    }
    return highest;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_SendingPlayerInfo> *event, bool &)
{
    if (event == nullptr || event->GetRecord() == nullptr)
        return;
    // Replaces the whole record, including a map name set by an earlier map change.
    m_playerInfo = *event->GetRecord();
    m_readyFlags[0] = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentLobbyLoaded> *event, bool &)
{
    if (event == nullptr || event->GetRecord() == nullptr)
        return;
    m_roomIndex = event->GetRecord()->RoomID;
    m_roomText = event->GetRecord()->RoomName;
    m_readyFlags[1] = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentLoaded> *event, bool &)
{
    // The arrival alone counts here; the record is not read.
    if (event != nullptr)
        m_readyFlags[2] = true;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_OpponentDeclaredRaziriFarmers> *event, bool &)
{
    if (event == nullptr || event->GetRecord() == nullptr)
        return;
    m_farmers = {event->GetRecord()->InventoryCountA, event->GetRecord()->InventoryCountB};
    m_readyFlags[3] = true;
}

// Heard on the input manager, so a map change that was queued and played later does not alter
// m_playerInfo.
void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_ChangeMap> *event, bool &)
{
    if (event != nullptr && event->GetRecord() != nullptr)
        m_playerInfo.MapName = event->GetRecord()->MapName;
}

void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_SkipMapComplete> *event, bool &)
{
    if (event != nullptr && event->GetRecord() != nullptr)
        m_playerInfo.MapName = event->GetRecord()->MapName;
}

// Runs during the translator call in Process, so the next due message is already decoded against
// this tick.
void CSpectateClient::HandleEvent(CGameNetworkEvent<eNET_GameNetTick> *event, bool &)
{
    if (event != nullptr && event->GetRecord() != nullptr)
        m_lastTick = event->GetRecord()->Tick;
}
} // namespace Replays
