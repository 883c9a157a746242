/*
 * Feeds hand-written JSON to the QXJSONCPP readers and checks both what they return and what they
 * leave behind in the record. Text goes through JsonCppValue into a Json::Value and from there
 * into a getter or TryParse. A getter reports trouble by raising std::runtime_error, while
 * TryParse returns false and the reason is looked up in a CLogCapture. The TryParse tables make a
 * new record and a new capture per row, so no row sees values or log lines of the one before. The
 * last test runs the other way, from request structs through Write and DataText to exact text.
 */
#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>
#include <json/reader.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// JSON text to the value a jsoncpp reader takes; null, and a test failure, when it does not parse.
Json::Value JsonCppValue(const std::string &text)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // A fatal ASSERT_TRUE cannot stand here, because it expands to a bare return and this function
    // returns a value. After a failed parse the test therefore goes on with whatever the value
    // holds.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text << errors;
    return value;
}

// The text a getter raises, or "" when it returns.
template <typename TGet> std::string RaisedText(TGet get)
{
    // Only std::runtime_error is turned into text. Any other exception type leaves this function
    // and fails the running test, so a getter that raises something else is noticed as well.
    try
    {
        get();
    }
    catch (const std::runtime_error &failure)
    {
        return failure.what();
    }
    return "";
}

// Pastes startAt into the JSON without quotes, so "12.0" or "-1" arrives as a number in exactly
// that spelling. The id goes in unescaped and must not contain quotes or backslashes.
std::string SeasonTournament(const std::string &id, bool withState = true, const std::string &startAt = "12")
{
    return R"({"id":")" + id + R"(","completed":false,"startAt":)" + startAt + R"(,"nextTournament":"n")" +
           (withState ? R"(,"tournamentState":"running")" : "") + R"(,"playerCount":4})";
}

// Pastes metadata in as raw JSON, so the caller brings the quotes. A quoted argument makes a JSON
// string that itself holds JSON text; an unquoted {...} makes a nested object, which is a
// different case for the reader.
std::string SeasonPlayer(const std::string &userID, const std::string &metadata)
{
    return R"({"userID":")" + userID + R"(","score":9,"isNew":true,"metadata":)" + metadata + "}";
}
}

