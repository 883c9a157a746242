/*
 * Turns a search filter into query text for the tournament store and hands the answers back as
 * shared records through callbacks. A search sent to the store gets a request number, and its
 * answer is passed on only while the search object exists and the number is still outstanding.
 * Clearing the pending requests or destroying the object therefore silences late answers. Ids and
 * field names enter the query only if they are made of plain characters, while player names are
 * quoted. An installed searcher function, shared by all objects, replaces the lookup by id.
 */
#include "Game/Social/Tournaments/TournamentSearch.h"

#include "Game/Social/Tournaments/Tournament_PubSub.h"
#include "Game/Social/Tournaments/Tournament_ES.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Tournament
{
// A fresh filter matches only tournaments of the running versions. Setting either version to an
// empty string drops its term from the query.
STournamentSearchFilter::STournamentSearchFilter()
    : tournamentVersion(GetTournamentVersion()), matchmakingVersion(GetGameVersionString())
{
}

bool IsSearchableId(const std::string &id)
{
    // Ids go into queries without quotes, so the allowed characters leave no room for query syntax
    // such as spaces, colons or brackets. The explicit ranges keep the check independent of the
    // locale.
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Makes free text one quoted phrase. Quotes and backslashes get a backslash in front, so they
// cannot end the phrase early: a"b becomes "a\"b".
std::string QuoteSearchTerm(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace Tournament

namespace
{
using Tournament::STournamentSearchFilter;

CTournamentSearch::tSearcher &Searcher()
{
    static CTournamentSearch::tSearcher searcher;
    return searcher;
}

// A version, field or game type name our own code put in the filter: a plain token, never query syntax.
bool IsPlainToken(const std::string &text)
{
    // Dots are allowed here, unlike in ids, so that versions and nested field names pass. The
    // empty test is needed because all_of is true for an empty string.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// The token, or nothing with one log line.
bool Admit(const std::string &text, bool isId, const char *what)
{
    if (isId ? Tournament::IsSearchableId(text) : IsPlainToken(text))
        return true;
    // Logs the kind of value, not the refused text itself.
    QX_PRINT("Tournament search: a %s that is not one was left out of the query", what);
    return false;
}

std::string Join(const std::vector<std::string> &terms, const char *separator)
{
    std::string joined;
    for (const std::string &term : terms)
        joined += (joined.empty() ? "" : separator) + term;
    return joined;
}

// Caps the value at the largest signed 64-bit number, so the cast cannot turn a huge time into a
// negative one.
std::string Signed(std::uint64_t value)
{
    return std::to_string(value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(value));
}

// One result object as a record, read as the store's documents are.
Tournament::tSharedTourPublicData ReadRecord(const json_spirit::mObject &object)
{
    auto record = std::make_shared<Tournament::STournamentPublicData>(std::string());
    const std::string text = json_spirit::write(json_spirit::mValue(object));
    const jsoncpp_archive archive;
    // The record is returned even when reading fails, so a result is never null and the list keeps
    // one record for each document.
    if (!archive.Deserialize(*record, text))
        QX_PRINT("json_cpp parse failure: %s", "the result did not read as a tournament record");
    return record;
}
} // namespace

// A module passed in is only borrowed and must outlive this object; without one, the object
// creates and owns its own. m_alive is the sign of life that answers check, as it goes away
// together with the object.
CTournamentSearch::CTournamentSearch(QXModuleUtility *module, tClock clock)
    : m_module(module), m_clock(std::move(clock)), m_alive(std::make_shared<CTournamentSearch *>(this))
{
    if (m_module == nullptr)
    {
        m_ownModule = std::make_unique<QXModuleUtility>();
        m_module = m_ownModule.get();
    }
}

// Defined here, where QXModuleUtility is a complete type, which unique_ptr needs to delete the
// owned module.
CTournamentSearch::~CTournamentSearch() = default;

// Affects every search object, since the function is held in one static. Setting an empty one
// brings back the lookup through the store.
void CTournamentSearch::SetSearcher(tSearcher searcher)
{
    Searcher() = std::move(searcher);
}

std::uint64_t CTournamentSearch::Now() const
{
    if (m_clock)
        return m_clock();
    // A server time that is zero or negative becomes 0, so the unsigned result cannot turn into a
    // huge time.
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

// Numbers only count up, so a late answer is not mistaken for that of a newer request.
int CTournamentSearch::NewRequest()
{
    m_outstanding.push_back(++m_requestCounter);
    return m_requestCounter;
}

bool CTournamentSearch::IsOutstanding(int requestId) const
{
    return std::find(m_outstanding.begin(), m_outstanding.end(), requestId) != m_outstanding.end();
}

void CTournamentSearch::ClearPendingRequests()
{
    m_outstanding.clear();
}

// Collects terms in two lists and joins them all with AND, those of the first list in front. The
// sort order is not part of the text and goes into options. An optional value that is refused is
// left out, and the rest of the query is still built.
std::string CTournamentSearch::BuildQuery(const STournamentSearchFilter &filter, std::uint64_t nowMs,
                                          json_spirit::mObject &options)
{
    // Rounds down to the full minute, so equal filters give the same text within a minute:
    // 1,234,567 becomes 1,200,000.
    const std::uint64_t now = nowMs / 60000 * 60000;
    const std::uint64_t maxAge = filter.maxAgeMs != 0 ? filter.maxAgeMs : Tournament::Settings::max_age_default_ms;
    std::vector<std::string> sorts;
    for (const Tournament::STournamentSearchSort &sort : filter.sortFields)
        if (!sort.field.empty() && Admit(sort.field, false, "sort field"))
            sorts.push_back(sort.field + (sort.descending ? ":desc" : ":asc"));
    // Cleared first, so that no sort from an earlier use of the object remains when the filter has
    // none.
    options.clear();
    if (!sorts.empty())
        options["sort"] = Join(sorts, ",");

    std::vector<std::string> a;
    std::vector<std::string> b;
    // The comparison keeps the unsigned subtraction from wrapping round when the maximum age
    // reaches back past time 0.
    b.push_back("createdAt:>" + std::to_string(now > maxAge ? now - maxAge : 0));
    a.push_back("((NOT _exists_:cancelled) OR cancelled:false)");
    if (!filter.tournamentVersion.empty() && Admit(filter.tournamentVersion, false, "tournament version"))
        a.push_back("tournamentVersion:" + filter.tournamentVersion);
    if (!filter.matchmakingVersion.empty() && Admit(filter.matchmakingVersion, false, "matchmaking version"))
        a.push_back("matchmakingVersion:" + filter.matchmakingVersion);
    std::vector<std::string> required;
    for (const std::string &field : filter.requiredFields)
        if (!field.empty() && Admit(field, false, "field name"))
            required.push_back(field);
    if (!required.empty())
        a.push_back("_exists_: (" + Join(required, " AND ") + ")");
    if (filter.clubOnly)
        a.push_back("isClubOnly:true");
    // 1 asks for tournaments already started, 2 for those still to start, and other values add no
    // term. The lower bound of 0 keeps tournaments without a start time out of the first group.
    if (filter.startFilter == 1)
        a.push_back("(startAt:>0 AND startAt:<" + Signed(now) + ")");
    else if (filter.startFilter == 2)
        a.push_back("(startAt:>" + Signed(now) + ")");
    if (filter.completionFilter == 1)
        a.push_back("completed:true");
    else if (filter.completionFilter == 2)
        a.push_back("(completed:false OR (NOT _exists_:completed))");
    if (!filter.includePrivate)
        a.push_back("isPublic:true");
    for (const std::string &id : filter.excludedIds)
        if (!id.empty() && Admit(id, true, "tournament id"))
            a.push_back("(NOT id:" + id + ")");
    if (!filter.gameMode.empty() && Admit(filter.gameMode, false, "game mode"))
        b.push_back("gameMode:" + filter.gameMode);
    std::vector<std::string> players;
    for (const std::string &id : filter.playerIds)
        if (!id.empty() && Admit(id, true, "player id"))
            players.push_back(id);
    if (!players.empty())
    {
        // Ids a1 and b2 give (playerIds: (a1 OR b2) OR creator: (a1 OR b2)), which also finds
        // tournaments they created without playing.
        const std::string joined = Join(players, " OR ");
        b.push_back("(playerIds: (" + joined + ") OR creator: (" + joined + "))");
    }
    if (!filter.playerName.empty())
    {
        // Names are free text and may hold spaces or signs, so they are quoted where ids are
        // checked.
        const std::string name = Tournament::QuoteSearchTerm(filter.playerName);
        b.push_back("(playerNames: (" + name + ") OR creatorName: (" + name + "))");
    }
    if (!filter.includeFull)
        b.push_back("(isFull:false OR (NOT _exists_:isFull))");
    if (!filter.includeEmpty)
        b.push_back("(playerCount:>0)");
    if (!filter.includeOpen)
        b.push_back("(open.openId:\"\")");
    const std::string first = Join(a, " AND ");
    const std::string second = Join(b, " AND ");
    return first + (!first.empty() && !second.empty() ? " AND " : "") + second;
}

void CTournamentSearch::Send(QXMessageUtilitySsSearch request,
                             std::function<void(const QXError *, QXResponseUtilitySearch)> done)
{
    request.index = Tournament::Tournament_ES::kIndex;
    // Kept before the request is moved into the module call.
    m_lastQuery = request.query;
    // The request's keys go out in ascending order: the writer's object is an ordered map.
    m_module->SsSearch(request, std::move(done));
}

void CTournamentSearch::SearchTournaments(const STournamentSearchFilter &filter, tTourSearchCallback callback,
                                          std::uint32_t limit, std::uint32_t offset, const std::string &hint)
{
    const int requestId = NewRequest();
    QXMessageUtilitySsSearch request;
    request.hint = hint;
    request.query = BuildQuery(filter, Now(), request.options);
    request.limit = limit;
    request.offset = offset;
    // The answer may come after this object is gone. The weak pointer then fails to lock, and the
    // callback is not called.
    const std::weak_ptr<CTournamentSearch *> alive = m_alive;
    Send(std::move(request), [alive, requestId, callback = std::move(callback)](const QXError *error,
                                                                                QXResponseUtilitySearch response) {
        if (const auto self = alive.lock())
            (*self)->SearchTournamentsResponse(requestId, callback, error, response);
    });
}

void CTournamentSearch::SearchTournamentByID(const std::string &id, tTourSearchByIDCallback callback,
                                             const std::string &hint)
{
    // An installed searcher takes over completely: it gets the id unchecked, and no request number
    // is used.
    if (Searcher())
    {
        Searcher()(id, std::move(callback));
        return;
    }
    const int requestId = NewRequest();
    if (!Tournament::IsSearchableId(id))
    {
        QX_PRINT("Tournament search: the id asked for is not a tournament id; nothing is found");
        // Called before this function returns, so callers must be ready for an immediate answer.
        if (callback)
            callback(nullptr);
        return;
    }
    QXMessageUtilitySsSearch request;
    request.hint = hint;
    request.query = "id:" + id;
    request.limit = 1;
    request.offset = 0;
    const std::weak_ptr<CTournamentSearch *> alive = m_alive;
    Send(std::move(request), [alive, requestId, callback = std::move(callback)](const QXError *error,
                                                                                QXResponseUtilitySearch response) {
        if (const auto self = alive.lock())
            (*self)->SearchTournamentByIDResponse(requestId, callback, error, response);
    });
}

void CTournamentSearch::SearchTournamentsResponse(int requestId, const tTourSearchCallback &callback,
                                                  const QXError *error, const QXResponseUtilitySearch &response)
{
    if (!IsOutstanding(requestId))
        return;
    std::vector<Tournament::tSharedTourPublicData> results;
    // A failed search still reaches the callback, with an empty list, and only the log tells it
    // from one that found nothing.
    if (error != nullptr)
        QX_PRINT("Error getting tournaments: %s", Tournament::FormatError(*error).c_str());
    else
        for (const json_spirit::mObject &object : response.results)
            results.push_back(ReadRecord(object));
    if (callback)
        callback(std::move(results));
}

void CTournamentSearch::SearchTournamentByIDResponse(int requestId, const tTourSearchByIDCallback &callback,
                                                     const QXError *error, const QXResponseUtilitySearch &response)
{
    if (!IsOutstanding(requestId))
        return;
    // Stays null on an error or an empty answer, which is how the callback learns that nothing was
    // found.
    Tournament::tSharedTourPublicData found;
    if (error != nullptr)
        QX_PRINT("Error getting tournaments: %s", Tournament::FormatError(*error).c_str());
    else if (!response.results.empty())
        found = ReadRecord(response.results.front());
    if (callback)
        callback(std::move(found));
}
