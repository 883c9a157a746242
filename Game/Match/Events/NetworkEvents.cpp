/*
 * Turns match event records into messages for the connection, and received messages into events on
 * the event manager. An outgoing record is written to bytes and wrapped in a "GE" message, unless
 * the skip switch is set. An incoming message is tried against one message class after another,
 * and the first that accepts it decides the event. "GE" payloads and recorded commands share one
 * path through a table of posters indexed by type, while ticks, notices and defeats build their
 * events directly. Posted records are locals that the event only points to, so delivery has to end
 * before the posting function returns.
 */
#include "Game/Match/Events/NetworkEvents.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Networking/Legacy/Multiplayer/LegacyNetworkQueue.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <array>
#include <exception>
#include <sstream>
#include <string>
#include <utility>

namespace
{
// Checked only by the two send functions; received messages are still translated while it is set.
bool s_internetSkip = false;

using tRecordPoster = void (*)(CEventManager &, const SNetworkEventData &);

// One instance per type gives all posters the same signature, so they fit in one table although
// their record classes differ. The cast is unchecked: the record must have been created for kType.
template <eNetworkEventType kType> void PostRecord(CEventManager &eventManager, const SNetworkEventData &record)
{
    using tRecord = typename CGameNetworkEvent<kType>::tRecord;
    eventManager.SendEvent(new CGameNetworkEvent<kType>(static_cast<const tRecord *>(&record)));
}

// Expands the indices 0, 1, 2 and so on into PostRecord<0>, PostRecord<1>, PostRecord<2>, so that
// a poster's position equals its type value. It follows that every value below eNET_Count needs a
// record type that CGameNetworkEvent can name, or the table does not compile.
template <std::size_t... kTypes>
constexpr std::array<tRecordPoster, eNET_Count> MakeRecordPosters(std::index_sequence<kTypes...>)
{
    return {&PostRecord<static_cast<eNetworkEventType>(kTypes)>...};
}

// Posts the record under the event of its type; the record was made for that type by CreateNetworkEventRecord.
constexpr std::array<tRecordPoster, eNET_Count> kRecordPosters =
    MakeRecordPosters(std::make_index_sequence<eNET_Count>());

// A "PD" reason R (0 to 3) for each receiver: the loser's end reason, or the winner's event.
struct SDefeatOutcome
{
    // First argument of CLostGameEvent, used when the receiver is the loser.
    std::uint32_t lostReason;
    // Event for the winner; GetNetworkEventType reads it too, which keeps its answer in step with
    // what TranslateDefeat posts.
    eNetworkEventType opponentEvent;
    // Copied into the surrender record; not read in rows whose event is eNET_OpponentDied.
    std::int32_t surrenderReason;
};
// Indexed by R. With R = 1 the loser gets end reason 4 and the winner a surrender with reason 4;
// with R = 2 both get 2; with R = 0 or 3 the loser gets 0 and the winner eNET_OpponentDied.
constexpr std::array<SDefeatOutcome, 4> kDefeatOutcomes = {{
    {0, eNET_OpponentDied, 0},
    {4, eNET_OpponentSurrendered, 4},
    {2, eNET_OpponentSurrendered, 2},
    {0, eNET_OpponentDied, 0},
}};

// True for a type that travels in a "GE" payload; a tick has its own message.
bool IsGameEventType(std::int32_t type) { return IsNetworkEventType(type) && type != eNET_GameNetTick; }

// Types only the relay's own notices ("DC", "DHR", "DCD", "TKR", "SJRR", "SSM") produce: inside a "GE" payload
// they come from the peer, which must not fake a disconnect, a reconnect answer or a spectator notice.
constexpr std::array<std::int32_t, 6> kRelayNoticeTypes = {eNET_OpponentDisconnected, eNET_DisconnectHostResume,
                                                           eNET_OpponentDisconnectGone, eNET_ReconnectedMatch,
                                                           eNET_SpectatorJoinResponse, eNET_SpectatorStats};

bool IsRelayNoticeType(std::int32_t type)
{
    return std::find(kRelayNoticeTypes.begin(), kRelayNoticeTypes.end(), type) != kRelayNoticeTypes.end();
}

// The type in the first four bytes of a payload; a shorter payload gives its bytes as the low ones.
std::int32_t PayloadType(const std::string &payload)
{
    // Assembled unsigned and byte by byte, so the result does not depend on the byte order of the
    // device. The bytes 05 01 alone give 0x0105 = 261, and an empty payload gives 0.
    std::uint32_t type = 0;
    // The inner cast to uint8_t matters where char is signed: byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and set all the higher bytes of the type.
    for (std::size_t i = 0; i < payload.size() && i < sizeof(type); ++i)
        type |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(payload[i])) << (8 * i);
    return static_cast<std::int32_t>(type);
}

