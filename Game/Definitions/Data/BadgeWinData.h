#pragma once

#include "Serialization/oArchiveRef.h"

#include <string>

// A badge won on a leaderboard or the ladder. The counts are long long, the archive's signed 64-bit type.
struct SBadgeWinData
{
    std::string id;
    std::string type; // "FRIENDS", "REGION", "WORLD", "LADDER_RATING", "qx_open" or another
    std::string cc;   // country code
    long long rank = -1; // -1: none
    long long minRank = -1;
    long long maxRank = -1;
    long long score = 0;
    long long count = 0;

    bool operator==(const SBadgeWinData &) const = default;

    // Both directions of the archive; a missing key keeps its value on reading.
    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("id", id) & oArchiveRef("type", type) & oArchiveRef("cc", cc) &
            oArchiveRef("rank", rank) & oArchiveRef("minRank", minRank) & oArchiveRef("maxRank", maxRank) &
            oArchiveRef("score", score) & oArchiveRef("count", count);
    }
};
