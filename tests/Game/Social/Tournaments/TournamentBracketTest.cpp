/*
 * Takes tournaments from their rules and player lists to brackets and compares the outcome with
 * golden files or expected map states. BuildBracket seats the players; AdvanceTournament builds a
 * missing bracket, applies the messages queued under roundMessages[round][match][map] and returns
 * a new STournamentData, so the same input can be advanced again. Time is an argument, which lets
 * a test place a message just before or after a deadline. Sender checks read Tournament::Settings,
 * shared by the whole process, so tests that fill it also clear it. The query tests at the end use
 * brackets assembled by hand and need no messages.
 */
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Serialization/jsoncpp_archive.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/GameDocuments.h"
#include "servers/WebAPI/LoopbackTournament.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tournament::EResult;
using Tournament::SBracketData;
using Tournament::SBracketPosition;
using Tournament::SMatchupData;
using Tournament::SMatchupMapData;
using Tournament::STournamentData;
using tMessage = QXResponsePubsubUserReadChannelMessage;
using tResults = std::array<EResult::Enum, 2>;

// Times are in milliseconds. The first maps start at kStart + kDelay = 1000100, and their window
// and grace end 600 later, at 1000700. kAt = 1000200 lies between the two.
constexpr std::uint64_t kStart = 1000000;
constexpr std::uint64_t kDelay = 100;
constexpr std::uint64_t kWindow = 500;
constexpr std::uint64_t kGrace = 100;
// Counts as a service identity only while it is listed in Settings::service_senders, which the
// round tests' SetUp takes care of.
constexpr const char *kRelay = "tournament-relay";
// When the cases' messages are sent: after every first map's start.
constexpr std::uint64_t kAt = kStart + 200;

// Fills in rules and players but builds no bracket, so a caller can test BuildBracket by itself or
// let AdvanceTournament do it. The tournament id is fixed, which keeps repeated builds comparable.
STournamentData MakeTournament(std::int32_t maxPlayers, std::vector<std::string> players, std::int32_t mapsPerGame)
{
    STournamentData tournament("t-1");
    tournament.creator = "creator";
    tournament.rules.maxPlayers = maxPlayers;
    tournament.rules.minPlayers = 2;
    tournament.rules.mapsPerGame = mapsPerGame;
    tournament.rules.matchDelay = kDelay;
    tournament.rules.matchWindow = kWindow;
    tournament.rules.matchGrace = kGrace;
    tournament.state.startAt = kStart;
    tournament.players = std::move(players);
    return tournament;
}

// Turns a bracket into text so that two brackets can be compared as a whole, and a difference
// shows up in the failure message.
std::string BracketText(const SBracketData &bracket)
{
    jsoncpp_archive archive;
    std::string text;
    EXPECT_TRUE(archive.Serialize(bracket, text, false));
    return text;
}

// The golden file's text; with QF_UPDATE_REFERENCE=1 the file is written from the text instead.
std::string Golden(const std::string &name, const std::string &text)
{
    const std::string path = std::string(QF_TEST_FIXTURES) + "/tournaments/brackets/" + name + ".json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below. In this mode the comparison therefore passes with whatever was
    // just written.
    if (const char *update = std::getenv("QF_UPDATE_REFERENCE"); update != nullptr && std::string(update) == "1")
        std::ofstream(path, std::ios::binary) << text;
    // Binary mode keeps line endings as stored, which a byte comparison needs. A file that does
    // not exist reads as an empty text and so fails the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    return golden.str();
}

