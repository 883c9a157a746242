#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stand-in: the metadata of a watched or replayed match as the match screen's packet carries it.
struct SMatchPlayerMetadata
{
    std::string name;
    std::vector<std::string> towers;
    std::vector<std::string> powers;
    std::vector<std::int32_t> values;
    std::int64_t score = 0;
};

struct SMatchMetadata
{
    std::string matchId;
    std::string mapName;
    std::vector<std::string> tags;
    std::int64_t startTime = 0;
    SMatchPlayerMetadata players[2];
};