TEST(QXJsonCppRecords, UIntGetterTakesWholeNumbersOnly)
{
    struct Case
    {
        const char *text;
        uint64_t value;
        // The exact text of the exception, or "" when the getter returns normally.
        const char *raised;
    };
    // A number counts by its value and not by its spelling: 12.0 is taken as 12, 12.5 is refused.
    // The upper edge is 2^64-1 = 18446744073709551615, which is accepted, while
    // 18446744073709551616.0 is one more and must be refused instead of wrapping to 0. Text, true
    // and null are not converted. A value that is no object at all, such as [12], is reported like
    // an object without the key.
    const Case cases[] = {
        {R"({"v":12})", 12, ""},
        {R"({"v":12.0})", 12, ""},
        {R"({"v":0})", 0, ""},
        {R"({"v":18446744073709551615})", 18446744073709551615ull, ""},
        {R"({"v":12.5})", 0, "value is wrong type: v"},
        {R"({"v":-1})", 0, "value is wrong type: v"},
        {R"({"v":-1.0})", 0, "value is wrong type: v"},
        {R"({"v":18446744073709551616.0})", 0, "value is wrong type: v"},
        {R"({"v":"12"})", 0, "value is wrong type: v"},
        {R"({"v":true})", 0, "value is wrong type: v"},
        {R"({"v":null})", 0, "value is wrong type: v"},
        {R"({"w":12})", 0, "object is missing key: v"},
        {R"([12])", 0, "object is missing key: v"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        const Json::Value in = JsonCppValue(c.text);
        // The assignment sits inside the lambda, so when the getter raises it does not happen and
        // this 0 stays. That is why the failing rows expect 0.
        uint64_t value = 0;
        EXPECT_EQ(RaisedText([&] { value = QXJSONCPP::GetUInt(in, "v"); }), c.raised);
        EXPECT_EQ(value, c.value);
    }
}

TEST(QXJsonCppRecords, GettersNameTheKeyAsData)
{
    // The value 1 is neither a bool nor a string here, although jsoncpp's own conversions would
    // accept it for both. The key "%s%n" looks like a printf format, so a message built by using
    // the key as a format string would come out changed.
    const Json::Value in = JsonCppValue(R"({"flag":1,"text":"t","object":[],"%s%n":true})");
    EXPECT_EQ(RaisedText([&] { QXJSONCPP::GetBool(in, "flag"); }), "value is wrong type: flag");
    EXPECT_EQ(RaisedText([&] { QXJSONCPP::GetString(in, "flag"); }), "value is wrong type: flag");
    EXPECT_EQ(RaisedText([&] { QXJSONCPP::GetObject(in, "object"); }), "value is wrong type: object");
    // The missing key has to appear in the message character for character, with no placeholder
    // expanded.
    EXPECT_EQ(RaisedText([&] { QXJSONCPP::GetString(in, "%s%n%x"); }), "object is missing key: %s%n%x");
    EXPECT_EQ(QXJSONCPP::GetString(in, "text"), "t");
    EXPECT_TRUE(QXJSONCPP::GetBool(in, "%s%n"));
}

TEST(QXJsonCppRecords, SingleMemberAnswers)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool result;
        // Must be logged exactly once when set; nullptr means that the log is not looked at, not
        // that it has to be empty.
        const char *logged;
    };
    const Case joins[] = {
        {"success true", R"({"success":true})", true, nullptr},
        {"success 1", R"({"success":1})", false, "value is wrong type: success"},
        {"no success", "{}", false, "object is missing key: success"},
    };
    for (const Case &c : joins)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseTournamentSeasonOpenJoin join;
        EXPECT_EQ(QXJSONCPP::TryParse(join, JsonCppValue(c.text)), c.result);
        // One column serves for both the return value and the member, because the rows hold either
        // a true success or a failed read. A row with "success":false would need a column of its
        // own.
        EXPECT_EQ(join.success, c.result);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        }
    }

    // This capture covers the rest of the test, through several failing reads, so the checks on it
    // ask for Contains and not for an exact count.
    CLogCapture log;
    QXResponseUtilityCountry country;
    EXPECT_TRUE(QXJSONCPP::TryParse(country, JsonCppValue(R"({"country":"DE","inEU":true})")));
    EXPECT_EQ(country.country, "DE");
    EXPECT_TRUE(country.inEU);
    QXResponseUtilityCountry mistyped;
    EXPECT_FALSE(QXJSONCPP::TryParse(mistyped, JsonCppValue(R"({"country":"CH","inEU":"no"})")));
    // The country was read although inEU failed afterwards: a failed TryParse does not clear what
    // it has already stored, so callers have to go by the return value.
    EXPECT_EQ(mistyped.country, "CH");
    EXPECT_TRUE(log.Contains("value is wrong type: inEU"));

    QXResponseTournamentSeasonOpenLeave leave;
    EXPECT_TRUE(QXJSONCPP::TryParse(leave, JsonCppValue(R"({"success":true,"currentState":"left"})")));
    EXPECT_EQ(leave.currentState, "left");
    // The record is used a second time and may still hold "left" from the read above, so only the
    // return value is checked here.
    EXPECT_FALSE(QXJSONCPP::TryParse(leave, JsonCppValue(R"({"success":true})")));

    QXResponseUtilitySsCreate created;
    EXPECT_TRUE(QXJSONCPP::TryParse(created, JsonCppValue(R"({"document":{"id":"d1"}})")));
    // The document is kept as a JSON value, so its members can be looked up without a struct for
    // them.
    EXPECT_EQ(created.document["id"].asString(), "d1");
    QXResponseUtilitySsCreate arrayDocument;
    // An array is refused even when empty; the member has to be an object.
    EXPECT_FALSE(QXJSONCPP::TryParse(arrayDocument, JsonCppValue(R"({"document":[]})")));
    EXPECT_TRUE(log.Contains("value is wrong type: document"));
}

