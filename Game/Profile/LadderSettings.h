#pragma once

#include "Game/Profile/PlayerProfileRecords.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameSystemPointers;

namespace NLadder
{
constexpr const char *kSeasonEventType = "zwqy_ladderSeason";
// The weekly-award list the active season's bands are loaded into (the ladder's leaderboard type).
constexpr std::size_t kLadderAwardList = 3;

// The ladder's server settings ("ladderSettings") and its seasons, announced by the "zwqy_ladderSeason"
// special events. Program-wide, main thread only.
struct SSettings
{
    static constexpr std::int64_t kMaxScoreMultiplier = 1000;
    static constexpr std::int64_t kMaxScoreMinimum = 1000000000;

    // Factor between ladder points and stored ladder scores, 1..kMaxScoreMultiplier (never 0: scores are
    // divided by it).
    static std::int64_t iScoreMultiplier;
    // The rating (in points) a ladder score must reach to place, 0..kMaxScoreMinimum.
    static std::int64_t iScoreMinimum;
    // Every announced season, in the order the special-event store gives them.
    static std::vector<SLadderSeason> vSeasons;

    // Whether the multiplier or the minimum changed. A missing key keeps its value; a value of the wrong type
    // or out of range is logged and ends the reading (values read before it stay).
    static bool ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *systemPointers);
    // Rebuilds vSeasons from the season events, loads the active season's bands into the ladder's award list and
    // moves the profile's current and pending seasons on; whether vSeasons changed. Without the server time
    // nothing changes. Only the first active season counts.
    static bool ProcessEvents(CGameSystemPointers *systemPointers);
    // The values of program start (10, 1, no seasons).
    static void Reset();
};

// The result of a season query: the default season and found false when none was.
struct ActiveSeasonResult
{
    SLadderSeason season;
    bool found = false;
};
// The first season of vSeasons whose window holds the server time (start inclusive, end exclusive); none, and
// "Ladder: NO SERVER TIME FOUND" logged, before the server time is synchronised.
ActiveSeasonResult GetActiveSeason();
// The season that ended last before the server time (the earlier in the list on a tie); none without the time.
ActiveSeasonResult GetLatestEndedSeason();
} // namespace NLadder
