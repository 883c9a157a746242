#pragma once

#include "servers/WebAPI/LoopbackRefusalLog.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// One match the loopback matchmaker holds.
struct SLoopbackMatch
{
    std::string bucket;
    std::set<std::string> players;
    // The sessions of the players; the creator's first.
    std::set<std::string> sessions;
    // Player global id -> the session that created or joined as it, and that session's account (when known):
    // the seat stays its account's after the session ends.
    std::map<std::string, std::string> playerSessions;
    std::map<std::string, std::string> playerUsers;
    // The sessions of players who left it.
    std::set<std::string> leftSessions;
    bool hasCreator = false;
    std::string creatorSession;
    json_spirit::mObject metadata;
    uint64_t maxPlayers = 2;
    // Server time at which the match lapses; 0 never.
    uint64_t expiresAtMS = 0;
    // Server time of its creation, and the account (or, without one, the session) that created it.
    uint64_t createdAtMS = 0;
    std::string owner;
    bool started = false;
    std::set<std::string> likedBy;
    std::set<std::string> viewedBy;
    // The address each relay place's player (0 the creator, 1 the joined player) called from.
    std::map<int32_t, std::string> placeAddresses;
};

// The safety checks of the loopback matchmaker, each of which a fault test can turn off.
struct SLoopbackMatchmakerChecks
{
    // Only the match's players may update it (likes and views excepted).
    bool onlyPlayersUpdate = true;
    // Only whitelisted metadata keys may be updated.
    bool onlyWhitelistedKeys = true;
    // Only the creator's session may remove a match it created.
    bool onlyCreatorRemoves = true;
    // Likes and views count once per player (the user of the session, or the session without a resolver).
    bool oncePerUser = true;
    // Invitations are read and removed only under the caller's own provider ids, or removed by their sender.
    bool onlyOwnInvites = true;
    // A call for a match or an invitation needs a session; a leave, start or invitation acts only for the
    // caller's own player in the match, and an invitation's inviter is the caller's account.
    bool callerActsForItself = true;
};

// One invitation the loopback matchmaker holds, under one invited provider id.
struct SLoopbackInvite
{
    std::string matchID;
    std::string providerId;
    std::string type;
    std::string metadata;
    uint64_t createdAt = 0;
    // Stamped from the sender's session, never from the request.
    std::string senderSession;
};

