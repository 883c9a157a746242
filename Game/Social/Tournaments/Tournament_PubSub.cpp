/*
 * Keeps a tournament in step with its channel: changes go out as messages, and reading the channel
 * folds those messages back into the tournament data. Each send function builds a payload and goes
 * through SendWithRetry and Publish. UpdateTournamentData reads the channel, and FoldChannel sorts
 * the answer, drops known ids and gives the rest to QueueMessageData, which checks the sender and
 * files the message by bracket position or on the queued list. AdvanceTournament then evaluates
 * the result if the rules are valid. ParseMessageData holds the effects on players and state.
 * Inbox and open progression reads end in events instead.
 */
#include "Game/Social/Tournaments/Tournament_PubSub.h"

#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Modules/QXModulePubSub.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <tuple>
#include <type_traits>

namespace Tournament
{
std::string FormatError(const QXError &error)
{
    return "Code: " + std::to_string(error.code) + "\nType: " + error.type + "\nReason: " + error.reason +
           "\nFix: " + error.fix;
}

namespace Tournament_PubSub
{
namespace
{
// A log line shows no more of an outside text than this.
constexpr std::size_t kLoggedTextBytes = 64;
// The longest id the inbox and progression readers take.
constexpr std::size_t kMaxIdBytes = 128;

// Counts bytes, not characters: 64 bytes pass unchanged, while 65 become the first 64 plus "...",
// so the result has at most 67.
std::string Logged(const std::string &text)
{
    return text.size() <= kLoggedTextBytes ? text : text.substr(0, kLoggedTextBytes) + "...";
}

// Ids of tournaments, opens, seasons and players: letters, digits and "_.:-".
bool IsIdText(const std::string &text)
{
    // Exactly 128 bytes still pass. Empty text passes too, because all_of is true for an empty
    // range; the inbox reader depends on this for notices that carry only some of the ids.
    if (text.size() > kMaxIdBytes)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == ':' || c == '-';
    });
}

bool FoldOrder(const tMessage &a, const tMessage &b)
{
    // The id breaks ties between equal time stamps, so the order does not depend on how the
    // messages arrived. Order matters to the fold: a create has to come before the messages that
    // are checked against its creator.
    return std::tie(a.createdAt, a.id) < std::tie(b.createdAt, b.id);
}

std::uint64_t AddTime(std::uint64_t time, std::uint64_t duration)
{
    // Compares with the room left instead of the sum, which could wrap round to a small time. With
    // time 10 and a duration of the maximum minus 5, the room is the maximum minus 10, so the
    // result is the maximum.
    return duration > std::numeric_limits<std::uint64_t>::max() - time ? std::numeric_limits<std::uint64_t>::max()
                                                                        : time + duration;
}

bool IsPlayer(const STournamentData &tournament, const std::string &id)
{
    return std::find(tournament.players.begin(), tournament.players.end(), id) != tournament.players.end();
}

bool BeforeStart(const STournamentData &tournament, const tMessage &message)
{
    // A startAt of 0 means that no start is set, so every message counts as early. Otherwise the
    // comparison is strict: with startAt 1000, a message stamped 999 is in time and one stamped
    // 1000 is late.
    return tournament.state.startAt == 0 || message.createdAt < tournament.state.startAt;
}

void PromotePending(STournamentData &tournament)
{
    // Only a tournament still waiting for its start time moves on; a later state must not fall
    // back to Pending when another start message is applied.
    if (tournament.state.state == ETournamentState::WaitingForStartTime)
        tournament.state.state = ETournamentState::Pending;
}

void MarkComplete(STournamentData &tournament)
{
    tournament.state.completed = true;
    // The state is only ever raised here. This relies on the order of the ETournamentState values:
    // a state after Complete is kept as it is.
    if (tournament.state.state < ETournamentState::Complete)
        tournament.state.state = ETournamentState::Complete;
}

// {"id": player, "position": position text} of leaves, forfeits and kicks; {"id"} of open joins.
struct SPlayerPayload
{
    std::string id;
    // Holds a serialized SBracketPosition as text inside the record, so a reader has to
    // deserialize it a second time.
    std::string position;
    // Stays false unless the payload was read as an object. Readers test it as well as the result
    // of ReadPayload, so that a payload of another JSON type is not taken for an empty record.
    bool isObject = false;

    void Serialize(jsoncpp_archive &archive) const
    {
        archive << oArchiveRef("id", id) << oArchiveRef("position", position);
    }
    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("id", id) >> oArchiveRef("position", position);
    }
};

// {"id": player, "ready": flag}; a missing flag counts as ready.
struct SReadyPayload
{
    std::string id;
    bool ready = true;
    bool isObject = false;

    void Serialize(jsoncpp_archive &archive) const { archive << oArchiveRef("id", id) << oArchiveRef("ready", ready); }
    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("id", id) >> oArchiveRef("ready", ready);
    }
};

// {"position": position text} of a double-forfeit notice.
struct SPositionPayload
{
    std::string position;
    bool isObject = false;

    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("position", position);
    }
};

