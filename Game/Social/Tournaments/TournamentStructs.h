#pragma once

#include "Game/Social/Guilds/GuildSymbol.h"
#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class jsoncpp_archive;

// The tournament records and their JSON documents. Every record is a plain value: copies are deep. Times and
// durations are milliseconds on the server's clock. A record's Serialize writes every member of its document;
// its Deserialize reads the members it knows, leaving absent or mistyped ones as they were, and refuses (the
// document's read fails) a document whose root is not an object.
namespace Tournament
{
struct ETournamentState
{
    enum Enum : std::int32_t
    {
        WaitingForStartTime = 0,
        Pending = 1,
        Active = 2,
        Complete = 3,
        Done = 4,
    };
};

// One player's result on one map, or in a whole matchup.
struct EResult
{
    enum Enum : std::int32_t
    {
        TR_TBD = 0,
        TR_WIN = 1,
        TR_LOSS = 2,
        TR_FORFEIT = 3,
        TR_BYE = 4,
        TR_SKIP = 5,
    };
};

// The state of one map of a matchup; the round update also uses 4 and 5, which have no name.
struct EMatchupState
{
    enum Enum : std::int32_t
    {
        TMS_Pending = 0,
        TMS_Matching = 1,
        TMS_InGame = 2,
        TMS_Complete = 3,
    };
};

// Names of the values; a value without one writes "INVALID", and a text that is no name reads as value 0.
std::string TournamentStateToString(ETournamentState::Enum state);
ETournamentState::Enum TournamentStateFromString(const std::string &text);
std::string ResultToString(EResult::Enum result);
EResult::Enum ResultFromString(const std::string &text);
std::string MatchupStateToString(EMatchupState::Enum state);
EMatchupState::Enum MatchupStateFromString(const std::string &text);

// A place in a bracket: indexes of the round, of the matchup in it, of the map in that, and the side (0 for the
// matchup's first player). -1 in all four names no place.
struct SBracketPosition
{
    std::int32_t round = -1;
    std::int32_t match = -1;
    std::int32_t map = -1;
    std::int32_t side = -1;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// One map of a matchup.
struct SMatchupMapData
{
    std::string matchId;
    std::array<EResult::Enum, 2> result {EResult::TR_TBD, EResult::TR_TBD}; // per player, in the matchup's order
    EMatchupState::Enum state = EMatchupState::TMS_Pending;
    std::uint64_t startAt = 0;
    std::uint64_t endAt = 0;

    // Memory only, never in the document: kept by the tournament service's round update.
    std::uint64_t forfeitDeadline = 0;   // deadline of an announced double forfeit
    std::int32_t resetCount = 0;         // how often an administrator reset the map
    bool hasRelayResult = false;         // the relay reported the result; player reports are ignored
    std::array<bool, 2> present {};      // each side reported itself present in time
    bool wasInGame = false;              // the map reached TMS_InGame

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// Two players (the placeholder "DUMMY" fills a free slot) and the maps they play, in order.
struct SMatchupData
{
    std::array<std::string, 2> players;
    std::vector<SMatchupMapData> maps;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

struct SBracketRound
{
    std::int32_t round = 0;
    std::vector<SMatchupData> matchups;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// The rounds of a tournament, the first first; the last round's first matchup is the final.
struct SBracketData
{
    std::vector<SBracketRound> rounds;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// The matchup at the position's round and matchup, or null when either is outside the bracket.
inline const SMatchupData *GetMatchup(const SBracketData &bracket, const SBracketPosition &position)
{
    if (position.round < 0 || position.match < 0 || static_cast<std::size_t>(position.round) >= bracket.rounds.size())
        return nullptr;
    const std::vector<SMatchupData> &matchups = bracket.rounds[static_cast<std::size_t>(position.round)].matchups;
    if (static_cast<std::size_t>(position.match) >= matchups.size())
        return nullptr;
    return &matchups[static_cast<std::size_t>(position.match)];
}

// A map's change of state, sent on the tournament's channel.
struct SBracketChange
{
    SBracketPosition position;
    std::string matchId;
    EMatchupState::Enum state = EMatchupState::TMS_Pending;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// One player's result on one map, sent on the tournament's channel.
struct SBracketResult
{
    SBracketPosition position;
    std::string matchId;
    EResult::Enum result = EResult::TR_TBD;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// A map's result as the relay reports it for both players; only ever read.
struct SBracketRelayResult
{
    SBracketPosition position;
    std::string matchId;
    std::array<std::int32_t, 2> results {-1, -1}; // the relay's coding, left then right

    void Deserialize(const jsoncpp_archive &archive);
};

// Points a stage of an open awards per map won and lost.
struct SOpenStagePoints
{
    std::int64_t mapWin = 0;
    std::int64_t mapLoss = 0;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// Where a tournament sits in an open-tournament season; a default one (no open id) is no open tournament.
struct STournamentOpenInfo
{
    std::int32_t version = 4;
    std::string openId;
    std::string seasonId;
    std::string nextTournament;
    std::int32_t stage = -1;
    std::int32_t index = -1;
    std::int32_t groupSize = -1;
    std::string seasonThemeName;
    std::string seasonThemeRGB;
    std::string seasonDisplayName;
    std::string openDisplayName;
    SOpenStagePoints openStagePoints;
    std::int32_t hudImageIndex = 17;

    // The open part is usable: open and season set, stage and index not negative, a group size.
    bool IsValid() const
    {
        return !openId.empty() && !seasonId.empty() && stage >= 0 && index >= 0 && groupSize > 0;
    }

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

struct STournamentRules
{
    // The bracket sizes a tournament may have.
    static constexpr std::array<std::int32_t, 4> kBracketSizes {4, 8, 16, 32};
    static constexpr std::int32_t kMaxGameMode = 5;
    static constexpr std::int32_t kMaxPlayersRead = 32;