// The matchmaking calls of the loopback web API:
// - "/matchmaking/region" {}: {"region"} from the scripted answers (the last repeats; "NONE" included);
// - "/matchmaking/anon/create": stores the match (bucket, players, metadata, expiry, the creator's session), adds
//   "relay_server_ip", "relay_server_port" and "relay_server_protocol" ("TCP") to its metadata and answers the
//   match with "playerLocalID" 1; every match's id is 64 random bits after "match-", so that it cannot be
//   guessed from another nor be one that servers started before handed out. A public quick match's create (not
//   private, no tournament) while another account's match of the same bucket and matchmaking version waits for
//   its second player seats the caller there as a join does ("playerLocalID" 2): two players whose searches
//   end at the same moment meet instead of each waiting alone in a match of its own;
// - "/matchmaking/find": walks the buckets in order, skipping expired, started, full, own and private matches,
//   those joined by their id alone and those whose metadata fails a filter's "excludedValues"; with none found it
//   holds the request and looks again every "retryDelay" ms up to "maxRetries" times (at most a minute, ending
//   early when the API stops), on the request's own connection thread;
// - "/matchmaking/update" {"matchID","modify":{path: op or [op, ...]}}: dotted paths, ops "set:", "setraw:",
//   "add:", "inc:"; a refused update changes nothing; paths, operations and the metadata are bounded
//   ("set:" keeps a whole number as a number and any other text as text; "setraw:" and "add:" take a JSON
//   value, or else the text as it is);
//   a like or view ("metadata.likes" or "metadata.views" alone, "inc:1" or "inc:-1") of a match no longer held
//   goes to its replay (SetGoneMatchCounter);
// - "/matchmaking/remove" {"matchID"}: removes the match, {"removed_match":true}, false for an unknown one;
// - "/matchmaking/anon/join" {"matchID","maxPlayers"}: adds a player of the caller's session and answers the match
//   with its metadata and the player's local id (its place in the match); an unknown match is refused with
//   "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", a full one with "..._-5", and a caller whose session or account holds
//   a seat of it already with "..._-3" (one player, one seat; a find and a quick create pass such matches by);
// - "/matchmaking/start" {"matchID"}: marks the match started, so that finds skip it; only a player may;
// - "/matchmaking/anon/leave" {"matchID","playerGlobalID"}: takes the caller's own player out of the match,
//   {"leftMatch":true}, false when the player was not in it; the creator may take another player out; the last
//   player's leave removes the match;
// - "/matchmaking/invite/set" {"matchID","providerIds","type","metadata","expiresIn"}: one invitation per provider id
//   (a second for the same match and id replaces the first), created now, its sender the caller's session, which
//   must be a player of the match; the metadata's "inviterIDs"."QXID" becomes the session's account;
// - "/matchmaking/invite/get" {"providerIds","type"}: {"invites":[{"providerId","type","invites":[{"memberData":
//   {"matchID","metadata"},"createdAt"}]}]}, one group per asked id that holds invitations of the type;
// - "/matchmaking/invite/remove" {"matchID","providerId","type"}: removes that invitation;
//   get and remove serve the ids linked to the caller's session (LinkProviderID) and the invitations the caller
//   sent (by its session or account); other ids are skipped or refused;
// - "/utility/time" and the fast time path: {"date":{"time":<ms>}} from the clock the test sets.
// Every match and invitation call without a session is refused. State is read and changed under its family's lock
// (LoopbackWebAPI.h).
// Who is active in a room (ActivePlayersByRoom): the players of the matches it holds (waiting or started) by
// their metadata's "match_room_name", and the players whose find is held on a bucket that a match of the room
// was created in; each player (the user of its session, or the session without a resolver) once a room.
// Bounds per player (the creator's account): a created match lapses within kMaxMatchExpiryMS (its "expiresIn",
// none or a longer one cut to that); a player has at most kMaxOpenMatchesPerPlayer matches waiting (neither
// started nor lapsed; one more is refused with 429 "ERR_TOO_MANY_MATCHES", logged once a minute) and holds at
// most kMaxMatchesPerPlayer in all (its oldest started or lapsed ones go first); a match holds a few
// invitations, each of a bounded size (429 "ERR_TOO_MANY_INVITES"). A lapsed match that never
// started goes kLapsedMatchGraceMS after it lapsed, and any match kMaxMatchLifetimeMS after its creation. The
// game waits in one match at a time, for well under a minute as served (a private match's wait at most a day).
class CLoopbackMatchmaker
{
public:
    static constexpr uint64_t kMaxMatchExpiryMS = 24ull * 60 * 60 * 1000;
    static constexpr uint64_t kLapsedMatchGraceMS = 10ull * 60 * 1000;
    static constexpr uint64_t kMaxMatchLifetimeMS = 26ull * 60 * 60 * 1000;
    static constexpr size_t kMaxOpenMatchesPerPlayer = 4;
    static constexpr size_t kMaxMatchesPerPlayer = 16;

    static constexpr const char *kFastTimePath = "/time/now";
    static constexpr const char *kDefaultRelayHost = "relay-1.relays.loopback.test";
    static constexpr int kDefaultRelayPort = 7000;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackMatchmaker(CLoopbackWebAPI &api);
    // Waits for held finds to answer.
    ~CLoopbackMatchmaker();
    CLoopbackMatchmaker(const CLoopbackMatchmaker &) = delete;
    CLoopbackMatchmaker &operator=(const CLoopbackMatchmaker &) = delete;