// The inbox notice: each id only when it is a JSON text.
struct SInboxPayload
{
    std::string tournamentID;
    std::string openID;
    std::string seasonID;
    bool hasTournament = false;
    bool hasOpen = false;
    bool hasSeason = false;
    bool isObject = false;

    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (!isObject)
            return;
        hasTournament = ReadTextMember(archive, "tournamentID", tournamentID);
        hasOpen = ReadTextMember(archive, "openID", openID);
        hasSeason = ReadTextMember(archive, "seasonID", seasonID);
    }

    static bool ReadTextMember(const jsoncpp_archive &archive, const char *key, std::string &out)
    {
        // Strict mode is limited to this one read by the scope object. A failed read throws and
        // becomes false here, so one missing or mistyped id does not stop the other two from being
        // read.
        jsoncpp_archive::StrictScope strict(archive);
        try
        {
            archive >> oArchiveRef(key, out);
            return true;
        }
        catch (const std::exception &)
        {
            return false;
        }
    }
};

struct SProgressionPayload
{
    SOpenProgression entry;
    bool isObject = false;

    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("id", entry.id) >> oArchiveRef("sourceTournament", entry.sourceTournament) >>
                oArchiveRef("destinationTournament", entry.destinationTournament);
    }
};

template <class T> std::string CompactText(const T &record)
{
    jsoncpp_archive archive;
    std::string text;
    archive.Serialize(record, text, false);
    // Trailing newlines are cut so that the text can be sent as it is or nested as a string in
    // another record, as PlayerPayload does with the position.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

template <class T> bool ReadPayload(const tMessage &message, T &record)
{
    const jsoncpp_archive archive;
    return archive.Deserialize(record, message.messageData.payload);
}

QXModulePubSub *PubSub()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    // Null when there are no modules or when the module has another type, so each caller tests the
    // result. The lookup is repeated per call and no pointer is kept between requests.
    return modules != nullptr ? dynamic_cast<QXModulePubSub *>(modules->GetModulePubSub()) : nullptr;
}

bool IsSessionOpen()
{
    const QXSessionState state = QXSession::Instance()->GetState();
    return state == QXSessionStateOpen || state == QXSessionStateOpenNewUser;
}

std::string SignedInPlayer()
{
    return QXSession::Instance()->GetUserID().qxapiID;
}

SBracketPosition PositionOf(const STournamentData &tournament, const std::string &playerId)
{
    // A bracket without rounds has no matchup to search, so the player gets a default position.
    // Leaves sent before the bracket exists take this path.
    return tournament.bracket.rounds.empty() ? SBracketPosition() : FindPlayerMatchup(tournament.bracket, playerId);
}

std::string PlayerPayload(const STournamentData &tournament, const std::string &playerId)
{
    SPlayerPayload payload;
    payload.id = playerId;
    payload.position = CompactText(PositionOf(tournament, playerId));
    return CompactText(payload);
}

// One send with its retries; done gets the outcome and the service's time stamp of the stored message.
using tSent = std::function<void(bool success, std::uint64_t createdAt)>;
void Publish(const STournamentData &tournament, std::uint64_t kind, const std::string &payload, tSent done)
{
    QXModulePubSub *pubSub = PubSub();
    if (pubSub == nullptr)
    {
        QX_PRINT("[Tournaments] No pub/sub module to send message %llu", static_cast<unsigned long long>(kind));
        // Without a module done runs inside this call, so a sender's callback can run before its
        // send function has returned. Callers must not count on a later answer.
        done(false, 0);
        return;
    }
    QXMessagePubsubGlobalSend request;
    request.channels.push_back(kTournamentChannelPrefix + tournament.id);
    request.messageData.payload = payload;
    // An expiry setting of 0 counts as not set and is replaced by the default.
    request.expiresIn = Settings::expiry != 0 ? Settings::expiry : kDefaultExpiry;
    request.isPublic = true;
    request.type = kind;
    pubSub->GlobalSend(
        request,
        [done = std::move(done)](const QXError *error, QXResponsePubsubUserSend response) {
            // The time stamp is passed on after an error too, and has meaning only together with
            // success.
            done(error == nullptr, response.message.createdAt);
        },
        false);
}

// Sends with attempts; resend is the same Send function called again with one attempt less.
template <class TCallback>
void SendWithRetry(const STournamentData &tournament, std::uint64_t kind, const std::string &payload,
                   std::int32_t attempts, TCallback callback, std::function<void(std::int32_t)> resend)
{
    // The tournament is captured by value because the answer can come after the caller's own copy
    // is gone. The final callback gets this captured copy, unchanged by the send.
    Publish(tournament, kind, payload,
            [tournament, attempts, callback = std::move(callback), resend = std::move(resend)](bool success,
                                                                                                std::uint64_t time) {
                // The count includes the send just finished: with 3, two more may follow, while 1,
                // 0 and negative counts mean a single send. The callback waits until the last of
                // them.
                if (!success && attempts > 1)
                {
                    resend(attempts - 1);
                    return;
                }
                const EError error = success ? ERR_TOURNAMENT_NO_ERROR : ERR_TOURNAMENT_UNKNOWN;
                if (!callback)
                    return;
                // The two callback types take different argument lists, so the choice has to be
                // made at compile time; a plain if would not compile for either type.
                if constexpr (std::is_same_v<TCallback, tTourPubSubCallbackWithTime>)
                    callback(success, error, tournament, time);
                else
                    callback(success, error, tournament);
            });
}

