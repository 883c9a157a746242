#pragma once

#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Online/Matchmaking/MatchData.h"
#include "Game/Social/Tournaments/TournamentStructs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CGameSystemPointers;
class CLobbyRules;
namespace MatchmakingEvents
{
class CMatchReadyEvent;
}
class CPowerFactory;
class CPlayerProfileV1;
class CPowerTreesModule;

// What "LobbyScreen" is opened with. The local player's record is players[1 - opponentIndex].
struct SLobbyScreenData : public IScreenData
{
    std::array<SPlayerMatchInfo, 2> players;
    std::int32_t gameMode = 0;
    std::int32_t roomIndex = 0;
    std::int32_t winnerIndex = -1; // previous match's winner (post-match lobby only)
    CMatchData matchData;
    std::string mapName;
    std::string returnScreen;
    Tournament::STournamentData tournament;
    std::uint8_t opponentIndex = 0;
    bool watchedAd = false;
    bool usedEntryTicket = false;
    bool postMatch = false;
    bool opponentConnected = true;
    bool isPrivate = false;
    std::int32_t winReward = 0;
    std::int32_t extraReward = 0;
};

// The local player's powers for a match.
struct SLocalPowerLoadout
{
    std::vector<std::string> names;
    bool changed = false; // differs from the player's own selection
};

// What the power loadout reads: the power definitions and the player's power trees.
struct SPowerLoadoutSources
{
    CPowerFactory *powers = nullptr;
    const CPowerTreesModule *trees = nullptr;
};

// Builders of the lobby's screen data for each way into a lobby. Each returns a new record the caller owns
// until it hands it to "LobbyScreen"; each ends with the local power loadout under the rules for the record's
// match id. The local player's record is players[1 - opponentIndex].
namespace LobbyScreenDataBuilders
{
// The match id and code of the network-less matches.
inline constexpr const char *kOfflineMatchID = "SKIPNET";
// The training and offline opponents' powers.
const std::vector<std::string> &DefaultOpponentPowers();

// The profile's statistics and decal, and the analytics user id as the account id.
void FillLocalPlayerMatchInfo(SPlayerMatchInfo &record, const CPlayerProfileV1 *profile);

// The opponent's record as a match-ready event carries it: id, name, clan, counters, decal, skins and account id.
SPlayerMatchInfo OpponentMatchInfo(const MatchmakingEvents::CMatchReadyEvent &ready);

// A match found by matchmaking: the opponent's record starts from the given statistics (those fetched for the
// opponent, or empty) and takes what the rules and the event give.
std::unique_ptr<SLobbyScreenData> BuildMatchedLobbyData(CGameSystemPointers *pointers,
                                                        const MatchmakingEvents::CMatchReadyEvent &ready,
                                                        const CLobbyRules *rules,
                                                        const Tournament::STournamentData &tournament,
                                                        const SPlayerStats &opponentStats, std::int32_t gameMode,
                                                        std::int32_t roomIndex, const std::string &returnScreen);
std::unique_ptr<SLobbyScreenData> BuildPrivateHostLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                            const CMatchData &match, const std::string &mapName,
                                                            std::int32_t gameMode, std::int32_t roomIndex,
                                                            bool watchedAd, bool usedEntryTicket,
                                                            const std::string &returnScreen);
std::unique_ptr<SLobbyScreenData> BuildTrainingLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                         const std::string &mapName, std::int32_t gameMode,
                                                         std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                         const std::string &returnScreen);
std::unique_ptr<SLobbyScreenData> BuildSandboxLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                        const std::string &mapName, std::int32_t gameMode,
                                                        std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                        const std::string &returnScreen);
std::unique_ptr<SLobbyScreenData> BuildPatchLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                      const std::string &mapName, std::int32_t gameMode,
                                                      std::int32_t roomIndex, bool watchedAd, bool usedEntryTicket,
                                                      const std::string &returnScreen);
std::unique_ptr<SLobbyScreenData> BuildOfflineLobbyData(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                                        const std::string &mapName, std::int32_t gameMode,
                                                        std::int32_t roomIndex, bool isPrivate, bool watchedAd,
                                                        bool usedEntryTicket, const std::string &returnScreen);
} // namespace LobbyScreenDataBuilders

namespace LobbyPowers
{
// The seed both devices derive from a match id: h = (h * 33) ^ c over the bytes taken as signed chars,
// modulo 2^32, so every platform gives the same value whatever the signedness of its char.
std::uint32_t HashMatchID(const std::string &matchId);

// The powers of the forced-random completion, drawn identically on both devices from the match id. Each
// candidate category whose powers all cost nothing to unlock (or that holds none) is skipped.
std::vector<std::string> DrawSharedPowers(CPowerFactory &powers, const std::vector<std::string> &forced,
                                          const std::string &matchId);

// The player's own selection, less banned powers, replaced by forced ones, completed with the shared draw
// under ForceRandomisePowersSame and topped up to MaximumPowers from topUp (one power per category, the
// player's own powers first). Null rules: the selection as it is.
SLocalPowerLoadout GetLocalPowerLoadout(const SPowerLoadoutSources &sources, const CLobbyRules *rules,
                                        const std::string &matchId, std::mt19937 &topUp);
// The same from the bundle's power factory and profile, with the lobby's own top-up generator.
SLocalPowerLoadout GetLocalPowerLoadout(CGameSystemPointers *pointers, const CLobbyRules *rules,
                                        const std::string &matchId);

// The lobby's generator for choices made on one device only (the top-up); seeded once from the system's
// random source, reseeded by tests.
std::mt19937 &LobbyRandom();
} // namespace LobbyPowers