    // initialLives and roundLimit take the tournament settings' current values.
    STournamentRules();

    // A bracket size of players, minPlayers not above it, a game mode from 0 to 5 and at least one map.
    bool IsValid() const;
    // The game rules' sudden-death round: -1 (none) for a round limit of 0.
    std::int32_t SuddenDeathRound() const;

    std::int32_t version = 9;
    bool creatorIsPlayer = false;
    std::int32_t maxPlayers = 0;
    std::int32_t minPlayers = 0;
    std::int32_t gameMode = 0; // the game type, 0 Assault to 5 Sandbox
    std::string ruleSet;
    std::int32_t mapsPerGame = 1;
    std::uint32_t initialLives = 0;
    std::uint32_t roundLimit = 0; // the round of sudden death in each match; 0 for none
    std::uint64_t restrictedTowerMask = 0; // tower-type flags
    std::vector<std::string> maps;         // one per bracket round
    bool isClubOnly = false;
    bool arePowersEnabled = true;
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
    std::uint64_t matchWindow = 0;
    std::uint64_t matchDelay = 0;
    std::uint64_t matchGrace = 0;
    std::uint64_t waitForRelayResult = 0;
    std::uint64_t timeToStartPublic = 0;
    std::uint64_t expiry = 0;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// The schedule of a tournament.
struct STournamentState
{
    bool isPublic = false;
    bool completed = false;
    bool cancelled = false; // memory only: set with completed by a cancellation
    std::uint64_t startAt = 0; // 0 while no start time is set
    std::uint64_t expiresIn = 0;
    ETournamentState::Enum state = ETournamentState::WaitingForStartTime;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// The channel messages filed under one map of a bracket round, and which of them the round update applied.
struct SMapMessages
{
    std::uint64_t lastAppliedAt = 0; // createdAt of the last message applied (or refused), 0 at first
    // Ids of the messages applied at lastAppliedAt: two messages of one millisecond both apply, once each.
    std::set<std::string> appliedAtLast;
    std::vector<QXResponsePubsubUserReadChannelMessage> messages; // ascending createdAt, then id
};

// A tournament's public record, one document of the search store's index "tournaments": what players find
// without joining. Read strictly: the first missing or mistyped key ends the read (logged), every later member
// keeping its value; "version" decides which later keys are read.
struct STournamentPublicData
{
    static constexpr std::int32_t kVersion = 14;

    // A record built for reading takes an empty id.
    explicit STournamentPublicData(std::string tournamentId = std::string());

    std::int32_t version = kVersion;
    std::string tournamentVersion;  // matched exactly by searches
    std::string matchmakingVersion; // the game's compatibility version, matched exactly by searches
    std::string id;
    std::string creator;
    std::string creatorName;
    std::uint64_t createdAt = 0;
    std::uint64_t startAt = 0; // 0 while not scheduled
    std::uint64_t expiresIn = 0;
    std::int32_t gameMode = 0; // the game type, 0 Assault to 5 Sandbox
    std::string ruleSet;
    std::uint64_t restrictedTowerMask = 0;
    std::uint32_t initialLives = 0;
    std::uint32_t roundLimit = 0;
    std::uint32_t mapsPerGame = 0;
    std::int32_t maxPlayerCount = 0; // never above 32 once read
    std::int32_t playerCount = 0;
    bool isPublic = false;
    bool isClubOnly = false;
    bool arePowersEnabled = true;
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
    bool cancelled = false;
    bool completed = false;
    bool isFull = false;
    std::uint32_t likes = 0; // changed only by increments
    std::uint32_t views = 0; // changed only by increments
    bool isOpen = false;
    STournamentOpenInfo open;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// A player-created or open tournament.
struct STournamentData
{
    // The channel messages of one bracket round filed by position: matchup index, then map index.
    using tRoundMessages = std::map<std::int32_t, std::map<std::int32_t, SMapMessages>>;

    STournamentData() = default;
    explicit STournamentData(std::string tournamentId) : id(std::move(tournamentId)) {}
    // The record a spectator builds from the public record: its schedule, rules and open part.
    explicit STournamentData(const STournamentPublicData &publicData);

    // An id, a creator and valid rules.
    bool IsValid() const;
    // In the players and marked as joined by the channel.
    bool HasJoined(const std::string &playerId) const;
    // The final's winner, or empty while it has none; a bracket without rounds is reported.
    std::string GetTournamentWinner() const;

    std::int32_t version = 2; // 2 or more: the document carries the open part
    std::string id;
    std::string creator;
    std::string creatorName;
    NGuild::SGuildSymbol creatorGuildSymbol;
    std::uint64_t createdAt = 0;
    STournamentRules rules;
    STournamentState state;
    std::vector<std::string> players; // in order of joining
    std::map<std::string, bool> joinedPlayers; // memory only: the channel recorded the player's join
    std::map<std::string, bool> readyStates;   // memory only: the players' ready flags
    SBracketData bracket;
    std::uint64_t lastUpdated = 0; // memory only: the mark of the last channel read
    std::vector<QXResponsePubsubUserReadChannelMessage> queuedMessages; // memory only: held back for later
    std::map<std::int32_t, tRoundMessages> roundMessages;               // memory only: by round index
    STournamentOpenInfo open;

    void Serialize(jsoncpp_archive &archive) const;
    void Deserialize(const jsoncpp_archive &archive);
};

// A tournament's public record as the search and the service share it.
using tSharedTourPublicData = std::shared_ptr<STournamentPublicData>;
} // namespace Tournament