void Refuse(const tMessage &message, const char *reason)
{
    QX_PRINT("[Tournaments] Refused channel message %s (type %llu) from '%s': %s", Logged(message.id).c_str(),
             static_cast<unsigned long long>(message.type), Logged(message.sender).c_str(), reason);
}

bool HoldsCreate(const STournamentData &tournament)
{
    return std::any_of(tournament.queuedMessages.begin(), tournament.queuedMessages.end(),
                       [](const tMessage &held) { return held.type == EKind::kCreate; });
}

// Whether the sender may send the message; a refusal is logged once.
bool SenderAllowed(const tMessage &message, const STournamentData &tournament)
{
    // Checks run against the tournament as folded so far. A message that needs the creator is
    // refused while tournament.creator is still empty, which is why the create has to be applied
    // first.
    const std::string &sender = message.sender;
    const bool service = IsServiceSender(sender);
    switch (message.type)
    {
    case EKind::kCreate:
    {
        // One create per tournament: once a create is on the queued list, a second one is refused,
        // even from the same creator, so it cannot replace the document halfway through the fold.
        if (HoldsCreate(tournament))
        {
            Refuse(message, "the tournament was created before");
            return false;
        }
        STournamentData document;
        if (!ReadPayload(message, document))
        {
            Refuse(message, "its tournament document does not read");
            return false;
        }
        // A tournament whose id is not known yet takes the document's id as it comes; a known id
        // has to match.
        if (!tournament.id.empty() && document.id != tournament.id)
        {
            Refuse(message, "its document names another tournament");
            return false;
        }
        // A service identity may create a tournament for somebody else. Any other sender has to be
        // the creator named in the document itself, since the tournament may have no creator yet.
        if (!service && (sender.empty() || sender != document.creator))
        {
            Refuse(message, "only the tournament's creator may create it");
            return false;
        }
        return true;
    }
    case EKind::kJoin:
        // The join payload is the bare player id, not a record, so it can be compared with the
        // sender directly.
        if (sender.empty() || sender != message.messageData.payload)
        {
            Refuse(message, "a player may join only themselves");
            return false;
        }
        return true;
    case EKind::kLeave:
    case EKind::kForfeit:
    case EKind::kReady:
    {
        // A payload that is not an object leaves id empty. As an empty sender is refused below,
        // nobody can match such a payload as the player.
        std::string id;
        if (message.type == EKind::kReady)
        {
            SReadyPayload payload;
            ReadPayload(message, payload);
            id = payload.id;
        }
        else
        {
            SPlayerPayload payload;
            ReadPayload(message, payload);
            id = payload.id;
        }
        // Only a leave can be a kick. With creator "c" and player "p", a leave for "p" sent by "c"
        // is accepted, but a forfeit or ready flag for "p" from "c" is refused.
        const bool kick = message.type == EKind::kLeave && !tournament.creator.empty() && sender == tournament.creator;
        if (sender.empty() || (sender != id && !kick))
        {
            Refuse(message, "only that player may send it (the creator may also remove a player)");
            return false;
        }
        return true;
    }
    case EKind::kStart:
    case EKind::kModifyState:
        if (sender.empty() || sender != tournament.creator)
        {
            Refuse(message, "only the tournament's creator may send it");
            return false;
        }
        return true;
    case EKind::kStartAt:
    case EKind::kJoinOpen:
    case EKind::kOpenProgression:
    case EKind::kCancelled:
    case EKind::kCompleted:
    case EKind::kRelayResult:
    case EKind::kRelayResultFinal:
    case EKind::kDoubleForfeit:
    case EKind::kAdminResult:
        if (!service)
        {
            Refuse(message, "only a tournament service identity may send it");
            return false;
        }
        return true;
    default:
        // Presence, map states and reported results are checked against the bracket by the round update.
        return true;
    }
}

QueueMessageDataResult FileAt(const tMessage &message, STournamentData &tournament, const SBracketPosition &position)
{
    // The index operators create missing levels, so the first message for a map makes its group. A
    // position of -1 values gets a group of its own too.
    tournament.roundMessages[position.round][position.match][position.map].messages.push_back(message);
    QueueMessageDataResult result;
    result.queued = true;
    result.position = position;
    return result;
}

template <class T> QueueMessageDataResult FileByRecord(const tMessage &message, STournamentData &tournament)
{
    T record;
    // An unreadable record is still filed, under the default position. Its id then counts as held,
    // and the message is not handled again when a later read delivers it.
    if (!ReadPayload(message, record))
        record.position = SBracketPosition();
    return FileAt(message, tournament, record.position);
}

QueueMessageDataResult QueueOnList(const tMessage &message, STournamentData &tournament)
{
    tournament.queuedMessages.push_back(message);
    QueueMessageDataResult result;
    result.queued = true;
    return result;
}