// fromPeer: the payload came in a "GE" message from the other device, which may not carry the relay's notices;
// a recorded command list (a local file) may hold them.
void TranslateGameEvent(CEventManager &eventManager, const std::string &payload, bool fromPeer)
{
    // The type has to pass the checks below before it is used to create a record or to index the
    // poster table.
    const std::int32_t type = PayloadType(payload);
    if (!IsGameEventType(type))
    {
        QX_PRINT("Unsupported network event type");
        return;
    }
    if (fromPeer && IsRelayNoticeType(type))
    {
        QX_PRINT("Dropped network event %d from the peer: only the relay sends it", type);
        return;
    }
    std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(type);
    // The stream starts at the first byte of the payload, so the record's own reading sees the
    // type bytes again.
    std::istringstream in(payload);
    if (!record->ReadBinary(in))
    {
        // An incomplete record applied with defaults would put the two copies of the match out of step.
        QX_PRINT("Dropped network event %d: its %zu bytes end early or hold a count out of range", type,
                 payload.size());
        return;
    }
    // The event borrows the record, which is freed when this function returns.
    kRecordPosters[static_cast<std::size_t>(type)](eventManager, *record);
}

// Maps a "PD" message to one event, chosen by who lost. A reason of 4 or more has no row and posts
// nothing, yet the caller still reports the message as handled.
void TranslateDefeat(CEventManager &eventManager, const LegacyNet::CPlayerDefeatedMessage &defeat)
{
    if (defeat.Reason >= kDefeatOutcomes.size())
        return;
    const SDefeatOutcome &outcome = kDefeatOutcomes[defeat.Reason];
    if (defeat.YouLost)
    {
        // The loser's event is a CLostGameEvent and not a CNetworkEvent, so it has no network
        // event type.
        eventManager.SendEvent(new CLostGameEvent(outcome.lostReason, 0, 0, std::string(), true));
        return;
    }
    if (outcome.opponentEvent == eNET_OpponentSurrendered)
    {
        SOpponentSurrendered record;
        record.Reason = outcome.surrenderReason;
        eventManager.SendEvent(new CGameNetworkEvent<eNET_OpponentSurrendered>(&record));
        return;
    }
    const SNetworkEventData record(eNET_OpponentDied);
    eventManager.SendEvent(new CGameNetworkEvent<eNET_OpponentDied>(&record));
}

// Posts a type that has no fields of its own. It compiles only where the record type of kType is
// the plain SNetworkEventData, because the event takes a pointer to exactly that record type.
template <eNetworkEventType kType> void PostBare(CEventManager &eventManager)
{
    const SNetworkEventData record(kType);
    eventManager.SendEvent(new CGameNetworkEvent<kType>(&record));
}
}

bool IsInternetSkipSet() { return s_internetSkip; }

void SetInternetSkip(bool skip) { s_internetSkip = skip; }

void SendNetworkEvent(const SNetworkEventData &record, CLegacyNetworkQueue *const queue)
{
    // Tested before the queue, so with the switch set a null queue is not logged.
    if (s_internetSkip)
        return;
    if (queue == nullptr)
    {
        QX_PRINT("No Network Queue given");
        return;
    }
    // The same byte form is read back by TranslateGameEvent on the receiving device, so
    // WriteBinary and ReadBinary of a record have to agree on the field order.
    std::ostringstream out;
    record.WriteBinary(out);
    const LegacyNet::CGameEventNetworkMessage message(out.str());
    // Texts and floats can hold the bytes "FN", which the ZUVO framing cannot carry.
    if (!queue->Send(message))
        QX_PRINT("Network event %d was not sent: the connection cannot carry its %zu bytes", record.Type,
                 message.GetSize());
}