TEST(QXJsonCppRecords, SeasonTournaments)
{
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        // What startAt holds afterwards: 0 where its own value is refused, but 12 in the last row,
        // where it was read and a different member is missing.
        uint64_t startAt;
        const char *logged;
    };
    const Case cases[] = {
        {"startAt whole", SeasonTournament("a"), true, 12, nullptr},
        {"startAt 12.0", SeasonTournament("a", true, "12.0"), true, 12, nullptr},
        {"startAt 12.5", SeasonTournament("a", true, "12.5"), false, 0, "value is wrong type: startAt"},
        {"startAt -1", SeasonTournament("a", true, "-1"), false, 0, "value is wrong type: startAt"},
        {"no tournamentState", SeasonTournament("a", false), false, 12, "object is missing key: tournamentState"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseTournamentSeasonOpenStageTournament tournament;
        EXPECT_EQ(QXJSONCPP::TryParse(tournament, JsonCppValue(c.text)), c.result);
        // Both texts are expected in every row, including those where startAt is refused. One bad
        // number must not cost the record its id or its link to the next tournament.
        EXPECT_EQ(tournament.id, "a");
        EXPECT_EQ(tournament.nextTournament, "n");
        EXPECT_EQ(tournament.startAt, c.startAt);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }

    // A tournament that does not read whole is kept with what it read; the stage still reads.
    QXResponseTournamentSeasonOpenStage stage;
    // The broken tournament "b" stands in the middle, so finding "c" behind it shows that reading
    // goes on past a failure and that the order of the array is kept.
    EXPECT_TRUE(
        QXJSONCPP::TryParse(stage, JsonCppValue("[" + SeasonTournament("a") + "," + SeasonTournament("b", false) + "," +
                                                SeasonTournament("c") + "]")));
    ASSERT_EQ(stage.tournaments.size(), 3u);
    EXPECT_EQ(stage.tournaments[0].id, "a");
    EXPECT_EQ(stage.tournaments[1].id, "b");
    EXPECT_EQ(stage.tournaments[1].startAt, 12u);
    EXPECT_EQ(stage.tournaments[1].tournamentState, "");
    EXPECT_EQ(stage.tournaments[2].id, "c");
    EXPECT_EQ(stage.tournaments[2].tournamentState, "running");

    QXResponseTournamentSeasonOpenStage notAnArray;
    // A single tournament that is not wrapped in an array is not taken as a list of one.
    EXPECT_FALSE(QXJSONCPP::TryParse(notAnArray, JsonCppValue(SeasonTournament("a"))));
}