void ApplyCreate(const tMessage &message, STournamentData &tournament)
{
    // Reads into a copy of the tournament, so a document that fails to read leaves the original
    // untouched.
    STournamentData document = tournament;
    if (!ReadPayload(message, document))
        return;
    tournament = std::move(document);
    // The document's bracket replaces the one built from the messages: every position message applies again
    // to the bracket the evaluation builds next.
    ClearRoundMessageBookkeeping(tournament);
    // A document that already names a start time needs no start message, so it skips the waiting
    // state.
    if (tournament.state.state == ETournamentState::WaitingForStartTime && tournament.state.startAt != 0)
        tournament.state.state = ETournamentState::Pending;
    if (tournament.rules.creatorIsPlayer && !tournament.creator.empty())
    {
        // The document may list its creator already; the test prevents a second entry. The joined
        // mark is set in both cases, since ready flags are accepted only for players who have it.
        if (!IsPlayer(tournament, tournament.creator))
            tournament.players.push_back(tournament.creator);
        tournament.joinedPlayers[tournament.creator] = true;
    }
}

void AddPlayer(STournamentData &tournament, const std::string &id)
{
    tournament.players.push_back(id);
    tournament.joinedPlayers[id] = true;
}

bool HasRoom(const STournamentData &tournament)
{
    // A negative maxPlayers is raised to 0 before the cast; otherwise it would turn into a huge
    // unsigned number and the tournament would never be full.
    return tournament.players.size() < static_cast<std::size_t>(std::max(tournament.rules.maxPlayers, 0));
}

void AssertUnhandled(const tMessage &message)
{
    // The payload is cut by Logged to at most 67 bytes, so the whole line fits into the buffer;
    // snprintf would cut a longer one.
    char text[256];
    std::snprintf(text, sizeof(text), "[Tournaments] Unhandled tournament message (%llu) - %s",
                  static_cast<unsigned long long>(message.type), Logged(message.messageData.payload).c_str());
    QXAssert(false, text);
}

std::set<std::string> HeldIds(const STournamentData &tournament)
{
    // Both stores have to be searched, because a message is filed either on the queued list or in
    // a map's group. Refused messages are in neither, so they are checked again if a full read
    // brings them back.
    std::set<std::string> ids;
    for (const tMessage &held : tournament.queuedMessages)
        ids.insert(held.id);
    for (const auto &[round, matchups] : tournament.roundMessages)
        for (const auto &[matchup, maps] : matchups)
            for (const auto &[map, group] : maps)
                for (const tMessage &held : group.messages)
                    ids.insert(held.id);
    return ids;
}
} // namespace

std::uint64_t MapStateKind(EMatchupState::Enum state)
{
    // Switches on the integer so that kStateResultRecorded can stand beside the enum's own values.
    // Both it and TMS_Complete are sent as complete, and any state without a case goes out as
    // kStateOther.
    switch (static_cast<std::int32_t>(state))
    {
    case EMatchupState::TMS_Matching:
        return EKind::kStateMatching;
    case EMatchupState::TMS_InGame:
        return EKind::kStateInGame;
    case EMatchupState::TMS_Complete:
    case kStateResultRecorded:
        return EKind::kStateComplete;
    default:
        return EKind::kStateOther;
    }
}

void SendCreateTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                 tTourPubSubCallbackWithTime callback, std::int32_t attempts)
{
    const std::string payload = CompactText(tournament);
    SendWithRetry(tournament, EKind::kCreate, payload, attempts, callback, [=](std::int32_t left) {
        SendCreateTournamentMessage(events, reachability, tournament, callback, left);
    });
}

void SendJoinTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                               tTourPubSubCallback callback, std::int32_t attempts, std::string playerId)
{
    const std::string payload = playerId.empty() ? SignedInPlayer() : playerId;
    SendWithRetry(tournament, EKind::kJoin, payload, attempts, callback, [=](std::int32_t left) {
        SendJoinTournamentMessage(events, reachability, tournament, callback, left, std::string());
    });
}

void SendLeaveTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                tTourPubSubCallback callback, std::int32_t attempts)
{
    // The player's matchup is taken from the tournament passed in. It decides how receivers file
    // the message: with a round it joins that map's group, without one the queued list.
    const std::string payload = PlayerPayload(tournament, SignedInPlayer());
    SendWithRetry(tournament, EKind::kLeave, payload, attempts, callback, [=](std::int32_t left) {
        SendLeaveTournamentMessage(events, reachability, tournament, callback, left);
    });
}

void SendForfeitTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                  tTourPubSubCallback callback, std::int32_t attempts)
{
    const std::string payload = PlayerPayload(tournament, SignedInPlayer());
    SendWithRetry(tournament, EKind::kForfeit, payload, attempts, callback, [=](std::int32_t left) {
        SendForfeitTournamentMessage(events, reachability, tournament, callback, left);
    });
}

void SendReadyStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool ready,
                           tTourPubSubCallback callback, std::int32_t attempts)
{
    SReadyPayload record;
    record.id = SignedInPlayer();
    record.ready = ready;
    SendWithRetry(tournament, EKind::kReady, CompactText(record), attempts, callback, [=](std::int32_t left) {
        SendReadyStateMessage(events, reachability, tournament, ready, callback, left);
    });
}

void SendKickTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                               std::string playerId, tTourPubSubCallback callback, std::int32_t attempts)
{
    // A kick is an ordinary leave message that names another player. Receivers accept it because
    // its sender is the tournament's creator, see SenderAllowed.
    const std::string payload = PlayerPayload(tournament, playerId);
    SendWithRetry(tournament, EKind::kLeave, payload, attempts, callback, [=](std::int32_t left) {
        SendKickTournamentMessage(events, reachability, tournament, playerId, callback, left);
    });
}

void SendModifyTournamentStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                      STournamentState state, tTourPubSubCallback callback, std::int32_t attempts)
{
    SendWithRetry(tournament, EKind::kModifyState, CompactText(state), attempts, callback, [=](std::int32_t left) {
        SendModifyTournamentStateMessage(events, reachability, tournament, state, callback, left);
    });
}

void SendStartTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                std::uint64_t delay, tTourPubSubCallbackWithTime callback, std::int32_t attempts)
{
    // Sends a delay, not a time. Receivers add it to the time stamp the service gave the message,
    // so they all get the same start whatever the sender's clock says.
    SendWithRetry(tournament, EKind::kStart, std::to_string(delay), attempts, callback, [=](std::int32_t left) {
        SendStartTournamentMessage(events, reachability, tournament, delay, callback, left);
    });
}

void SendPlayerPresentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                              SBracketPosition position, tTourPubSubCallback callback, std::int32_t attempts)
{
    SendWithRetry(tournament, EKind::kPresent, CompactText(position), attempts, callback, [=](std::int32_t left) {
        SendPlayerPresentMessage(events, reachability, tournament, position, callback, left);
    });
}

void SendMapStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                         SBracketChange change, tTourPubSubCallback callback, std::int32_t attempts)
{
    // The message kind is derived from the state, while the payload still carries the full change,
    // including a state that was sent as kStateOther.
    SendWithRetry(tournament, MapStateKind(change.state), CompactText(change), attempts, callback,
                  [=](std::int32_t left) {
                      SendMapStateMessage(events, reachability, tournament, change, callback, left);
                  });
}

void SendMapResultMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                          SBracketResult result, tTourPubSubCallback callback, std::int32_t attempts)
{
    SendWithRetry(tournament, EKind::kReportedResult, CompactText(result), attempts, callback, [=](std::int32_t left) {
        SendMapResultMessage(events, reachability, tournament, result, callback, left);
    });
}

void FoldChannel(std::vector<tMessage> messages, STournamentData &tournament)
{
    // A read from the start carries the whole channel: it replaces what an earlier read filed.
    if (tournament.lastUpdated == 0)
    {
        ClearRoundMessageBookkeeping(tournament);
        tournament.queuedMessages.clear();
        tournament.roundMessages.clear();
    }
    // Collected once, after the possible clearing above: a full read starts with no held ids and
    // files the whole channel again, while a later read skips what it already has.
    std::set<std::string> held = HeldIds(tournament);
    std::stable_sort(messages.begin(), messages.end(), FoldOrder);
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> filed;
    for (tMessage &message : messages)
    {
        // The id is noted before the message is handled, so a second copy in the same answer is
        // skipped even when the first one was refused.
        if (!held.insert(message.id).second)
            continue;
        const QueueMessageDataResult result = QueueMessageData(message, tournament);
        const SBracketPosition &at = result.position;
        // A position whose four parts are all -1 names no place in the bracket, so no group is
        // noted for sorting. The set keeps one entry per map however many messages it got.
        if (result.queued && (at.round != -1 || at.match != -1 || at.map != -1 || at.side != -1))
            filed.insert({at.round, at.match, at.map});
    }
    for (const auto &[round, match, map] : filed)
    {
        // Filing only appends, so a group can hold older messages behind newer ones, and a
        // reported result had its time moved while being filed. Each group that was touched is
        // therefore sorted again.
        std::vector<tMessage> &list = tournament.roundMessages[round][match][map].messages;
        std::stable_sort(list.begin(), list.end(), FoldOrder);
    }
    std::stable_sort(tournament.queuedMessages.begin(), tournament.queuedMessages.end(), FoldOrder);
}

