#pragma once

#include "Game/Social/Tournaments/TournamentStructs.h"

#include <cstdint>
#include <string>
#include <vector>

// The custom rules of a private match.
struct SCustomClubAdvancedRules
{
    bool globalPowerCooldown = true;
    bool fourthTierTowers = true;
    std::int32_t startingRound = 1;
    float startingMoney = 650.0f;
};

// The player's wish for a match as the screen or service asking for it fills it in, with the local player's
// public face. A plain value: copies replace every field (lists included).
class CMatchmakingBlueprint
{
public:
    std::uint32_t roomCRC = 0;
    std::uint64_t roomIndex = 0;
    std::string roomName;
    std::string roomIcon;
    // eGameModes; 6 stands for no mode.
    std::int32_t gameMode = 0;
    bool isPrivate = false;
    bool isPrivateMatchCreator = false;
    bool isRematch = false;
    std::int32_t connectionType = 0;
    SCustomClubAdvancedRules advancedRules;
    std::string displayName;
    // Empty when nobody is signed in to the account service.
    std::string accountUserID;
    std::int32_t avatar = 0;
    std::string zorbDecal;
    std::string profileSkin;
    std::string projectileSkin;
    std::vector<std::string> activeTowerSkins;
    std::string guildID;
    // Invalid outside tournament matchups.
    Tournament::STournamentData tournament;
    Tournament::SBracketPosition tournamentPosition;
    // Set for a tournament of an open-tournament season.
    Tournament::STournamentOpenInfo tournamentOpenInfo;
    std::uint32_t battleScore = 0;
    std::uint32_t medallions = 0;
    std::uint32_t wins = 0;
    std::uint32_t winsCard = 0;
    std::uint32_t winsStandard = 0;
    std::uint32_t losses = 0;
    std::uint32_t lossesCard = 0;
    std::uint32_t lossesStandard = 0;
    float winLossRatio = 0.0f;
    // The quick match's map; empty for the other requests.
    std::string map;
    std::string analyticsUserID;
};
