/*
 * Keeps a table of two-seat matches and answers the game's matchmaking calls from it: create,
 * join, find, start, update, leave, remove and invitations. Handlers read the call's JSON data,
 * check the caller against the switches in m_checks and change the shared tables under the
 * matchmaker's lock; the public setters and getters reach the same tables through WithState. Find
 * alone runs without that lock, because it may wait for a match another call makes, and counts
 * itself under m_holdMutex so that the destructor can wait for it. A match that ends goes through
 * Drop into a bounded list, where TakeDroppedMatches collects it and a late length can still reach
 * it. Expiry is judged by m_timeMS, which SetServerTime sets, while a find's waiting uses the
 * steady clock.
 */
#include "servers/WebAPI/LoopbackMatchmaker.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
// The metadata members a match's players may change after creation.
const char *const kUpdatableKeys[] = {"visible", "duration", "map", "rules", "rules_icon", "room_icon", "players",
                                      "likes",   "views"};

// The call's data as a JSON object. Data that does not parse, or parses to something other than an
// object, gives an empty object, so handlers meet malformed input as missing members and refuse or
// default from there.
json_spirit::mObject MatchmakerData(const SWebAPICall &call)
{
    json_spirit::mValue value;
    if (!json_spirit::read(call.data, value) || value.type() != json_spirit::obj_type)
        return {};
    return value.get_obj();
}

// A text member of the call's data, "" when absent.
std::string MatchmakerText(const SWebAPICall &call, const char *key)
{
    // The data is parsed anew for each member asked for; a handler that needs several members of
    // other types keeps its own MatchmakerData copy beside these calls.
    const json_spirit::mObject object = MatchmakerData(call);
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                   : std::string();
}

// A whole-number member, or 0 when it is absent or of another type: the text "2" counts as 0.
// Callers therefore treat 0 as "not given", as Create does for maxPlayers and expiresIn.
uint64_t MatchmakerNumber(const json_spirit::mObject &object, const char *key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.type() == json_spirit::int_type ? found->second.get_uint64() : 0;
}

// Wraps an answer object as the reply's data text, leaving the reply's other members at their
// defaults.
SWebAPIReply MatchmakerReply(const json_spirit::mObject &data)
{
    SWebAPIReply reply;
    reply.data = json_spirit::write(json_spirit::mValue(data));
    return reply;
}

// The refusal shared by most handlers: status 400 and one code for all of them, so only the reason
// text tells the cases apart. Join and the bounds that answer 429 build their own replies because
// they need other codes.
SWebAPIReply MatchmakerRefusal(const std::string &reason)
{
    return CLoopbackWebAPI::MakeErrorReply(400, "ERR_MATCHMAKING_REFUSED", reason);
}

constexpr const char *kNoSession = "a matchmaking call needs a session";
// The buckets whose matches are joined by their id alone, which the creator hands on (a private match's code,
// a rematch's id over the match connection).
constexpr const char *kJoinedByIDBuckets[] = {"private", "rematch"};
// Every match id is 64 random bits: none can be guessed from another, and servers started again never hand
// out an id of a match played before.
constexpr size_t kUnguessableIDBytes = 8;
// A held find answers within this, whatever its retries and delay ask; it looks again at most this often, and
// sees the API's stop within the last.
constexpr std::chrono::milliseconds kMaxFindHold {60000};
// The floor under a find's wait: a retryDelay of 0 would otherwise have it look again without
// pause until its retries run out.
constexpr std::chrono::milliseconds kMinFindLookSpacing {5};
constexpr std::chrono::milliseconds kStopLookSpacing {50};
// A match seats its host and one guest, as the relay does.
constexpr uint64_t kMaxMatchPlayers = 2;
// A match's metadata as written, and an update's dotted path (parts, and bytes of each) and operations.
constexpr size_t kMaxMetadataBytes = 64 * 1024;
// With parts of at most 64 bytes and a dot for each, these bound a path to 8 * 65 = 520 bytes
// before it is split.
constexpr size_t kMaxPathParts = 8;
constexpr size_t kMaxPathPartBytes = 64;
// Applies twice in an update: to the number of paths, and to the number of operations listed for
// one path.
constexpr size_t kMaxUpdateOperations = 64;
// The buckets the matchmaker remembers rooms of, the buckets of one find it counts, and the bytes of one.
constexpr size_t kMaxKnownBuckets = 256;
// Buckets past this count are still searched; they are only left out of the player count by room.
constexpr size_t kMaxFindBuckets = 16;
constexpr size_t kMaxBucketBytes = 256;

// The room a match's metadata names, "" for none or a name past the bound.
std::string RoomOf(const json_spirit::mObject &metadata)
{
    // A name past the bound is treated like no name, so it becomes no key of the room tables built
    // from this result.
    const auto found = metadata.find("match_room_name");
    if (found == metadata.end() || found->second.type() != json_spirit::str_type ||
        found->second.get_str().size() > CLoopbackMatchmaker::kMaxRoomNameBytes)
        return {};
    return found->second.get_str();
}
// Invitations: the provider ids of one invited player, and invitations a match holds.
constexpr size_t kMaxInviteProviderIDs = 8;
// Counted over the match's whole set of invitations, after those the call replaces are taken off.
constexpr size_t kMaxInvitesPerMatch = 8;

// Measures the metadata as it would be written to JSON, so quotes, keys and escapes count towards
// the bound as well as the values.
bool FitsMetadata(const json_spirit::mObject &metadata)
{
    return json_spirit::write(json_spirit::mValue(metadata)).size() <= kMaxMetadataBytes;
}