void UpdateTournamentData(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                          tTourPubSubCallbackWithTime callback, std::int32_t attempts)
{
    QXModulePubSub *pubSub = PubSub();
    if (pubSub == nullptr)
    {
        QX_PRINT("[Tournaments] No pub/sub module to read tournament %s", Logged(tournament.id).c_str());
        if (callback)
            callback(false, ERR_TOURNAMENT_UNKNOWN, std::move(tournament), 0);
        return;
    }
    QXMessagePubsubRead read;
    read.channel = kTournamentChannelPrefix + tournament.id;
    // Passes on how far the tournament has been read; 0 asks from the start, which FoldChannel
    // then treats as a full replacement.
    read.lastUpdated = tournament.lastUpdated;
    pubSub->GlobalRead(read, [=](const QXError *error, QXResponsePubsubUserRead response) {
        const std::uint64_t serverTime = response.channel.serverTime;
        // An answer for another channel is handled like a failed read. Folding it would mix a
        // different tournament's messages into this one.
        const bool ours = error != nullptr || response.channel.channel == read.channel;
        if (error != nullptr || !ours)
        {
            if (error != nullptr)
                QX_PRINT("Error reading global pubsub: %s", FormatError(*error).c_str());
            else
                QX_PRINT("[Tournaments] Dropped a channel answer for '%s': tournament %s was read",
                         Logged(response.channel.channel).c_str(), Logged(tournament.id).c_str());
            if (attempts > 1)
            {
                // Nothing was folded, so the next attempt starts from the same unchanged
                // tournament. With 3 attempts, up to three reads are made before the callback
                // hears of the failure.
                UpdateTournamentData(events, reachability, tournament, callback, attempts - 1);
                return;
            }
            if (callback)
                callback(false, ERR_TOURNAMENT_UNKNOWN, tournament, serverTime);
            return;
        }
        // Captured values are const in this callback, so the fold works on a copy, which is then
        // handed to the caller as the new tournament.
        STournamentData copy = tournament;
        FoldChannel(std::move(response.channel.messages), copy);
        // Rules that do not validate, as when no create message has been folded, give nothing to
        // evaluate. The caller still gets success and the messages filed so far.
        if (copy.rules.IsValid())
            copy = AdvanceTournament(std::move(copy), serverTime);
        if (callback)
            callback(true, ERR_TOURNAMENT_NO_ERROR, std::move(copy), serverTime);
    });
}

void ReadInboxMessages(const std::vector<tMessage> &messages, IsInTournamentEvent &event)
{
    // Walks from the back and overwrites, so for each id the notice nearest the front of the list
    // wins. The ids are independent: if the front notice has only a seasonID, the tournament id
    // can still come from one behind it.
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
    {
        if (message->type != EKind::kInbox)
            continue;
        SInboxPayload payload;
        if (!ReadPayload(*message, payload) || !payload.isObject)
            continue;
        // One malformed id drops the whole notice, including its well-formed ids. An absent id is
        // empty and passes this test; the flags below keep it from erasing one found earlier.
        if (!IsIdText(payload.tournamentID) || !IsIdText(payload.openID) || !IsIdText(payload.seasonID))
        {
            QX_PRINT("[Tournaments] Dropped inbox message %s: an id is not an id", Logged(message->id).c_str());
            continue;
        }
        if (payload.hasTournament)
            event.m_tournamentID = payload.tournamentID;
        if (payload.hasOpen)
            event.m_openTournamentID = payload.openID;
        if (payload.hasSeason)
            event.m_seasonID = payload.seasonID;
    }
}

bool ReadTournamentInbox(CEventManager *events, std::uint64_t lastUpdated)
{
    // A result of false means that no request was made and no event will follow, so the caller
    // must not wait for one.
    if (!IsSessionOpen())
        return false;
    QXModulePubSub *pubSub = PubSub();
    if (pubSub == nullptr)
        return false;
    QXMessagePubsubRead read;
    read.channel = kInboxChannel;
    read.lastUpdated = lastUpdated;
    pubSub->UserRead(read, [events, lastUpdated](const QXError *error, QXResponsePubsubUserRead response) {
        auto *event = new IsInTournamentEvent();
        event->m_success = error == nullptr;
        event->m_error = error;
        // After a failure the event repeats the time that was asked from, so a caller that passes
        // m_time to its next read misses nothing. On success it becomes the latest message's time.
        event->m_time = lastUpdated;
        if (error == nullptr)
        {
            ReadInboxMessages(response.channel.messages, *event);
            event->m_time = response.channel.latestMessageCreatedAt;
        }
        if (events != nullptr)
            events->SendEvent(event);
        else
            delete event;
    });
    return true;
}

void ReadProgressionMessages(const std::vector<tMessage> &messages, std::vector<SOpenProgression> &progressions)
{
    // Entries are appended from back to front, so the result has the reverse order of the answer.
    // A message that fails a check is skipped by itself and the rest are still read.
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
    {
        if (message->type != EKind::kOpenProgression)
        {
            QX_PRINT("Unhandled message type: %llu", static_cast<unsigned long long>(message->type));
            continue;
        }
        if (!IsServiceSender(message->sender))
        {
            Refuse(*message, "only a tournament service identity may send it");
            continue;
        }
        SProgressionPayload payload;
        if (!ReadPayload(*message, payload) || !payload.isObject)
            continue;
        const SOpenProgression &entry = payload.entry;
        if (!IsIdText(entry.id) || !IsIdText(entry.sourceTournament) || !IsIdText(entry.destinationTournament))
        {
            QX_PRINT("[Tournaments] Dropped progression message %s: an id is not an id", Logged(message->id).c_str());
            continue;
        }
        progressions.push_back(entry);
    }
}