// Sorted, shuffled and seeded alike on every build: each case's bracket right after building and after the
// first advance matches its golden file byte for byte.
TEST(TournamentBracket, BuildingMatchesTheGoldenBracketsOnEveryBuild)
{
    struct SCase
    {
        const char *name;
        std::int32_t maxPlayers;
        std::vector<std::string> players;
        std::int32_t mapsPerGame;
        // Each round halves the field, so 8 places need 3 rounds, 4 need 2 and 2 need 1.
        std::size_t rounds;
        // Whether building logs the warning; a bracket with a single round does.
        bool notEnoughRounds;
    };
    // The names mix upper case, lower case and a letter outside ASCII, so an ordering that depends
    // on locale or on the sign of char would change the golden text. Three of the four cases also
    // differ in how many places stay empty.
    const std::vector<SCase> cases {
        {"eight_of_five", 8, {"zed", "Amy", "bob", "\xc3\xa9mile", "cat"}, 1, 3, false},
        {"eight_of_three", 8, {"ann", "bob", "cat"}, 3, 3, false},
        {"four_of_four", 4, {"dan", "cat", "bob", "ann"}, 3, 2, false},
        {"two_of_two", 2, {"ann", "bob"}, 1, 1, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Created before building, because the warning is logged while BuildBracket runs.
        CLogCapture log;
        STournamentData tournament = MakeTournament(c.maxPlayers, c.players, c.mapsPerGame);
        const SBracketData built = Tournament::BuildBracket(tournament, kStart);
        EXPECT_EQ(built.rounds.size(), c.rounds);
        EXPECT_EQ(log.Contains("[Tournaments] Not enough rounds in tournament"), c.notEnoughRounds);
        // Seating is shuffled, but a second build from the same tournament must give the same
        // text. A shuffle seeded from time or from shared state would fail here before any golden
        // file is read.
        EXPECT_EQ(BracketText(built), BracketText(Tournament::BuildBracket(tournament, kStart)));
        EXPECT_EQ(BracketText(built), Golden(std::string(c.name) + "_built", BracketText(built)));
        // The bracket built above was not stored in the tournament, so this call has to build its
        // own before advancing it.
        const STournamentData advanced = Tournament::AdvanceTournament(tournament, kStart);
        EXPECT_EQ(BracketText(advanced.bracket),
                  Golden(std::string(c.name) + "_advanced", BracketText(advanced.bracket)));
    }
}

TEST(TournamentBracket, DummiesMeetRealPlayersFirstAndGiveByes)
{
    // Five players in eight places leave three dummies for four matchups, so each dummy can face a
    // real player and one matchup is between two real ones.
    STournamentData five = MakeTournament(8, {"zed", "Amy", "bob", "emile", "cat"}, 1);
    const SBracketData built = Tournament::BuildBracket(five, kStart);
    ASSERT_EQ(built.rounds.front().matchups.size(), 4u);
    std::size_t dummies = 0;
    for (const SMatchupData &matchup : built.rounds.front().matchups)
    {
        // In these matchups a dummy takes side 1 and not side 0, which is why the checks below
        // look at players[1] alone.
        EXPECT_NE(matchup.players[0], Tournament::kDummyPlayer);
        if (matchup.players[1] != Tournament::kDummyPlayer)
            continue;
        ++dummies;
        EXPECT_EQ(matchup.maps[0].result, (tResults {EResult::TR_BYE, EResult::TR_FORFEIT}));
        // A bye needs no play, so its map ends at the moment it starts, here 1000000 + 100.
        EXPECT_EQ(matchup.maps[0].endAt, kStart + kDelay);
    }
    EXPECT_EQ(dummies, 3u);
    // Only the first round has a start time after building. A later map keeps 0 because its start
    // depends on when the maps before it end.
    for (const Tournament::SBracketRound &round : built.rounds)
        for (const SMatchupData &matchup : round.matchups)
            EXPECT_EQ(matchup.maps[0].startAt, round.round == 0 ? kStart + kDelay : 0u);
    const STournamentData advanced = Tournament::AdvanceTournament(five, kStart);
    EXPECT_EQ(advanced.state.state, Tournament::ETournamentState::Active);
    for (const SMatchupData &matchup : advanced.bracket.rounds.front().matchups)
        if (matchup.players[1] == Tournament::kDummyPlayer)
        {
            // Advancing drops the delay for a bye: start and end both move from kStart + kDelay to
            // kStart, so the next round need not wait for a match nobody plays.
            EXPECT_EQ(matchup.maps[0].startAt, kStart);
            EXPECT_EQ(matchup.maps[0].endAt, kStart);
        }

    // Three players: a dummy pair forfeits both, and the slot it feeds in round 1 is a dummy with byes opposite.
    const STournamentData three =
        Tournament::AdvanceTournament(MakeTournament(8, {"ann", "bob", "cat"}, 1), kStart);
    const std::vector<SMatchupData> &first = three.bracket.rounds[0].matchups;
    // Starts at the size to mean "not found". The assertion after the loop checks this before pair
    // is used as an index.
    std::size_t pair = first.size();
    for (std::size_t i = 0; i < first.size(); ++i)
        if (first[i].players[0] == Tournament::kDummyPlayer && first[i].players[1] == Tournament::kDummyPlayer)
            pair = i;
    // Three players leave five dummies for four matchups. Three of them face the players, so the
    // other two must meet each other.
    ASSERT_LT(pair, first.size());
    EXPECT_EQ(first[pair].maps[0].result, (tResults {EResult::TR_FORFEIT, EResult::TR_FORFEIT}));
    // Matchup i feeds matchup i / 2 of the next round on side i % 2. If the dummy pair were
    // matchup 3, it would fill side 1 of matchup 1.
    const SMatchupData &fed = three.bracket.rounds[1].matchups[pair / 2];
    const std::size_t dummySide = pair % 2;
    EXPECT_EQ(fed.players[dummySide], Tournament::kDummyPlayer);
    // The dummy is carried forward like a winner and forfeits again, so whoever reaches the other
    // side gets another bye.
    EXPECT_EQ(fed.maps[0].result[dummySide], EResult::TR_FORFEIT);
    EXPECT_EQ(fed.maps[0].result[1 - dummySide], EResult::TR_BYE);
}

// The channel's rules are outside input: a huge bracket or map count is held to what a bracket holds.
TEST(TournamentBracket, RulesBeyondTheLimitsBuildABoundedBracket)
{
    // 1 << 20 is 1048576 places, far more than the two players need. The bracket is held to 16
    // first-round matchups, that is 32 places, and halving 32 down to one winner takes the five
    // rounds expected below.
    STournamentData tournament = MakeTournament(1 << 20, {"ann", "bob"}, 1000000000);
    const STournamentData advanced = Tournament::AdvanceTournament(tournament, kStart);
    ASSERT_EQ(advanced.bracket.rounds.size(), 5u);
    EXPECT_EQ(advanced.bracket.rounds[0].matchups.size(), 16u);
    EXPECT_EQ(advanced.bracket.rounds[0].matchups[0].maps.size(), static_cast<std::size_t>(Tournament::kMaxMapsPerGame));
}

// Builds a channel message as the tournament code receives it. The payload is JSON kept as text
// and is read only when the message is applied.
tMessage Message(std::uint64_t type, std::uint64_t createdAt, std::string id, std::string sender, std::string payload)
{
    tMessage message;
    message.type = type;
    message.createdAt = createdAt;
    message.id = std::move(id);
    message.sender = std::move(sender);
    message.messageData.payload = std::move(payload);
    return message;
}

// Writes a place in round 0, match 0, the only matchup these tests post to. Position(0, 1) gives
// {"round":0,"match":0,"map":0,"side":1}.
std::string Position(std::int32_t map, std::int32_t side)
{
    return R"({"round":0,"match":0,"map":)" + std::to_string(map) + R"(,"side":)" + std::to_string(side) + "}";
}

// A player's report covers one side and gives the result by name, such as "TR_WIN".
std::string Report(std::int32_t map, std::int32_t side, const char *result)
{
    return R"({"position":)" + Position(map, side) + R"(,"matchId":"","result":")" + result + R"("})";
}

// A relay result covers both sides at once and gives numbers, left side first. In the cases below
// 1 is read as a win and 0 as a loss, so Relay(0, 1, 0) means that the left player won map 0.
std::string Relay(std::int32_t map, std::int32_t left, std::int32_t right)
{
    return R"({"position":)" + Position(map, 0) + R"(,"matchId":"","results":[)" + std::to_string(left) + "," +
           std::to_string(right) + "]}";
}

// A four-player best of three, started; the messages go to round 0's first matchup, whose players are "L"
// (left) and "R" (right) in the cases.
class TournamentRoundUpdate : public ::testing::Test
{
public:
    // Advancing at kStart builds and starts the bracket. The seats are shuffled, so the two
    // players of the first matchup are read from the bracket and not assumed from the list.
    void SetUp() override
    {
        // Without this entry the messages from kRelay would be refused like those of any other
        // sender.
        Tournament::Settings::service_senders = {kRelay};
        tournament = Tournament::AdvanceTournament(MakeTournament(4, {"ann", "bob", "cat", "dan"}, 3), kStart);
        left = tournament.bracket.rounds[0].matchups[0].players[0];
        right = tournament.bracket.rounds[0].matchups[0].players[1];
    }
    // The list is static and would otherwise let kRelay through in tests that follow.
    void TearDown() override { Tournament::Settings::service_senders.clear(); }

    // Sender names "L" and "R" stand for the matchup's players.
    void Post(std::int32_t map, std::uint64_t type, std::uint64_t at, const std::string &sender,
              const std::string &payload)
    {
        // Other names pass unchanged, which lets a case post as kRelay or as the stranger "eve".
        const std::string from = sender == "L" ? left : sender == "R" ? right : sender;
        // The message is filed under the map argument, whatever map its payload names. Cases about
        // a wrong position depend on the two being able to differ.
        tournament.roundMessages[0][0][map].messages.push_back(
            Message(type, at, "m" + std::to_string(++count), from, payload));
    }
    // Refers into tournament, so it has to be called again after tournament is assigned; the loop
    // below does so after advancing.
    const SMatchupData &Matchup() const { return tournament.bracket.rounds[0].matchups[0]; }

    STournamentData tournament;
    std::string left;
    std::string right;
    // Numbers the message ids. It runs on from case to case, so no id repeats within a test.
    int count = 0;
};

// Runs each case from the same started bracket: post queues the messages, one advance applies
// them, and check looks at the first matchup and at what was logged meanwhile.
TEST_F(TournamentRoundUpdate, MessagesChangeTheMapsByTheRules)
{
    struct SCase
    {
        const char *name;
        std::function<void(TournamentRoundUpdate &)> post;
        std::function<void(const SMatchupData &, const CLogCapture &)> check;
    };
    // The type numbers go with the payloads: 1106 carries a player's report, 1107 and 1108 a relay
    // result, 1201 a double-forfeit timeout, 1301 an administrator's result, 1101 presence, 1102
    // to 1104 a state, 1003 and 1008 a leave. Except where a case is about ordering or equal
    // times, messages are posted in rising time.
    const std::vector<SCase> cases {
        {"best of three: two wins skip the third map",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1107, kAt, kRelay, Relay(0, 1, 0));
             // Two wins of three settle the matchup, so the third map needs no message of its own
             // to be closed.
             f.Post(1, 1107, kAt + 400, kRelay, Relay(1, 1, 0));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[2].result, (tResults {EResult::TR_SKIP, EResult::TR_SKIP}));
             // A skipped map takes no time, so it cannot hold up the round that follows.
             EXPECT_EQ(m.maps[2].endAt, m.maps[2].startAt);
             EXPECT_EQ(Tournament::MatchupResult(Tournament::MatchupTally(m)),
                       std::make_pair(EResult::TR_WIN, EResult::TR_LOSS));
         }},
        {"both report a loss: the second turns into a win",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1106, kAt, "L", Report(0, 0, "TR_LOSS"));
             f.Post(0, 1106, kAt + 1, "R", Report(0, 1, "TR_LOSS"));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             // Two losses contradict each other. The first report stands and the later one is
             // turned, so the left side loses and the right side wins, and the map ends when the
             // second report arrived.
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_LOSS, EResult::TR_WIN}));
             EXPECT_EQ(m.maps[0].state, Tournament::kStateResultRecorded);
             EXPECT_EQ(m.maps[0].endAt, kAt + 1);
         }},
        {"a relay result first blocks the players' reports",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1107, kAt, kRelay, Relay(0, 1, 0));
             // One millisecond late is enough: once a relay result is recorded, the right player's
             // claim of a win no longer changes the map.
             f.Post(0, 1106, kAt + 1, "R", Report(0, 1, "TR_WIN"));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_WIN, EResult::TR_LOSS}));
             EXPECT_TRUE(m.maps[0].hasRelayResult);
         }},
        {"a relay result last overwrites a player's report",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1106, kAt, "L", Report(0, 0, "TR_WIN"));
             // The reverse order of the case above. The left player's win came first, but the
             // relay's [0,1] replaces both sides, so a relay result counts in either order.
             f.Post(0, 1108, kAt + 1, kRelay, Relay(0, 0, 1));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_LOSS, EResult::TR_WIN}));
         }},
        {"an administrator's reset before the double-forfeit deadline",
         [](TournamentRoundUpdate &f) {
             // The timeout runs from the message's own time, so the deadline is kAt + 500. The
             // reset below comes at kAt + 100 and is still in time.
             f.Post(0, 1201, kAt, kRelay, R"({"timeout":500})");
             // The pair 4, 4 takes the map back to undecided instead of naming a winner.
             f.Post(0, 1301, kAt + 100, kRelay, Relay(0, 4, 4));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(m.maps[0].state, Tournament::EMatchupState::TMS_Pending);
             // A reset map starts anew from the administrator's message plus the usual delay:
             // 1000200 + 100 + 100 = 1000400.
             EXPECT_EQ(m.maps[0].startAt, kAt + 100 + kDelay);
             EXPECT_EQ(m.maps[0].resetCount, 1);
         }},
        {"an administrator's result after the deadline is ignored",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1201, kAt, kRelay, R"({"timeout":500})");
             // The deadline is kAt + 500, so this result is 100 ms too late and the announced
             // double forfeit stands.
             f.Post(0, 1301, kAt + 600, kRelay, Relay(0, 1, 0));
         },
         [](const SMatchupData &m, const CLogCapture &log) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(m.maps[0].state, Tournament::kStateDoubleForfeitAnnounced);
             EXPECT_EQ(m.maps[0].forfeitDeadline, kAt + 500);
             EXPECT_TRUE(log.Contains("Ignoring admin action due to potential time travel"));
         }},
        {"presence counts only before the window and grace end",
         [](TournamentRoundUpdate &f) {
             // With a start of 1000100 the end is 1000700. The left player reports at 1000699 and
             // counts, the right one at 1000700 and does not: the end itself is outside.
             const std::uint64_t end = f.Matchup().maps[0].startAt + kWindow + kGrace;
             f.Post(0, 1101, end - 1, "L", Position(0, 0));
             f.Post(0, 1101, end, "R", Position(0, 1));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].present, (std::array<bool, 2> {true, false}));
         }},
        {"two messages of one millisecond both apply",
         [](TournamentRoundUpdate &f) {
             // Both messages carry the same time. A check that took only messages newer than the
             // last one applied would drop the second, so repeats have to be recognised in another
             // way.
             f.Post(0, 1106, kAt, "R", Report(0, 1, "TR_WIN"));
             f.Post(0, 1106, kAt, "L", Report(0, 0, "TR_LOSS"));
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_LOSS, EResult::TR_WIN}));
         }},
        {"a result reported by someone not playing the side changes nothing",
         [](TournamentRoundUpdate &f) {
             // The two ways to fail are a sender who is not in the matchup, and a real player who
             // reports for the opponent's side. Both are refused by the same rule and log the same
             // line.
             f.Post(0, 1106, kAt, "eve", Report(0, 0, "TR_WIN"));
             f.Post(0, 1106, kAt + 1, "R", Report(0, 0, "TR_LOSS"));
         },
         [](const SMatchupData &m, const CLogCapture &log) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(log.Count("only the player of that side may send it"), 2u);
         }},
        {"a relay result sent by a player changes nothing",
         [](TournamentRoundUpdate &f) { f.Post(0, 1107, kAt, "L", Relay(0, 1, 0)); },
         [](const SMatchupData &m, const CLogCapture &log) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             // Playing in the matchup is not enough for a relay result: the sender has to be one
             // of the service identities, whatever the payload says.
             EXPECT_TRUE(log.Contains("only a tournament service identity may send it"));
         }},
        {"a position index of 9 changes nothing",
         [](TournamentRoundUpdate &f) {
             // All three are filed under map 0 but name map 9 or side 9. Either index would reach
             // past the stored maps or the two sides, so a position has to agree with its place
             // before it is used.
             f.Post(0, 1106, kAt, "L", Report(9, 0, "TR_WIN"));
             f.Post(0, 1106, kAt + 1, "L", Report(0, 9, "TR_WIN"));
             f.Post(0, 1107, kAt + 2, kRelay, Relay(9, 1, 0));
         },
         [](const SMatchupData &m, const CLogCapture &log) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(log.Count("its position is outside the map it was filed under"), 3u);
         }},
        {"a leave from the player forfeits the rest of the matchup",
         [](TournamentRoundUpdate &f) {
             f.Post(0, 1107, kAt, kRelay, Relay(0, 1, 0));
             f.tournament.readyStates[f.left] = true;
             // The position travels as JSON text inside a JSON string, hence the escaped quotes,
             // unlike the plain object in a report.
             const std::string position = R"({\"round\":0,\"match\":0,\"map\":1,\"side\":0})";
             // The leave is filed under map 0, which is already decided, while its position names
             // map 1.
             f.Post(0, 1003, kAt + 10, "L", R"({"id":")" + f.left + R"(","position":")" + position + R"("})");
         },
         [](const SMatchupData &m, const CLogCapture &) {
             // A decided map keeps its result; the forfeit starts with the first open one. The
             // matchup as a whole is still forfeited, although the leaving player had won a map.
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_WIN, EResult::TR_LOSS}));
             EXPECT_EQ(m.maps[1].result, (tResults {EResult::TR_FORFEIT, EResult::TR_BYE}));
             EXPECT_EQ(Tournament::MatchupResult(Tournament::MatchupTally(m)),
                       std::make_pair(EResult::TR_FORFEIT, EResult::TR_BYE));
         }},
        {"a leave for another player's place changes nothing",
         [](TournamentRoundUpdate &f) {
             const std::string position = R"({\"round\":0,\"match\":0,\"map\":0,\"side\":1})";
             // This one names the left player but the right player's side. The next one names the
             // right player for that side but is sent by the left. Id, side and sender have to
             // agree, so both are refused.
             f.Post(0, 1008, kAt, "L", R"({"id":")" + f.left + R"(","position":")" + position + R"("})");
             f.Post(0, 1008, kAt + 1, "L", R"({"id":")" + f.right + R"(","position":")" + position + R"("})");
         },
         [](const SMatchupData &m, const CLogCapture &log) {
             EXPECT_EQ(m.maps[0].result, (tResults {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(log.Count("only that player or the creator may send it"), 2u);
         }},
        {"a state change sets the room and the start; a lower state after completion is ignored",
         [](TournamentRoundUpdate &f) {
             // Entering the game takes the message's time as the map's start, replacing the
             // planned 1000100 with kAt, and stores the room.
             f.Post(0, 1103, kAt, "L",
                    R"({"position":)" + Position(0, 0) + R"(,"matchId":"room-1","state":"TMS_InGame"})");
             f.Post(0, 1104, kAt + 50, "R",
                    R"({"position":)" + Position(0, 1) + R"(,"matchId":"room-1","state":"TMS_Complete"})");
             // Matching comes before completion in the order of states, so this late message is
             // dropped whole, and its "room-2" does not replace "room-1".
             f.Post(0, 1102, kAt + 60, "L",
                    R"({"position":)" + Position(0, 0) + R"(,"matchId":"room-2","state":"TMS_Matching"})");
         },
         [](const SMatchupData &m, const CLogCapture &) {
             EXPECT_EQ(m.maps[0].matchId, "room-1");
             EXPECT_EQ(m.maps[0].startAt, kAt);
             EXPECT_EQ(m.maps[0].endAt, kAt + 50);
             EXPECT_EQ(m.maps[0].state, Tournament::EMatchupState::TMS_Complete);
             EXPECT_TRUE(m.maps[0].wasInGame);
         }},
    };
    // Kept apart because each case advances the member itself; without this copy a case would
    // begin with the messages and results of the one before.
    const STournamentData started = tournament;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        tournament = started;
        CLogCapture log;
        c.post(*this);
        // 10 s later the window and the deadlines in the table have passed, yet the cases that
        // expect TR_TBD still do: a refused message must leave no result behind, even after that
        // long.
        tournament = Tournament::AdvanceTournament(tournament, kAt + 10000);
        c.check(Matchup(), log);
        // Advancing again with the same messages changes nothing: each applies once.
        const std::string once = BracketText(tournament.bracket);
        tournament = Tournament::AdvanceTournament(tournament, kAt + 20000);
        EXPECT_EQ(BracketText(tournament.bracket), once);
    }
}