void SendGameNetTick(const LegacyNet::CGameNetTickMessage &tick, CLegacyNetworkQueue *const queue)
{
    if (s_internetSkip)
        return;
    if (queue == nullptr)
    {
        QX_PRINT("No Network Queue given");
        return;
    }
    if (!queue->Send(tick))
        QX_PRINT("Tick was not sent: the connection cannot carry its %zu bytes", tick.GetSize());
}

// The framing carries no sender, so a notice from the relay ("DC", "DCD", "DHR", "PD", "TKR", "SJRR",
// "RPLYD", "SSM") cannot be told from the same bytes forwarded from the opponent: they are taken by tag.
bool NetworkMessageTranslator(CEventManager *const eventManager, const CNetworkMessage &message,
                              const LegacyNet::CGameNetTickMessage &lastTick)
{
    if (eventManager == nullptr)
    {
        QX_PRINT("No event manager to post network event");
        return false;
    }

    // Ticks are coded as differences from the previous one, so decoding starts from a copy of
    // lastTick. The caller's tick stays as it was, whether or not this message turns out to be a
    // tick.
    LegacyNet::CGameNetTickMessage tick(lastTick);
    if (tick.ReadFrom(message))
    {
        SGameNetTick record;
        record.Tick = tick;
        eventManager->SendEvent(new CGameNetworkEvent<eNET_GameNetTick>(&record));
        return true;
    }

    LegacyNet::CGameEventNetworkMessage gameEvent;
    if (gameEvent.ReadFrom(message))
    {
        // True is returned below whatever becomes of the payload: a dropped record still belongs
        // to a known kind of message.
        TranslateGameEvent(*eventManager, gameEvent.GetPayload(), true);
        return true;
    }

    // A temporary is enough here, as only the kind of the message matters and no field is passed
    // on.
    if (LegacyNet::CGameDisconnectMessage().ReadFrom(message))
    {
        PostBare<eNET_OpponentDisconnected>(*eventManager);
        return true;
    }

    if (LegacyNet::CGameDisconnectedMessage().ReadFrom(message))
    {
        PostBare<eNET_OpponentDisconnectGone>(*eventManager);
        return true;
    }

    // From here on, messages with fields are decoded into a local, copied into the record of their
    // type and posted.
    LegacyNet::CDisconnectHostResumeMessage hostResume;
    if (hostResume.ReadFrom(message))
    {
        SDisconnectHostResume record;
        record.ResumeValue = hostResume.ResumeValue;
        eventManager->SendEvent(new CGameNetworkEvent<eNET_DisconnectHostResume>(&record));
        return true;
    }

    LegacyNet::CPlayerDefeatedMessage defeat;
    if (defeat.ReadFrom(message))
    {
        TranslateDefeat(*eventManager, defeat);
        return true;
    }

    LegacyNet::CSpecifyMatchTicketReconnectResponseMessage reconnect;
    if (reconnect.ReadFrom(message))
    {
        SReconnectedMatch record;
        record.Success = reconnect.Success;
        record.WaitForResume = reconnect.WaitForResume;
        eventManager->SendEvent(new CGameNetworkEvent<eNET_ReconnectedMatch>(&record));
        return true;
    }

    LegacyNet::CSpectatorJoinRoomResponseMessage joinResponse;
    if (joinResponse.ReadFrom(message))
    {
        SSpectatorJoinResponse record;
        record.Code = joinResponse.Code;
        record.Flag0 = joinResponse.Flag0;
        record.Flag1 = joinResponse.Flag1;
        record.Flag2 = joinResponse.Flag2;
        eventManager->SendEvent(new CGameNetworkEvent<eNET_SpectatorJoinResponse>(&record));
        return true;
    }

    LegacyNet::CReplayedMessage replayed;
    if (replayed.ReadFrom(message))
    {
        // The embedded message is passed on untranslated, with its time and player; an observer
        // has to translate it to get its event. The event holds its own copy of the message,
        // unlike the record events, which point to a local.
        eventManager->SendEvent(
            new CReplayedNetworkMessage(replayed.Embedded, replayed.ReplayTime, replayed.PlayerIndex));
        return true;
    }

    LegacyNet::CSpectatorStatsMessage stats;
    if (stats.ReadFrom(message))
    {
        SSpectatorStats record;
        record.Views = stats.Views;
        record.Likes = stats.Likes;
        eventManager->SendEvent(new CGameNetworkEvent<eNET_SpectatorStats>(&record));
        return true;
    }
    return false;
}

