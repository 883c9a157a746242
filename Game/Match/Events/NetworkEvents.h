#pragma once

#include "Events/EventManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Networking/Core/Message/NetworkMessage.h"

#include <cstdint>
#include <memory>

class CLegacyNetworkQueue;
struct JSON_PropertyReader;
namespace LegacyNet
{
class CGameNetTickMessage;
}

// Base of the events that carry what the other device of a match sent.
class CNetworkEvent : public IEvent
{
public:
    explicit CNetworkEvent(std::int32_t type) : m_type(type) {}
    std::int32_t GetType() const { return m_type; }

private:
    std::int32_t m_type;
};

// A received record of one type. The event does not own the record, which lives only while the event is
// delivered: an observer copies what it keeps.
template <eNetworkEventType kType> class CGameNetworkEvent : public CNetworkEvent
{
public:
    using tRecord = typename SNetworkEventRecordOf<kType>::type;

    explicit CGameNetworkEvent(const tRecord *record) : CNetworkEvent(kType), m_record(record) {}

    const tRecord *GetRecord() const { return m_record; }

private:
    const tRecord *m_record;
};

// A message recorded earlier on one side of the match, replayed by the relay.
class CReplayedNetworkMessage : public IEvent
{
public:
    CReplayedNetworkMessage(const CNetworkMessage &message, float replayTime, std::int32_t playerIndex)
          : m_message(message), m_replayTime(replayTime), m_playerIndex(playerIndex)
    {
    }

    CNetworkMessage m_message;
    // Seconds.
    float m_replayTime;
    // 0 or 1.
    std::int32_t m_playerIndex;
};

// Everything below runs on the main thread.

// The debug switch under which nothing is sent over the match connection.
bool IsInternetSkipSet();
void SetInternetSkip(bool skip);

// Sends the record to the other device as a "GE" message. A record that the connection's framing refuses
// (see CLegacyNetworkQueue::Send) is logged with its type.
void SendNetworkEvent(const SNetworkEventData &record, CLegacyNetworkQueue *const queue);
void SendGameNetTick(const LegacyNet::CGameNetTickMessage &tick, CLegacyNetworkQueue *const queue);

// Turns one received message into its event, delivered at once on the event manager. lastTick is the last
// tick received on the same stream, the base of the tick's delta coding; the caller updates it from the
// delivered tick events. True when the message is of a known kind, also when its record was dropped.
bool NetworkMessageTranslator(CEventManager *const eventManager, const CNetworkMessage &message,
                              const LegacyNet::CGameNetTickMessage &lastTick);

// Delivers a record of a recorded command list at once, as its received "GE" message would be, but with the
// relay's notices (disconnects, reconnect answers) a recording may hold, which a peer's message may not carry.
void PostRecordedNetworkEvent(CEventManager *const eventManager, const SNetworkEventData &record);

// A record from the JSON form of a recorded command; null for an unsupported or malformed one.
std::unique_ptr<SNetworkEventData> NetworkMessageTranslator(JSON_PropertyReader &reader);

// The type the message would be posted under, without posting; false for messages posted under no type.
bool GetNetworkEventType(eNetworkEventType &type, const CNetworkMessage &message);