TEST_F(TournamentRoundUpdate, AnUnsortedGroupIsSortedAndReportedOncePerPass)
{
    const std::uint64_t t = kStart + 200;
    // Posted first although it is 5 ms later than the left player's report, so the group is out of
    // order when the pass begins.
    Post(0, 1106, t + 5, "R", Report(0, 1, "TR_LOSS"));
    Post(0, 1106, t, "L", Report(0, 0, "TR_LOSS"));
    CLogCapture log;
    // Calls the round's update directly, so that exactly one pass runs and its warnings can be
    // counted. The updated round is the return value.
    const Tournament::SBracketRound round = Tournament::UpdateRound(
        tournament, &tournament.bracket.rounds[0], nullptr, tournament.roundMessages[0], t + 10);
    EXPECT_EQ(log.Count("Messages are not sorted!"), 1u);
    // Sorted, the left report came first, so the right one turned into the win.
    EXPECT_EQ(round.matchups[0].maps[0].result, (tResults {EResult::TR_LOSS, EResult::TR_WIN}));
}

TEST_F(TournamentRoundUpdate, RebuildingFromTheMessagesGivesTheSameBracket)
{
    const std::uint64_t t = kStart + 200;
    // Leaves a deadline of t + 500 on the map. The relay result 10 ms later settles the map, but
    // the deadline has to survive a rebuild all the same.
    Post(0, 1201, t, kRelay, R"({"timeout":500})");
    Post(0, 1107, t + 10, kRelay, Relay(0, 1, 0));
    Post(1, 1106, t + 900, "R", Report(1, 1, "TR_WIN"));
    const STournamentData advanced = Tournament::AdvanceTournament(tournament, t + 5000);
    // A record read from its document lacks the maps' memory-only values: the bookkeeping is cleared and
    // the bracket rebuilt from the messages.
    STournamentData reread = advanced;
    // Messages already applied are marked so that they do not apply twice. Without clearing the
    // marks, the next advance would skip them and the lost values would stay lost.
    Tournament::ClearRoundMessageBookkeeping(reread);
    reread = Tournament::AdvanceTournament(reread, t + 5000);
    EXPECT_EQ(BracketText(reread.bracket), BracketText(advanced.bracket));
    // Checked by itself in addition to the text: the deadline is worked out again from the
    // message's time plus its timeout.
    EXPECT_EQ(reread.bracket.rounds[0].matchups[0].maps[0].forfeitDeadline, t + 500);
}

