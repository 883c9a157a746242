/*
 * Passes a search by id to one process-wide searcher, or answers null at once when none is
 * installed.
 */
#include "Game/Managers/TournamentSearch.h"

#include <utility>

namespace
{
CTournamentSearch::tSearcher &Searcher()
{
    static CTournamentSearch::tSearcher searcher;
    return searcher;
}
} // namespace

CTournamentSearch::~CTournamentSearch() = default;

void CTournamentSearch::FindByID(const std::string &id, tTourSearchByIDCallback callback, const std::string &)
{
    if (!callback)
        return;
    // The callback is moved into the searcher, which then has to answer.
    if (Searcher())
        Searcher()(id, std::move(callback));
    else
        callback(nullptr);
}

void CTournamentSearch::SetSearcher(tSearcher searcher)
{
    Searcher() = std::move(searcher);
}
