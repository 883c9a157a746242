/*
 * Pins down how tournament records become JSON text and come back, member by member. Write and
 * Read wrap jsoncpp_archive, and the tests compare whole texts, single members and the lines held
 * by a CLogCapture. Much of what is checked is what stays in a record when a member is missing,
 * mistyped or too old. For that reason the reader tests fill the record with known values before
 * reading into it, and the order of filling, capturing and reading matters.
 */
#include "Game/Social/Tournaments/TournamentStructs.h"

#include "Serialization/jsoncpp_archive.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tournament_documents_test
{
using Tournament::EMatchupState;
using Tournament::EResult;
using Tournament::ETournamentState;

// Returns the record's document. A failed Serialize marks the test as failed but still returns
// whatever is in text, because a gtest ASSERT cannot be used in a function that returns a value.
template <class T>
std::string Write(const T &record)
{
    std::string text;
    EXPECT_TRUE(jsoncpp_archive().Serialize(record, text, false));
    return text;
}

// Hands back the archive's own answer instead of expecting success, since refused documents are
// tested as well. The record is read into as it stands, so values set by the caller beforehand can
// survive the read.
template <class T>
bool Read(T &record, const std::string &text)
{
    return jsoncpp_archive().Deserialize(record, text);
}

// The document of a record made with the id "t-1" and nothing else.
constexpr const char *kIdOnlyDocument =
    R"({"bracket":{"rounds":[]},"createdAt":0,"creator":"","creatorGuildSymbol":{"Layers":["","","",""]},)"
    R"("creatorName":"","id":"t-1",)"
    R"("open":{"groupSize":-1,"hudImageIndex":17,"index":-1,"nextTournament":"","openDisplayName":"","openId":"",)"
    R"("openStagePoints":{"mapLoss":0,"mapWin":0},"seasonDisplayName":"","seasonId":"","seasonThemeName":"",)"
    R"("seasonThemeRGB":"","stage":-1,"version":4},)"
    R"("players":[],)"
    R"("rules":{"arePowersEnabled":true,"boostsOnly":false,"creatorIsPlayer":false,"expiry":0,"fourthTower":true,)"
    R"("gameMode":"Assault","initialLives":150,"isClubOnly":false,"maps":[],"mapsPerGame":1,"matchDelay":0,)"
    R"("matchGrace":0,"matchWindow":0,"maxPlayers":0,"minPlayers":0,"powerGlobalCooldown":true,)"
    R"("restrictedTowerMask":0,"roundLimit":25,"ruleSet":"","timeToStartPublic":0,"version":9,)"
    R"("waitForRelayResult":0},)"
    R"("state":{"completed":false,"expiresIn":0,"isPublic":false,"startAt":0,"state":"WaitingForStartTime"},)"
    R"("version":2})"
    "\n";

// Compares byte for byte, including the closing newline. Members stand in alphabetical order at
// each level, so a new member, a renamed one or a changed default makes this test fail until
// kIdOnlyDocument is updated.
TEST(TournamentDocuments, TheIdOnlyRecordWritesTheGoldenDocument)
{
    EXPECT_EQ(Write(Tournament::STournamentData("t-1")), kIdOnlyDocument);
    Tournament::STournamentData old("t-1");
    // The version of the record itself decides whether the part is written: the default of 2
    // includes it, 1 leaves it out. The search includes both quotes, so a name such as openId
    // would not match.
    old.version = 1;
    const std::string written = Write(old);
    EXPECT_EQ(written.find("\"open\""), std::string::npos) << "a version 1 record has no open part";
}

// The values set here differ from the defaults, so a member that the reader drops shows up as a
// difference. Both sides of the main comparison are written texts, so a member that the writer
// leaves out would be missing from both; the golden document is what catches that.
TEST(TournamentDocuments, AWrittenRecordReadsBackWhole)
{
    Tournament::STournamentData record("t-9");
    record.creator = "ann";
    record.creatorName = "Ann";
    record.creatorGuildSymbol.layers = {"back", "", "mid", "top"};
    // The largest unsigned 64-bit value. It fits neither a signed 64-bit integer nor, exactly, a
    // double, so a detour through either type would change it.
    record.createdAt = 18446744073709551615ull;
    record.rules.creatorIsPlayer = true;
    record.rules.maxPlayers = 40;
    record.rules.minPlayers = 3;
    record.rules.gameMode = 3;
    record.rules.ruleSet = "Classic";
    record.rules.mapsPerGame = 3;
    // Above 2147483647, so it survives only if the count is handled as unsigned 32-bit or wider.
    record.rules.initialLives = 4000000000u;
    record.rules.roundLimit = 0;
    // The top bit alone, one past the largest signed 64-bit value.
    record.rules.restrictedTowerMask = 1ull << 63;
    record.rules.maps = {"Meadow", "Harbour"};
    record.rules.isClubOnly = true;
    record.rules.arePowersEnabled = false;
    record.rules.boostsOnly = true;
    record.rules.powerGlobalCooldown = false;
    record.rules.fourthTower = false;
    record.rules.matchWindow = 1;
    record.rules.matchDelay = 2;
    record.rules.matchGrace = 3;
    record.rules.waitForRelayResult = 4;
    record.rules.timeToStartPublic = 5;
    record.rules.expiry = 6;
    record.state.isPublic = true;
    record.state.completed = true;
    record.state.startAt = 77;
    record.state.expiresIn = 88;
    record.state.state = ETournamentState::Done;
    record.players = {"ann", "bob"};
    Tournament::SMatchupMapData map;
    map.matchId = "m-1";
    map.result = {EResult::TR_WIN, EResult::TR_FORFEIT};
    map.state = EMatchupState::TMS_Complete;
    map.startAt = 10;
    map.endAt = 20;
    record.bracket.rounds.resize(1);
    record.bracket.rounds[0].round = 3;
    record.bracket.rounds[0].matchups = {Tournament::SMatchupData {{"ann", "DUMMY"}, {map}}};
    record.open.openId = "o";
    record.open.seasonId = "s";
    record.open.nextTournament = "n";
    record.open.stage = 1;
    record.open.index = 2;
    record.open.groupSize = 8;
    record.open.seasonThemeName = "alpha";
    record.open.seasonThemeRGB = "1,2,3";
    record.open.seasonDisplayName = "Alpha";
    record.open.openDisplayName = "Open";
    // The first value is mapWin and the second mapLoss, while the document lists mapLoss first.
    // The check of mapWin at the end guards against swapping the two.
    record.open.openStagePoints = {-5, 7};
    record.open.hudImageIndex = 4;

    const std::string text = Write(record);
    Tournament::STournamentData back;
    ASSERT_TRUE(Read(back, text));
    Tournament::STournamentData expected = record;
    // The two members that are not expected to come back as set: the capacity of 40 returns as 32,
    // and the minimum of 3 gives way to 16, worked out from the capped capacity.
    expected.rules.maxPlayers = 32;
    expected.rules.minPlayers = 16;
    EXPECT_EQ(Write(back), Write(expected)) << "only the capacity is capped and the minimum derived";
    EXPECT_EQ(back.rules.maxPlayers, 32);
    EXPECT_EQ(back.rules.minPlayers, 16) << "derived from the capacity, as the set-up stores it";
    EXPECT_EQ(back.bracket.rounds[0].matchups[0].maps[0].result[1], EResult::TR_FORFEIT);
    EXPECT_EQ(back.state.state, ETournamentState::Done);
    EXPECT_EQ(back.open.openStagePoints.mapWin, -5);
}

// Reader cases: each document is read into a record that already holds known values.
TEST(TournamentDocuments, TheReaderFollowsVersionsAndKeepsWhatItCannotRead)
{
    // The check receives the log as well as the record, because a member that was looked for and
    // not found may leave no trace in the record.
    struct Case
    {
        const char *name;
        std::string document;
        std::function<void(const Tournament::STournamentData &, const CLogCapture &)> check;
    };
    // Wraps the members in a version 2 tournament. A version among the members belongs to the
    // rules and is separate from the outer one.
    const auto rules = [](const std::string &members) {
        return R"({"version":2,"rules":{)" + members + "}}";
    };
    const auto state = [](const std::string &members) { return R"({"version":2,"state":{)" + members + "}}"; };
    const Case cases[] = {
        {"version 1 takes no open part", R"({"version":1,"open":{"version":4,"openId":"new"}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             EXPECT_EQ(r.version, 1);
             // The document does hold an openId, but the outer version of 1 shuts out the whole
             // part, so the value set before the read remains.
             EXPECT_EQ(r.open.openId, "kept");
         }},
        {"version 2 takes it", R"({"version":2,"open":{"version":4,"openId":"new","hudImageIndex":3}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             EXPECT_EQ(r.open.openId, "new");
             EXPECT_EQ(r.open.hudImageIndex, 3);
         }},
        {"an open part of version 3 keeps its image index", R"({"version":2,"open":{"version":3,"hudImageIndex":3}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_EQ(r.open.hudImageIndex, 17); }},
        {"no version reads as 1", R"({"id":"x","open":{"version":4,"openId":"new"}})",
         [](const Tournament::STournamentData &r, const CLogCapture &log) {
             // The record starts at version 2, so the 1 comes from the read: a missing version is
             // logged and taken as 1, which in turn closes the open part.
             EXPECT_EQ(r.version, 1);
             EXPECT_EQ(r.id, "x");
             EXPECT_EQ(r.open.openId, "kept");
             EXPECT_EQ(log.Count("version not found!"), 1u);
         }},
        {"rules version 5 skips initialLives", rules(R"("version":5,"initialLives":10,"expiry":9)"),
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // Only the gated member is passed over: initialLives keeps its 99 although the
             // document says 10, while expiry is still read.
             EXPECT_EQ(r.rules.initialLives, 99u);
             EXPECT_EQ(r.rules.expiry, 9u);
         }},
        {"rules version 6 takes it", rules(R"("version":6,"initialLives":10)"),
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_EQ(r.rules.initialLives, 10u); }},
        {"rules without a version use the record's", rules(R"("boostsOnly":true)"),
         [](const Tournament::STournamentData &r, const CLogCapture &log) {
             EXPECT_TRUE(r.rules.boostsOnly);
             // The record's own rules version is 9 by default, new enough for the reader to look
             // for fourthTower and log that it is absent.
             EXPECT_EQ(log.Count("fourthTower not found!"), 1u) << "every gated member is looked for";
         }},
        {"an unknown game type keeps the mode", rules(R"("gameMode":"assault")"),
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_EQ(r.rules.gameMode, 2); }},
        {"a game type name", rules(R"("gameMode":"CardBattle")"),
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_EQ(r.rules.gameMode, 3); }},
        {"a state without expiresIn stops its group",
         state(R"("isPublic":true,"startAt":5,"completed":true,"state":"Active")"),
         [](const Tournament::STournamentData &r, const CLogCapture &log) {
             EXPECT_TRUE(r.state.isPublic);
             EXPECT_EQ(r.state.startAt, 5u);
             // The members expiresIn, completed and state are read as a chain that ends at the
             // first failure. With expiresIn missing, completed and state keep their old values
             // even though the document supplies both.
             EXPECT_FALSE(r.state.completed);
             EXPECT_EQ(r.state.state, ETournamentState::Pending);
             EXPECT_EQ(log.Count("expiresIn not found!"), 1u);
         }},
        {"a mistyped completed keeps what came before", state(R"("expiresIn":6,"completed":"yes","state":"Active")"),
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // The same chain broken one step later: expiresIn is already stored when "yes" fails
             // to read as a flag, and state is not reached.
             EXPECT_EQ(r.state.expiresIn, 6u);
             EXPECT_EQ(r.state.state, ETournamentState::Pending);
         }},
        {"an unknown state name", state(R"("expiresIn":6,"completed":false,"state":"INVALID")"),
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // An unknown name replaces the earlier Pending instead of keeping it. The game mode
             // behaves the other way: an unknown type there leaves the mode alone.
             EXPECT_EQ(r.state.state, ETournamentState::WaitingForStartTime);
         }},
        {"a result of one element",
         R"({"version":2,"bracket":{"rounds":[{"round":1,"matchups":[{"players":["a","b"],)"
         R"("maps":[{"result":["TR_WIN"],"state":"TMS_InGame"},{"result":["TR_BYE","TR_SKIP"],"state":"Bad"}]}]}]}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // An ASSERT, because the lines after it index into the rounds.
             ASSERT_EQ(r.bracket.rounds.size(), 1u);
             const Tournament::SMatchupData &matchup = r.bracket.rounds[0].matchups.at(0);
             EXPECT_EQ(matchup.players[1], "b");
             ASSERT_EQ(matchup.maps.size(), 2u);
             // A result is taken as a pair or not at all, so the lone TR_WIN is not stored in the
             // first place.
             EXPECT_EQ(matchup.maps[0].result, (std::array<EResult::Enum, 2> {EResult::TR_TBD, EResult::TR_TBD}));
             EXPECT_EQ(matchup.maps[0].state, EMatchupState::TMS_InGame);
             EXPECT_EQ(matchup.maps[1].result, (std::array<EResult::Enum, 2> {EResult::TR_BYE, EResult::TR_SKIP}));
             // An unknown map state reads as pending and does not disturb the result beside it.
             EXPECT_EQ(matchup.maps[1].state, EMatchupState::TMS_Pending);
         }},
        {"six symbol layers", R"({"version":2,"creatorGuildSymbol":{"Layers":["1","2","3","4","5","6"]}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // Extra layers are dropped and the first four kept, unlike a result of the wrong
             // length, which is ignored as a whole.
             EXPECT_EQ(r.creatorGuildSymbol.layers, (std::array<std::string, 4> {"1", "2", "3", "4"}));
         }},
        {"two symbol layers", R"({"version":2,"creatorGuildSymbol":{"Layers":["1","2"]}})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             EXPECT_EQ(r.creatorGuildSymbol.layers, (std::array<std::string, 4> {"1", "2", "", ""}));
         }},
        {"players as a string", R"({"version":2,"players":"ann"})",
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_TRUE(r.players.empty()); }},
        {"digits in a string stay a string", R"({"version":2,"createdAt":"123","creatorName":45})",
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             // Conversion works in one direction: the text "123" does not become a number, so 7
             // stays, while the number 45 does become text.
             EXPECT_EQ(r.createdAt, 7u);
             EXPECT_EQ(r.creatorName, "45") << "a number reads as its text";
         }},
        {"a flag given as 1", rules(R"("isClubOnly":1)"),
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_TRUE(r.rules.isClubOnly); }},
        {"a negative unsigned does not convert", R"({"version":2,"createdAt":-1})",
         [](const Tournament::STournamentData &r, const CLogCapture &) { EXPECT_EQ(r.createdAt, 7u); }},
        {"a capacity above 32", rules(R"("maxPlayers":64,"minPlayers":3)"),
         [](const Tournament::STournamentData &r, const CLogCapture &) {
             EXPECT_EQ(r.rules.maxPlayers, 32);
             // The minimum of 3 in the document is not used; it follows from the capped capacity.
             EXPECT_EQ(r.rules.minPlayers, 16);
         }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // One capture per case, made before the read, keeps the expected counts of 1 free of lines
        // logged by other cases.
        CLogCapture log;
        // These values differ from the defaults, for example 99 lives against 150 and Pending
        // against WaitingForStartTime, so a check can tell a kept value from a reset one.
        Tournament::STournamentData record("t-1");
        record.open.openId = "kept";
        record.createdAt = 7;
        record.players = {"p"};
        record.rules.initialLives = 99;
        record.rules.gameMode = 2;
        record.state.state = ETournamentState::Pending;
        // Holds for each case in the table: a member that cannot be read does not fail the
        // document.
        EXPECT_TRUE(Read(record, c.document));
        c.check(record, log);
    }
}

