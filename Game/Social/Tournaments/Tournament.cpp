/*
 * Works out a tournament's bracket from its record, the messages filed under it and a time given
 * by the caller. AdvanceTournament drives everything: it applies the tournament-level messages,
 * builds the bracket once the start has passed, then runs UpdateRound over the rounds from first
 * to last. UpdateRound fills each matchup's players from the seeding or from the two feeder
 * matchups, carries forfeits and start times from map to map, and lets a CRoundPass apply each
 * map's messages. MatchupTally and MatchupResult turn map results into a matchup result, which
 * decides who moves up. The order matters: a round reads the one before it, and a map reads the
 * maps before it.
 */
#include "Game/Social/Tournaments/Tournament.h"

#include "Game/Social/Tournaments/Tournament_PubSub.h"

#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tournament
{
namespace
{
using tMessage = QXResponsePubsubUserReadChannelMessage;

// Times never wrap: a sum past the top stays at the top.
std::uint64_t AddTime(std::uint64_t time, std::uint64_t duration)
{
    // The test subtracts from the maximum rather than adding first, because the sum itself could
    // wrap. With 5 left below the maximum, adding 3 gives the plain sum and adding 10 gives the
    // maximum.
    return duration > std::numeric_limits<std::uint64_t>::max() - time ? std::numeric_limits<std::uint64_t>::max()
                                                                        : time + duration;
}

// A bye counts as a win and a forfeit as a loss, so a side that never played still moves up or
// drops out. TR_TBD and TR_SKIP are neither.
bool IsWin(EResult::Enum result) { return result == EResult::TR_WIN || result == EResult::TR_BYE; }
bool IsLoss(EResult::Enum result) { return result == EResult::TR_LOSS || result == EResult::TR_FORFEIT; }

bool IsPlayer(const STournamentData &tournament, const std::string &id)
{
    return std::find(tournament.players.begin(), tournament.players.end(), id) != tournament.players.end();
}

// The seeded shuffle: the same seed at every step, unsigned 64-bit modulo, so every device swaps alike.
void SeededShuffle(std::vector<std::string> &list, std::uint64_t seed)
{
    // k stops at 1, so the modulo never divides by zero, and an empty list takes no step. With
    // seed 5 and the list a, b, c, d, k = 4 swaps positions 3 and 1, the later steps swap a place
    // with itself, and the result is a, d, c, b.
    for (std::size_t k = list.size(); k >= 1; --k)
        std::swap(list[k - 1], list[static_cast<std::size_t>(seed % static_cast<std::uint64_t>(k))]);
}

// Base-2 logarithm rounded down; -1 for no players.
std::int32_t RoundCount(std::int32_t maxPlayers)
{
    // Both -1 and the 0 that one player gives leave BuildBracket's round loop without a step, so
    // the bracket stays empty.
    if (maxPlayers <= 0)
        return -1;
    std::int32_t rounds = 0;
    // 8 shifts down through 4, 2 and 1 before it reaches 0, which makes 3 rounds; 6 shifts through
    // 3 and 1, which makes 2.
    while ((maxPlayers >> (rounds + 1)) > 0)
        ++rounds;
    return rounds;
}

// The relay's and administrators' coding of one side's result; false for a value outside it.
bool DecodeResult(std::int32_t value, bool valuesEqual, EResult::Enum &result)
{
    switch (value)
    {
    case 0:
        // Two zeros mean that neither side won, so both become forfeits, while a zero beside
        // another value is a plain loss. {0, 0} gives two forfeits and {1, 0} a win and a loss.
        result = valuesEqual ? EResult::TR_FORFEIT : EResult::TR_LOSS;
        return true;
    case 1:
        result = EResult::TR_WIN;
        return true;
    case 2:
        result = EResult::TR_FORFEIT;
        return true;
    case 3:
        result = EResult::TR_BYE;
        return true;
    // The result is left untouched here, so a value outside 0 to 3 changes nothing on that side.
    default:
        return false;
    }
}

// Lies outside the 0 to 3 that DecodeResult reads, so ApplyAdminResult tests for it first. In a
// relay result the same value simply fails to decode.
constexpr std::int32_t kAdminClear = 4;

// The payload of a leave or forfeit: the player and the JSON text of their position.
struct SLeavePayload
{
    std::string id;
    // JSON held inside a JSON string, which ApplyLeave parses in a second step.
    std::string position;
    // Lets ApplyLeave refuse text that parses but is not an object, such as a bare number.
    bool isObject = false;

    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("id", id) >> oArchiveRef("position", position);
    }
};

struct SDoubleForfeitPayload
{
    // A duration that is added to the message's time, not a point in time.
    std::uint64_t timeout = 0;
    bool isObject = false;

    void Deserialize(const jsoncpp_archive &archive)
    {
        isObject = archive.IsReadingObject();
        if (isObject)
            archive >> oArchiveRef("timeout", timeout);
    }
};

// One pass of the round update over one round: the record, the round being computed and the time.
class CRoundPass
{
public:
    // Keeps references only, so the tournament and the round must outlive the pass. UpdateRound
    // hands in its own working copy of the round.
    CRoundPass(STournamentData &tournament, SBracketRound &round, std::uint64_t now)
        : m_tournament(tournament), m_round(round), m_now(now)
    {
    }

    void ApplyGroup(std::int32_t matchupIndex, std::int32_t mapIndex, SMapMessages &group);

private:
    void Apply(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyLeave(std::int32_t matchupIndex, const tMessage &message, bool isLeave);
    void ApplyPresent(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyStateChange(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyReportedResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyRelayResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyDoubleForfeit(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    void ApplyAdminResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message);
    // A service's result message read into result when it names this group's map, its match id and both
    // players are present; else null (the message is dropped).
    SMatchupMapData *ServiceResultMap(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message,
                                      SBracketRelayResult &result);

    // The position names exactly this group's map (and a side when one is needed); else the message is dropped.
    bool PositionNamesGroup(const SBracketPosition &position, std::int32_t matchupIndex, std::int32_t mapIndex,
                            bool needsSide, const tMessage &message) const;
    bool PlayersPresent(const SMatchupData &matchup) const;
    bool SentBySide(const SMatchupData &matchup, std::int32_t side, const tMessage &message) const;
    bool SentByService(const tMessage &message) const;
    void Refuse(const tMessage &message, const char *reason) const;

    // Makes no range check: the index must come from the loop over this same round or have been
    // compared with it.
    SMatchupData &Matchup(std::int32_t index) { return m_round.matchups[static_cast<std::size_t>(index)]; }

    // Not const, because a leave also changes the player's ready state in the record.
    STournamentData &m_tournament;
    SBracketRound &m_round;
    // Messages created after this time are passed over and stay in their group for a later call.
    std::uint64_t m_now;
};

void CRoundPass::Refuse(const tMessage &message, const char *reason) const
{
    QX_PRINT("[Tournaments] Refused bracket message %s (type %llu) from %s: %s", message.id.c_str(),
             static_cast<unsigned long long>(message.type), message.sender.c_str(), reason);
}

bool CRoundPass::PositionNamesGroup(const SBracketPosition &position, std::int32_t matchupIndex,
                                    std::int32_t mapIndex, bool needsSide, const tMessage &message) const
{
    // The group's indices choose the map that is written, so a message naming another place is
    // dropped instead of changing this one. The side is tested only on request: service results
    // cover both sides, while a player's message uses its side as an array index afterwards.
    const bool names = position.round == m_round.round && position.match == matchupIndex && position.map == mapIndex &&
                       (!needsSide || position.side == 0 || position.side == 1);
    if (!names)
        Refuse(message, "its position is outside the map it was filed under");
    return names;
}

bool CRoundPass::PlayersPresent(const SMatchupData &matchup) const
{
    // Keeps states and results away from a matchup that still waits for a feeder, or that holds an
    // id outside the tournament's player list.
    const bool present = !matchup.players[0].empty() && !matchup.players[1].empty() &&
                         IsPlayer(m_tournament, matchup.players[0]) && IsPlayer(m_tournament, matchup.players[1]);
    if (!present)
        QX_PRINT("Players for this match are not all present");
    return present;
}

bool CRoundPass::SentBySide(const SMatchupData &matchup, std::int32_t side, const tMessage &message) const
{
    // The side must already be known to be 0 or 1, which PositionNamesGroup checks when needsSide
    // is set. An empty sender is refused because it would equal an empty player slot.
    const bool own = !message.sender.empty() && message.sender == matchup.players[static_cast<std::size_t>(side)];
    if (!own)
        Refuse(message, "only the player of that side may send it");
    return own;
}

bool CRoundPass::SentByService(const tMessage &message) const
{
    const bool service = IsServiceSender(message.sender);
    if (!service)
        Refuse(message, "only a tournament service identity may send it");
    return service;
}

// Applies the group's messages in time order, each at most once. The group remembers the latest
// applied time and the ids applied in that millisecond, so further passes over the same round take
// only what is new.
void CRoundPass::ApplyGroup(std::int32_t matchupIndex, std::int32_t mapIndex, SMapMessages &group)
{
    // Sorting a copy leaves the group's own list in its order.
    std::vector<tMessage> ordered = group.messages;
    const bool sorted = std::is_sorted(ordered.begin(), ordered.end(), [](const tMessage &a, const tMessage &b) {
        return a.createdAt < b.createdAt;
    });
    // Only reports the disorder: the sort below puts the copy right and the messages are still
    // applied.
    QXAssert(sorted, "Messages are not sorted!");
    // Messages of one millisecond apply in id order on every device.
    std::stable_sort(ordered.begin(), ordered.end(), [](const tMessage &a, const tMessage &b) {
        return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.id < b.id;
    });
    for (const tMessage &message : ordered)
    {
        // With lastAppliedAt at 100 and message a applied then, a message of time 99 is passed
        // over, a is passed over again, b of time 100 still applies, and c of time 101 applies and
        // moves the mark.
        if (message.createdAt > m_now || message.createdAt < group.lastAppliedAt)
            continue;
        if (message.createdAt == group.lastAppliedAt)
        {
            // A message of the last applied millisecond applies once, by its id.
            if (!group.appliedAtLast.insert(message.id).second)
                continue;
        }
        else
        {
            // The ids of the earlier millisecond can go, since anything older than the mark is
            // passed over by time alone.
            group.lastAppliedAt = message.createdAt;
            group.appliedAtLast = {message.id};
        }
        // The mark is set before the message is applied, so a message that gets refused is not
        // tried again on the next pass.
        Apply(matchupIndex, mapIndex, message);
    }
}

// Leave and forfeit get no map index because they reach over all open maps of the matchup. The
// double forfeit takes its map from the group alone, as its payload names no position.
void CRoundPass::Apply(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    switch (message.type)
    {
    case EBracketMessage::kLeave:
    case EBracketMessage::kForfeit:
        ApplyLeave(matchupIndex, message, message.type == EBracketMessage::kLeave);
        return;
    case EBracketMessage::kPresent:
        ApplyPresent(matchupIndex, mapIndex, message);
        return;
    case EBracketMessage::kStateFirst:
    case EBracketMessage::kStateMatchStarted:
    case EBracketMessage::kStateMatchEnded:
    case EBracketMessage::kStateLast:
        ApplyStateChange(matchupIndex, mapIndex, message);
        return;
    case EBracketMessage::kReportedResult:
        ApplyReportedResult(matchupIndex, mapIndex, message);
        return;
    case EBracketMessage::kRelayResult:
    case EBracketMessage::kRelayResultFinal:
        ApplyRelayResult(matchupIndex, mapIndex, message);
        return;
    case EBracketMessage::kAdminDoubleForfeit:
        ApplyDoubleForfeit(matchupIndex, mapIndex, message);
        return;
    case EBracketMessage::kAdminResult:
        ApplyAdminResult(matchupIndex, mapIndex, message);
        return;
    default:
        QXAssert(false, StringHelper::Format("[Tournaments] Unhandled tournament message (%llu) - %s",
                                             static_cast<unsigned long long>(message.type),
                                             message.messageData.payload.c_str())
                            .c_str());
        return;
    }
}

// Gives the player a forfeit and the opponent a bye on every open map of the matchup. All checks
// come before the first write, so a refused message changes nothing.
void CRoundPass::ApplyLeave(std::int32_t matchupIndex, const tMessage &message, bool isLeave)
{
    const jsoncpp_archive archive;
    SLeavePayload payload;
    if (!archive.Deserialize(payload, message.messageData.payload) || !payload.isObject)
    {
        QX_PRINT(isLeave ? "Failed to parse leave message payload" : "Failed to parse forfeit message payload");
        return;
    }
    if (payload.position.empty())
    {
        QX_PRINT("Empty posiition message");
        return;
    }
    SBracketPosition position;
    archive.Deserialize(position, payload.position);
    if (payload.id.empty() || position.round != m_round.round)
    {
        QX_PRINT(isLeave ? "Bad data in leave message payload" : "Bad data in forfeit message payload");
        return;
    }
    if (!QXAssert(IsPlayer(m_tournament, payload.id), "[Tournaments] Trying to change bracket without valid player"))
        return;
    const std::uint64_t startAt = m_tournament.state.startAt;
    // A start of 0 stands for no start, as in AdvanceTournament, so such a tournament takes no
    // leave or forfeit into its bracket.
    if (!QXAssert(startAt != 0 && message.createdAt >= startAt,
                  "[Tournaments] Trying to change bracket before tournament start"))
        return;
    // The match index is compared with the group and with the round's size before Matchup uses it
    // unchecked.
    if (!QXAssert(position.match == matchupIndex && position.match >= 0 &&
                      static_cast<std::size_t>(position.match) < m_round.matchups.size(),
                  "No matchup found for player"))
        return;
    // The side indexes the players and results below, so it has to be settled first.
    if (position.side != 0 && position.side != 1)
    {
        Refuse(message, "its side is neither 0 nor 1");
        return;
    }
    SMatchupData &matchup = Matchup(position.match);
    // The player leaves only their own place, and the creator may remove any player.
    const bool ownPlace = payload.id == matchup.players[static_cast<std::size_t>(position.side)];
    // The empty-sender test matters when the creator's id is empty too, as the two would otherwise
    // be equal.
    const bool fromPlayerOrCreator =
        !message.sender.empty() && (message.sender == payload.id || message.sender == m_tournament.creator);
    if (!ownPlace || !fromPlayerOrCreator)
    {
        Refuse(message, "only that player or the creator may send it, for the player's own place");
        return;
    }
    const std::size_t side = static_cast<std::size_t>(position.side);
    // End of the last decided map passed so far. If map 0 ended at 500 and maps 1 and 2 have no
    // start yet, both get 500 as their end, and the next round can take its start time from that.
    std::uint64_t lastEnd = 0;
    for (SMatchupMapData &map : matchup.maps)
    {
        // One side's result is enough to count a map as decided here, and such a map keeps its
        // results.
        if (map.result[0] != EResult::TR_TBD || map.result[1] != EResult::TR_TBD)
        {
            lastEnd = map.endAt;
            continue;
        }
        map.result[side] = EResult::TR_FORFEIT;
        map.result[1 - side] = EResult::TR_BYE;
        if (map.endAt == 0)
            map.endAt = std::max(map.startAt, lastEnd);
    }
    // A leave also withdraws the player's readiness, while a forfeit leaves the ready state alone.
    if (isLeave)
        m_tournament.readyStates[payload.id] = false;
}

void CRoundPass::ApplyPresent(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    const jsoncpp_archive archive;
    SBracketPosition position;
    if (!archive.Deserialize(position, message.messageData.payload) ||
        !PositionNamesGroup(position, matchupIndex, mapIndex, true, message))
        return;
    SMatchupData &matchup = Matchup(matchupIndex);
    if (!SentBySide(matchup, position.side, message))
        return;
    SMatchupMapData &map = matchup.maps[static_cast<std::size_t>(mapIndex)];
    // The limit itself is already too late. With a start of 1000, a window of 300 and a grace of
    // 50, a message of time 1349 counts and one of 1350 does not.
    const std::uint64_t deadline =
        AddTime(AddTime(map.startAt, m_tournament.rules.matchWindow), m_tournament.rules.matchGrace);
    if (message.createdAt < deadline)
        map.present[static_cast<std::size_t>(position.side)] = true;
}

// Takes a player's report of how far the map has come. It also sets the match id that later
// results must carry, so a result is accepted only if it names the match stored here.
void CRoundPass::ApplyStateChange(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    const jsoncpp_archive archive;
    SBracketChange change;
    if (!archive.Deserialize(change, message.messageData.payload) ||
        !PositionNamesGroup(change.position, matchupIndex, mapIndex, true, message))
        return;
    SMatchupData &matchup = Matchup(matchupIndex);
    SMatchupMapData &map = matchup.maps[static_cast<std::size_t>(mapIndex)];
    const std::size_t side = static_cast<std::size_t>(change.position.side);
    // Once a map is complete its state may only stay or rise, and a side that already has a result
    // reports no more states.
    if ((map.state >= EMatchupState::TMS_Complete && change.state < map.state) || map.result[side] != EResult::TR_TBD)
        return;
    if (!SentBySide(matchup, change.position.side, message) || !PlayersPresent(matchup))
        return;
    // The match id and the start time are taken before the test below, so they can still change on
    // a map whose state and end time are frozen.
    map.matchId = change.matchId;
    if (message.type == EBracketMessage::kStateMatchStarted)
        map.startAt = message.createdAt;
    // A complete map or an announced double forfeit keeps its state and end time whatever the
    // players report.
    if (map.state == EMatchupState::TMS_Complete || map.state == kStateDoubleForfeitAnnounced)
        return;
    if (message.type == EBracketMessage::kStateMatchEnded)
        map.endAt = message.createdAt;
    map.state = change.state;
    // Keeps the fact that the map was played after its state has moved on.
    if (map.state == EMatchupState::TMS_InGame)
        map.wasInGame = true;
}

// Records a player's report of their own side. It counts only while the side is open and no relay
// result exists, so the first report stands and the relay outranks both players.
void CRoundPass::ApplyReportedResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    const jsoncpp_archive archive;
    SBracketResult report;
    if (!archive.Deserialize(report, message.messageData.payload) ||
        !PositionNamesGroup(report.position, matchupIndex, mapIndex, true, message))
        return;
    SMatchupData &matchup = Matchup(matchupIndex);
    SMatchupMapData &map = matchup.maps[static_cast<std::size_t>(mapIndex)];
    const std::size_t side = static_cast<std::size_t>(report.position.side);
    if (map.hasRelayResult || map.result[side] != EResult::TR_TBD)
        return;
    if (!SentBySide(matchup, report.position.side, message))
        return;
    // Turns away a report about another match, for example one played before an administrator
    // reset the map.
    if (map.matchId != report.matchId)
    {
        QX_PRINT("Wrong match id");
        return;
    }
    if (!PlayersPresent(matchup))
        return;
    map.result[side] = report.result;
    map.state = kStateResultRecorded;
    map.endAt = message.createdAt;
    // Two losses cannot both hold, so the side that reports second gets the win: if the left side
    // reports a loss and then the right side does too, the right side wins.
    if (report.result == EResult::TR_LOSS && map.result[1 - side] == EResult::TR_LOSS)
        map.result[side] = EResult::TR_WIN;
}

// Shared gate for relay and administrator results. It asks for no side, because the message
// carries a value for both. The pointer leads into the round's own vectors and holds only while
// they are not resized.
SMatchupMapData *CRoundPass::ServiceResultMap(std::int32_t matchupIndex, std::int32_t mapIndex,
                                              const tMessage &message, SBracketRelayResult &result)
{
    const jsoncpp_archive archive;
    if (!archive.Deserialize(result, message.messageData.payload) ||
        !PositionNamesGroup(result.position, matchupIndex, mapIndex, false, message) || !SentByService(message))
        return nullptr;
    SMatchupData &matchup = Matchup(matchupIndex);
    SMatchupMapData &map = matchup.maps[static_cast<std::size_t>(mapIndex)];
    if (map.matchId != result.matchId)
    {
        QX_PRINT("Wrong match id");
        return nullptr;
    }
    if (!PlayersPresent(matchup))
        return nullptr;
    return &map;
}

// Existing results are not checked, so the relay overwrites what the players reported for the map.
void CRoundPass::ApplyRelayResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    SBracketRelayResult relay;
    SMatchupMapData *const found = ServiceResultMap(matchupIndex, mapIndex, message, relay);
    if (found == nullptr)
        return;
    SMatchupMapData &map = *found;
    // From here on ApplyReportedResult ignores the players' own reports for this map.
    map.hasRelayResult = true;
    const bool equal = relay.results[0] == relay.results[1];
    bool allGood = true;
    for (std::size_t side = 0; side < 2; ++side)
    {
        if (!DecodeResult(relay.results[side], equal, map.result[side]))
        {
            // A value that cannot be read takes the flag back, and the state and end time below
            // are then left as they were.
            map.hasRelayResult = false;
            allGood = false;
        }
    }
    if (allGood)
    {
        map.state = kStateResultRecorded;
        map.endAt = message.createdAt;
    }
}

// Announces a double forfeit without writing any result. The new state stops the players' state
// messages from changing the map's state, and the deadline limits how long an administrator's
// result is still taken.
void CRoundPass::ApplyDoubleForfeit(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    if (!SentByService(message))
        return;
    const jsoncpp_archive archive;
    SDoubleForfeitPayload payload;
    SMatchupMapData &map = Matchup(matchupIndex).maps[static_cast<std::size_t>(mapIndex)];
    payload.timeout = map.forfeitDeadline;
    if (!archive.Deserialize(payload, message.messageData.payload) || !payload.isObject)
    {
        QX_PRINT("Failed to parse QXPST_Tournament_Admin_NotifyDoubleForfeit payload");
        return;
    }
    map.state = kStateDoubleForfeitAnnounced;
    // A message of time 1000 with a timeout of 60000 sets the deadline to 61000. An
    // administrator's result of time 61000 is then still taken, while one of 61001 is ignored.
    map.forfeitDeadline = AddTime(message.createdAt, payload.timeout);
}

// Either records the results an administrator sets or clears the map for a replay. Unlike the
// players' reports, it may replace results that are already there.
void CRoundPass::ApplyAdminResult(std::int32_t matchupIndex, std::int32_t mapIndex, const tMessage &message)
{
    SBracketRelayResult admin;
    SMatchupMapData *const found = ServiceResultMap(matchupIndex, mapIndex, message, admin);
    if (found == nullptr)
        return;
    SMatchupMapData &map = *found;
    // A deadline of 0 means that no double forfeit was announced, so nothing limits the time.
    if (map.forfeitDeadline != 0 && map.forfeitDeadline < message.createdAt)
    {
        QX_PRINT("Ignoring admin action due to potential time travel (can't change the past)");
        return;
    }
    const bool equal = admin.results[0] == admin.results[1];
    for (std::size_t side = 0; side < 2; ++side)
    {
        // The clear value on one side empties both, since a map cannot be replayed for one player
        // alone. {4, 4} leads to the reset below, while {1, 0} records a win and a loss.
        if (admin.results[side] == kAdminClear)
            map.result = {EResult::TR_TBD, EResult::TR_TBD};
        else
            DecodeResult(admin.results[side], equal, map.result[side]);
    }
    if (map.result[0] != EResult::TR_TBD)
    {
        map.state = kStateResultRecorded;
        map.endAt = message.createdAt;
        return;
    }
    // Puts the map back to waiting, with a new start one match delay after the message. A message
    // of time 5000 and a delay of 60 give a start of 5060.
    map.state = EMatchupState::TMS_Pending;
    map.startAt = AddTime(message.createdAt, m_tournament.rules.matchDelay);
    map.endAt = 0;
    map.hasRelayResult = false;
    map.present = {false, false};
    // Results that carry the old match id no longer fit the map, so they cannot decide the replay.
    map.matchId.clear();
    ++map.resetCount;
}

// BuildBracket takes the number of maps from here and AdvanceTournament the number of passes, so
// the two agree. A negative count becomes 0, and only a count above the limit is logged.
std::int32_t BoundedMapsPerGame(const STournamentRules &rules)
{
    if (rules.mapsPerGame > kMaxMapsPerGame)
        QX_PRINT("[Tournaments] %d maps per game is more than a bracket holds: %d are played", rules.mapsPerGame,
                 kMaxMapsPerGame);
    return std::clamp(rules.mapsPerGame, 0, kMaxMapsPerGame);
}

// A feeder matchup both of whose sides are out: forfeited or a filler.
bool AllOut(const SMatchupData &feeder)
{
    // A filler is out whatever its result, while a real player must have forfeited the matchup as
    // a whole. A filler against a player who forfeited is all out; a filler against a player with
    // a bye is not.
    const std::pair<EResult::Enum, EResult::Enum> results = MatchupResult(MatchupTally(feeder));
    const std::array<EResult::Enum, 2> sides {results.first, results.second};
    for (std::size_t side = 0; side < 2; ++side)
        if (sides[side] != EResult::TR_FORFEIT && feeder.players[side] != kDummyPlayer)
            return false;
    return true;
}

// Who a decided feeder sends on; the id unchanged while it is undecided.
std::string Promoted(const SMatchupData &feeder, const std::string &current)
{
    // An empty slot means that the feeder still waits for its own feeders.
    if (feeder.players[0].empty() || feeder.players[1].empty())
        return current;
    const auto [left, right] = MatchupResult(MatchupTally(feeder));
    // If both sides count as winners, the left one moves up. This can happen with an even number
    // of maps: with two maps one win is enough, so one win each gives both sides the matchup.
    if (IsWin(left) && (IsLoss(right) || IsWin(right)))
        return feeder.players[0];
    if (IsLoss(left) && IsWin(right))
        return feeder.players[1];
    // Nobody is left to send on, so a filler takes the place and the next opponent passes without
    // play.
    if ((left == EResult::TR_FORFEIT && right == EResult::TR_FORFEIT) ||
        (left == EResult::TR_LOSS && right == EResult::TR_LOSS))
        return kDummyPlayer;
    return current;
}

// Settles the whole matchup without play: start and end are the same moment, so each map takes no
// time.
void SetAllMaps(SMatchupData &matchup, EResult::Enum left, EResult::Enum right, std::uint64_t time)
{
    for (SMatchupMapData &map : matchup.maps)
    {
        map.result = {left, right};
        map.startAt = time;
        map.endAt = time;
    }
}

void SeedPlayers(const STournamentData &tournament, SMatchupData &matchup, std::int32_t index)
{
    // A missing player is reported but not fatal: the side is then treated like a filler below.
    QXAssert(!matchup.players[0].empty(),
             StringHelper::Format("Missing player id for left side of matchup %d in tournament %s", index,
                                  tournament.id.c_str())
                 .c_str());
    QXAssert(!matchup.players[1].empty(),
             StringHelper::Format("Missing player id for right side of matchup %d in tournament %s", index,
                                  tournament.id.c_str())
                 .c_str());
    const auto out = [](const std::string &id) { return id.empty() || id == kDummyPlayer; };
    const bool leftOut = out(matchup.players[0]);
    const bool rightOut = out(matchup.players[1]);
    if (!leftOut && !rightOut)
        return;
    // The side that is out forfeits and the other gets a bye; if both are out, both forfeit. The
    // same values are written on each pass, so repeating it does no harm.
    SetAllMaps(matchup, leftOut ? EResult::TR_FORFEIT : EResult::TR_BYE,
               rightOut ? EResult::TR_FORFEIT : EResult::TR_BYE, tournament.state.startAt);
}

void PromotePlayers(const STournamentData &tournament, SMatchupData &matchup, const SBracketRound &previous,
                    std::size_t index)
{
    // Matchup i is fed by matchups 2i and 2i + 1 of the round before, so matchup 1 takes its left
    // player from matchup 2 and its right player from matchup 3.
    const std::size_t leftFeeder = 2 * index;
    const std::size_t rightFeeder = 2 * index + 1;
    if (rightFeeder >= previous.matchups.size())
        return;
    const SMatchupData &left = previous.matchups[leftFeeder];
    const SMatchupData &right = previous.matchups[rightFeeder];
    matchup.players[0] = Promoted(left, matchup.players[0]);
    matchup.players[1] = Promoted(right, matchup.players[1]);
    // Times and byes wait until both players are known and there is a first map to carry the
    // start.
    if (matchup.players[0].empty() || matchup.players[1].empty() || matchup.maps.empty())
        return;
    std::uint64_t latestEnd = 0;
    for (const SMatchupData *feeder : {&left, &right})
        for (const SMatchupMapData &map : feeder->maps)
            latestEnd = std::max(latestEnd, map.endAt);
    SMatchupMapData &first = matchup.maps.front();
    // The start only moves later. With feeders ending at 500 and 800 and a delay of 60, the first
    // map starts at 860, or at its present start if that is later. It must be set before
    // SetAllMaps below, which uses it as the time for all maps.
    first.startAt = std::max(first.startAt, AddTime(latestEnd, tournament.rules.matchDelay));
    const bool leftOut = AllOut(left);
    const bool rightOut = AllOut(right);
    if (leftOut || rightOut)
        SetAllMaps(matchup, leftOut ? EResult::TR_FORFEIT : EResult::TR_BYE,
                   rightOut ? EResult::TR_FORFEIT : EResult::TR_BYE, first.startAt);
}

// The carry-overs from map to map (forfeits, start times, maps not needed), then the map's own messages.
void UpdateMaps(CRoundPass &pass, const STournamentData &tournament, SMatchupData &matchup, std::int32_t index,
                STournamentData::tRoundMessages &messages, std::uint64_t now)
{
    // The wins that settle a game, rounded up: 1 of 1, 2 of 3, 3 of 5.
    const std::int32_t needed = (tournament.rules.mapsPerGame + 1) / 2;
    const std::uint64_t delay = tournament.rules.matchDelay;
    for (std::size_t i = 0; i < matchup.maps.size(); ++i)
    {
        SMatchupMapData &map = matchup.maps[i];
        const bool bothForfeit = map.result[0] == EResult::TR_FORFEIT && map.result[1] == EResult::TR_FORFEIT;
        if (bothForfeit && i + 1 < matchup.maps.size() && map.endAt < now && matchup.maps[i + 1].startAt == 0)
            matchup.maps[i + 1].startAt = AddTime(map.endAt, delay);
        if (i > 0)
        {
            // This map has already had its own turn in the loop, messages included, so what it
            // decided carries over within the same pass.
            const SMatchupMapData &before = matchup.maps[i - 1];
            const EResult::Enum p0 = before.result[0];
            const EResult::Enum p1 = before.result[1];
            // Forfeits run down the matchup. In a game of three, a left forfeit with a right bye
            // on map 0 gives map 1 the same, after which the right side has two wins and map 2 is
            // skipped.
            if (p0 == EResult::TR_FORFEIT && p1 == EResult::TR_FORFEIT)
                map.result = {EResult::TR_FORFEIT, EResult::TR_FORFEIT};
            else if (p1 == EResult::TR_FORFEIT)
                map.result = {EResult::TR_BYE, EResult::TR_FORFEIT};
            else if (p0 == EResult::TR_FORFEIT)
                map.result = {EResult::TR_FORFEIT, EResult::TR_BYE};
            // If the map before ended at 1000 and the delay is 60, this one starts at 1060 or at
            // its own later start. After a forfeit it starts and ends at 1000, as nobody plays it.
            if (p0 != EResult::TR_TBD && p1 != EResult::TR_TBD && before.endAt != 0)
            {
                if (p0 == EResult::TR_FORFEIT || p1 == EResult::TR_FORFEIT)
                {
                    map.startAt = before.endAt;
                    map.endAt = before.endAt;
                }
                else
                    map.startAt = std::max(map.startAt, AddTime(before.endAt, delay));
            }
            // Byes count as wins here, but a double forfeit gives neither side one.
            std::array<std::int32_t, 2> wins {};
            for (std::size_t earlier = 0; earlier < i; ++earlier)
                for (std::size_t side = 0; side < 2; ++side)
                    wins[side] += IsWin(matchup.maps[earlier].result[side]) ? 1 : 0;
            if (wins[0] >= needed || wins[1] >= needed)
            {
                // Replaces a forfeit or bye carried over above. MatchupTally counts the map as
                // decided but gives no win or loss for it.
                map.result = {EResult::TR_SKIP, EResult::TR_SKIP};
                map.endAt = map.startAt;
            }
        }
        // Messages come after the carry-overs, so the players' states and reports find a forfeited
        // or skipped map already decided and are turned away. Looking up a map without messages
        // creates an empty group.
        pass.ApplyGroup(index, static_cast<std::int32_t>(i), messages[index][static_cast<std::int32_t>(i)]);
    }
}
} // namespace

// Counts results for MatchupResult. Byes are part of the wins and forfeits part of the losses, so
// played wins are wins less byes.
SMatchupTally MatchupTally(const SMatchupData &matchup)
{
    SMatchupTally tally;
    for (const SMatchupMapData &map : matchup.maps)
    {
        ++tally.mapCount;
        for (std::size_t side = 0; side < 2; ++side)
        {
            switch (map.result[side])
            {
            case EResult::TR_BYE:
                ++tally.byes[side];
                ++tally.wins[side];
                break;
            case EResult::TR_WIN:
                ++tally.wins[side];
                break;
            case EResult::TR_FORFEIT:
                ++tally.forfeits[side];
                ++tally.losses[side];
                break;
            case EResult::TR_LOSS:
                ++tally.losses[side];
                break;
            // Open and skipped sides add no win or loss.
            default:
                break;
            }
        }
        // One decided side is enough, and a skipped map counts as well.
        if (map.result[0] != EResult::TR_TBD || map.result[1] != EResult::TR_TBD)
            ++tally.decidedCount;
    }
    return tally;
}

// Judges each side on its own, so one side may be decided while the other stays open.
std::pair<EResult::Enum, EResult::Enum> MatchupResult(const SMatchupTally &tally)
{
    const std::int32_t needed = (tally.mapCount + 1) / 2;
    // A matchup without maps has played nothing: it decides no one, rather than giving both sides a bye.
    if (tally.mapCount == 0 || tally.decidedCount < needed)
        return {EResult::TR_TBD, EResult::TR_TBD};
    std::array<EResult::Enum, 2> results {EResult::TR_TBD, EResult::TR_TBD};
    for (std::size_t side = 0; side < 2; ++side)
    {
        // Played wins must outnumber the byes for a win; a tie goes to the bye. With 3 maps and 2
        // wins, no byes give a win, but one bye and one played win give a bye. Losses and forfeits
        // are weighed the same way.
        if (tally.wins[side] >= needed)
            results[side] = tally.byes[side] < tally.wins[side] - tally.byes[side] ? EResult::TR_WIN : EResult::TR_BYE;
        else if (tally.losses[side] >= needed)
            results[side] = tally.forfeits[side] < tally.losses[side] - tally.forfeits[side] ? EResult::TR_LOSS
                                                                                           : EResult::TR_FORFEIT;
    }
    return {results[0], results[1]};
}

bool STournamentRules::IsValid() const
{
    // The bracket holds a power of two of players; other multiples of four would drop the players beyond one.
    const bool bracketSize =
        std::find(kBracketSizes.begin(), kBracketSizes.end(), maxPlayers) != kBracketSizes.end();
    // The cast to unsigned turns a negative game mode into a huge number, so one comparison
    // refuses both ends. A mapsPerGame above the bracket's limit passes here and is cut by
    // BoundedMapsPerGame.
    return bracketSize && minPlayers <= maxPlayers && static_cast<std::uint32_t>(gameMode) <= kMaxGameMode &&
           mapsPerGame >= 1;
}

// Gives null for another round's position or a match outside the round. The map in the position is
// not checked, and the pointer holds only while the round's matchups are not resized.
const SMatchupData *GetMatchInRound(const SBracketRound &round, const SBracketPosition &position)
{
    if (round.round != position.round || position.match < 0 ||
        static_cast<std::size_t>(position.match) >= round.matchups.size())
        return nullptr;
    return &round.matchups[static_cast<std::size_t>(position.match)];
}

// Finds the player's current map: the first open one in the latest round that has any for them. A
// default position comes back when there is none.
SBracketPosition FindPlayerMatchup(const SBracketData &bracket, const std::string &playerId)
{
    // The test reads r before lowering it, so the unsigned count stops after 0 without wrapping
    // and an empty bracket runs no step.
    for (std::size_t r = bracket.rounds.size(); r-- > 0;)
    {
        const std::vector<SMatchupData> &matchups = bracket.rounds[r].matchups;
        for (std::size_t m = matchups.size(); m-- > 0;)
        {
            const SMatchupData &matchup = matchups[m];
            if (matchup.players[0] != playerId && matchup.players[1] != playerId)
                continue;
            // There is nothing to play against a filler.
            if (matchup.players[0] == kDummyPlayer || matchup.players[1] == kDummyPlayer)
                continue;
            const std::int32_t side = matchup.players[1] == playerId ? 1 : 0;
            // Both sides must be open: a map with one side reported is passed over.
            for (std::size_t map = 0; map < matchup.maps.size(); ++map)
                if (matchup.maps[map].result[0] == EResult::TR_TBD && matchup.maps[map].result[1] == EResult::TR_TBD)
                    return {static_cast<std::int32_t>(r), static_cast<std::int32_t>(m),
                            static_cast<std::int32_t>(map), side};
        }
    }
    return {};
}

// Lists one position per map, from the latest round, matchup and map back to the first. Unlike
// FindPlayerMatchup it includes decided maps and matchups against a filler.
std::vector<SBracketPosition> GetPlayerMatchups(const SBracketData &bracket, const std::string &playerId)
{
    std::vector<SBracketPosition> positions;
    for (std::size_t r = bracket.rounds.size(); r-- > 0;)
    {
        const std::vector<SMatchupData> &matchups = bracket.rounds[r].matchups;
        for (std::size_t m = matchups.size(); m-- > 0;)
        {
            const SMatchupData &matchup = matchups[m];
            if (matchup.players[0] != playerId && matchup.players[1] != playerId)
                continue;
            const std::int32_t side = matchup.players[1] == playerId ? 1 : 0;
            for (std::size_t map = matchup.maps.size(); map-- > 0;)
                positions.push_back({static_cast<std::int32_t>(r), static_cast<std::int32_t>(m),
                                     static_cast<std::int32_t>(map), side});
        }
    }
    return positions;
}

bool IsPlayerMapUnderway(const SBracketData &bracket, const std::string &playerId, std::int32_t &round,
                         std::int32_t &match)
{
    const SBracketPosition position = FindPlayerMatchup(bracket, playerId);
    // Written before the checks, so the caller gets the position's round and match even when the
    // answer is false.
    round = position.round;
    match = position.match;
    const SMatchupData *matchup = GetMatchup(bracket, position);
    if (matchup == nullptr || position.map < 0 || static_cast<std::size_t>(position.map) >= matchup->maps.size())
        return false;
    const std::int32_t state = matchup->maps[static_cast<std::size_t>(position.map)].state;
    return state != EMatchupState::TMS_Pending && state != kStateResultRecorded;
}

// Lays out the rounds and pairs the players of the first one. Later rounds start with empty player
// slots, which PromotePlayers fills. The same player list, rules, start and seed give the same
// bracket.
SBracketData BuildBracket(STournamentData &tournament, const std::uint64_t seed)
{
    SBracketData bracket;
    // The cap bounds how many matchups a record's own number can make this allocate.
    const std::int32_t maxPlayers = std::min(tournament.rules.maxPlayers, STournamentRules::kMaxPlayersRead);
    const std::int32_t rounds = RoundCount(maxPlayers);
    // The pattern for every matchup: no players yet, and the full number of maps.
    SMatchupData empty;
    empty.maps.resize(static_cast<std::size_t>(BoundedMapsPerGame(tournament.rules)));
    for (std::int32_t i = 0; i < rounds; ++i)
    {
        SBracketRound round;
        round.round = i;
        // Computed in single precision and truncated, as every device does it.
        const float slots = std::ldexp(1.0f, rounds - i);
        // For 8 players the slots are 8, 4 and 2, which gives rounds of 4, 2 and 1 matchups.
        round.matchups.assign(static_cast<std::size_t>(static_cast<std::int32_t>(slots) / 2), empty);
        bracket.rounds.push_back(std::move(round));
    }
    QXAssert(bracket.rounds.size() > 1, "[Tournaments] Not enough rounds in tournament");
    if (bracket.rounds.empty())
        return bracket;

    std::vector<std::string> entries = tournament.players;
    // The shuffle works on positions, so the list must first be in an order that does not depend
    // on how the players were stored.
    std::stable_sort(entries.begin(), entries.end()); // std::string compares as unsigned bytes
    SeededShuffle(entries, seed);
    // Fillers go in after the shuffle and so sit at the end. With 5 players for 8 places, the
    // first half holds 4 players and the second half 1 player and 3 fillers, so no two fillers
    // meet.
    while (entries.size() < static_cast<std::size_t>(std::max(maxPlayers, 0)))
        entries.emplace_back(kDummyPlayer);
    // Matchup i pairs entry i of one half with entry i of the other, and each half is shuffled
    // once more on its own.
    std::vector<std::string> first(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2));
    std::vector<std::string> second(entries.begin() + static_cast<std::ptrdiff_t>(entries.size() / 2), entries.end());
    SeededShuffle(first, seed);
    SeededShuffle(second, seed);

    const std::uint64_t start = AddTime(tournament.state.startAt, tournament.rules.matchDelay);
    std::vector<SMatchupData> &matchups = bracket.rounds.front().matchups;
    for (std::size_t i = 0; i < matchups.size(); ++i)
    {
        SMatchupData &matchup = matchups[i];
        if (i < first.size())
            matchup.players[0] = first[i];
        if (i < second.size())
            matchup.players[1] = second[i];
        const bool leftDummy = matchup.players[0] == kDummyPlayer;
        const bool rightDummy = matchup.players[1] == kDummyPlayer;
        // A matchup with a filler is decided from the beginning: the filler forfeits and a real
        // opponent gets a bye.
        if (leftDummy || rightDummy)
            for (SMatchupMapData &map : matchup.maps)
            {
                map.result = {leftDummy ? EResult::TR_FORFEIT : EResult::TR_BYE,
                              rightDummy ? EResult::TR_FORFEIT : EResult::TR_BYE};
                map.endAt = start;
            }
        // Only the first map gets a start here; UpdateMaps gives later maps theirs once the map
        // before has ended.
        if (!matchup.maps.empty())
            matchup.maps.front().startAt = start;
    }
    return bracket;
}