bool ReadOpenProgression(CEventManager *events, const std::string &first, const std::string &second,
                         const std::string &third, std::uint64_t lastUpdated)
{
    // The failed lookup, the failed read and the success below all end in this one event. It
    // repeats the three key parts so that a listener can tell which request it belongs to.
    auto answer = [events, first, second, third](bool success, const QXError *error, std::uint64_t time,
                                                 std::vector<SOpenProgression> progressions) {
        auto *event = new OpenProgressionUpdateEvent();
        event->m_success = success;
        event->m_error = error;
        event->m_first = first;
        event->m_second = second;
        event->m_third = third;
        event->m_time = time;
        event->m_progressions = std::move(progressions);
        if (events != nullptr)
            events->SendEvent(event);
        else
            delete event;
    };
    QXModulePubSub *pubSub = PubSub();
    if (pubSub == nullptr)
    {
        const QXError missing(1, "no pub/sub module", "ERR_NO_MODULE", "", -1);
        answer(false, &missing, lastUpdated, {});
        // Unlike ReadTournamentInbox, a missing module is reported by an event, and true is
        // returned because an answer was given.
        return true;
    }
    QXMessagePubsubRead read;
    // The three parts joined by underscores name the channel: "x", "y" and "z" read "x_y_z".
    read.channel = first + "_" + second + "_" + third;
    read.lastUpdated = lastUpdated;
    pubSub->GlobalRead(read, [answer, lastUpdated](const QXError *error, QXResponsePubsubUserRead response) {
        if (error != nullptr)
        {
            // The time asked from is handed back, so a repeated read starts at the same point.
            answer(false, error, lastUpdated, {});
            return;
        }
        std::vector<SOpenProgression> progressions;
        ReadProgressionMessages(response.channel.messages, progressions);
        answer(true, nullptr, response.channel.latestMessageCreatedAt, std::move(progressions));
    });
    return true;
}

QueueMessageDataResult QueueMessageData(tMessage &message, STournamentData &tournament)
{
    const std::uint64_t kind = message.type;
    // Other kinds get an empty result before any check and without a log line. Refused messages
    // give the same empty result, so the caller cannot tell the two apart.
    const bool folded = (kind >= 1000 && kind <= 1099) || (kind >= EKind::kPresent && kind <= EKind::kRelayResultFinal) ||
                        kind == EKind::kDoubleForfeit || kind == EKind::kAdminResult;
    if (!folded)
        return {};
    // Stands before the sender check because that check parses the payload for several kinds. A
    // payload of exactly kMaxPayloadBytes is accepted.
    if (message.messageData.payload.size() > kMaxPayloadBytes)
    {
        Refuse(message, "its payload is too long");
        return {};
    }
    if (!SenderAllowed(message, tournament))
        return {};
    switch (kind)
    {
    case EKind::kCreate:
        // A create is applied at once, not just queued, because later messages in the same pass
        // depend on it: the sender checks read tournament.creator, and a reported result uses
        // rules.waitForRelayResult.
        ParseMessageData(message, tournament);
        return QueueOnList(message, tournament);
    case EKind::kStart:
        // Only the start time is set while filing; the move to Pending happens when
        // ParseMessageData applies the message.
        tournament.state.startAt = AddTime(message.createdAt, StringHelper::StringToUInt64(message.messageData.payload));
        return QueueOnList(message, tournament);
    case EKind::kLeave:
    case EKind::kForfeit:
    {
        SPlayerPayload payload;
        if (!ReadPayload(message, payload) || !payload.isObject)
            return {};
        if (!QXAssert(!payload.id.empty(), "Bad data"))
            return {};
        SBracketPosition position;
        if (!payload.position.empty())
        {
            const jsoncpp_archive archive;
            archive.Deserialize(position, payload.position);
        }
        // A round of -1 means that the sender had no matchup, as before the bracket was built.
        // Such a message belongs to the tournament as a whole and not to a map.
        if (position.round == -1)
            return QueueOnList(message, tournament);
        return FileAt(message, tournament, position);
    }
    case EKind::kPresent:
    {
        SBracketPosition position;
        if (!ReadPayload(message, position))
            position = SBracketPosition();
        return FileAt(message, tournament, position);
    }
    case EKind::kStateMatching:
    case EKind::kStateInGame:
    case EKind::kStateComplete:
    case EKind::kStateOther:
        return FileByRecord<SBracketChange>(message, tournament);
    case EKind::kReportedResult:
        // The player's report is moved later by the waiting time, so a relay result that comes in
        // time sorts ahead of it. A report at 1000 with a wait of 60 counts as 1060 and falls
        // behind a relay result at 1030. The changed time is the one that is filed.
        message.createdAt = AddTime(message.createdAt, tournament.rules.waitForRelayResult);
        return FileByRecord<SBracketResult>(message, tournament);
    case EKind::kRelayResult:
    case EKind::kRelayResultFinal:
    case EKind::kAdminResult:
        return FileByRecord<SBracketRelayResult>(message, tournament);
    case EKind::kDoubleForfeit:
    {
        SPositionPayload payload;
        // Without an object there is no position to read at all, so the notice is dropped. An
        // object with an empty position is still filed, under the default one.
        if (!ReadPayload(message, payload) || !payload.isObject)
        {
            QX_PRINT("Failed to parse notify double forfeit");
            return {};
        }
        SBracketPosition position;
        if (!payload.position.empty())
        {
            const jsoncpp_archive archive;
            archive.Deserialize(position, payload.position);
        }
        return FileAt(message, tournament, position);
    }
    default:
        // Kinds without a case above change nothing yet; they wait on the queued list, in fold
        // order.
        return QueueOnList(message, tournament);
    }
}