// A four-place tournament of two players: both get byes, and the final is decided the moment the local
// servers' tournament service posts the relay's result, under the identity the served settings name, in the
// form the servers build from the match's metadata; the players' own reports would count only later.
TEST(TournamentBracket, TheLocalServersRelayResultDecidesTheFinalAtOnce)
{
    json_spirit::mValue served;
    ASSERT_TRUE(json_spirit::read(GameDocuments::kSettings, served));
    // Loads the service identities from the settings the local servers hand out, so the test fails
    // if those settings and the posting service disagree about the name.
    Tournament::Settings::ReadFromSKU(
        served.get_obj().at("settings").get_obj().at("settings").get_obj().at("tournament_settings").get_obj(), nullptr);
    STournamentData tournament = MakeTournament(4, {"ann", "bob"}, 1);
    // Players' reports would have to wait 120000 ms. The advance below comes 600 ms after the
    // start, so a result by then can only be the relay's.
    tournament.rules.waitForRelayResult = 120000;
    tournament = Tournament::AdvanceTournament(tournament, kStart);
    ASSERT_EQ(tournament.bracket.rounds.size(), 2u);
    const SMatchupData &decider = tournament.bracket.rounds[1].matchups[0];
    // Both first-round matchups are byes, so one advance at kStart already seats the two players
    // in the final.
    ASSERT_FALSE(decider.players[0].empty());
    ASSERT_FALSE(decider.players[1].empty());
    const std::string host = decider.players[0];
    const std::string guest = decider.players[1];
    const std::uint64_t start = decider.maps[0].startAt;
    // The host names the match room; the relay settles it with the guest's loss.
    const std::string position = R"({"map":0,"match":0,"round":1,"side":0})";
    // Here the position goes into the payload as a JSON object; the metadata below carries the
    // same text as a string.
    tournament.roundMessages[1][0][0].messages.push_back(
        Message(1102, start + 10, "m1", host,
                R"({"matchId":"match-1","position":)" + position + R"(,"state":"TMS_Matching"})"));
    const json_spirit::mObject metadata {{"tournament_id", tournament.id}, {"tournament_position", position}};
    // The last argument is the seat that lost. Seat 1 is the guest, so the payload's results are
    // [1,0].
    const std::optional<CLoopbackTournament::SRelayResult> relay = CLoopbackTournament::RelayResult(metadata, "match-1", 1);
    ASSERT_TRUE(relay.has_value());
    EXPECT_EQ(relay->channel, "tournament_" + tournament.id);
    tournament.roundMessages[1][0][0].messages.push_back(Message(CLoopbackTournament::kRelayResultType, start + 500,
                                                                 "m2", GameDocuments::kTournamentService,
                                                                 relay->payload));
    // Stored apart from tournament, which therefore still has no result and can be advanced again
    // below with another sender.
    const STournamentData decided = Tournament::AdvanceTournament(tournament, start + 600);
    const SMatchupMapData &played = decided.bracket.rounds[1].matchups[0].maps[0];
    EXPECT_EQ(played.result, (tResults {EResult::TR_WIN, EResult::TR_LOSS}));
    EXPECT_TRUE(played.hasRelayResult);
    EXPECT_EQ(decided.GetTournamentWinner(), host);

    // The same result from anyone else's identity is refused.
    tournament.roundMessages[1][0][0].messages.back().sender = guest;
    // Only the sender differs from the accepted message, so the map staying undecided comes from
    // the identity check alone.
    EXPECT_EQ(Tournament::AdvanceTournament(tournament, start + 600).bracket.rounds[1].matchups[0].maps[0].result,
              (tResults {EResult::TR_TBD, EResult::TR_TBD}));
    // Puts the shared settings back, so later tests do not see the served identities.
    Tournament::Settings::Reset();
}

