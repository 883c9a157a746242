#include "Game/Objects/Profile/Tournaments/TournamentService.h"

namespace Tournament
{
CService::~CService() = default;

namespace
{
std::vector<SMapReport> &MapReports()
{
    static std::vector<SMapReport> reports;
    return reports;
}

void Report(SMapReport::eKind kind, const std::string &userId, const STournamentData &tournament,
            const std::string &matchId, std::int32_t value)
{
    MapReports().push_back({kind, userId, tournament.id, matchId, value});
}
} // namespace

void NotifyMapState(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                    std::int32_t state)
{
    Report(SMapReport::eKind::State, userId, tournament, matchId, state);
}

void NotifyMapResult(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                     std::int32_t result)
{
    Report(SMapReport::eKind::Result, userId, tournament, matchId, result);
}

bool NotifyMatchReady(CEventManager *, std::int32_t reachability, STournamentData tournament,
                      const std::string &matchId)
{
    Report(SMapReport::eKind::MatchReady, std::string(), tournament, matchId, reachability);
    return true;
}

const std::vector<SMapReport> &GetMapReports()
{
    return MapReports();
}

void ClearMapReports()
{
    MapReports().clear();
}
} // namespace Tournament
