#pragma once

#include "Events/EventManager.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QXError;

namespace Tournament
{
// The tournament service's error codes; the channel reports only the first two.
enum EError : std::int32_t
{
    ERR_TOURNAMENT_NO_ERROR = 0,
    ERR_TOURNAMENT_UNKNOWN = 1,
    ERR_TOURNAMENT_INTERNAL_REACHABILITY = 2,
    ERR_TOURNAMENT_INTERNAL_NO_VELO = 3,
    ERR_TOURNAMENT_BAD_PARAMETERS = 4,
    ERR_TOURNAMENT_BAD_RESPONSE = 5,
    ERR_TOURNAMENT_FEATURE_UNAVAILABLE = 6,
};

// The reply to the inbox read: the tournament, open and season the inbox names (empty when it names none) and
// the newest message time, which the caller passes back as the next read's mark. The error lives only while the
// event is delivered.
class IsInTournamentEvent : public IEvent
{
public:
    bool m_success = false;
    const QXError *m_error = nullptr;
    std::string m_tournamentID;
    std::string m_openTournamentID;
    std::string m_seasonID;
    std::uint64_t m_time = 0;
};

// One player's move between two tournaments of an open.
struct SOpenProgression
{
    std::string id;
    std::string sourceTournament;
    std::string destinationTournament;

    bool operator==(const SOpenProgression &) const = default;
};

// The reply to a progression read: the three texts that named the channel, in the order given.
class OpenProgressionUpdateEvent : public IEvent
{
public:
    bool m_success = false;
    const QXError *m_error = nullptr;
    std::string m_first;
    std::string m_second;
    std::string m_third;
    std::uint64_t m_time = 0;
    std::vector<SOpenProgression> m_progressions;
};

// "Code: %d\nType: %s\nReason: %s\nFix: %s" of an error.
std::string FormatError(const QXError &error);

// The tournament's channel on the pub/sub service: one message per change, folded by every client into its
// copy of the record. The fold is the same on every device: messages go in (createdAt, id) order whatever
// order the service answers in, every sender is checked against the kind's rules, and a message id is taken
// once. Main thread only.
namespace Tournament_PubSub
{
using tMessage = QXResponsePubsubUserReadChannelMessage;
using tTourPubSubCallback = std::function<void(bool success, EError error, STournamentData tournament)>;
using tTourPubSubCallbackWithTime =
    std::function<void(bool success, EError error, STournamentData tournament, std::uint64_t time)>;

// The message kinds.
namespace EKind
{
inline constexpr std::uint64_t kCreate = 1001;
inline constexpr std::uint64_t kJoin = 1002;
inline constexpr std::uint64_t kLeave = 1003;
inline constexpr std::uint64_t kStart = 1004;
inline constexpr std::uint64_t kModifyState = 1005;
inline constexpr std::uint64_t kReady = 1006;
inline constexpr std::uint64_t kStartAt = 1007;
inline constexpr std::uint64_t kForfeit = 1008;
inline constexpr std::uint64_t kJoinOpen = 1051;
inline constexpr std::uint64_t kOpenProgression = 1052;
inline constexpr std::uint64_t kCancelled = 1098;
inline constexpr std::uint64_t kCompleted = 1099;
inline constexpr std::uint64_t kPresent = 1101;
inline constexpr std::uint64_t kStateMatching = 1102;
inline constexpr std::uint64_t kStateInGame = 1103;
inline constexpr std::uint64_t kStateComplete = 1104;
inline constexpr std::uint64_t kStateOther = 1105;
inline constexpr std::uint64_t kReportedResult = 1106;
inline constexpr std::uint64_t kRelayResult = 1107;
inline constexpr std::uint64_t kRelayResultFinal = 1108;
inline constexpr std::uint64_t kDoubleForfeit = 1201;
inline constexpr std::uint64_t kAdminResult = 1301;
inline constexpr std::uint64_t kInbox = 1999;
} // namespace EKind

inline constexpr const char *kInboxChannel = "tournament_inbox";
// Until the settings arrive: seven days.
inline constexpr std::uint64_t kDefaultExpiry = 604800000;
// A payload longer than this is refused where it enters the fold.
inline constexpr std::size_t kMaxPayloadBytes = 256 * 1024;

// Where QueueMessageData filed a message: the position is set only for a position list.
struct QueueMessageDataResult
{
    bool queued = false;
    SBracketPosition position;
};

// The senders: each sends one kind on the tournament's channel, retrying at once while attempts (the number
// of sends allowed) remain, then calls back with the record as given. The reachability is handed to retries
// unchanged and not tested.
void SendCreateTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                 tTourPubSubCallbackWithTime callback, std::int32_t attempts);
// An empty player id means the signed-in player.
void SendJoinTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                               tTourPubSubCallback callback, std::int32_t attempts, std::string playerId);
void SendLeaveTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                tTourPubSubCallback callback, std::int32_t attempts);
void SendForfeitTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                  tTourPubSubCallback callback, std::int32_t attempts);
void SendReadyStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament, bool ready,
                           tTourPubSubCallback callback, std::int32_t attempts);
void SendKickTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                               std::string playerId, tTourPubSubCallback callback, std::int32_t attempts);
void SendModifyTournamentStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                      STournamentState state, tTourPubSubCallback callback, std::int32_t attempts);
void SendStartTournamentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                                std::uint64_t delay, tTourPubSubCallbackWithTime callback, std::int32_t attempts);
void SendPlayerPresentMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                              SBracketPosition position, tTourPubSubCallback callback, std::int32_t attempts);
void SendMapStateMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                         SBracketChange change, tTourPubSubCallback callback, std::int32_t attempts);
void SendMapResultMessage(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                          SBracketResult result, tTourPubSubCallback callback, std::int32_t attempts);
// The kind a map state is sent as.
std::uint64_t MapStateKind(EMatchupState::Enum state);

// Reads the channel from the record's lastUpdated, folds the answer into a copy and evaluates it at the
// server's time when its rules are valid. A read from 0 folds into emptied lists.
void UpdateTournamentData(CEventManager *events, std::int32_t reachability, STournamentData tournament,
                          tTourPubSubCallbackWithTime callback, std::int32_t attempts);
// Folds one read's messages into the record, as UpdateTournamentData does before it evaluates.
void FoldChannel(std::vector<tMessage> messages, STournamentData &tournament);

// Reads the signed-in player's inbox; false, with no event to follow, without an open session. The
// IsInTournamentEvent is sent inside the completion.
bool ReadTournamentInbox(CEventManager *events, std::uint64_t lastUpdated);
// Reads the channel first + "_" + second + "_" + third; the OpenProgressionUpdateEvent is sent inside the
// completion. Always true.
bool ReadOpenProgression(CEventManager *events, const std::string &first, const std::string &second,
                         const std::string &third, std::uint64_t lastUpdated);
// The inbox and progression answers, as the readers turn them into their events' contents.
void ReadInboxMessages(const std::vector<tMessage> &messages, IsInTournamentEvent &event);
void ReadProgressionMessages(const std::vector<tMessage> &messages, std::vector<SOpenProgression> &progressions);

// Folds one message: applied at once, queued on the tournament list or filed at its bracket position. A
// message whose sender the kind does not allow is dropped with one log line.
QueueMessageDataResult QueueMessageData(tMessage &message, STournamentData &tournament);
// Applies one tournament-level message to the record. Always true.
bool ParseMessageData(const tMessage &message, STournamentData &tournament);
} // namespace Tournament_PubSub
} // namespace Tournament