// Splits at each dot and keeps empty parts: "metadata.map" gives two parts, "a..b" gives three
// with an empty middle, and "" gives one empty part. Update relies on seeing the empty parts to
// refuse such paths.
std::vector<std::string> SplitPath(const std::string &path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t dot = path.find('.', start);
        // At the last part dot is npos, and dot - start is still larger than what remains, so
        // substr runs to the end of the text.
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

// Applies one "op:argument" at the dotted path below metadata; false when it cannot.
bool ApplyUpdate(json_spirit::mObject &metadata, const std::vector<std::string> &path, const std::string &change)
{
    // Walks to the object that holds the last part, making missing levels on the way and replacing
    // a level that is not an object by an empty one. The path must have at least one part, which
    // Update ensures. Levels made here stay in metadata even when the operation then fails, so the
    // caller passes a copy it can throw away.
    json_spirit::mObject *object = &metadata;
    for (size_t index = 0; index + 1 < path.size(); ++index)
    {
        json_spirit::mValue &child = (*object)[path[index]];
        if (child.type() != json_spirit::obj_type)
            child = json_spirit::mObject();
        object = &child.get_obj();
    }
    json_spirit::mValue &target = (*object)[path.back()];
    const size_t colon = change.find(':');
    if (colon == std::string::npos)
        return false;
    // Split at the first colon only, so "set:a:b" stores the text "a:b".
    const std::string op = change.substr(0, colon);
    const std::string argument = change.substr(colon + 1);
    if (op == "set")
    {
        // A whole number is kept as a number (the prestige and duration the readers take as numbers), any other
        // text as the text.
        char *end = nullptr;
        // strtoll reports overflow only through errno and does not clear it on success, so a value
        // left by an earlier call would make a good number look out of range.
        errno = 0;
        const long long number = std::strtoll(argument.c_str(), &end, 10);
        // "set:300" stores the number 300 and "set:-3" the number -3; "set:12a", "set:+5", "set:
        // 5" and a number too large for 64 bits stay text. The search for blanks and a plus is
        // needed because strtoll accepts both in front of the digits.
        if (!argument.empty() && *end == '\0' && errno == 0 && argument.find_first_of(" \t\n+") == std::string::npos)
            target = static_cast<int64_t>(number);
        else
            target = argument;
        return true;
    }
    json_spirit::mValue parsed;
    if (op == "setraw" || op == "add")
    {
        // A value that reads as JSON is stored as that value ("false", 3); any other text as the text itself
        // (a player's name, a tower's id).
        if (!json_spirit::read(argument, parsed))
            parsed = argument;
        if (op == "setraw")
        {
            target = parsed;
            return true;
        }
        // An absent target, or one that is not a list, starts as an empty list: "add:x" on a
        // missing member gives ["x"], and a second "add:y" gives ["x","y"].
        if (target.type() != json_spirit::array_type)
            target = json_spirit::mArray();
        target.get_array().push_back(parsed);
        return true;
    }
    // Adds a signed whole step to the target. A target that is absent or not a whole number counts
    // as 0, so "inc:1" on a missing member gives 1 and on 41 gives 42. A step that is not a number
    // refuses the change.
    if (op == "inc")
    {
        char *end = nullptr;
        errno = 0;
        const long long step = std::strtoll(argument.c_str(), &end, 10);
        if (argument.empty() || *end != '\0')
            return false;
        const int64_t current = target.type() == json_spirit::int_type ? target.get_int64() : 0;
        int64_t sum = 0;
        // strtoll clamps an out-of-range step to the limit, so ERANGE has to be checked beside the
        // overflow of the sum; either one refuses the change rather than storing a wrapped or
        // clamped value.
        if (errno == ERANGE || __builtin_add_overflow(current, static_cast<int64_t>(step), &sum))
            return false;
        target = sum;
        return true;
    }
    return false;
}

// False only when the match's metadata holds, for some filter's parameter, one of that filter's
// excluded texts. With {"parameter":"map","excludedValues":["a"]} a match on map "a" fails, while
// one on "b", or one without a map, passes. Malformed filters are skipped, and only text values
// are compared.
bool PassesFilters(const SLoopbackMatch &match, const json_spirit::mObject &request)
{
    const auto filters = request.find("metadataFilter");
    if (filters == request.end() || filters->second.type() != json_spirit::array_type)
        return true;
    for (const json_spirit::mValue &filter : filters->second.get_array())
    {
        if (filter.type() != json_spirit::obj_type)
            continue;
        const json_spirit::mObject &object = filter.get_obj();
        const auto parameter = object.find("parameter");
        const auto excluded = object.find("excludedValues");
        if (parameter == object.end() || parameter->second.type() != json_spirit::str_type ||
            excluded == object.end() || excluded->second.type() != json_spirit::array_type)
            continue;
        const auto value = match.metadata.find(parameter->second.get_str());
        if (value == match.metadata.end())
            continue;
        for (const json_spirit::mValue &banned : excluded->second.get_array())
        {
            if (banned.type() == json_spirit::str_type && value->second.type() == json_spirit::str_type &&
                banned.get_str() == value->second.get_str())
                return false;
        }
    }
    return true;
}
} // namespace

// Ties each path to its method. Handlers given to Handle run with the matchmaker's lock held, so
// they use the tables directly and must not wait for another call.
CLoopbackMatchmaker::CLoopbackMatchmaker(CLoopbackWebAPI &api) : m_api(api, eWebAPIFamily::Matchmaker)
{
    m_api.Handle("/matchmaking/remove", [this](const SWebAPICall &call) { return Remove(call); });
    m_api.Handle("/matchmaking/anon/leave", [this](const SWebAPICall &call) { return Leave(call); });
    m_api.Handle("/utility/time", [this](const SWebAPICall &call) { return Time(call); });
    m_api.Handle(kFastTimePath, [this](const SWebAPICall &call) { return Time(call); });
    m_api.Handle("/matchmaking/region", [this](const SWebAPICall &call) { return Region(call); });
    m_api.Handle("/matchmaking/anon/create", [this](const SWebAPICall &call) { return Create(call); });
    m_api.Handle("/matchmaking/anon/join", [this](const SWebAPICall &call) { return Join(call); });
    m_api.Handle("/matchmaking/start", [this](const SWebAPICall &call) { return Start(call); });
    m_api.Handle("/matchmaking/update", [this](const SWebAPICall &call) { return Update(call); });
    m_api.Handle("/matchmaking/invite/set", [this](const SWebAPICall &call) { return InviteSet(call); });
    m_api.Handle("/matchmaking/invite/get", [this](const SWebAPICall &call) { return InviteGet(call); });
    m_api.Handle("/matchmaking/invite/remove", [this](const SWebAPICall &call) { return InviteRemove(call); });
    // Registered without the lock because a find may be held for up to a minute: with the lock
    // kept, the create it waits for could never run.
    m_api.HandleUnlocked("/matchmaking/find", [this](const SWebAPICall &call) { return Find(call); });
}

// Turns new finds away, wakes the waiting ones and returns once none is active, because a held
// find still uses this object's members on its worker thread. The flag is set under m_holdMutex,
// the same mutex a find holds while it checks the flag and counts itself.
CLoopbackMatchmaker::~CLoopbackMatchmaker()
{
    std::unique_lock lock(m_holdMutex);
    m_stopping = true;
    m_holdChanged.notify_all();
    m_holdChanged.wait(lock, [this] { return m_activeFinds == 0; });
}

void CLoopbackMatchmaker::AddMatch(const std::string &matchID, const std::set<std::string> &players,
                                   const std::string &bucket, const std::string &creatorSession)
{
    // Puts a match in the table directly, without Create's bounds, expiry or relay members. An id
    // already present keeps its record, and only the fields written here change.
    m_api.WithState(
        [&]
        {
            SLoopbackMatch &match = m_matches[matchID];
            match.players = players;
            match.bucket = bucket;
            match.createdAtMS = m_timeMS;
            // Without a creator's session the seats belong to no session, Remove lets any caller
            // take the match away, and WaitingQuickMatch passes over it.
            if (creatorSession.empty())
                return;
            match.hasCreator = true;
            match.creatorSession = creatorSession;
            match.sessions = {creatorSession};
            // One session stands for each of the listed players here, whereas a match made through
            // calls ties each seat to the session that took it.
            for (const std::string &player : players)
            {
                match.playerSessions[player] = creatorSession;
                NoteSeatUser(match, player, creatorSession);
            }
        });
}

std::map<std::string, std::set<std::string>> CLoopbackMatchmaker::GetMatches()
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, std::set<std::string>> players;
            for (const auto &[id, match] : m_matches)
                players[id] = match.players;
            return players;
        });
}

std::map<std::string, SLoopbackMatch> CLoopbackMatchmaker::GetMatchRecords()
{
    // Returned as a copy, so the caller can read the records after the lock is released while
    // handlers go on changing the table.
    return m_api.WithState([&] { return m_matches; });
}

void CLoopbackMatchmaker::AddInvite(const SLoopbackInvite &invite)
{
    // The invitation is taken as given: the bounds of InviteSet and its replacing of an earlier
    // invitation do not apply here.
    m_api.WithState([&] { m_invites.push_back(invite); });
}

std::vector<SLoopbackInvite> CLoopbackMatchmaker::GetInvites()
{
    return m_api.WithState([&] { return m_invites; });
}

// Adds to the ids OwnsProviderID accepts for the session, which it looks at before asking the
// ownership function.
void CLoopbackMatchmaker::LinkProviderID(const std::string &session, const std::string &providerId)
{
    m_api.WithState([&] { m_providerIDs[session].insert(providerId); });
}

// Sets the function that turns a session into its user, with an empty text meaning unknown. It is
// called while the matchmaker's lock is held, so a lock it takes must come after that one. While
// it is unset, players are told apart by session alone.
void CLoopbackMatchmaker::SetSessionResolver(std::function<std::string(const std::string &session)> resolve)
{
    m_api.WithState([&] { m_sessionResolver = std::move(resolve); });
}