    // A match in the bucket given; with a creator session, created by it and every player its own, else of
    // nobody's session.
    void AddMatch(const std::string &matchID, const std::set<std::string> &players, const std::string &bucket = "",
                  const std::string &creatorSession = "");
    // Match id -> players, in id order.
    std::map<std::string, std::set<std::string>> GetMatches();
    std::map<std::string, SLoopbackMatch> GetMatchRecords();
    void SetServerTime(uint64_t timeMS);
    // An invitation as if sent by nobody's session.
    void AddInvite(const SLoopbackInvite &invite);
    std::vector<SLoopbackInvite> GetInvites();
    // The provider id belongs to the player of the session.
    void LinkProviderID(const std::string &session, const std::string &providerId);
    // Asked, under this service's family lock, whether a session owns a provider id LinkProviderID did not link.
    void SetProviderOwnership(std::function<bool(const std::string &session, const std::string &providerId)> owns);
    // Asked, under this service's family lock, for the account of a session ("" for none): the inviter an invitation names.
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolve);
    // Any thread but a handler's: whether the match has a player at the relay place (0 its creator, 1 a joined
    // player) who called from the address ("" for any), and removing a match whose relay room closed.
    bool HasPlayerAt(const std::string &matchID, int32_t place, const std::string &address = "");
    // A private match (its bucket "private", or its metadata's "match_is_private" true) is for those its players
    // hand its id on to: no find returns it and no list shows it; its id joins and watches it.
    static bool IsPrivate(const SLoopbackMatch &match);
    void RemoveMatch(const std::string &matchID);
    // Any thread but a handler's: the matches dropped (their last player left, or removed) since the last call,
    // each as it was when it was dropped (the length its players reported last included).
    std::map<std::string, SLoopbackMatch> TakeDroppedMatches();
    // Asked, under the matchmaker's lock, with the length ("metadata.duration" set) one of its players reports of a
    // match after it was dropped and taken (its replay's document takes it). The last kMaxDroppedMatches
    // dropped matches are kept for such reports.
    void SetDroppedMatchLength(std::function<void(const std::string &matchID, uint64_t lengthMS)> report);
    static constexpr size_t kMaxDroppedMatches = 256;
    // The time answers sent so far.
    int GetTimeAnswers();
    void SetRegionAnswers(std::vector<std::string> answers);
    void SetRelay(const std::string &host, int port);
    void SetChecks(const SLoopbackMatchmakerChecks &checks);
    // Whether a create may seat its player in a waiting quick match of a clan mate (the same "guild_id"); by
    // default it may not, as the game's find leaves clan mates out unless its settings allow them.
    void SetClanMatesMeet(bool meet);
    // The served settings document's "matchmaking"."find_match"."can_match_with_guild_mates", false when absent.
    static bool ReadClanMatesMeet(const std::string &settingsDocument);
    // Held finds wait at most this long between looks, whatever "retryDelay" asks.
    void SetRetryDelayCap(std::chrono::milliseconds cap);
    // Finds that found nothing at their first look so far.
    int GetHeldFinds();
    // Asked, under the matchmaker's lock, for a like or view of a match the matchmaker no longer holds (a finished
    // match, kept as a replay): (match id, "likes" or "views", "inc:1" or "inc:-1", the player); false when it
    // has no such match.
    void SetGoneMatchCounter(
        std::function<bool(const std::string &, const std::string &, const std::string &, const std::string &)> step);
    // Under the matchmaker's lock, which it takes: room name -> players active in it now (at most kMaxActiveRooms
    // rooms).
    std::map<std::string, uint64_t> ActivePlayersByRoom() const;
    static constexpr size_t kMaxActiveRooms = 128;
    // A room name longer than this names no room here.
    static constexpr size_t kMaxRoomNameBytes = 64;
    // Any thread: waits (bounded) until count finds are held. A held find keeps a test's frame waiting for the
    // request to count as arrived, so another thread changes the matches meanwhile.
    bool WaitForHeldFinds(int count, std::chrono::milliseconds limit);