// What the servers' tournament service posts for a settled match, from the metadata its host wrote.
TEST(TournamentBracket, TheLocalServersPostARelayResultOnlyForAPlaceOfATournament)
{
    // Map, match and round are all different numbers, so mixing up two fields on the way through
    // the payload would show.
    const std::string place = R"({"map":0,"match":1,"round":2,"side":0})";
    const struct
    {
        const char *name;
        json_spirit::mObject metadata;
        std::string matchID;
        // The losing seat, 0 for the host or 1 for the guest. A value of 2 names no seat and gives
        // no result.
        std::int32_t loser;
        // Null means that no message may be made. Otherwise the losing seat gets 0 and the other
        // 1.
        const char *results;
    } cases[] = {
        {"the host lost", {{"tournament_id", "ss-1"}, {"tournament_position", place}}, "match-1", 0, "[0,1]"},
        {"the guest lost", {{"tournament_id", "ss-1"}, {"tournament_position", place}}, "match-1", 1, "[1,0]"},
        {"no tournament", {{"tournament_id", ""}, {"tournament_position", place}}, "match-1", 1, nullptr},
        {"a channel name outside the plain ones", {{"tournament_id", "ss/1"}, {"tournament_position", place}},
         "match-1", 1, nullptr},
        {"no place", {{"tournament_id", "ss-1"}}, "match-1", 1, nullptr},
        {"a place past the bracket",
         {{"tournament_id", "ss-1"}, {"tournament_position", R"({"map":0,"match":0,"round":9,"side":0})"}},
         "match-1", 1, nullptr},
        {"a place that is no object", {{"tournament_id", "ss-1"}, {"tournament_position", "[1]"}}, "match-1", 1,
         nullptr},
        {"no such seat", {{"tournament_id", "ss-1"}, {"tournament_position", place}}, "match-1", 2, nullptr},
        {"a match id that is no plain name", {{"tournament_id", "ss-1"}, {"tournament_position", place}}, "m 1", 1,
         nullptr},
    };
    // The refused cases each spoil one input: an empty id or one with a slash, a missing place,
    // round 9, a JSON array instead of an object, seat 2, and a match id with a space.
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::optional<CLoopbackTournament::SRelayResult> made =
            CLoopbackTournament::RelayResult(c.metadata, c.matchID, c.loser);
        ASSERT_EQ(made.has_value(), c.results != nullptr);
        // For a refused case the check above is all there is; reading made would be undefined.
        if (!made)
            continue;
        EXPECT_EQ(made->channel, "tournament_ss-1");
        Tournament::SBracketRelayResult read;
        // Reads the payload with the same archive and type as the tournament code, so a change of
        // format on one side only fails here.
        ASSERT_TRUE(jsoncpp_archive().Deserialize(read, made->payload));
        EXPECT_EQ(read.position.round, 2);
        EXPECT_EQ(read.position.match, 1);
        EXPECT_EQ(read.position.map, 0);
        EXPECT_EQ(read.matchId, c.matchID);
        EXPECT_EQ("[" + std::to_string(read.results[0]) + "," + std::to_string(read.results[1]) + "]", c.results);
    }
}