bool ParseMessageData(const tMessage &message, STournamentData &tournament)
{
    const std::string &text = message.messageData.payload;
    switch (message.type)
    {
    case EKind::kCreate:
        ApplyCreate(message, tournament);
        break;
    case EKind::kJoin:
        // All conditions must hold, otherwise the join is ignored without an error: with room for
        // 8, a ninth player is left out. A tournament that belongs to an open takes no one this
        // way, only through kJoinOpen.
        if (!text.empty() && HasRoom(tournament) && BeforeStart(tournament, message) && !IsPlayer(tournament, text) &&
            tournament.open.openId.empty())
            AddPlayer(tournament, text);
        break;
    case EKind::kLeave:
    {
        SPlayerPayload payload;
        if (!ReadPayload(message, payload) || !payload.isObject || !QXAssert(!payload.id.empty(), "Bad data"))
            break;
        // Once the start time is reached a leave no longer removes the player. Before it, the
        // player goes from all three containers together, so no joined mark or ready flag outlives
        // the entry.
        if (IsPlayer(tournament, payload.id) && BeforeStart(tournament, message))
        {
            std::erase(tournament.players, payload.id);
            tournament.joinedPlayers.erase(payload.id);
            tournament.readyStates.erase(payload.id);
        }
        break;
    }
    case EKind::kStart:
        // The payload is a delay counted from the message's own time stamp: created at 1000 with
        // text "30", the start is 1030. AddTime keeps a huge delay from wrapping into the past.
        tournament.state.startAt = AddTime(message.createdAt, StringHelper::StringToUInt64(text));
        PromotePending(tournament);
        break;
    case EKind::kModifyState:
    {
        // Starts from a default state and replaces the whole one, start time and flags included,
        // not just the changed fields. Text that does not read changes nothing.
        STournamentState state;
        const jsoncpp_archive archive;
        if (archive.Deserialize(state, text))
            tournament.state = state;
        break;
    }
    case EKind::kReady:
    {
        SReadyPayload payload;
        if (!ReadPayload(message, payload) || !payload.isObject || !QXAssert(!payload.id.empty(), "Bad data"))
            break;
        // Flags are kept only for joined players, so one that arrives after its player has left
        // does not bring an entry back.
        if (tournament.joinedPlayers.count(payload.id) != 0)
            tournament.readyStates[payload.id] = payload.ready;
        break;
    }
    case EKind::kStartAt:
    {
        // Here the text is the start time itself, not a delay as in kStart. Once the tournament is
        // active or further, its start can no longer be moved.
        if (text.empty() || tournament.state.state >= ETournamentState::Active)
            break;
        const std::uint64_t startAt = StringHelper::StringToUInt64(text);
        // Zero cannot be stored as a start, because BeforeStart reads it as no start being set.
        if (!QXAssert(startAt != 0, "Bad data"))
            break;
        tournament.state.startAt = startAt;
        PromotePending(tournament);
        break;
    }
    case EKind::kForfeit:
    {
        // A forfeit only has its payload checked here. Unlike a leave, it keeps the player on the
        // list.
        SPlayerPayload payload;
        if (ReadPayload(message, payload) && payload.isObject)
            QXAssert(!payload.id.empty(), "Bad data");
        break;
    }
    case EKind::kJoinOpen:
    {
        SPlayerPayload payload;
        if (!ReadPayload(message, payload) || !payload.isObject || !QXAssert(!payload.id.empty(), "Bad data"))
            break;
        // The same limits as for a plain join apply, but without the test on openId, as this is
        // the way into a tournament of an open. The player id comes from a record instead of bare
        // text.
        if (HasRoom(tournament) && BeforeStart(tournament, message) && !IsPlayer(tournament, payload.id))
            AddPlayer(tournament, payload.id);
        break;
    }
    case EKind::kOpenProgression:
        // Accepted but without effect on the tournament; progressions are collected by
        // ReadProgressionMessages.
        break;
    case EKind::kCancelled:
        // A cancelled tournament also counts as completed. The separate flag is what tells it from
        // one that was played to its end.
        tournament.state.cancelled = true;
        MarkComplete(tournament);
        break;
    case EKind::kCompleted:
        MarkComplete(tournament);
        break;
    default:
        // Also reached by the kinds that are filed under a bracket position and have no case here,
        // such as map states and results.
        AssertUnhandled(message);
        break;
    }
    // The result does not say whether the message took effect: ignored, unreadable and unhandled
    // ones give true as well.
    return true;
}
} // namespace Tournament_PubSub
} // namespace Tournament