TEST(TournamentDocuments, OnlyAnObjectIsATournamentDocument)
{
    struct Case
    {
        const char *text;
        bool read;
    };
    // An array is refused even when it holds a well-formed record, whereas an object with no
    // members is accepted.
    const Case cases[] = {{"[]", false}, {R"([{"version":2,"id":"x"}])", false}, {"7", false},
                          {"\"t\"", false}, {"not json", false}, {"{}", true}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        CLogCapture log;
        Tournament::STournamentData record("t-1");
        EXPECT_EQ(Read(record, c.text), c.read);
        EXPECT_EQ(record.id, "t-1");
        // Tells a refusal from an empty read: a refused document leaves the version at 2, while
        // "{}" has none and so sets it to 1.
        EXPECT_EQ(record.version, c.read ? 1 : 2);
    }
    // Made after the loop, so it counts just the five refusals below, one for each record type.
    CLogCapture log;
    Tournament::STournamentState schedule;
    Tournament::SBracketPosition position;
    Tournament::SBracketChange change;
    Tournament::SBracketResult result;
    Tournament::SBracketRelayResult relay;
    EXPECT_FALSE(Read(schedule, R"([{"expiresIn":1}])"));
    // Four numbers would match the four members of a position, but values are not taken by order.
    EXPECT_FALSE(Read(position, "[1,2,3,4]"));
    EXPECT_FALSE(Read(change, "null"));
    EXPECT_FALSE(Read(result, "[]"));
    EXPECT_FALSE(Read(relay, "[]"));
    EXPECT_EQ(log.Count("document refused: its root is not an object"), 5u);
}