TEST(TournamentBracketQueries, AnswerFromTheBracketAlone)
{
    // These helpers fill in only what the queries look at, and leave times and states at their
    // defaults.
    const auto map = [](EResult::Enum left, EResult::Enum right) {
        SMatchupMapData data;
        data.result = {left, right};
        return data;
    };
    const auto matchup = [](std::string left, std::string right, std::vector<SMatchupMapData> maps) {
        SMatchupData data;
        data.players = {std::move(left), std::move(right)};
        data.maps = std::move(maps);
        return data;
    };
    const EResult::Enum tbd = EResult::TR_TBD, win = EResult::TR_WIN, loss = EResult::TR_LOSS,
                        forfeit = EResult::TR_FORFEIT, bye = EResult::TR_BYE;
    struct SResultCase
    {
        const char *name;
        SMatchupData matchup;
        std::pair<EResult::Enum, EResult::Enum> result;
    };
    // In "win forfeit win" the left side takes two of three maps, and the opponent's outcome is
    // given as a forfeit, not a loss. One win of three is short of the two needed, so that matchup
    // stays undecided, and so does one without maps.
    const std::vector<SResultCase> results {
        {"one bye", matchup("a", "b", {map(bye, forfeit)}), {bye, forfeit}},
        {"one win", matchup("a", "b", {map(win, loss)}), {win, loss}},
        {"win forfeit win", matchup("a", "b", {map(win, forfeit), map(forfeit, win), map(win, forfeit)}),
         {win, forfeit}},
        {"two of three undecided", matchup("a", "b", {map(win, loss), map(tbd, tbd), map(tbd, tbd)}), {tbd, tbd}},
        {"no maps", matchup("a", "b", {}), {tbd, tbd}},
    };
    for (const SResultCase &c : results)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tournament::MatchupResult(Tournament::MatchupTally(c.matchup)), c.result);
    }

    Tournament::STournamentRules rules;
    rules.mapsPerGame = 1;
    // A bracket halves from round to round, and 6 cannot be halved evenly down to one final; 8 can
    // and is accepted below.
    rules.maxPlayers = 6;
    EXPECT_FALSE(rules.IsValid());
    rules.maxPlayers = 8;
    // More players required than there are places, so the tournament could not start.
    rules.minPlayers = 9;
    EXPECT_FALSE(rules.IsValid());
    rules.minPlayers = 4;
    EXPECT_TRUE(rules.IsValid());

    // Round 1 holds "a" against a dummy; round 0 holds "a" with a map left to play.
    SBracketData bracket;
    bracket.rounds.resize(2);
    bracket.rounds[0].round = 0;
    // "a" sits on side 1 of the second matchup, with map 0 lost and map 1 open, so no index of the
    // expected place can be right by being the default.
    bracket.rounds[0].matchups = {matchup("x", "y", {map(tbd, tbd)}), matchup("b", "a", {map(win, loss), map(tbd, tbd)})};
    bracket.rounds[1].round = 1;
    bracket.rounds[1].matchups = {matchup("a", Tournament::kDummyPlayer, {map(tbd, tbd)})};
    bracket.rounds[0].matchups[1].maps[1].state = Tournament::EMatchupState::TMS_InGame;
    struct SFindCase
    {
        const char *player;
        SBracketPosition position;
    };
    // "a" has an open map in both rounds, and the earlier round wins: round 0, match 1, map 1,
    // side 1. The dummy does sit in round 1 but is not searched for, so it gives the same empty
    // position as an unknown name.
    const std::vector<SFindCase> finds {
        {"a", {0, 1, 1, 1}},
        {"x", {0, 0, 0, 0}},
        {Tournament::kDummyPlayer, {}},
        {"nobody", {}},
    };
    for (const SFindCase &c : finds)
    {
        SCOPED_TRACE(c.player);
        const SBracketPosition found = Tournament::FindPlayerMatchup(bracket, c.player);
        EXPECT_EQ(std::make_tuple(found.round, found.match, found.map, found.side),
                  std::make_tuple(c.position.round, c.position.match, c.position.map, c.position.side));
    }
    // Closes the only map of "x", so there is nothing left for the player to go to and the round
    // comes back as -1.
    bracket.rounds[0].matchups[0].maps[0].result = {win, loss};
    EXPECT_EQ(Tournament::FindPlayerMatchup(bracket, "x").round, -1); // every map has a result

    // Unlike FindPlayerMatchup this includes decided maps and runs backwards, from the last round
    // to the first and from the last map to the first. The lost map 0 therefore comes last.
    const std::vector<SBracketPosition> all = Tournament::GetPlayerMatchups(bracket, "a");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(std::make_tuple(all[0].round, all[0].match, all[0].map, all[0].side), std::make_tuple(1, 0, 0, 0));
    EXPECT_EQ(std::make_tuple(all[1].round, all[1].match, all[1].map, all[1].side), std::make_tuple(0, 1, 1, 1));
    EXPECT_EQ(std::make_tuple(all[2].round, all[2].match, all[2].map, all[2].side), std::make_tuple(0, 1, 0, 1));

    std::int32_t round = 0;
    std::int32_t match = 0;
    // Only the map set to TMS_InGame counts as underway, so the open map of round 1 is passed
    // over.
    EXPECT_TRUE(Tournament::IsPlayerMapUnderway(bracket, "a", round, match));
    EXPECT_EQ(std::make_pair(round, match), std::make_pair(0, 1));
    EXPECT_FALSE(Tournament::IsPlayerMapUnderway(bracket, "y", round, match));
    // A miss resets the output, so the 0 found for "a" does not remain as if it were an answer for
    // "y".
    EXPECT_EQ(round, -1);

    // The result points into the round passed in, hence the comparison of addresses. It is valid
    // only as long as that round's matchups are not changed.
    EXPECT_EQ(Tournament::GetMatchInRound(bracket.rounds[1], {1, 0, 0, 0}), &bracket.rounds[1].matchups[0]);
    // The position's round has to equal the round's own number. Index 0 exists here, but a
    // position from round 0 must not find a matchup of round 1.
    EXPECT_EQ(Tournament::GetMatchInRound(bracket.rounds[1], {0, 0, 0, 0}), nullptr);
    // The round holds one matchup, so index 1 is just past the end and gives null.
    EXPECT_EQ(Tournament::GetMatchInRound(bracket.rounds[1], {1, 1, 0, 0}), nullptr);
}
} // namespace