// Whether the match has a player at the zero-based place, coming from the address. With two
// players, places 0 and 1 can hold and 2 cannot.
bool CLoopbackMatchmaker::HasPlayerAt(const std::string &matchID, int32_t place, const std::string &address)
{
    return m_api.WithState(
        [&]
        {
            const auto match = m_matches.find(matchID);
            // The negative check has to come before the cast, which would turn -1 into a huge
            // unsigned number.
            if (match == m_matches.end() || place < 0 || match->second.players.size() <= static_cast<size_t>(place))
                return false;
            // The seat's player came from this address (one the matchmaker did not see, as a test's match, any).
            const auto seen = match->second.placeAddresses.find(place);
            return address.empty() || seen == match->second.placeAddresses.end() || seen->second.empty() ||
                   seen->second == address;
        });
}

// Either the bucket or the metadata flag makes a match private. The flag counts only as a JSON
// boolean; the text "true" does not.
bool CLoopbackMatchmaker::IsPrivate(const SLoopbackMatch &match)
{
    const auto flag = match.metadata.find("match_is_private");
    return match.bucket == "private" ||
           (flag != match.metadata.end() && flag->second.type() == json_spirit::bool_type && flag->second.get_bool());
}

void CLoopbackMatchmaker::RemoveMatch(const std::string &matchID)
{
    m_api.WithState([&] { Forget(matchID); });
}

// Drops the match, if it is still there, and deletes its invitations either way. matchID must not
// refer to the table's own key: Drop erases that entry, and the text is still needed afterwards to
// compare the invitations.
void CLoopbackMatchmaker::Forget(const std::string &matchID)
{
    if (const auto match = m_matches.find(matchID); match != m_matches.end())
        Drop(match);
    std::erase_if(m_invites, [&](const SLoopbackInvite &invite) { return invite.matchID == matchID; });
}

// An expiry of 0 means the match never lapses. The bound is exclusive: a match that expires at
// 1000 no longer waits when the time is 1000.
bool CLoopbackMatchmaker::IsWaiting(const SLoopbackMatch &match) const
{
    return !match.started && (match.expiresAtMS == 0 || match.expiresAtMS > m_timeMS);
}

// Removes unstarted matches whose expiry and grace have passed, and any match, started or not,
// older than kMaxMatchLifetimeMS. Create runs it before counting the owner's matches, so old ones
// do not count against the player.
void CLoopbackMatchmaker::ForgetLapsed()
{
    // The ids are collected first because Forget erases from m_matches, which would invalidate the
    // loop's iterator.
    std::vector<std::string> gone;
    for (const auto &[id, match] : m_matches)
    {
        // The grace keeps a lapsed match in the table for a while after finds stop listing it, so
        // its players can still reach it by id. A started match never lapses.
        const bool lapsed =
            !match.started && match.expiresAtMS != 0 && match.expiresAtMS + kLapsedMatchGraceMS <= m_timeMS;
        if (lapsed || match.createdAtMS + kMaxMatchLifetimeMS <= m_timeMS)
            gone.push_back(id);
    }
    for (const std::string &id : gone)
        Forget(id);
}

// Makes sure the owner may have one more match. Returns false, with nothing forgotten, when too
// many of its matches still wait; otherwise forgets its oldest finished ones until the new match
// fits. Matches that still wait are never forgotten to make room.
bool CLoopbackMatchmaker::MakeRoomFor(const std::string &owner)
{
    // The owner's matches that no longer wait: creation time and id.
    std::vector<std::pair<uint64_t, std::string>> done;
    size_t held = 0;
    size_t waiting = 0;
    for (const auto &[id, match] : m_matches)
    {
        if (match.owner != owner)
            continue;
        ++held;
        if (IsWaiting(match))
            ++waiting;
        else
            done.emplace_back(match.createdAtMS, id);
    }
    if (waiting >= kMaxOpenMatchesPerPlayer)
        return false;
    // The oldest go first.
    std::sort(done.begin(), done.end());
    // Runs while held is at the bound, not just past it, because the caller is about to add one:
    // with a bound of 10 and 10 held, one goes and the new match is the tenth again.
    for (auto match = done.begin(); held >= kMaxMatchesPerPlayer && match != done.end(); ++match, --held)
        Forget(match->second);
    return true;
}

// Moves the match to the dropped list and leaves its invitations alone. The iterator is invalid
// afterwards, as is any reference to its record, so callers finish with both first.
void CLoopbackMatchmaker::Drop(std::map<std::string, SLoopbackMatch>::iterator match)
{
    // The list is bounded by letting its oldest entry go, whether or not it has been taken.
    if (m_dropped.size() >= kMaxDroppedMatches)
        m_dropped.erase(m_dropped.begin());
    // The record is copied as it stands, including leftSessions, by which TakeLateLength later
    // recognises the match's players.
    m_dropped.push_back({match->first, match->second, false});
    m_matches.erase(match);
}

// Hands out each dropped match once. The entries stay in the list, marked as taken, so that a
// length reported later still finds its match.
std::map<std::string, SLoopbackMatch> CLoopbackMatchmaker::TakeDroppedMatches()
{
    return m_api.WithState(
        [&]
        {
            std::map<std::string, SLoopbackMatch> taken;
            for (SDropped &dropped : m_dropped)
                if (!dropped.taken)
                {
                    dropped.taken = true;
                    taken[dropped.id] = dropped.record;
                }
            return taken;
        });
}

// The function gets the match id and the length, and is called under the matchmaker's lock. It
// serves only matches already taken; for one not yet taken the length travels in the record's
// metadata.
void CLoopbackMatchmaker::SetDroppedMatchLength(std::function<void(const std::string &, uint64_t)> report)
{
    m_api.WithState([&] { m_droppedMatchLength = std::move(report); });
}

// Accepts one kind of update for a dropped match: a single "metadata.duration" of the form "set:"
// and digits, from a session that played in it. Everything else returns false and leaves Update to
// answer that there is no such match.
bool CLoopbackMatchmaker::TakeLateLength(const SWebAPICall &call, const std::string &matchID,
                                         const json_spirit::mObject &modify)
{
    const auto dropped = std::find_if(m_dropped.begin(), m_dropped.end(),
                                      [&](const SDropped &each) { return each.id == matchID; });
    // Players who left before the drop count as well as those still seated, because the length is
    // often reported as a player leaves.
    if (dropped == m_dropped.end() || call.session.empty() ||
        (dropped->record.sessions.count(call.session) == 0 && dropped->record.leftSessions.count(call.session) == 0) ||
        modify.size() != 1 || modify.begin()->first != "metadata.duration" ||
        modify.begin()->second.type() != json_spirit::str_type)
        return false;
    const std::string &change = modify.begin()->second.get_str();
    const std::string digits = change.rfind("set:", 0) == 0 ? change.substr(4) : std::string();
    // Eighteen digits always fit in 64 bits, so stoull below cannot throw. "set:-5", "set:" and
    // "set:1.5" are all turned away here.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const uint64_t length = std::stoull(digits);
    dropped->record.metadata["duration"] = length;
    // A record already taken is a copy elsewhere that the line above does not reach, so its holder
    // is told separately.
    if (dropped->taken && m_droppedMatchLength)
        m_droppedMatchLength(matchID, length);
    return true;
}

// The reason the caller may not act on the match, or "" when it may. With callerActsForItself off
// every caller may. Sessions that have left are not accepted here; Update makes its own exception
// for them.
std::string CLoopbackMatchmaker::CallerRefusal(const SWebAPICall &call, const SLoopbackMatch &match) const
{
    if (!m_checks.callerActsForItself)
        return {};
    if (call.session.empty())
        return kNoSession;
    if (match.sessions.count(call.session) == 0)
        return "the caller is not a player of the match";
    return {};
}

void CLoopbackMatchmaker::SetProviderOwnership(
    std::function<bool(const std::string &session, const std::string &providerId)> owns)
{
    m_api.WithState([&] { m_providerOwnership = std::move(owns); });
}