private:
    SWebAPIReply Remove(const SWebAPICall &call);
    SWebAPIReply Leave(const SWebAPICall &call);
    SWebAPIReply Time(const SWebAPICall &call);
    SWebAPIReply Region(const SWebAPICall &call);
    SWebAPIReply Create(const SWebAPICall &call);
    SWebAPIReply Join(const SWebAPICall &call);
    SWebAPIReply Start(const SWebAPICall &call);
    SWebAPIReply InviteSet(const SWebAPICall &call);
    SWebAPIReply InviteGet(const SWebAPICall &call);
    SWebAPIReply InviteRemove(const SWebAPICall &call);
    bool OwnsProviderID(const std::string &session, const std::string &providerId) const;
    // The invitation was sent from this session, or by its account.
    bool SentBy(const SLoopbackInvite &invite, const std::string &session) const;
    // Why the call may not act for the match ("" when it may): no session, or not one of its players.
    std::string CallerRefusal(const SWebAPICall &call, const SLoopbackMatch &match) const;
    // Without the matchmaker's lock.
    SWebAPIReply Find(const SWebAPICall &call);
    SWebAPIReply Update(const SWebAPICall &call);
    // Under the matchmaker's lock: adds a player of the call's session to the match (which has room) and answers
    // as a join.
    json_spirit::mObject Seat(const std::string &matchID, const SWebAPICall &call);
    // Under the matchmaker's lock: the session, or another session of its account, holds a seat of the match.
    bool HoldsSeat(const SLoopbackMatch &match, const std::string &session) const;
    // Under the matchmaker's lock: keeps the account of the session that took the player's seat.
    void NoteSeatUser(SLoopbackMatch &match, const std::string &player, const std::string &session) const;
    // Under the matchmaker's lock: the waiting public quick match a create into the bucket takes a seat in, "" for none.
    std::string WaitingQuickMatch(const SWebAPICall &call, const std::string &bucket,
                                  const json_spirit::mObject &metadata) const;
    // Under the matchmaker's lock: the first match the find may have, "" when none.
    std::string Search(const SWebAPICall &call, const json_spirit::mObject &request) const;
    // Under the matchmaker's lock: erases the match, kept as a dropped one.
    void Drop(std::map<std::string, SLoopbackMatch>::iterator match);
    // Under the matchmaker's lock: a length a player of a dropped match reports; false when the update is no such report.
    bool TakeLateLength(const SWebAPICall &call, const std::string &matchID, const json_spirit::mObject &modify);
    // Under the matchmaker's lock: the player a session plays as (its user, or the session itself).
    std::string PlayerOf(const std::string &session) const;
    // Under the matchmaker's lock: a created match's bucket is known to be its room's.
    void LearnBucketRoom(const SLoopbackMatch &match);

    // A find held now: who asks, and in which buckets.
    struct SSearching
    {
        std::string player;
        std::vector<std::string> buckets;
    };
    // Under the API's lock: removes the match and its invitations.
    void Forget(const std::string &matchID);
    // Under the API's lock: lets matches past their time go.
    void ForgetLapsed();
    // Under the API's lock: whether the match waits for players (neither started nor lapsed).
    bool IsWaiting(const SLoopbackMatch &match) const;
    // Under the API's lock: makes room for one more match of the owner; false (with nothing changed) when the
    // owner already waits in as many as it may.
    bool MakeRoomFor(const std::string &owner);

    CLoopbackWebAPI::CFamily m_api;
    std::map<std::string, SLoopbackMatch> m_matches;
    std::vector<SLoopbackInvite> m_invites;
    std::map<std::string, std::set<std::string>> m_providerIDs;
    std::function<bool(const std::string &, const std::string &)> m_providerOwnership;
    std::function<std::string(const std::string &)> m_sessionResolver;
    uint64_t m_timeMS = 1700000000000;
    int m_timeAnswers = 0;
    std::vector<std::string> m_regionAnswers {"LEGACY-EU"};
    size_t m_regionCalls = 0;
    std::string m_relayHost = kDefaultRelayHost;
    int m_relayPort = kDefaultRelayPort;
    SLoopbackMatchmakerChecks m_checks;
    bool m_clanMatesMeet = false;
    int m_created = 0;
    CLoopbackRefusalLog m_refusals {"local matchmaker"};
    std::chrono::milliseconds m_retryDelayCap = std::chrono::milliseconds::max();
    std::function<bool(const std::string &, const std::string &, const std::string &, const std::string &)>
        m_goneMatchCounter;
    std::function<void(const std::string &, uint64_t)> m_droppedMatchLength;
    // The last matches dropped, oldest first, and whether TakeDroppedMatches has handed each on.
    struct SDropped
    {
        std::string id;
        SLoopbackMatch record;
        bool taken = false;
    };
    std::vector<SDropped> m_dropped;
    // Bucket -> the room of the matches created in it (at most kMaxKnownBuckets).
    std::map<std::string, std::string> m_bucketRooms;
    // The finds held now, by a number of their own.
    std::map<uint64_t, SSearching> m_searching;
    uint64_t m_nextSearch = 0;

    // Held finds: they wait on this, and the destructor waits for them.
    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    bool m_stopping = false;
    int m_activeFinds = 0;
    int m_heldFinds = 0;
};