TEST(QXJsonCppRecords, SeasonPlayers)
{
    struct Case
    {
        const char *name;
        std::string metadata;
        bool result;
        const char *status;
        const char *logged;
    };
    const Case cases[] = {
        {"metadata object", R"("{\"status\":\"ready\",\"displayName\":\"Zo\u00eb\"}")", true, "ready", nullptr},
        {"metadata array", R"("[]")", false, "", "metadata is invalid"},
        {"metadata not JSON", R"("status")", false, "", "metadata is invalid"},
        {"metadata with text after it", R"("{} x")", false, "", "metadata is invalid"},
        {"metadata nested too deep", "\"" + std::string(5000, '[') + "\"", false, "", "metadata is invalid"},
        {"no displayName", R"("{\"status\":\"ready\"}")", false, "ready", "object is missing key: displayName"},
        {"metadata an object, not a text", R"({"status":"ready"})", false, "", "value is wrong type: metadata"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseTournamentSeasonOpenPlayer player;
        EXPECT_EQ(QXJSONCPP::TryParse(player, JsonCppValue(SeasonPlayer("p1", c.metadata))), c.result);
        // The members outside the metadata survive each kind of metadata failure, so a player can
        // still be recognised by userID.
        EXPECT_EQ(player.userID, "p1");
        EXPECT_TRUE(player.isNew);
        EXPECT_EQ(player.score, 9u);
        EXPECT_EQ(player.status, c.status);
        // The name is expected only in the row that reads whole. In "no displayName" the status
        // "ready" is kept and the name stays empty. C3 AB is the UTF-8 form of U+00EB.
        EXPECT_EQ(player.displayName, c.result ? "Zo\xC3\xAB" : "");
        if (c.logged != nullptr)
        {
            // Exactly one line per failure: the reason must not be logged again on the way out.
            EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        }
    }
}

TEST(QXJsonCppRecords, SeasonViewReportsWhatItsSeasonRead)
{
    // Two stages, the first with two tournaments and the second with one. The rows compare the
    // number of stages, so they expect 2 and not 3.
    const std::string stages =
        "[[" + SeasonTournament("a") + "," + SeasonTournament("b") + "],[" + SeasonTournament("c") + "]]";
    const std::string players = "[" + SeasonPlayer("p1", R"("{\"status\":\"s\",\"displayName\":\"d\"}")") + "," +
                                SeasonPlayer("p2", R"("[]")") + "]";
    struct Case
    {
        const char *name;
        std::string text;
        bool result;
        bool loaded;
        size_t stages;
        size_t players;
        uint64_t maximumPlayers;
        const char *logged;
    };
    // Whether the season is loaded decides what else is read: with loaded false, the list [[]] and
    // the maximum 3 are ignored and the view still succeeds. Lists that are missing or null count
    // as empty. A value of the wrong type fails the view, but what was read earlier stays: with
    // maximumPlayers -1 the season is still loaded and has its 2 stages. A view without "open"
    // gives the same message as an empty "open".
    const Case cases[] = {
        {"not loaded", R"({"open":{"loaded":false,"stages":[[]],"maximumPlayers":3}})", true, false, 0, 0, 0, nullptr},
        {"loaded without lists", R"({"open":{"loaded":true}})", true, true, 0, 0, 0, nullptr},
        // The second player's metadata is not an object: that player is kept without status and name.
        {"loaded season",
         R"({"open":{"loaded":true,"stages":)" + stages + R"(,"players":)" + players + R"(,"maximumPlayers":50}})",
         true, true, 2, 2, 50, nullptr},
        {"null lists", R"({"open":{"loaded":true,"stages":null,"players":null,"maximumPlayers":null}})", true, true, 0,
         0, 0, nullptr},
        // A broken member of the season fails the view.
        {"no loaded", R"({"open":{}})", false, false, 0, 0, 0, "object is missing key: loaded"},
        {"no open", "{}", false, false, 0, 0, 0, "object is missing key: loaded"},
        {"loaded as a number", R"({"open":{"loaded":1}})", false, false, 0, 0, 0, "value is wrong type: loaded"},
        {"negative maximumPlayers", R"({"open":{"loaded":true,"stages":)" + stages + R"(,"maximumPlayers":-1}})", false,
         true, 2, 0, 0, nullptr},
        {"maximumPlayers as text", R"({"open":{"loaded":true,"maximumPlayers":"50"}})", false, true, 0, 0, 0, nullptr},
        {"stages as an object", R"({"open":{"loaded":true,"stages":{}}})", false, true, 0, 0, 0,
         "value is wrong type: stages"},
        {"view as an array", "[]", false, false, 0, 0, 0, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        QXResponseTournamentSeasonOpenView view;
        EXPECT_EQ(QXJSONCPP::TryParse(view, JsonCppValue(c.text)), c.result);
        EXPECT_EQ(view.open.loaded, c.loaded);
        EXPECT_EQ(view.open.stages.size(), c.stages);
        EXPECT_EQ(view.open.players.size(), c.players);
        EXPECT_EQ(view.open.maximumPlayers, c.maximumPlayers);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(QXJsonCppRecords, RequestsWrittenAsSignedDataText)
{
    struct Case
    {
        const char *name;
        Json::Value written;
        const char *expected;
    };
    // Starts each request from a null Json::Value. The country request has no members, so its
    // Write has to make the value an object itself; a value left null would be written as "null"
    // and not as "{}".
    const auto written = [](const auto &request)
    {
        Json::Value out;
        QXJSONCPP::Write(request, out);
        return out;
    };
    QXMessageUtilitySsCreate create{"Zo\xC3\xAB", JsonCppValue(R"({"a":[1,2.5,null]})")};
    QXMessageUtilitySsUpdate update{"i", "d", JsonCppValue(R"({"$set":{"x":1}})")};
    // The expected text is exact: members in alphabetical order whatever their order in the
    // struct, no spaces, UTF-8 left as it is, and one newline at the end. For example the update
    // {"i","d",...} comes out with "id" before "index". The cohort value -9007199254740993 is
    // -(2^53+1), which a double cannot hold, so it shows that whole numbers do not pass through
    // floating point; 2^64-1 in the season join does the same for unsigned ones.
    const Case cases[] = {
        {"country", written(QXMessageUtilityCountry{}), "{}\n"},
        {"search-index create", written(create), "{\"index\":\"Zo\xC3\xAB\",\"payload\":{\"a\":[1,2.5,null]}}\n"},
        {"search-index update", written(update), "{\"id\":\"d\",\"index\":\"i\",\"modify\":{\"$set\":{\"x\":1}}}\n"},
        {"push without cohort", written(QXMessagePushRegister{"t", {}, "u"}),
         "{\"accessToken\":\"t\",\"cohort\":{},\"identifier\":\"u\"}\n"},
        {"push with cohort", written(QXMessagePushRegister{"t", {{"b", 3}, {"a", -9007199254740993}}, "u"}),
         "{\"accessToken\":\"t\",\"cohort\":{\"a\":-9007199254740993,\"b\":3},\"identifier\":\"u\"}\n"},
        {"season view", written(QXMessageTournamentSeasonOpenView{"s", "o"}),
         "{\"openID\":\"o\",\"seasonID\":\"s\"}\n"},
        {"season leave", written(QXMessageTournamentSeasonOpenLeave{}), "{\"openID\":\"\",\"seasonID\":\"\"}\n"},
        {"season join", written(QXMessageTournamentSeasonOpenJoin{"s", "o", 3, 18446744073709551615ull}),
         "{\"maxPercentPlayers\":18446744073709551615,\"openID\":\"o\",\"rank\":3,\"seasonID\":\"s\"}\n"},
        {"attribution", written(QXMessagePaymentAppleAttribution{"", "42"}), "{\"sessionid\":\"42\",\"token\":\"\"}\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = QXJSONCPP::DataText(c.written);
        EXPECT_EQ(text, c.expected);
        // Read back, it writes the same text again.
        EXPECT_EQ(QXJSONCPP::DataText(JsonCppValue(text)), text);
    }

    // The country request replaces whatever the value held; the others set their members beside it.
    Json::Value country = JsonCppValue(R"({"old":1})");
    QXJSONCPP::Write(QXMessageUtilityCountry{}, country);
    EXPECT_EQ(QXJSONCPP::DataText(country), "{}\n");
    Json::Value view = JsonCppValue(R"({"old":1})");
    QXJSONCPP::Write(QXMessageTournamentSeasonOpenView{"s", "o"}, view);
    EXPECT_EQ(QXJSONCPP::DataText(view), "{\"old\":1,\"openID\":\"o\",\"seasonID\":\"s\"}\n");
}