// Reads the JSON twice: first as a base record to learn the type, then as the record class of that
// type. The caller owns the result and can deliver it with PostRecordedNetworkEvent.
std::unique_ptr<SNetworkEventData> NetworkMessageTranslator(JSON_PropertyReader &reader)
{
    try
    {
        SNetworkEventData base;
        base.ReadJSON(reader);
        // Ticks are refused here as well, since they have no "GE" form.
        if (!IsGameEventType(base.Type))
        {
            QX_PRINT("Unsupported network event type");
            return nullptr;
        }
        std::unique_ptr<SNetworkEventData> record = CreateNetworkEventRecord(base.Type);
        record->ReadJSON(reader);
        // Returned only after a complete read; an exception on the way frees the partly filled
        // record and ends in the null below.
        return record;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Dropped a recorded network event: %s", error.what());
        return nullptr;
    }
}

// Tries the message classes in the same order as NetworkMessageTranslator, so a kind added there
// belongs here too if it is posted under a type. When the result is false, type is left as the
// caller set it.
bool GetNetworkEventType(eNetworkEventType &type, const CNetworkMessage &message)
{
    // Decoded against a default tick instead of the last one: the values would be wrong for a
    // delta, but only the kind is used.
    if (LegacyNet::CGameNetTickMessage().ReadFrom(message))
    {
        type = eNET_GameNetTick;
        return true;
    }
    LegacyNet::CGameEventNetworkMessage gameEvent;
    if (gameEvent.ReadFrom(message))
    {
        type = static_cast<eNetworkEventType>(PayloadType(gameEvent.GetPayload()));
        return true;
    }
    if (LegacyNet::CGameDisconnectMessage().ReadFrom(message))
    {
        type = eNET_OpponentDisconnected;
        return true;
    }
    if (LegacyNet::CGameDisconnectedMessage().ReadFrom(message))
    {
        type = eNET_OpponentDisconnectGone;
        return true;
    }
    if (LegacyNet::CDisconnectHostResumeMessage().ReadFrom(message))
    {
        type = eNET_DisconnectHostResume;
        return true;
    }
    LegacyNet::CPlayerDefeatedMessage defeat;
    if (defeat.ReadFrom(message))
    {
        // The loser's event carries no network type, and a reason without a row posts nothing, so
        // both give false. A winner's message with reason 2 gives eNET_OpponentSurrendered.
        if (defeat.YouLost || defeat.Reason >= kDefeatOutcomes.size())
            return false;
        type = kDefeatOutcomes[defeat.Reason].opponentEvent;
        return true;
    }
    if (LegacyNet::CSpecifyMatchTicketReconnectResponseMessage().ReadFrom(message))
    {
        type = eNET_ReconnectedMatch;
        return true;
    }
    if (LegacyNet::CSpectatorJoinRoomResponseMessage().ReadFrom(message))
    {
        type = eNET_SpectatorJoinResponse;
        return true;
    }
    if (LegacyNet::CSpectatorStatsMessage().ReadFrom(message))
    {
        type = eNET_SpectatorStats;
        return true;
    }
    // Also reached for a replayed message, whose event has no type of its own.
    return false;
}

void PostRecordedNetworkEvent(CEventManager *const eventManager, const SNetworkEventData &record)
{
    if (eventManager == nullptr)
        return;
    // Writing the record to bytes and reading it back sends it through the same checks and posters
    // as a received payload. The event therefore points to a fresh record, not to the caller's.
    std::ostringstream bytes;
    record.WriteBinary(bytes);
    TranslateGameEvent(*eventManager, bytes.str(), false);
}
