#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

class IQXUserSearch;
struct QXError;
struct QXResponseUserSearch;

// Turns friends' provider identifiers ("gc_" + id, ...) into web-API users through the user search, 25
// identifiers a request, two requests at first and one more per answer. The friend list reads the members
// directly once the lookup is idle (nothing pending, nothing in flight). Main thread only.
class QXMassUserLookup
{
public:
    static constexpr size_t kBatchSize = 25;

    // A user and the identifiers that found it, in arrival order, without repeats.
    struct SEntry
    {
        QXResponseUser user;
        std::list<std::string> identifiers;
    };

    // search: the user search to ask; null asks the web-API manager's user module at each send.
    explicit QXMassUserLookup(IQXUserSearch *search = nullptr);
    QXMassUserLookup(const QXMassUserLookup &) = delete;
    QXMassUserLookup &operator=(const QXMassUserLookup &) = delete;

    // Queues the identifiers not resolved yet and starts two requests.
    void Lookup(const std::list<std::string> &identifiers);
    // One request for up to 25 pending identifiers, the most recently queued first.
    void SendBatch();
    // A failed request resolves nothing: its identifiers stay free to be looked up again.
    void OnSearchResult(const QXError *error, const QXResponseUserSearch &response);

    // Waiting to be sent; batches take from the back.
    std::list<std::string> m_Pending;
    // Identifiers a search answered with a user.
    std::set<std::string> m_Resolved;
    int32_t m_InFlight = 0;
    // By the user's "qxapiID".
    std::map<std::string, SEntry> m_Found;
    // The same for the users found since the reader last emptied it.
    std::map<std::string, SEntry> m_FoundSinceRead;

private:
    IQXUserSearch *m_Search;
    // Answers that arrive after the lookup is gone reach nobody.
    std::shared_ptr<QXMassUserLookup *> m_Alive;
};