// Computes one pass over a round on a copy and returns it, so the caller must store the result.
// The previous round has to be up to date already, as its results fill this round's players.
SBracketRound UpdateRound(STournamentData &tournament, const SBracketRound *current, const SBracketRound *previous,
                          STournamentData::tRoundMessages &messages, std::uint64_t now)
{
    if (!QXAssert(current != nullptr, "Current round not set, bailing"))
        return SBracketRound();
    SBracketRound next = *current;
    if (!QXAssert(next.round == 0 || previous != nullptr, "Previous round not set, but we are not the first round"))
        return next;
    // The pass writes into the copy, so every message applied below lands in the round that is
    // returned.
    CRoundPass pass(tournament, next, now);
    for (std::size_t p = 0; p < next.matchups.size(); ++p)
    {
        SMatchupData &matchup = next.matchups[p];
        // Players are set before the maps, because messages are checked against the ids in the
        // matchup's slots.
        if (next.round == 0)
            SeedPlayers(tournament, matchup, static_cast<std::int32_t>(p));
        else
            PromotePlayers(tournament, matchup, *previous, p);
        UpdateMaps(pass, tournament, matchup, static_cast<std::int32_t>(p), messages, now);
    }
    return next;
}

bool IsServiceSender(const std::string &sender)
{
    // The match is exact, and an empty sender is refused even if the list were to hold an empty
    // entry.
    return !sender.empty() && std::find(Settings::service_senders.begin(), Settings::service_senders.end(), sender) !=
                                  Settings::service_senders.end();
}

