// The replay manager's searches of the "matches" index and its replay file downloads.
#include "Game/Match/Managers/ReplayManager.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Online/Spectate/Replay.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Networking/Protocols/HTTP/HttpRequestManager.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <ostream>
#include <sstream>

namespace Replays
{
namespace
{
constexpr std::uint64_t kBoundStepMs = 60000; // the age bound moves once a minute
// A search text of exactly this many bytes is also tried as a match id, see BuildQueryText.
constexpr std::size_t kMatchIDSearchLength = 7;
constexpr char kQuote = '"';

// Inside double quotes only the quote and the backslash mean anything.
std::string QuotedValue(const std::string &text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return kQuote + out + kQuote;
}

// Outside quotes every reserved character of the query language is escaped, and so is white space, so that a
// value stays one term.
std::string TermValue(const std::string &text)
{
    static constexpr std::string_view kReserved = "+-=&|><!(){}[]^\"~*?:\\/ \t\r\n";
    std::string out;
    for (const char c : text)
    {
        if (kReserved.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// The non-empty entries, each made a term, joined; empty when there are none.
std::string JoinTerms(const std::vector<std::string> &entries, const char *separator)
{
    std::string out;
    for (const std::string &entry : entries)
    {
        // An empty entry would leave an operator without an operand, such as "x OR  OR y", so it
        // is dropped before the separator is placed.
        if (entry.empty())
            continue;
        if (!out.empty())
            out += separator;
        out += TermValue(entry);
    }
    return out;
}

// Joins clauses that are already complete query text, so nothing is escaped here; values must have
// gone through TermValue or QuotedValue before.
std::string Join(const std::vector<std::string> &clauses, const char *separator)
{
    std::string out;
    for (const std::string &clause : clauses)
    {
        if (!out.empty())
            out += separator;
        out += clause;
    }
    return out;
}

std::string Cased(std::string text, int (*change)(int))
{
    // The character functions are defined only for values of unsigned char and EOF, so the lambda
    // takes an unsigned char; a negative char from a non-ASCII name would be outside their range.
    std::transform(text.begin(), text.end(), text.begin(),
                   [change](unsigned char c) { return static_cast<char>(change(c)); });
    return text;
}

// Works byte by byte, so a multi-byte character becomes several escapes. A slash, 0x2F, has the
// high half 2 and the low half F and becomes "%2F", which keeps the value one path segment.
std::string PercentEncodeSegment(const std::string &segment)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : segment)
    {
        if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string ErrorText(const QXError &error)
{
    std::ostringstream text;
    text << "Code: " << error.code << "\nType: " << error.type << "\nReason: " << error.reason
         << "\nFix: " << error.fix;
    return text.str();
}

void SendReplayDataError(const QXError &error, const std::string &matchID)
{
    AnalyticsEventBuilder event("replayDataError");
    event.AddAnalyticsString("type", error.type).AddAnalyticsString("info", error.reason);
    event.AddAnalyticsString("match", matchID);
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
}

QXError UnusableFileError(const std::string &reason)
{
    return QXError(CReplayManager::kErrorUnusableFile, reason, "replay_file", "", -1);
}

// The little-endian word at the offset; false when fewer than four bytes remain.
bool WordAt(const std::string &data, std::size_t offset, std::uint32_t &value)
{
    // The offset is compared first because the subtraction is unsigned and would wrap for an
    // offset past the end. Callers may therefore pass any offset without a check of their own.
    if (offset > data.size() || data.size() - offset < 4)
        return false;
    value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[offset + i])) << (8 * i);
    return true;
}
} // namespace

// The value behind m_alive is not read. Callbacks hold weak references to it, and its expiry tells
// them that the manager is gone.
CReplayManager::CReplayManager(CBaseFileIO *fileIO, QXModuleScheduler *scheduler)
      : m_utilityModule(std::make_unique<QXModuleUtility>(scheduler)), m_ownFileIO(fileIO), m_fileIO(fileIO),
        m_alive(std::make_shared<bool>(true))
{
}

CReplayManager::~CReplayManager() = default;

std::uint32_t CReplayManager::TakeRequestID(tOwner owner)
{
    ++m_lastRequestID;
    // 0 is what the request methods return on a refusal, so the counter steps over it when it
    // wraps.
    if (m_lastRequestID == 0)
        m_lastRequestID = 1;
    m_pending[m_lastRequestID] = owner;
    return m_lastRequestID;
}

// Forgets the owner's requests without stopping the searches or downloads themselves; what changes
// is that their ids are no longer pending when the answers come.
void CReplayManager::ClearPendingRequests(tOwner owner)
{
    std::erase_if(m_pending, [owner](const auto &entry) { return entry.second == owner; });
}

QXFileClient &CReplayManager::FileClient() const
{
    // A client set on the manager takes precedence over the shared one. Downloads and digest
    // look-ups both go through here, so a copy is checked against the index of the client that
    // fetched it.
    return m_fileClient != nullptr ? *m_fileClient : QXFileClient::Instance();
}

// Builds two groups of clauses. The first always holds: visibility, version, required fields and
// prestige. The second is the actual search: age, state, mode, players, text and duration. They
// are kept apart because a text that may be a match id can bypass the second group but not the
// first.
std::string CReplayManager::BuildQueryText(const SReplaySearchFilter &filter, std::uint64_t nowMs)
{
    std::vector<std::string> a{"NOT metadata.visible:false"};
    if (const std::string versions = JoinTerms(filter.matchmakingVersions, " OR "); !versions.empty())
        a.push_back("metadata.matchmaking_version: (" + versions + ")");
    if (const std::string fields = JoinTerms(filter.requiredFields, " AND "); !fields.empty())
        a.push_back("_exists_: (" + fields + ")");
    // A negative value means no prestige clause. Otherwise both players must be strictly below the
    // number: 3 gives ":<3" for host and guest.
    if (filter.maxPrestige >= 0)
    {
        const std::string prestige = std::to_string(filter.maxPrestige);
        a.push_back("(metadata.players.host.prestige:<" + prestige + " AND metadata.players.guest.prestige:<" +
                    prestige + ")");
    }

    const std::uint64_t maxAge = filter.maxAgeMs != 0 ? filter.maxAgeMs : Settings::max_age_default_ms;
    // Now is rounded down to a full minute, so equal filters give the same query text within that
    // minute. With now at 125,000 and an age of 60,000 the step is 120,000 and the bound 60,000.
    // When the age reaches back beyond zero, the bound is 0 rather than a wrapped number.
    const std::uint64_t step = nowMs - nowMs % kBoundStepMs;
    const std::uint64_t bound = step > maxAge ? step - maxAge : 0;
    std::vector<std::string> b{"createdAt:>" + std::to_string(bound)};
    if (!filter.state.empty())
        b.push_back("state:" + TermValue(filter.state));
    if (!filter.gameMode.empty())
        b.push_back("metadata.match_game_mode_string:" + TermValue(filter.gameMode));
    if (const std::string players = JoinTerms(filter.playerIDs, " OR "); !players.empty())
        b.push_back("players: (" + players + ")");
    // Names are searched in lower case and ids in upper case, so "abc1234" also asks for the id
    // "ABC1234". The alternative carries its own leading OR and trailing space, so that it can be
    // appended as it is, or vanish when empty.
    const bool matchIDText = filter.searchText.size() == kMatchIDSearchLength;
    const std::string idAlternative =
        matchIDText ? "OR matchID: " + QuotedValue(Cased(filter.searchText, ::toupper)) + " " : std::string();
    if (!filter.searchText.empty())
    {
        const std::string lower = QuotedValue(Cased(filter.searchText, ::tolower));
        b.push_back("(metadata.players.host.name: " + lower + " OR metadata.players.guest.name: " + lower + " " +
                    idAlternative + ")");
    }
    if (!filter.includeOpenTournaments)
        b.push_back("(open_id:\"\")");
    // Running and finished matches have separate minimum durations, and a zero leaves its side
    // unrestricted. A live minimum of 60000 alone gives "((state:running AND
    // metadata.duration:>60000) OR (NOT state:running))". With both at zero the clause is left
    // out.
    if (filter.minLiveDurationMs != 0 || filter.minReplayDurationMs != 0)
    {
        std::string live = "state:running";
        if (filter.minLiveDurationMs != 0)
            live = "(" + live + " AND metadata.duration:>" + std::to_string(filter.minLiveDurationMs) + ")";
        std::string finished = "(NOT state:running)";
        if (filter.minReplayDurationMs != 0)
            finished = "(" + finished + " AND metadata.duration:>" + std::to_string(filter.minReplayDurationMs) + ")";
        b.push_back("(" + live + " OR " + finished + ")");
    }

    std::string joinedB = Join(b, " AND ");
    // Here the id stands beside the whole second group, so a match with that id is found even when
    // its age, state or mode would exclude it. The outer brackets keep this OR from reaching into
    // the first group.
    if (matchIDText)
        joinedB = "((" + joinedB + ") " + idAlternative + ")";
    const std::string joinedA = Join(a, " AND ");
    return joinedA + (joinedA.empty() ? "" : " AND ") + joinedB;
}

// Registers the request, builds the query from the filter and sends it; the answer goes to
// SearchReplaysResponse. No filter is refused here, so the id returned is never 0.
std::uint32_t CReplayManager::BuildSearchQuery(const SReplaySearchFilter &filter, tReplaySearchCallback callback,
                                               std::uint32_t limit, std::uint32_t offset, const std::string &hint,
                                               tOwner owner)
{
    const std::uint32_t requestID = TakeRequestID(owner);
    QXMessageUtilitySsSearch request;
    request.hint = hint;
    request.index = kMatchesIndex;
    request.limit = limit;
    request.offset = offset;
    if (!filter.sortField.empty())
        request.options["sort"] = filter.sortField + ":" + (filter.sortDescending ? "desc" : "asc");
    // An injected clock wins over the server's time. A negative server time is raised to 0 before
    // the conversion, since as an unsigned number it would lie far in the future and the age bound
    // with it.
    const std::uint64_t now =
        m_now ? m_now() : static_cast<std::uint64_t>(std::max<std::int64_t>(0, QXManager::Instance()->GetServerTime()));
    request.query = BuildQueryText(filter, now);
    m_lastQuery = request.query;
    const std::weak_ptr<bool> alive = m_alive;
    m_utilityModule->SsSearch(request,
                              [this, alive, requestID, callback](const QXError *error, QXResponseUtilitySearch response)
                              {
                                  if (!alive.expired())
                                      SearchReplaysResponse(requestID, callback, error, response);
                              });
    return requestID;
}

std::uint32_t CReplayManager::SearchReplayByMatchID(const std::string &matchID, tReplaySearchByMatchIDCallback callback,
                                                    const std::string &hint, tOwner owner)
{
    // The id goes into the query text below without quoting, so it has to pass the check first. A
    // refusal returns 0 and the callback is not called.
    if (!IsMatchIDAllowed(matchID))
    {
        QX_PRINT("Match id refused: not 1 to %zu letters, digits, '_' or '-'", kMaxChallengeIDLength);
        return 0;
    }
    const std::uint32_t requestID = TakeRequestID(owner);
    QXMessageUtilitySsSearch request;
    request.hint = hint;
    request.index = kMatchesIndex;
    request.query = "matchID:" + matchID;
    // One result is enough, because the response handler looks only at the first.
    request.limit = 1;
    request.offset = 0;
    m_lastQuery = request.query;
    const std::weak_ptr<bool> alive = m_alive;
    m_utilityModule->SsSearch(request,
                              [this, alive, requestID, callback](const QXError *error, QXResponseUtilitySearch response)
                              {
                                  if (!alive.expired())
                                      SearchReplayByMatchIDResponse(requestID, callback, error, response);
                              });
    return requestID;
}

void CReplayManager::SearchReplaysResponse(std::uint32_t requestID, const tReplaySearchCallback &callback,
                                           const QXError *error, const QXResponseUtilitySearch &response)
{
    // TakeAnswer decides whether the answer is still wanted; if not, nothing is logged and the
    // callback is not called. It must come first in each response handler.
    if (!TakeAnswer(requestID))
        return;
    std::vector<tSharedReplay> replays;
    // The callback has no error parameter: a failed search delivers an empty list, just as a
    // search without matches does. The cause is only in the log.
    if (error != nullptr)
        QX_PRINT("Error getting replays: %s", ErrorText(*error).c_str());
    else
    {
        std::ostringstream log;
        for (const json_spirit::mObject &document : response.results)
            replays.push_back(ParseReplay(document, log));
        if (!log.str().empty())
            QX_PRINT("%s", log.str().c_str());
    }
    if (callback)
        callback(std::move(replays));
}

void CReplayManager::SearchReplayByMatchIDResponse(std::uint32_t requestID,
                                                   const tReplaySearchByMatchIDCallback &callback, const QXError *error,
                                                   const QXResponseUtilitySearch &response)
{
    if (!TakeAnswer(requestID))
        return;
    // Stays null both after an error and when no match has the id, so the caller must test the
    // pointer.
    tSharedReplay replay;
    if (error != nullptr)
        QX_PRINT("Error getting replays: %s", ErrorText(*error).c_str());
    else if (!response.results.empty())
    {
        std::ostringstream log;
        replay = ParseReplay(response.results.front(), log);
        if (!log.str().empty())
            QX_PRINT("%s", log.str().c_str());
    }
    if (callback)
        callback(std::move(replay));
}

// Reads the fields in a fixed order and stops at the first that throws. What was read until then
// is kept and the rest keeps its defaults, so the result is never null but may be partly filled.
// The reason is written to the log stream.
tSharedReplay CReplayManager::ParseReplay(const json_spirit::mObject &document, std::ostream &log)
{
    auto replay = std::make_shared<CReplay>();
    JSON_PropertyReader reader;
    reader.properties = &document;
    try
    {
        reader.Read("matchID", replay->matchID);
        reader.Read("state", replay->state);
        json_spirit::mObject metadata;
        reader.Read("metadata", metadata);
        // A mistyped key in the metadata throws here, which also leaves the times, the viewers and
        // the players unread.
        replay->metadata = SMatchMetadata(metadata);
        reader.Read("createdAt", replay->createdAt);
        try
        {
            reader.Read("updatedAt", replay->updatedAt);
        }
        catch (const std::exception &)
        {
            // The time may also come as text. If reading it as text throws too, the outer catch
            // ends the whole parse; a text that is merely no number is logged below, and reading
            // goes on with updatedAt at 0.
            std::string text;
            reader.Read("updatedAt", text);
            try
            {
                std::size_t used = 0;
                const long long value = std::stoll(text, &used);
                // stoll stops at the first character it cannot use: "12ab" gives 12 with 2 of 4
                // characters used, and the comparison refuses it. A value out of range throws by
                // itself and ends in the same catch.
                if (used != text.size() || value < 0)
                    throw std::invalid_argument(text);
                replay->updatedAt = static_cast<std::uint64_t>(value);
            }
            catch (const std::exception &)
            {
                log << "Error converting updatedAt value '" << text << "'from string to uint64_t\n";
            }
        }
        reader.Read("viewers", replay->viewers);
        json_spirit::mArray players;
        reader.Read("players", players);
        JSON_PropertyReader elements;
        elements.propertyArray = &players;
        for (std::size_t i = 0; i < players.size(); ++i)
        {
            std::string player;
            elements.Read(static_cast<int>(i), player);
            replay->players.push_back(std::move(player));
        }
    }
    catch (const std::exception &error)
    {
        log << "Error: " << error.what() << "\n";
    }
    return replay;
}

// Walks the framing without looking at the contents: a length word and a header of that length,
// eight bytes whose second word is the record count, then the records. The offset never passes the
// end of the data, so the unsigned subtractions cannot wrap. Zero records are accepted, and so are
// bytes after the last one.
bool CReplayManager::IsReplayDataReadable(const std::string &data)
{
    std::uint32_t headerLength = 0;
    if (!WordAt(data, 0, headerLength))
        return false;
    std::size_t at = 4;
    if (data.size() - at < headerLength)
        return false;
    at += headerLength;
    std::uint32_t count = 0;
    if (!WordAt(data, at + 4, count))
        return false;
    at += 8;
    // The count comes from the file but cannot make the loop run long: each record takes at least
    // 17 bytes, and the first that does not fit ends it.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        constexpr std::size_t kFixed = 16; // time, player, length
        std::uint32_t length = 0;
        // The fixed part must be there in full before its length word at offset 12 counts. A
        // record with a length of zero makes the data unreadable.
        if (data.size() - at < kFixed || !WordAt(data, at + 12, length) || length == 0)
            return false;
        at += kFixed;
        if (data.size() - at < length)
            return false;
        at += length;
    }
    return true;
}

bool CReplayManager::ReadCachedCopy(const std::string &url, const std::string &folder, const std::string &fileName,
                                    std::size_t limit, std::string &bytes) const
{
    CBaseFileIO *fileIO = m_fileIO != nullptr ? m_fileIO : QXManager::Instance()->GetFileIO();
    // The copy must be the one the file client keeps for this URL, and the one its index has a digest of.
    if (QXFileClient::ReadURLCopy(fileIO, url, folder, fileName, limit, bytes) != QXFileClient::eCopyRead::Read)
        return false;
    // The digest is taken from the bytes already in memory, so what is compared is what the caller
    // gets. An index without a digest for the file counts as a failure, not as a match. On false
    // the bytes may already be filled and must not be used.
    const std::string digest = FileClient().GetCachedFileDigest(folder + "/" + fileName);
    return !digest.empty() && digest == SaltedFileDigest(bytes);
}

std::uint32_t CReplayManager::RequestReplayData(const std::string &matchID, tReplayDataRequestCallback callback,
                                                tOwner owner)
{
    if (!IsMatchIDAllowed(matchID))
    {
        QX_PRINT("Match id refused: not 1 to %zu letters, digits, '_' or '-'", kMaxChallengeIDLength);
        return 0;
    }
    const int environment = QXSession::Instance()->GetEnvironment();
    // The id is percent-encoded as one path segment. The finished URL is also captured by the
    // callback, because ReadCachedCopy needs the same text to find the copy that belongs to it.
    const std::string url = QXEndpoints::BuildReplayURL(environment, std::to_string(QXManager::Instance()->GetAppID()),
                                                        PercentEncodeSegment(matchID));
    const std::uint32_t requestID = TakeRequestID(owner);
    const std::weak_ptr<bool> alive = m_alive;
    const bool started = FileClient().Download(
        url,
        [this, alive, requestID, callback, matchID, url](bool ready, const std::string &folder,
                                                         const std::string &fileName, const QXError *error)
        {
            if (!alive.expired())
                RequestReplayDataResponse(requestID, callback, ready, folder, fileName, error, matchID, url);
        },
        SHttpTimeoutOptions{}, false, false);
    if (!started)
    {
        // The id was registered before the start so that an early answer would find it; without a
        // download the entry has to go again, and the caller gets 0.
        m_pending.erase(requestID);
        QX_PRINT("Replay data not requested: the download of match %s did not start", matchID.c_str());
        return 0;
    }
    return requestID;
}

// Passes on the client's error, or delivers the bytes once they are proven, or reports the file as
// unusable. The data is empty whenever an error comes with it.
void CReplayManager::RequestReplayDataResponse(std::uint32_t requestID, const tReplayDataRequestCallback &callback,
                                               bool ready, const std::string &folder, const std::string &fileName,
                                               const QXError *error, const std::string &matchID, const std::string &url)
{
    if (!TakeAnswer(requestID))
        return;
    if (error != nullptr)
    {
        SendReplayDataError(*error, matchID);
        QX_PRINT("Error getting replays: %s", ErrorText(*error).c_str());
        if (callback)
            callback(std::string(), error);
        return;
    }
    std::string data;
    // The order matters: the copy is bounded and matched to its digest before the framing is
    // walked, and each step runs only if the one before succeeded.
    if (ready && ReadCachedCopy(url, folder, fileName, kMaxReplayDataBytes, data) && IsReplayDataReadable(data))
    {
        if (callback)
            callback(std::move(data), nullptr);
        return;
    }
    // A failure is never reported as success: the caller gets an error of the manager's own.
    const QXError unusable = UnusableFileError("The replay file of match " + matchID + " is missing or unusable");
    QX_PRINT("%s", unusable.reason.c_str());
    // The error lives only until this function returns, so the callback must copy what it wants to
    // keep.
    if (callback)
        callback(std::string(), &unusable);
}
} // namespace Replays
