#pragma once

#include "Game/Definitions/Data/BadgeWinData.h"
#include "Serialization/oArchiveRef.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A player's public statistics: what other players may see. Copied freely by the lobby, matchmaking,
// spectating, clans, tournaments and leaderboards.
struct SPlayerStats
{
    using tCount = unsigned long long;

    explicit SPlayerStats(const std::string &qxid = std::string()) : QXID(qxid) {}

    bool operator==(const SPlayerStats &) const = default;

    std::string SNID; // social-network login service (never filled locally)
    std::string GCID; // Game Center, with its id prefix
    std::string AMID; // Alt Mobile, with its id prefix
    std::string DKID; // Desktop, with its id prefix
    std::string QXID; // web-API user id: the key the record is stored and cached under
    std::string Name = "Player";
    std::string CountryCode;
    std::string GuildID;
    std::int32_t Version = 0;            // major * 10000 + minor * 100 + patch
    std::int32_t MatchmakingVersion = 0; // major * 100 + minor
    std::uint32_t Avatar = 0;            // built-in avatar: 0 red, 1 blue
    tCount Wins = 0;
    tCount WinsCard = 0;
    tCount WinsStandard = 0;
    tCount Losses = 0;
    tCount LossesCard = 0;
    tCount LossesStandard = 0;
    tCount TournamentWins = 0;
    tCount TournamentWinsCard = 0;
    tCount TournamentWinsStandard = 0;
    tCount TournamentLosses = 0;
    tCount TournamentLossesCard = 0;
    tCount TournamentLossesStandard = 0;
    tCount WholeTournamentWins = 0;
    tCount WholeTournamentWinsCard = 0;
    tCount WholeTournamentWinsStandard = 0;
    tCount WholeTournamentLosses = 0;
    tCount WholeTournamentLossesCard = 0;
    tCount WholeTournamentLossesStandard = 0;
    tCount CurrentWinStreak = 0;
    tCount BestWinStreak = 0;
    tCount Battlescore = 0;
    tCount MedallionsCurrent = 0;
    tCount MedallionWinsTotal = 0;
    tCount MedallionWinsWeekly = 0; // in the week of CurrentLeaderboard
    std::string CurrentLeaderboard;
    std::vector<SBadgeWinData> Badges;
    SBadgeWinData FeaturedBadge;
    bool UseSocialAvatar = true;

    // The 39 members of the statistics object in their wire order ("GuildID" last); reading finds them by
    // key, and a mistyped one keeps its value.
    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("SNID", SNID) & oArchiveRef("GCID", GCID) & oArchiveRef("AMID", AMID) &
            oArchiveRef("DKID", DKID) & oArchiveRef("QXID", QXID) & oArchiveRef("Name", Name) &
            oArchiveRef("CountryCode", CountryCode) & oArchiveRef("Version", Version) &
            oArchiveRef("MatchmakingVersion", MatchmakingVersion) & oArchiveRef("Avatar", Avatar) &
            oArchiveRef("Wins", Wins) & oArchiveRef("WinsCard", WinsCard) & oArchiveRef("WinsStandard", WinsStandard) &
            oArchiveRef("Losses", Losses) & oArchiveRef("LossesCard", LossesCard) &
            oArchiveRef("LossesStandard", LossesStandard) & oArchiveRef("TournamentWins", TournamentWins) &
            oArchiveRef("TournamentWinsCard", TournamentWinsCard) &
            oArchiveRef("TournamentWinsStandard", TournamentWinsStandard) &
            oArchiveRef("TournamentLosses", TournamentLosses) &
            oArchiveRef("TournamentLossesCard", TournamentLossesCard) &
            oArchiveRef("TournamentLossesStandard", TournamentLossesStandard) &
            oArchiveRef("WholeTournamentWins", WholeTournamentWins) &
            oArchiveRef("WholeTournamentWinsCard", WholeTournamentWinsCard) &
            oArchiveRef("WholeTournamentWinsStandard", WholeTournamentWinsStandard) &
            oArchiveRef("WholeTournamentLosses", WholeTournamentLosses) &
            oArchiveRef("WholeTournamentLossesCard", WholeTournamentLossesCard) &
            oArchiveRef("WholeTournamentLossesStandard", WholeTournamentLossesStandard) &
            oArchiveRef("CurrentWinStreak", CurrentWinStreak) & oArchiveRef("BestWinStreak", BestWinStreak) &
            oArchiveRef("Battlescore", Battlescore) & oArchiveRef("MedallionsCurrent", MedallionsCurrent) &
            oArchiveRef("MedallionWinsTotal", MedallionWinsTotal) &
            oArchiveRef("MedallionWinsWeekly", MedallionWinsWeekly) &
            oArchiveRef("CurrentLeaderboard", CurrentLeaderboard) & oArchiveRef("Badges", Badges) &
            oArchiveRef("FeaturedBadge", FeaturedBadge) & oArchiveRef("UseSocialAvatar", UseSocialAvatar) &
            oArchiveRef("GuildID", GuildID);
    }
};
