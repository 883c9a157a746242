#pragma once

#include "servers/WebAPI/LoopbackSessionUsers.h"
#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The search store of the loopback web API over the indexes "matches" and "tournaments":
// - "/utility/ss/search" ({"index", "query", "limit", "offset", ...}): records the query text and answers
//   {"total", "next", "found", "results"} with the documents registered for that query (RegisterAnswer), else
//   the index's documents the query keeps (a query "matchID:<id>" the document of that match id, a query
//   "id:<id>" the document of that id, a query with
//   a term " AND state:running" or " AND state:finished" the documents of that state, any other all), in id
//   order or in the order of the "sort" option ("createdAt:desc");
// - "/utility/ss/create" ({"index", "payload"}): keeps the payload object under its "id" (a new one when it has
//   none) as the calling player's document and answers {"document": ...};
// - "/utility/ss/update" ({"index", "id", "modify"}): applies each "set:<value>" and "inc:<step>" of the modify
//   object at once, answered {"success": true}; an unknown document or operation is answered {"success": false}
//   and changes nothing.
// Any player may step the counters ("likes", "views") by one: "inc:1" counts once per player and document, and
// "inc:-1" takes back that player's own like (a step made already, or an unlike without a like, is answered as
// done and changes nothing); any other step of a counter is refused ({"success": false}). Every other key of a document only its creator (the session's player) may change, unless
// SetCreatorChecks(false). With a session resolver (as the shipped servers run) create and update need a session
// of a known player (403 "ERR_NOT_LOGGED_IN"); searches are open to every client. Requests are checked where they enter
// (known index, sizes, an object payload); a bad one gets one log line and an error answer. Transport faults are
// the API's (SetFault: the store still applies the request, the answer is lost); FailNext refuses requests
// before they apply. State is read and changed under its family's lock (LoopbackWebAPI.h).
class CLoopbackSearchStore
{
public:
    static constexpr const char *kSearchPath = "/utility/ss/search";
    static constexpr const char *kCreatePath = "/utility/ss/create";
    static constexpr const char *kUpdatePath = "/utility/ss/update";
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;
    static constexpr std::size_t kMaxIdBytes = 128;

    // Registers the handlers on api, which must outlive this.
    explicit CLoopbackSearchStore(CLoopbackWebAPI &api);

    void AddSession(const std::string &session, const std::string &user);
    // Asked, under this service's family lock, for the user of a session AddSession did not name ("" for none).
    void SetSessionResolver(std::function<std::string(const std::string &session)> resolver);

    // A document as if its creator had stored it; false for an unknown index or a document without a text "id".
    bool AddDocument(const std::string &index, const json_spirit::mObject &document, const std::string &creator);
    std::optional<json_spirit::mObject> GetDocument(const std::string &index, const std::string &id);
    // Takes the search store's lock: a player's step of a counter ("likes" or "views") in the "metadata" of a
    // document of the index, counted as the update's steps are ("inc:1" once per player, "inc:-1" only to take
    // back the player's own like); false for an unknown document, counter or step, or no player.
    bool StepMetadataCounter(const std::string &index, const std::string &id, const std::string &counter,
                             const std::string &step, const std::string &player);
    // Takes the search store's lock: the "duration" in the "metadata" of a document of the index; false for an
    // unknown one.
    bool SetMetadataLength(const std::string &index, const std::string &id, std::uint64_t lengthMS);
    // Removes the document and its counted steps; false when there was none.
    bool RemoveDocument(const std::string &index, const std::string &id);
    // The query texts searched in the index, oldest first.
    std::vector<std::string> GetQueries(const std::string &index);
    // One search request as it came: its query, page and the client's tag.
    struct SSearch
    {
        std::string query;
        std::uint64_t limit = 0;
        std::uint64_t offset = 0;
        std::string hint;
    };
    // The searches of the index, oldest first.
    std::vector<SSearch> GetSearches(const std::string &index);
    // A search of the index with exactly this query answers these documents (by id, in this order).
    void RegisterAnswer(const std::string &index, const std::string &query, std::vector<std::string> ids);
    // The next count requests of the path are answered 503 with an error of the type given, without being
    // applied.
    void FailNext(const std::string &path, int count, const std::string &type = "ERR_UNAVAILABLE");
    void SetCreatorChecks(bool on);
    // Called under the API's lock with each search's answer: the caller's address, the index, and the creator
    // and fields of each document answered.
    using tAnswered = std::function<void(const std::string &peer, const std::string &index,
                                         const std::vector<std::pair<std::string, const json_spirit::mObject *>> &)>;
    void SetAnsweredObserver(tAnswered observer);

    // The readers of a search request, as any client may send it.
    // Whether a whole-index answer to the query holds the document (the few terms the store reads).
    static bool MatchesQuery(const json_spirit::mObject &fields, const std::string &query);
    // Orders a whole-index answer by the request's "options": {"sort": "<numeric key>:asc|desc"}.
    static void SortHits(const json_spirit::mObject &request, std::vector<const json_spirit::mObject *> &hits);

private:
    struct SDocument
    {
        std::string creator; // the player who stored it
        json_spirit::mObject fields;
    };
    using tIndex = std::map<std::string, SDocument>;

    SWebAPIReply Search(const SWebAPICall &call);
    SWebAPIReply Create(const SWebAPICall &call);
    SWebAPIReply Update(const SWebAPICall &call);
    bool TakeFailure(const std::string &path);
    tIndex *FindIndex(const std::string &name);

    CLoopbackWebAPI::CFamily m_api;
    SLoopbackSessionUsers m_users;
    std::map<std::string, tIndex> m_indexes;
    std::map<std::string, std::vector<std::string>> m_queries;
    std::map<std::string, std::vector<SSearch>> m_searches;
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_answers;
    std::map<std::string, int> m_failures;
    std::map<std::string, std::string> m_failureTypes;
    bool m_creatorChecks = true;
    tAnswered m_answered;
    // index + "\n" + id + "\n" + counter -> the players whose step of it counted.
    std::map<std::string, std::set<std::string>> m_counted;
    std::uint64_t m_nextId = 1;
};