// True when the check is off, when the id was linked to the session through LinkProviderID, or
// when the ownership function says so. With neither a link nor a function the answer is no.
bool CLoopbackMatchmaker::OwnsProviderID(const std::string &session, const std::string &providerId) const
{
    if (!m_checks.onlyOwnInvites)
        return true;
    const auto found = m_providerIDs.find(session);
    if (found != m_providerIDs.end() && found->second.count(providerId) != 0)
        return true;
    return m_providerOwnership && m_providerOwnership(session, providerId);
}

// Whether the session, or another session of the same account, sent the invitation, so a player
// who signed in again can still see and withdraw it.
bool CLoopbackMatchmaker::SentBy(const SLoopbackInvite &invite, const std::string &session) const
{
    if (session.empty())
        return false;
    if (invite.senderSession == session)
        return true;
    if (!m_sessionResolver || invite.senderSession.empty())
        return false;
    const std::string account = m_sessionResolver(session);
    // The account must not be empty: two unknown sessions both resolve to "" and would otherwise
    // count as the same sender.
    return !account.empty() && m_sessionResolver(invite.senderSession) == account;
}

// Stores one invitation for each provider id named. Only a player of the match may send them while
// callerActsForItself is on, and the sender's account is written into the metadata by the server.
SWebAPIReply CLoopbackMatchmaker::InviteSet(const SWebAPICall &call)
{
    const json_spirit::mObject request = MatchmakerData(call);
    const std::string matchID = MatchmakerText(call, "matchID");
    const auto ids = request.find("providerIds");
    if (matchID.empty() || ids == request.end() || ids->second.type() != json_spirit::array_type)
        return MatchmakerRefusal("an invitation needs a match and provider ids");
    std::string metadata = MatchmakerText(call, "metadata");
    // One more for each id the match has no invitation for yet.
    const json_spirit::mArray &named = ids->second.get_array();
    // Invitations this call will replace are left out of the count. If the match holds some for a
    // and b and the call names b and c, others is 1 and the total checked is 1 + 2 = 3. Without
    // this, sending an invitation again to a full match would be refused.
    const size_t others = static_cast<size_t>(
        std::count_if(m_invites.begin(), m_invites.end(), [&](const SLoopbackInvite &invite) {
            return invite.matchID == matchID &&
                   std::none_of(named.begin(), named.end(), [&](const json_spirit::mValue &id) {
                       return id.type() == json_spirit::str_type && id.get_str() == invite.providerId;
                   });
        }));
    if (named.size() > kMaxInviteProviderIDs || metadata.size() > kMaxMetadataBytes ||
        others + named.size() > kMaxInvitesPerMatch)
    {
        m_refusals.Refused("an invitation past its bounds", std::to_string(named.size()) + " ids and " +
                                                                std::to_string(metadata.size()) + " bytes");
        return CLoopbackWebAPI::MakeErrorReply(
            429, "ERR_TOO_MANY_INVITES",
            "A match has at most " + std::to_string(kMaxInvitesPerMatch) + " invitations, " +
                std::to_string(kMaxInviteProviderIDs) + " a call, of " + std::to_string(kMaxMetadataBytes) + " bytes");
    }
    // This part needs an existing match and a session resolver: without a resolver the inviter
    // stays empty and the invitation is refused.
    if (m_checks.callerActsForItself)
    {
        const auto match = m_matches.find(matchID);
        if (match == m_matches.end())
            return MatchmakerRefusal("no such match");
        if (const std::string refusal = CallerRefusal(call, match->second); !refusal.empty())
            return MatchmakerRefusal(refusal);
        // The inviter is whoever sent it, whatever the text says.
        const std::string inviter = m_sessionResolver ? m_sessionResolver(call.session) : std::string();
        json_spirit::mValue parsed;
        if (inviter.empty() || !json_spirit::read(metadata, parsed) || parsed.type() != json_spirit::obj_type)
            return MatchmakerRefusal("an invitation needs the sender's account and metadata as an object");
        json_spirit::mValue &inviterIDs = parsed.get_obj()["inviterIDs"];
        // A missing inviterIDs, or one of another type, becomes an empty object, because get_obj
        // below needs one. Other ids the sender put there are kept.
        if (inviterIDs.type() != json_spirit::obj_type)
            inviterIDs = json_spirit::mObject();
        // Written over whatever the call had, so the invited player sees the account of the
        // session that really sent it.
        inviterIDs.get_obj()["QXID"] = inviter;
        metadata = json_spirit::write(parsed);
    }
    for (const json_spirit::mValue &id : ids->second.get_array())
    {
        if (id.type() != json_spirit::str_type)
            return MatchmakerRefusal("a provider id is not a text");
        // A match holds at most one invitation per provider id through this call: a new one
        // replaces the old, even one of another type.
        std::erase_if(m_invites, [&](const SLoopbackInvite &held)
                      { return held.matchID == matchID && held.providerId == id.get_str(); });
        SLoopbackInvite invite;
        invite.matchID = matchID;
        invite.providerId = id.get_str();
        invite.type = MatchmakerText(call, "type");
        invite.metadata = metadata;
        invite.createdAt = m_timeMS;
        invite.senderSession = call.session;
        m_invites.push_back(invite);
    }
    return MatchmakerReply(json_spirit::mObject {{"invites", json_spirit::mArray()}});
}

// Lists the invitations of the asked type, grouped by provider id. An id with nothing the caller
// may see gets no group, so the answer does not tell hidden invitations from none.
SWebAPIReply CLoopbackMatchmaker::InviteGet(const SWebAPICall &call)
{
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    const json_spirit::mObject request = MatchmakerData(call);
    const std::string type = MatchmakerText(call, "type");
    const auto ids = request.find("providerIds");
    json_spirit::mArray groups;
    if (ids != request.end() && ids->second.type() == json_spirit::array_type)
    {
        for (const json_spirit::mValue &id : ids->second.get_array())
        {
            if (id.type() != json_spirit::str_type)
                continue;
            // Another's invitations are listed only to that player; the ones the caller sent, to the caller.
            const bool owned = OwnsProviderID(call.session, id.get_str());
            json_spirit::mArray invites;
            for (const SLoopbackInvite &invite : m_invites)
            {
                if (invite.providerId != id.get_str() || invite.type != type)
                    continue;
                if (!owned && !SentBy(invite, call.session))
                    continue;
                json_spirit::mObject memberData {{"matchID", invite.matchID}, {"metadata", invite.metadata}};
                invites.push_back(json_spirit::mObject {{"memberData", memberData}, {"createdAt", invite.createdAt}});
            }
            if (!invites.empty())
                groups.push_back(json_spirit::mObject {{"providerId", id.get_str()}, {"type", type}, {"invites", invites}});
        }
    }
    return MatchmakerReply(json_spirit::mObject {{"invites", groups}});
}

// Deletes one invitation, found by match, provider id and type together. Both the invited player
// and the sender may do it, which covers declining as well as withdrawing.
SWebAPIReply CLoopbackMatchmaker::InviteRemove(const SWebAPICall &call)
{
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    const std::string matchID = MatchmakerText(call, "matchID");
    const std::string providerId = MatchmakerText(call, "providerId");
    const std::string type = MatchmakerText(call, "type");
    const auto found = std::find_if(m_invites.begin(), m_invites.end(), [&](const SLoopbackInvite &invite)
                                    { return invite.matchID == matchID && invite.providerId == providerId &&
                                             invite.type == type; });
    if (found == m_invites.end())
        return MatchmakerRefusal("no such invitation");
    if (!OwnsProviderID(call.session, providerId) && !SentBy(*found, call.session))
        return MatchmakerRefusal("not the caller's invitation");
    m_invites.erase(found);
    return MatchmakerReply(json_spirit::mObject {{"invites", json_spirit::mArray()}});
}

