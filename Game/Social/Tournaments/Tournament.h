#pragma once

#include "Game/Social/Tournaments/TournamentStructs.h"

#include <array>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

// The bracket of a tournament: built and brought up to a time from the record and its channel messages, the
// same on every device (no clocks, no unordered containers, every order with a tie-break), and queries over it
// that change nothing.
namespace Tournament
{
// The most maps a matchup is played over: the channel's rules are outside input, and a bracket is never built
// or updated with more.
inline constexpr std::int32_t kMaxMapsPerGame = 9;

// The filler of a bracket slot no player holds.
inline constexpr const char *kDummyPlayer = "DUMMY";

// The map states beyond the named ones: an administrator announced a double forfeit; a result is recorded.
inline constexpr EMatchupState::Enum kStateDoubleForfeitAnnounced = static_cast<EMatchupState::Enum>(4);
inline constexpr EMatchupState::Enum kStateResultRecorded = static_cast<EMatchupState::Enum>(5);

// Channel message types the round update applies.
namespace EBracketMessage
{
inline constexpr std::uint64_t kLeave = 1003;
inline constexpr std::uint64_t kForfeit = 1008;
inline constexpr std::uint64_t kPresent = 1101;
inline constexpr std::uint64_t kStateFirst = 1102;
inline constexpr std::uint64_t kStateMatchStarted = 1103;
inline constexpr std::uint64_t kStateMatchEnded = 1104;
inline constexpr std::uint64_t kStateLast = 1105;
inline constexpr std::uint64_t kReportedResult = 1106;
inline constexpr std::uint64_t kRelayResult = 1107;
inline constexpr std::uint64_t kRelayResultFinal = 1108;
inline constexpr std::uint64_t kAdminDoubleForfeit = 1201;
inline constexpr std::uint64_t kAdminResult = 1301;
} // namespace EBracketMessage

// Per side of a matchup, over its maps: wins count byes, losses count forfeits; TR_SKIP counts nowhere.
struct SMatchupTally
{
    std::array<std::int32_t, 2> wins {};
    std::array<std::int32_t, 2> byes {};
    std::array<std::int32_t, 2> losses {};
    std::array<std::int32_t, 2> forfeits {};
    std::int32_t mapCount = 0;
    std::int32_t decidedCount = 0; // maps where at least one side's result is not TR_TBD

    bool operator==(const SMatchupTally &) const = default;
};

SMatchupTally MatchupTally(const SMatchupData &matchup);
// Each side's overall result: undecided while fewer maps than half (rounded up) have a result, and for a
// matchup without maps; a side with that many wins has TR_WIN (TR_BYE when byes make up at least half of them),
// else with that many losses TR_LOSS (TR_FORFEIT when forfeits make up at least half of them), else TR_TBD.
std::pair<EResult::Enum, EResult::Enum> MatchupResult(const SMatchupTally &tally);

// The round's matchup at the position's match index, when the round is the position's round; else null.
const SMatchupData *GetMatchInRound(const SBracketRound &round, const SBracketPosition &position);
// The player's next map to play: the latest round first, matchups against "DUMMY" skipped; all -1 when none.
SBracketPosition FindPlayerMatchup(const SBracketData &bracket, const std::string &playerId);
// One position per map of every matchup holding the player, the latest round and map first.
std::vector<SBracketPosition> GetPlayerMatchups(const SBracketData &bracket, const std::string &playerId);
// Whether the player's next map has started (neither pending nor decided); round and match of that map.
bool IsPlayerMapUnderway(const SBracketData &bracket, const std::string &playerId, std::int32_t &round,
                         std::int32_t &match);

// Whether the sender is one of the settings' service identities (never the empty sender).
bool IsServiceSender(const std::string &sender);

// Seeds the players into round 0 and lays out every later round empty. The seed is the tournament's startAt,
// so every device builds the same bracket.
SBracketData BuildBracket(STournamentData &tournament, const std::uint64_t seed);
// The next state of the current round from itself, the finished previous round (null for round 0) and the
// round's messages created up to now. Marks the messages it applied (or refused) in their groups.
SBracketRound UpdateRound(STournamentData &tournament, const SBracketRound *current, const SBracketRound *previous,
                          STournamentData::tRoundMessages &messages, std::uint64_t now);
// Applies the queued tournament-level messages created up to now, builds the bracket once the start has passed
// and brings every round up to now.
STournamentData AdvanceTournament(STournamentData tournament, std::uint64_t now);
// Forgets which messages were applied, so the next advance applies them all again from a fresh bracket.
void ClearRoundMessageBookkeeping(STournamentData &tournament);
} // namespace Tournament
