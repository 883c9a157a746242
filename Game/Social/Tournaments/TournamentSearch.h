#pragma once

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Networking/QXAPI/Impl/QXMessagesUtility.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QXModuleUtility;
struct QXError;

namespace Tournament
{
struct STournamentSearchSort
{
    std::string field;
    bool descending = false;
};

// What a tournament search asks for; each member adds one term to the query.
struct STournamentSearchFilter
{
    STournamentSearchFilter();

    std::string tournamentVersion;
    std::string matchmakingVersion;
    std::vector<std::string> requiredFields; // all must exist in the document
    std::string gameMode;                    // a game type name; empty: any
    std::vector<std::string> playerIds;      // a player or the creator is one of them
    std::string playerName;                  // a player or the creator has that name
    bool clubOnly = false;
    std::int32_t startFilter = 0;      // 0 any, 1 already started, 2 not started yet
    std::int32_t completionFilter = 0; // 0 any, 1 completed only, 2 not completed only
    bool includePrivate = false;
    bool includeFull = true;
    bool includeOpen = false;
    bool includeEmpty = true;
    std::vector<std::string> excludedIds;
    std::uint64_t maxAgeMs = 0; // 0: the setting max_age_default_ms
    std::vector<STournamentSearchSort> sortFields;
};

// A tournament id or player id as a query may carry it: [A-Za-z0-9_-]{1,64}.
bool IsSearchableId(const std::string &id);
// The text as one quoted query term, its quotes and backslashes escaped.
std::string QuoteSearchTerm(const std::string &text);
} // namespace Tournament

// Finds tournaments' public records in the search store's index "tournaments". Outside texts never shape the
// query: ids are checked against the id form (a bad one is logged and left out, a search by a bad id finds
// nothing) and the player name is quoted. Answers to requests cleared by ClearPendingRequests, or arriving
// after this is gone, call nobody. Main thread only.
class CTournamentSearch
{
public:
    using tTourSearchCallback = std::function<void(std::vector<Tournament::tSharedTourPublicData> results)>;
    // Called once with the record, or null when nothing was found or the search failed.
    using tTourSearchByIDCallback = std::function<void(Tournament::tSharedTourPublicData data)>;
    using tClock = std::function<std::uint64_t()>;
    // Test seam: answers searches by id in place of the store while set.
    using tSearcher = std::function<void(const std::string &id, tTourSearchByIDCallback callback)>;

    // Null module: one of its own. Null clock: the web API's server time.
    explicit CTournamentSearch(QXModuleUtility *module = nullptr, tClock clock = nullptr);
    virtual ~CTournamentSearch();
    CTournamentSearch(const CTournamentSearch &) = delete;
    CTournamentSearch &operator=(const CTournamentSearch &) = delete;

    void SearchTournaments(const Tournament::STournamentSearchFilter &filter, tTourSearchCallback callback,
                           std::uint32_t limit, std::uint32_t offset, const std::string &hint);
    void SearchTournamentByID(const std::string &id, tTourSearchByIDCallback callback, const std::string &hint);
    // Forgets every outstanding request: their answers are dropped.
    void ClearPendingRequests();
    const std::string &GetLastQuery() const { return m_lastQuery; }
    const Tournament::STournamentSearchFilter &GetDefaultFilter() const { return m_defaultFilter; }

    // The query text and the request's options of a filter at the server time now (ms).
    static std::string BuildQuery(const Tournament::STournamentSearchFilter &filter, std::uint64_t now,
                                  json_spirit::mObject &options);

    static void SetSearcher(tSearcher searcher);

private:
    void SearchTournamentsResponse(int requestId, const tTourSearchCallback &callback, const QXError *error,
                                   const QXResponseUtilitySearch &response);
    void SearchTournamentByIDResponse(int requestId, const tTourSearchByIDCallback &callback, const QXError *error,
                                      const QXResponseUtilitySearch &response);
    int NewRequest();
    bool IsOutstanding(int requestId) const;
    void Send(QXMessageUtilitySsSearch request, std::function<void(const QXError *, QXResponseUtilitySearch)> done);
    std::uint64_t Now() const;

    std::unique_ptr<QXModuleUtility> m_ownModule;
    QXModuleUtility *m_module = nullptr;
    tClock m_clock;
    Tournament::STournamentSearchFilter m_defaultFilter;
    std::vector<int> m_outstanding;
    int m_requestCounter = 0;
    std::string m_lastQuery;
    // Completions hold a weak copy: none runs once this is gone.
    std::shared_ptr<CTournamentSearch *> m_alive;
};
