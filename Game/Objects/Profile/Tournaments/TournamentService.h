#pragma once

#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tournament
{
// Stand-in: follows no tournaments yet.
class CService
{
public:
    virtual ~CService();
};

// One report of a tournament match to the tournament service.
struct SMapReport
{
    enum class eKind
    {
        State,
        Result,
        View, // one more view of a watched tournament match; no user or match id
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
// Stand-in: one more view of a tournament's watched match, kept with the reports above.
void AddTournamentView(const std::string &tournamentId);
const std::vector<SMapReport> &GetMapReports();
void ClearMapReports();
} // namespace Tournament