TEST(TournamentDocuments, OutOfRangeValuesWriteTheirFallbackNames)
{
    Tournament::STournamentData record("t-1");
    record.state.state = static_cast<ETournamentState::Enum>(7);
    record.rules.gameMode = 9;
    const std::string text = Write(record);
    EXPECT_NE(text.find(R"("state":"INVALID")"), std::string::npos);
    EXPECT_NE(text.find(R"("gameMode":"Sandbox")"), std::string::npos);
    Tournament::STournamentData back;
    // Starts at a state other than the fallback, so the value checked after the read must come
    // from the text "INVALID".
    back.state.state = ETournamentState::Active;
    ASSERT_TRUE(Read(back, text));
    EXPECT_EQ(back.state.state, ETournamentState::WaitingForStartTime);
    // Writing loses the number: 9 goes out as "Sandbox", and that name reads back as 5. A negative
    // mode goes out as "Assault" instead.
    EXPECT_EQ(back.rules.gameMode, 5);

    record.rules.gameMode = -3;
    EXPECT_NE(Write(record).find(R"("gameMode":"Assault")"), std::string::npos);
}

TEST(TournamentDocuments, MapMessagesWriteAndReadTheirDocuments)
{
    Tournament::SBracketChange change;
    // The second value is the match and the third the map; the document orders them by name
    // instead.
    change.position = {1, 2, 0, 1};
    change.matchId = "m";
    change.state = static_cast<EMatchupState::Enum>(5);
    EXPECT_EQ(Write(change), R"({"matchId":"m","position":{"map":0,"match":2,"round":1,"side":1},"state":"INVALID"})"
                             "\n");
    Tournament::SBracketChange changeBack;
    // Set to something other than pending, so that the pending state below is the work of the
    // read.
    changeBack.state = EMatchupState::TMS_InGame;
    ASSERT_TRUE(Read(changeBack, Write(change)));
    EXPECT_EQ(changeBack.state, EMatchupState::TMS_Pending) << "a value without a name reads back as pending";
    EXPECT_EQ(changeBack.position.match, 2);

    Tournament::SBracketResult result;
    result.position = {0, 0, 1, 0};
    result.matchId = "m";
    result.result = EResult::TR_LOSS;
    EXPECT_EQ(Write(result), R"({"matchId":"m","position":{"map":1,"match":0,"round":0,"side":0},"result":"TR_LOSS"})"
                             "\n");
    Tournament::SBracketResult resultBack;
    ASSERT_TRUE(Read(resultBack, Write(result)));
    EXPECT_EQ(resultBack.result, EResult::TR_LOSS);

    Tournament::SBracketPosition none;
    EXPECT_EQ(Write(none), R"({"map":-1,"match":-1,"round":-1,"side":-1})"
                           "\n");

    Tournament::SBracketRelayResult relay;
    // A partial position is accepted: round is taken, and side keeps its default of -1. The
    // results are plain integers here, not names.
    ASSERT_TRUE(Read(relay, R"({"position":{"round":2},"matchId":"r","results":[1,3]})"));
    EXPECT_EQ(relay.position.round, 2);
    EXPECT_EQ(relay.position.side, -1);
    EXPECT_EQ(relay.results, (std::array<std::int32_t, 2> {1, 3}));
    // Reuses the record filled above, so the pair 1 and 3 can be seen to survive. The read still
    // succeeds, since the root is an object.
    ASSERT_TRUE(Read(relay, R"({"results":[4,5,6]})"));
    EXPECT_EQ(relay.results, (std::array<std::int32_t, 2> {1, 3})) << "three values are not a pair";

    Tournament::STournamentState schedule;
    schedule.startAt = 9;
    EXPECT_EQ(Write(schedule),
              R"({"completed":false,"expiresIn":0,"isPublic":false,"startAt":9,"state":"WaitingForStartTime"})"
              "\n");
}
} // namespace tournament_documents_test
