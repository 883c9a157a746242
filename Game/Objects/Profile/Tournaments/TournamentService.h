#pragma once

#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tournament
{
// Least form of the tournament service: follows no tournament matches yet; its per-frame step has nothing to do.
class CService
{
public:
    virtual ~CService();

    virtual void Process(float frameTime);
};

// One report of a tournament match to the tournament service.
struct SMapReport
{
    enum class eKind
    {
        State,
        Result,
    };
    eKind kind = eKind::State;
    std::string userId;
    std::string tournamentId;
    std::string matchId;
    std::int32_t value = 0; // the map's state, or its result
};

// Stand-in: the match screen's reports of a tournament match's state (2: being played) and result. Nothing is
// sent yet; the calls are kept in order for tests. Main thread only.
void NotifyMapState(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                    std::int32_t state);
void NotifyMapResult(const std::string &userId, const STournamentData &tournament, const std::string &matchId,
                     std::int32_t result);
const std::vector<SMapReport> &GetMapReports();
void ClearMapReports();
} // namespace Tournament