// Works on its own copy of the record and returns it advanced to the given time; the caller keeps
// the result. Repeated calls build on the bracket and the applied-message marks inside the record.
STournamentData AdvanceTournament(STournamentData tournament, std::uint64_t now)
{
    // The tournament-level messages up to now, in the list's (createdAt, id) order. By index: applying the
    // creation replaces the record's document members, never the list.
    for (std::size_t i = 0; i < tournament.queuedMessages.size(); ++i)
        if (tournament.queuedMessages[i].createdAt <= now)
            Tournament_PubSub::ParseMessageData(QXResponsePubsubUserReadChannelMessage(tournament.queuedMessages[i]),
                                                tournament);
    // Read after the messages above, since they can change the record, its start and players
    // included.
    const std::uint64_t startAt = tournament.state.startAt;
    const bool enoughPlayers = tournament.players.size() >= static_cast<std::size_t>(std::max(tournament.rules.minPlayers, 0));
    if (startAt != 0 && now >= startAt)
    {
        // Too few players at the start end the tournament. The bracket is still built, but its
        // rounds are not updated.
        if (!enoughPlayers)
            tournament.state.completed = true;
        if (tournament.bracket.rounds.empty())
        {
            // The start time is the seed, so the draw follows from the record alone. The bracket
            // is built only while it is empty, so later calls keep the results it holds.
            tournament.bracket = BuildBracket(tournament, startAt);
            // The state is only raised, so one already beyond Active is not set back.
            if (tournament.state.state < ETournamentState::Active)
                tournament.state.state = ETournamentState::Active;
        }
    }
    if (!enoughPlayers)
        return tournament;
    std::vector<SBracketRound> &rounds = tournament.bracket.rounds;
    // One pass for each map of a game. Messages are not applied twice, since ApplyGroup remembers
    // them.
    const std::int32_t passes = BoundedMapsPerGame(tournament.rules);
    // A round gets all its passes before the next one reads it, so a result can move a player up
    // within the same call.
    for (std::size_t i = 0; i < rounds.size(); ++i)
        for (std::int32_t pass = 0; pass < passes; ++pass)
            rounds[i] = UpdateRound(tournament, &rounds[i], i == 0 ? nullptr : &rounds[i - 1],
                                    tournament.roundMessages[static_cast<std::int32_t>(i)], now);
    return tournament;
}

// Prepares a full rebuild: the messages stay, while the marks and the rounds go. Both must go
// together, as an empty bracket with old marks would skip its messages, and a kept bracket with
// cleared marks would take them twice.
void ClearRoundMessageBookkeeping(STournamentData &tournament)
{
    for (auto &[round, matchups] : tournament.roundMessages)
        for (auto &[matchup, maps] : matchups)
            for (auto &[map, group] : maps)
            {
                // With the mark at 0 every message up to the given time counts as new again, and
                // the next AdvanceTournament builds the bracket and replays them.
                group.lastAppliedAt = 0;
                group.appliedAtLast.clear();
            }
    // The document does not carry the maps' memory-only values: the bracket is rebuilt from the messages.
    tournament.bracket.rounds.clear();
}
} // namespace Tournament