// Moves the clock that expiry, grace and lifetimes are measured by. Time does not advance between
// calls to this, so a match lapses only once a later time is set.
void CLoopbackMatchmaker::SetServerTime(uint64_t timeMS)
{
    m_api.WithState([&] { m_timeMS = timeMS; });
}

int CLoopbackMatchmaker::GetTimeAnswers()
{
    return m_api.WithState([&] { return m_timeAnswers; });
}

// Replaces the scripted answers but not the count of region calls, so a list set after some calls
// is read from the position that count has reached.
void CLoopbackMatchmaker::SetRegionAnswers(std::vector<std::string> answers)
{
    m_api.WithState([&] { m_regionAnswers = std::move(answers); });
}

// Create copies these into each match's metadata, so a change reaches only the matches made after
// it.
void CLoopbackMatchmaker::SetRelay(const std::string &host, int port)
{
    m_api.WithState(
        [&]
        {
            m_relayHost = host;
            m_relayPort = port;
        });
}

void CLoopbackMatchmaker::SetChecks(const SLoopbackMatchmakerChecks &checks)
{
    m_api.WithState([&] { m_checks = checks; });
}

void CLoopbackMatchmaker::SetClanMatesMeet(bool meet)
{
    m_api.WithState([&] { m_clanMatesMeet = meet; });
}

// Reads one boolean deep in a settings document:
// settings.settings.matchmaking.find_match.can_match_with_guild_mates. Text that does not parse, a
// missing level or a value that is not a boolean all give false, which keeps clan mates apart.
bool CLoopbackMatchmaker::ReadClanMatesMeet(const std::string &settingsDocument)
{
    json_spirit::mValue document;
    if (!json_spirit::read(settingsDocument, document))
        return false;
    // Points into document and moves one level down per key, so nothing is copied; it is valid
    // only as long as document is.
    const json_spirit::mValue *at = &document;
    for (const char *key : {"settings", "settings", "matchmaking", "find_match", "can_match_with_guild_mates"})
    {
        if (at->type() != json_spirit::obj_type)
            return false;
        const auto found = at->get_obj().find(key);
        if (found == at->get_obj().end())
            return false;
        at = &found->second;
    }
    return at->type() == json_spirit::bool_type && at->get_bool();
}

// Find reads the cap again before every wait, so a find already held follows a new cap from its
// next wait on.
void CLoopbackMatchmaker::SetRetryDelayCap(std::chrono::milliseconds cap)
{
    m_api.WithState([&] { m_retryDelayCap = cap; });
}

// A running total, not the number waiting now: a find adds one at its first wait and nothing takes
// it off again.
int CLoopbackMatchmaker::GetHeldFinds()
{
    std::lock_guard lock(m_holdMutex);
    return m_heldFinds;
}

// Returns once that many finds in total have begun to wait, or false when the limit passes first.
// As the count never falls, a caller waiting for a second find asks for 2 even if the first has
// ended.
bool CLoopbackMatchmaker::WaitForHeldFinds(int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_holdMutex);
    return m_holdChanged.wait_for(lock, limit, [&] { return m_heldFinds >= count; });
}

// Drops a match by id. An unknown id, or a match of another creator while onlyCreatorRemoves is
// on, is not refused but answered with removed_match false.
SWebAPIReply CLoopbackMatchmaker::Remove(const SWebAPICall &call)
{
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    json_spirit::mObject answer;
    const auto match = m_matches.find(MatchmakerText(call, "matchID"));
    bool removed = false;
    if (match != m_matches.end() &&
        !(m_checks.onlyCreatorRemoves && match->second.hasCreator && match->second.creatorSession != call.session))
    {
        Drop(match);
        removed = true;
    }
    answer["removed_match"] = removed;
    return MatchmakerReply(answer);
}

// Takes a player out of its match and drops the match when the last one goes. An unknown match or
// player is answered with leftMatch false.
SWebAPIReply CLoopbackMatchmaker::Leave(const SWebAPICall &call)
{
    bool left = false;
    const auto match = m_matches.find(MatchmakerText(call, "matchID"));
    const std::string player = MatchmakerText(call, "playerGlobalID");
    if (m_checks.callerActsForItself)
    {
        if (call.session.empty())
            return MatchmakerRefusal(kNoSession);
        // The right to leave is checked only when the player really sits in the match; otherwise
        // nothing would change, and the plain answer is given.
        if (match != m_matches.end() && match->second.players.count(player) != 0)
        {
            // A private host takes a guest who left its room out of the match; nobody else acts for another.
            const SLoopbackMatch &record = match->second;
            const auto owner = record.playerSessions.find(player);
            const bool own = owner != record.playerSessions.end() && owner->second == call.session;
            if (!own && !(record.hasCreator && record.creatorSession == call.session))
                return MatchmakerRefusal("a player leaves only for itself");
        }
    }
    if (match != m_matches.end())
    {
        SLoopbackMatch &record = match->second;
        left = record.players.erase(player) != 0;
        // Looked up after the player is erased from players, which is a separate set, so the
        // iterator stays valid. A seat added without a session has no entry here.
        const auto owner = record.playerSessions.find(player);
        const bool last = left && record.players.empty();
        if (left && owner != record.playerSessions.end())
        {
            // Kept: a dropped match takes the length its players report as they leave.
            record.leftSessions.insert(owner->second);
            // Freeing the session lets it be seated again, since HoldsSeat looks at this set
            // first.
            record.sessions.erase(owner->second);
            // Comes after both uses of owner->second, which this erase invalidates.
            record.playerSessions.erase(owner);
            record.playerUsers.erase(player);
        }
        // Nobody is left to play it: it is no longer listed.
        if (last)
            Drop(match);
    }
    json_spirit::mObject answer;
    answer["leftMatch"] = left;
    return MatchmakerReply(answer);
}

// Answers with the set server time and counts the call, so that GetTimeAnswers can tell how often
// the time was asked for.
SWebAPIReply CLoopbackMatchmaker::Time(const SWebAPICall &)
{
    ++m_timeAnswers;
    json_spirit::mObject date;
    date["time"] = m_timeMS;
    json_spirit::mObject answer;
    answer["date"] = date;
    return MatchmakerReply(answer);
}

// Plays back the scripted answers, one per call, and repeats the last: with answers a and b, three
// calls get a, b, b. With no answers set the reply has no region member.
SWebAPIReply CLoopbackMatchmaker::Region(const SWebAPICall &)
{
    json_spirit::mObject answer;
    if (!m_regionAnswers.empty())
        answer["region"] = m_regionAnswers[std::min(m_regionCalls, m_regionAnswers.size() - 1)];
    ++m_regionCalls;
    return MatchmakerReply(answer);
}

