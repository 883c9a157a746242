#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Tournament
{
struct STournamentPublicData;
}

// Least form of the tournament search: no search index is reachable yet, so a search by id answers at once with
// nothing found; tests script answers through SetSearcher. Main thread only.
class CTournamentSearch
{
public:
    // Called once with the tournament's public data, or null when nothing was found or the search failed.
    using tTourSearchByIDCallback = std::function<void(std::shared_ptr<Tournament::STournamentPublicData> data)>;
    using tSearcher = std::function<void(const std::string &id, tTourSearchByIDCallback callback)>;

    virtual ~CTournamentSearch();

    // Searches the index "tournaments" with "id:<id>"; logTag names the caller in log lines.
    void FindByID(const std::string &id, tTourSearchByIDCallback callback, const std::string &logTag);

    // Null: nothing is ever found.
    static void SetSearcher(tSearcher searcher);
};
