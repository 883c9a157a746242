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
    std::vector<std::string> secondList; // the player's second loadout list
    std::vector<std::string> deck;       // battle-card names
    std::string decalName;
};

struct SMatchMetadata
{
    std::string matchId;
    std::string mapName;
    std::vector<std::string> tags;
    std::int64_t startTime = 0;
    SMatchPlayerMetadata players[2];
    std::string relayAddress;
    std::uint16_t relayPort = 0;
    std::string gameMode;                // "Assault", "Defense", ...: the mode file "Modes/<name>.mode"
    std::vector<std::string> extraModes; // more mode files, "Modes/<name>.mode" each
    std::string tournamentId;
    std::string rulesIcon; // the sprite of the match's rules
    std::int32_t startRound = 1;
    float startMoney = 650.0f;
    bool privateMatch = false;
};