// Seats the caller in a waiting public match like the one it describes, or makes a new match with
// the caller as host. Finding a waiting match comes before the owner's bound, so a player already
// at that bound can still be paired.
SWebAPIReply CLoopbackMatchmaker::Create(const SWebAPICall &call)
{
    const json_spirit::mObject request = MatchmakerData(call);
    const auto bucket = request.find("bucket");
    const auto metadata = request.find("metadata");
    if (bucket == request.end() || bucket->second.type() != json_spirit::str_type || metadata == request.end() ||
        metadata->second.type() != json_spirit::obj_type)
        return MatchmakerRefusal("a create names its bucket and metadata");
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    if (MatchmakerNumber(request, "maxPlayers") > kMaxMatchPlayers)
        return MatchmakerRefusal("a match seats at most " + std::to_string(kMaxMatchPlayers) + " players");
    if (!FitsMetadata(metadata->second.get_obj()))
        return MatchmakerRefusal("the metadata is past " + std::to_string(kMaxMetadataBytes) + " bytes");
    // Two players who both searched in vain and then both create would each wait alone; this puts
    // the second into the first one's match.
    const std::string waiting = WaitingQuickMatch(call, bucket->second.get_str(), metadata->second.get_obj());
    if (!waiting.empty())
        return MatchmakerReply(Seat(waiting, call));

    // Must run before the match is added, since both this and MakeRoomFor remove entries from the
    // table.
    ForgetLapsed();
    const std::string owner = PlayerOf(call.session);
    if (!MakeRoomFor(owner))
    {
        m_refusals.Refused("a match past the player's waiting matches",
                           "at most " + std::to_string(kMaxOpenMatchesPerPlayer) + " a player");
        return CLoopbackWebAPI::MakeErrorReply(429, "ERR_TOO_MANY_MATCHES",
                                               "A player waits in at most " + std::to_string(kMaxOpenMatchesPerPlayer) +
                                                   " matches at once");
    }

    ++m_created;
    std::string id;
    do
        id = "match-" + CLoopbackWebAPI::RandomHex(kUnguessableIDBytes);
    while (m_matches.count(id) != 0);
    const std::string player = id + "-player-1";
    SLoopbackMatch &match = m_matches[id];
    // Place 0 is the host. The address is kept so that HasPlayerAt can check where a connection
    // for that place comes from.
    match.placeAddresses[0] = call.peer;
    match.bucket = bucket->second.get_str();
    match.players.insert(player);
    match.sessions.insert(call.session);
    match.playerSessions[player] = call.session;
    NoteSeatUser(match, player, call.session);
    match.hasCreator = true;
    match.creatorSession = call.session;
    match.metadata = metadata->second.get_obj();
    // Written after the caller's metadata is copied, so the server's relay replaces any relay the
    // caller named.
    match.metadata["relay_server_ip"] = m_relayHost;
    match.metadata["relay_server_port"] = m_relayPort;
    match.metadata["relay_server_protocol"] = "TCP";
    // A create that leaves maxPlayers out gets one seat, which the host fills; a match for two has
    // to say 2.
    match.maxPlayers = std::max<uint64_t>(MatchmakerNumber(request, "maxPlayers"), 1);
    const uint64_t expiresIn = MatchmakerNumber(request, "expiresIn");
    // A missing, zero or too long expiry becomes the maximum, so matches made here always have an
    // end. At time 1000 an expiresIn of 500 ends the match at 1500.
    match.expiresAtMS = m_timeMS + (expiresIn == 0 || expiresIn > kMaxMatchExpiryMS ? kMaxMatchExpiryMS : expiresIn);
    match.createdAtMS = m_timeMS;
    match.owner = owner;
    LearnBucketRoom(match);

    json_spirit::mObject answer;
    answer["matchID"] = id;
    answer["matchName"] = id;
    answer["playerCount"] = static_cast<uint64_t>(match.players.size());
    answer["playerGlobalID"] = player;
    answer["playerLocalID"] = 1;
    answer["metadata"] = match.metadata;
    return MatchmakerReply(answer);
}

// Seats the caller in the match it names, private and rematch ones included, since the id is what
// those are joined by. Each refusal has its own code, and a match that is gone is told apart from
// one that is full.
SWebAPIReply CLoopbackMatchmaker::Join(const SWebAPICall &call)
{
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    const auto found = m_matches.find(MatchmakerText(call, "matchID"));
    if (found == m_matches.end())
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-1", "no such match");
    if (found->second.players.size() >= found->second.maxPlayers)
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-5", "the match is full");
    // One player, one seat: neither the session nor its account takes a second one.
    if (m_checks.callerActsForItself && HoldsSeat(found->second, call.session))
        return CLoopbackWebAPI::MakeErrorReply(400, "ERR_MATCHMAKING_ADD_PLAYER_REASON_-3",
                                               "the player holds a seat of the match already");
    return MatchmakerReply(Seat(found->first, call));
}

// Remembers the account behind a seat. For an unknown user nothing is stored, and HoldsSeat then
// knows the seat by its session alone.
void CLoopbackMatchmaker::NoteSeatUser(SLoopbackMatch &match, const std::string &player, const std::string &session) const
{
    const std::string user = m_sessionResolver ? m_sessionResolver(session) : std::string();
    if (!user.empty())
        match.playerUsers[player] = user;
}

// True when the session, or any session of its account, sits in the match. This keeps a player
// signed in on two devices from being matched with itself.
bool CLoopbackMatchmaker::HoldsSeat(const SLoopbackMatch &match, const std::string &session) const
{
    if (match.sessions.count(session) != 0)
        return true;
    const std::string user = m_sessionResolver ? m_sessionResolver(session) : std::string();
    return !user.empty() && std::any_of(match.playerUsers.begin(), match.playerUsers.end(),
                                        [&](const auto &seated) { return seated.second == user; });
}

// Adds the caller to a match and builds the answer for it. The caller of this method has already
// checked that the match exists and has a free seat; at() throws on an unknown id.
json_spirit::mObject CLoopbackMatchmaker::Seat(const std::string &matchID, const SWebAPICall &call)
{
    SLoopbackMatch &match = m_matches.at(matchID);
    const uint64_t localID = match.players.size() + 1;
    const std::string player = matchID + "-player-" + std::to_string(localID);
    match.players.insert(player);
    match.sessions.insert(call.session);
    match.playerSessions[player] = call.session;
    NoteSeatUser(match, player, call.session);
    // Local ids count from 1 and places from 0, so the guest with local id 2 is at place 1.
    match.placeAddresses[static_cast<int32_t>(localID - 1)] = call.peer;

    json_spirit::mObject answer;
    answer["matchID"] = matchID;
    answer["matchName"] = matchID;
    answer["playerCount"] = static_cast<uint64_t>(match.players.size());
    answer["playerGlobalID"] = player;
    answer["playerLocalID"] = localID;
    answer["metadata"] = match.metadata;
    return answer;
}

// The id of a match that a create with this bucket and metadata should join instead, or "" for
// none. Both sides must be public, share bucket and matchmaking_version, and not belong to the
// same player.
std::string CLoopbackMatchmaker::WaitingQuickMatch(const SWebAPICall &call, const std::string &bucket,
                                                   const json_spirit::mObject &metadata) const
{
    const auto text = [](const json_spirit::mObject &object, const char *key) {
        const auto found = object.find(key);
        return found != object.end() && found->second.type() == json_spirit::str_type ? found->second.get_str()
                                                                                        : std::string();
    };
    // Public has to be stated: match_is_private must be present and false, there must be no
    // tournament, and a version must be given. Metadata lacking the flag or the version is never
    // paired, so such a create always makes its own match.
    const auto isPublic = [&text](const json_spirit::mObject &object) {
        const auto found = object.find("match_is_private");
        return found != object.end() && found->second.type() == json_spirit::bool_type && !found->second.get_bool() &&
               text(object, "tournament_id").empty() && !text(object, "matchmaking_version").empty();
    };
    if (std::find(std::begin(kJoinedByIDBuckets), std::end(kJoinedByIDBuckets), bucket) != std::end(kJoinedByIDBuckets) ||
        !isPublic(metadata))
        return {};
    const std::string clan = text(metadata, "guild_id");
    // Goes through the table in order of id, which is random, so the first fitting match is not
    // necessarily the one that has waited longest.
    for (const auto &[id, match] : m_matches)
    {
        // The room left is checked against the match's own maxPlayers, so a match made for one
        // player is never offered.
        const bool waits = match.bucket == bucket && match.hasCreator && !match.started &&
                           (match.expiresAtMS == 0 || match.expiresAtMS > m_timeMS) &&
                           match.players.size() < match.maxPlayers && !HoldsSeat(match, call.session);
        // Clan mates are put together only where the served settings let the game's find take them.
        if (waits && isPublic(match.metadata) &&
            text(match.metadata, "matchmaking_version") == text(metadata, "matchmaking_version") &&
            (m_clanMatesMeet || clan.empty() || text(match.metadata, "guild_id") != clan))
            return id;
    }
    return {};
}

// Marks the match as being played. From then on finds and creates pass over it and its expiry no
// longer counts; only kMaxMatchLifetimeMS still ends it by age.
SWebAPIReply CLoopbackMatchmaker::Start(const SWebAPICall &call)
{
    const auto found = m_matches.find(MatchmakerText(call, "matchID"));
    if (found == m_matches.end())
        return MatchmakerRefusal("no such match");
    if (const std::string refusal = CallerRefusal(call, found->second); !refusal.empty())
        return MatchmakerRefusal(refusal);
    found->second.started = true;
    return MatchmakerReply(json_spirit::mObject());
}

// The first open match that passes the caller's filters, or "". The buckets are tried in the order
// given, so a match in the first one wins over any in the second. It changes nothing: a find only
// names a match, and Join takes the seat.
std::string CLoopbackMatchmaker::Search(const SWebAPICall &call, const json_spirit::mObject &request) const
{
    const auto buckets = request.find("buckets");
    if (buckets == request.end() || buckets->second.type() != json_spirit::array_type)
        return {};
    for (const json_spirit::mValue &bucket : buckets->second.get_array())
    {
        if (bucket.type() != json_spirit::str_type)
            continue;
        for (const auto &[id, match] : m_matches)
        {
            // Seats and expiry are judged at this moment only; the match may fill before the
            // caller joins it, and Join checks the seats again.
            const bool open = match.bucket == bucket.get_str() && !match.started && !IsPrivate(match) &&
                              std::find(std::begin(kJoinedByIDBuckets), std::end(kJoinedByIDBuckets), match.bucket) ==
                                  std::end(kJoinedByIDBuckets) &&
                              (match.expiresAtMS == 0 || match.expiresAtMS > m_timeMS) &&
                              match.players.size() < match.maxPlayers && !HoldsSeat(match, call.session);
            if (open && PassesFilters(match, request))
                return id;
        }
    }
    return {};
}

// Names a player by its account, so that its sessions count as one, and falls back to the session
// when the account is unknown.
std::string CLoopbackMatchmaker::PlayerOf(const std::string &session) const
{
    const std::string user = m_sessionResolver ? m_sessionResolver(session) : std::string();
    return user.empty() ? session : user;
}

// Remembers which room a bucket belongs to, since a find names only buckets and
// ActivePlayersByRoom needs the room. Private matches and those joined by id teach nothing, as no
// find looks for them.
void CLoopbackMatchmaker::LearnBucketRoom(const SLoopbackMatch &match)
{
    const std::string room = RoomOf(match.metadata);
    const bool byID = std::find(std::begin(kJoinedByIDBuckets), std::end(kJoinedByIDBuckets), match.bucket) !=
                      std::end(kJoinedByIDBuckets);
    if (room.empty() || byID || IsPrivate(match) || match.bucket.size() > kMaxBucketBytes)
        return;
    // At the bound new buckets are ignored, while known ones still follow a changed room.
    if (m_bucketRooms.size() < kMaxKnownBuckets || m_bucketRooms.count(match.bucket) != 0)
        m_bucketRooms[match.bucket] = room;
}

// Counts the players in each room from the seats of current matches and the finds now running. A
// player in several seats or finds of one room counts once there, because players are gathered in
// sets; one active in two rooms counts in both.
std::map<std::string, uint64_t> CLoopbackMatchmaker::ActivePlayersByRoom() const
{
    return m_api.WithState([&] {
        std::map<std::string, std::set<std::string>> players;
        const auto add = [&players](const std::string &room, const std::string &player) {
            // Once the bound is reached no new room is added, but players of rooms already listed
            // are still counted.
            if (room.empty() || player.empty() || (players.size() >= kMaxActiveRooms && players.count(room) == 0))
                return;
            players[room].insert(player);
        };
        for (const auto &[id, match] : m_matches)
        {
            // A lapsed match nobody started has nobody waiting in it.
            if (!match.started && match.expiresAtMS != 0 && match.expiresAtMS <= m_timeMS)
                continue;
            const std::string room = RoomOf(match.metadata);
            // Seats are counted through their sessions, so players added without one do not
            // appear.
            for (const auto &[player, session] : match.playerSessions)
                add(room, PlayerOf(session));
        }
        for (const auto &[number, search] : m_searching)
            for (const std::string &bucket : search.buckets)
                if (const auto room = m_bucketRooms.find(bucket); room != m_bucketRooms.end())
                    add(room->second, search.player);
        std::map<std::string, uint64_t> counts;
        for (const auto &[room, who] : players)
            counts[room] = who.size();
        return counts;
    });
}

// Runs on a worker thread of the server without the matchmaker's lock, which it takes for each look.
SWebAPIReply CLoopbackMatchmaker::Find(const SWebAPICall &call)
{
    // Even this switch is read through WithState, because the handler itself holds no lock.
    if (call.session.empty() && m_api.WithState([&] { return m_checks.callerActsForItself; }))
        return MatchmakerRefusal(kNoSession);
    {
        // The stop flag is checked and the find counted in one hold of the mutex; between two, the
        // destructor could see no active finds and finish while this one went on.
        std::lock_guard lock(m_holdMutex);
        if (m_stopping)
            return MatchmakerRefusal("the matchmaker is closing");
        ++m_activeFinds;
    }
    const json_spirit::mObject request = MatchmakerData(call);
    // The find counts as its player's search in its buckets' rooms while it is held.
    SSearching searching;
    if (const auto buckets = request.find("buckets");
        buckets != request.end() && buckets->second.type() == json_spirit::array_type)
        for (const json_spirit::mValue &bucket : buckets->second.get_array())
            if (bucket.type() == json_spirit::str_type && bucket.get_str().size() <= kMaxBucketBytes &&
                searching.buckets.size() < kMaxFindBuckets)
                searching.buckets.push_back(bucket.get_str());
    const uint64_t searchNumber = m_api.WithState(
        [&]
        {
            searching.player = PlayerOf(call.session);
            // Each find gets its own number, so two finds of one player are kept apart and each
            // removes only its own entry.
            m_searching[++m_nextSearch] = searching;
            return m_nextSearch;
        });
    // Retries come on top of the first look: maxRetries 3 allows four looks, and 0 or a missing
    // value gives a single look and an answer at once.
    const uint64_t retries = MatchmakerNumber(request, "maxRetries");
    // Limited before the conversion to milliseconds, since a huge unsigned value would not fit the
    // signed count.
    const auto delay = std::chrono::milliseconds(std::min<uint64_t>(MatchmakerNumber(request, "retryDelay"),
                                                                    kMaxFindHold.count()));
    const auto heldUntil = std::chrono::steady_clock::now() + kMaxFindHold;
    std::string found;
    for (uint64_t look = 0;; ++look)
    {
        // The matchmaker's lock is held only for the search itself, so other calls can create or
        // change matches between two looks.
        found = m_api.WithState([&] { return Search(call, request); });
        if (!found.empty() || look == retries || std::chrono::steady_clock::now() >= heldUntil)
            break;
        // The shorter of the asked delay and the cap, but at least 5 ms: a delay of 2000 under a
        // cap of 500 waits 500, and a delay of 0 waits 5. The cap is read before m_holdMutex is
        // taken, so the two locks are never held together here.
        const std::chrono::milliseconds wait =
            std::max(std::min(delay, m_api.WithState([&] { return m_retryDelayCap; })), kMinFindLookSpacing);
        const auto lookAt = std::chrono::steady_clock::now() + wait;
        std::unique_lock lock(m_holdMutex);
        // Counted at the first wait only, so a find that looks many times adds one to the total
        // WaitForHeldFinds watches.
        if (look == 0)
        {
            ++m_heldFinds;
            m_holdChanged.notify_all();
        }
        // In slices, so that the API's stop ends the wait too.
        bool stopped = false;
        // The predicate form also returns false after a wake-up meant for someone else, and the
        // loop then goes on until lookAt.
        while (!stopped && std::chrono::steady_clock::now() < lookAt)
            stopped = m_holdChanged.wait_until(lock, std::min(lookAt, std::chrono::steady_clock::now() + kStopLookSpacing),
                                               [this] { return m_stopping || m_api.IsStopping(); });
        if (stopped)
            break;
    }
    // Taken off on every way out of the loop, whether found, out of retries or stopped; otherwise
    // the player would stay counted in its rooms.
    m_api.WithState([&] { m_searching.erase(searchNumber); });
    json_spirit::mObject answer;
    answer["foundMatch"] = !found.empty();
    answer["matchID"] = found;
    // Lowering the count comes last: once it reaches 0 the destructor may go on, so past this
    // point nothing but the lock's release may touch the object.
    std::lock_guard lock(m_holdMutex);
    --m_activeFinds;
    m_holdChanged.notify_all();
    return MatchmakerReply(answer);
}

// The function gets the match id, "likes" or "views", the operation text and the player, and
// returns whether it counted the step. Update calls it, under the matchmaker's lock, only for
// matches no longer in the table.
void CLoopbackMatchmaker::SetGoneMatchCounter(
    std::function<bool(const std::string &, const std::string &, const std::string &, const std::string &)> step)
{
    m_api.WithState([&] { m_goneMatchCounter = std::move(step); });
}

// Changes a match's metadata by dotted paths, each with one "op:argument" or a list of them. The
// cases for a match that is gone come first, then the caller's right to each path is checked, and
// the changes are made on a copy that replaces the metadata at the end.
SWebAPIReply CLoopbackMatchmaker::Update(const SWebAPICall &call)
{
    const json_spirit::mObject request = MatchmakerData(call);
    const std::string matchID = MatchmakerText(call, "matchID");
    const auto match = m_matches.find(matchID);
    const auto modify = request.find("modify");
    // Only an update with exactly one path can be a spectator's count here; anything else falls
    // through to the cases below.
    if (match == m_matches.end() && modify != request.end() && modify->second.type() == json_spirit::obj_type &&
        modify->second.get_obj().size() == 1 && m_goneMatchCounter && !call.session.empty())
    {
        // A spectator's like or view of a finished match: its replay counts it.
        const auto &[path, step] = *modify->second.get_obj().begin();
        // "metadata." is nine characters long, so "metadata.likes" leaves "likes". Deeper paths
        // leave more than a bare counter name and do not match.
        const std::string counter = path.rfind("metadata.", 0) == 0 ? path.substr(9) : std::string();
        if ((counter == "likes" || counter == "views") && step.type() == json_spirit::str_type &&
            m_goneMatchCounter(matchID, counter, step.get_str(), PlayerOf(call.session)))
            return MatchmakerReply(json_spirit::mObject());
    }
    // The length a player reports as its match ends may come after the match was dropped.
    if (match == m_matches.end() && modify != request.end() && modify->second.type() == json_spirit::obj_type &&
        TakeLateLength(call, matchID, modify->second.get_obj()))
        return MatchmakerReply(json_spirit::mObject());
    // One refusal covers both an unknown match and a missing or malformed modify, so its reason
    // does not always mean that the match is gone.
    if (match == m_matches.end() || modify == request.end() || modify->second.type() != json_spirit::obj_type)
        return MatchmakerRefusal("no such match");
    if (m_checks.callerActsForItself && call.session.empty())
        return MatchmakerRefusal(kNoSession);
    SLoopbackMatch &record = match->second;
    const bool player = record.sessions.count(call.session) != 0;
    // A player who has left still reports the length of the match it played.
    const bool leftPlayer = record.leftSessions.count(call.session) != 0;
    if (modify->second.get_obj().size() > kMaxUpdateOperations)
        return MatchmakerRefusal("an update changes at most " + std::to_string(kMaxUpdateOperations) + " paths");
    // Applied to a copy: a refused update changes nothing.
    json_spirit::mObject updated = record.metadata;
    for (const auto &[path, value] : modify->second.get_obj())
    {
        // One operation text, or a list of them (the items a list gains).
        std::vector<std::string> changes;
        // A list entry that is not a text becomes an empty one, which has no colon, so ApplyUpdate
        // refuses it and the whole update with it.
        if (value.type() == json_spirit::str_type)
            changes.push_back(value.get_str());
        else if (value.type() == json_spirit::array_type)
            for (const json_spirit::mValue &each : value.get_array())
                changes.push_back(each.type() == json_spirit::str_type ? each.get_str() : std::string());
        // Checked before the split, so an overlong path is turned away without cutting it into
        // parts.
        if (path.size() > kMaxPathParts * (kMaxPathPartBytes + 1))
            return MatchmakerRefusal("the path is too long");
        const std::vector<std::string> parts = SplitPath(path);
        if (parts.size() < 2 || parts.front() != "metadata" || changes.empty() || changes.size() > kMaxUpdateOperations)
            return MatchmakerRefusal("only metadata can be updated");
        if (parts.size() > kMaxPathParts ||
            std::any_of(parts.begin(), parts.end(),
                        [](const std::string &part) { return part.empty() || part.size() > kMaxPathPartBytes; }))
            return MatchmakerRefusal("a path has at most " + std::to_string(kMaxPathParts) + " parts of " +
                                     std::to_string(kMaxPathPartBytes) + " bytes");
        const std::string &key = parts[1];
        // Likes and views are the only members a caller outside the match may change, and only as
        // whole members: "metadata.likes.x" is no counter.
        const bool counter = parts.size() == 2 && (key == "likes" || key == "views");
        if (m_checks.onlyWhitelistedKeys &&
            std::find(std::begin(kUpdatableKeys), std::end(kUpdatableKeys), key) == std::end(kUpdatableKeys))
            return MatchmakerRefusal("metadata." + key + " cannot be updated");
        // The exception for players who have left covers the plain duration alone; for any other
        // path they are treated as strangers.
        const bool length = parts.size() == 2 && key == "duration";
        if (m_checks.onlyPlayersUpdate && !player && !counter && !(leftPlayer && length))
            return MatchmakerRefusal("only the match's players may update it");
        if (counter && m_checks.oncePerUser)
        {
            std::set<std::string> &voters = key == "likes" ? record.likedBy : record.viewedBy;
            // A like counts once per player (its user, whatever session it signs in with), and an unlike only
            // after a like.
            const std::string voter = m_sessionResolver ? m_sessionResolver(call.session) : call.session;
            if (voter.empty())
                return MatchmakerRefusal("a like or view needs a player");
            const bool up = changes.size() == 1 && changes.front() == "inc:1";
            const bool down = changes.size() == 1 && changes.front() == "inc:-1";
            // A repeated like, a second view, an unlike without a like, or any other operation is
            // skipped without an error: the rest of the update still applies and the call
            // succeeds. Insert and erase both test and record the vote, so "inc:1" twice from one
            // user raises likes by one.
            if (!(up && voters.insert(voter).second) && !(down && key == "likes" && voters.erase(voter)))
                continue;
        }
        // Drops the leading "metadata", since ApplyUpdate starts inside it. At least one part
        // remains because paths of fewer than two were refused above.
        std::vector<std::string> below(parts.begin() + 1, parts.end());
        for (const std::string &change : changes)
            if (!ApplyUpdate(updated, below, change))
                return MatchmakerRefusal("cannot apply " + change.substr(0, kMaxPathPartBytes));
    }
    // Measured on the finished copy, as it is the sum of all changes that must fit; many small
    // additions can pass the bound together.
    if (!FitsMetadata(updated))
        return MatchmakerRefusal("the metadata would be past " + std::to_string(kMaxMetadataBytes) + " bytes");
    record.metadata = std::move(updated);
    return MatchmakerReply(json_spirit::mObject());
}
