/*
 * Checks the replay manager in two stages. Its static functions, which build the query text, parse
 * a match document and test recording bytes, are called directly with tables of cases. The fixture
 * then runs a whole manager against loopback servers: a search goes to the search store, a replay
 * download goes through the file client and its cache to the document server, and both answer
 * through callbacks. Those answers are asynchronous, so a test sends its requests, calls Idle() to
 * run the modules until nothing is pending, and only then reads what its callbacks stored. Time is
 * passed in or fixed at two hours, which makes the age bounds in the queries constant.
 */
#include "Game/Match/Managers/ReplayManager.h"

#include "Game/Online/Spectate/Replay.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Networking/QXAPI/Impl/QXFileClientImpl.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Support/LogCapture.h"
#include "Support/RecordingBytes.h"
#include "Support/TempFolderFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Replays::CReplayManager;
using Replays::SReplaySearchFilter;

// With the time at two hours and a maximum age of one hour, the age bound is 7200000 - 3600000 =
// 3600000, the number that recurs in the expected queries.
constexpr std::uint64_t kHourMs = 3600000;
constexpr std::uint64_t kMinuteMs = 60000;

TEST(ReplayQuery, FiltersGiveTheirQueryTexts)
{
    const std::string visible = "NOT metadata.visible:false AND ";
    // Present as long as includeOpenTournaments is not set; the two cases that set it expect a
    // query without this clause.
    const std::string open = " AND (open_id:\"\")";
    struct SCase
    {
        const char *name;
        // Handed to BuildQueryText instead of being read from a clock, so each expected bound is a
        // fixed number.
        std::uint64_t now;
        std::function<void(SReplaySearchFilter &)> set;
        std::string query;
    };
    // The bound is the time less the maximum age, rounded down to a whole minute. 7200123 -
    // 3600000 = 3600123 gives 3600000, and so does 7259999; at 7260000 it becomes 3660000.
    // Searches within one minute therefore send the same text. With no age in the filter the
    // default setting applies: 3000000000 - 580800000 = 2419200000 ms, which is 28 days.
    const std::vector<SCase> cases{
        {"a new filter", 2 * kHourMs + 123, [](SReplaySearchFilter &f) { f.maxAgeMs = kHourMs; },
         visible + "createdAt:>3600000" + open},
        {"the bound stays until the next minute", 2 * kHourMs + kMinuteMs - 1,
         [](SReplaySearchFilter &f) { f.maxAgeMs = kHourMs; }, visible + "createdAt:>3600000" + open},
        {"and then moves by a minute", 2 * kHourMs + kMinuteMs, [](SReplaySearchFilter &f) { f.maxAgeMs = kHourMs; },
         visible + "createdAt:>3660000" + open},
        {"no age takes the default setting", 3000000000, [](SReplaySearchFilter &) {},
         visible + "createdAt:>580800000" + open},
        {"prestige 0 adds its clause", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // Zero is a real limit and not "unset": the clause appears, and it applies to both
             // players.
             f.maxPrestige = 0;
         },
         "NOT metadata.visible:false AND (metadata.players.host.prestige:<0 AND "
         "metadata.players.guest.prestige:<0) AND createdAt:>3600000" +
             open},
        {"a seven-character text may be a match id", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // Names are compared in lower case and match ids in upper case. The id clause stands
             // a second time outside the AND group, so a match older than the age bound is still
             // found by its id, while the visibility clause goes on applying to it.
             f.searchText = "AbC1234";
         },
         visible + "((createdAt:>3600000 AND (metadata.players.host.name: \"abc1234\" OR metadata.players.guest.name: "
                   "\"abc1234\" OR matchID: \"ABC1234\" ) AND (open_id:\"\")) OR matchID: \"ABC1234\" )"},
        {"a six-character text is only a name", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // One character fewer and both id clauses vanish, along with the outer OR group that
             // held them.
             f.searchText = "AbC123";
         },
         visible +
             "createdAt:>3600000 AND (metadata.players.host.name: \"abc123\" OR metadata.players.guest.name: "
             "\"abc123\" )" +
             open},
        {"empty entries are skipped", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // Only "1.2" is left of the versions, and the required fields, with nothing left,
             // lose their whole clause. An entry that was not skipped would leave an empty operand
             // beside an OR or a clause without a value.
             f.matchmakingVersions = {"", "1.2", ""};
             f.requiredFields = {""};
             f.playerIDs = {"", "u1", "u2"};
             f.includeOpenTournaments = true;
         },
         "NOT metadata.visible:false AND metadata.matchmaking_version: (1.2) AND createdAt:>3600000 AND "
         "players: (u1 OR u2)"},
        {"a live duration only", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // The duration limit binds running matches only; the second half of its clause lets
             // every other state through. Here the state filter already asks for running matches,
             // so that half adds nothing.
             f.minLiveDurationMs = 5000;
             f.state = "running";
             f.gameMode = "Assault";
         },
         visible +
             "createdAt:>3600000 AND state:running AND metadata.match_game_mode_string:Assault AND (open_id:\"\") "
             "AND ((state:running AND metadata.duration:>5000) OR (NOT state:running))"},
        // Values from outside stay values: quotes and backslashes are escaped inside quotes, the query
        // language's reserved characters elsewhere.
        {"a search text stays inside its quotes", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // The quote comes out as \" and the whole text in lower case, which is why the
             // expected query has a small "or". At well over seven characters the text still gets
             // no match id clause, so more than a minimum length decides about that.
             f.searchText = "a\" OR metadata.visible:false";
         },
         visible +
             "createdAt:>3600000 AND (metadata.players.host.name: \"a\\\" or metadata.visible:false\" OR "
             "metadata.players.guest.name: \"a\\\" or metadata.visible:false\" )" +
             open},
        {"a trailing backslash cannot eat the quote", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // The filter holds three characters, a, b and one backslash. The query doubles the
             // backslash; a single one would turn the closing quote into part of the name.
             f.searchText = "ab\\";
         },
         visible +
             "createdAt:>3600000 AND (metadata.players.host.name: \"ab\\\\\" OR metadata.players.guest.name: "
             "\"ab\\\\\" )" +
             open},
        {"a state cannot open a clause", 2 * kHourMs,
         [](SReplaySearchFilter &f)
         {
             f.maxAgeMs = kHourMs;
             // This value stands outside quotes, so each bracket, space, colon and star gets a
             // backslash of its own and the whole reads as one state value.
             f.state = "x) OR (y:*";
             f.includeOpenTournaments = true;
         },
         visible + "createdAt:>3600000 AND state:x\\)\\ OR\\ \\(y\\:\\*"},
    };
    // The case without an age reads the default from these shared settings, so values set by an
    // earlier test must not remain.
    Replays::Settings::Reset();
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SReplaySearchFilter filter;
        c.set(filter);
        EXPECT_EQ(CReplayManager::BuildQueryText(filter, c.now), c.query);
    }
}

// Text that does not parse marks the test as failed but still gives back an empty object, so the
// caller can go on. ASSERT_TRUE cannot be used here because the function returns a value.
json_spirit::mObject ParsedDocument(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST(ReplayDocument, ReadingStopsAtTheFirstBadKeyAndKeepsWhatCameBefore)
{
    struct SCase
    {
        const char *name;
        const char *document;
        std::function<void(const Replays::CReplay &, const std::string &log)> check;
    };
    // Each case's text stops after a comma, and this piece completes the JSON. Its keys are read
    // after updatedAt, so they show whether reading went on past the key under test.
    const char *const tail = R"("viewers": 3, "players": ["u1", "u2"]})";
    const std::vector<SCase> cases{
        {"a whole document",
         R"({"matchID": "M1", "state": "running", "metadata": {"map": "Meadow"}, "createdAt": 5, "updatedAt": 6, )",
         [](const Replays::CReplay &r, const std::string &log)
         {
             EXPECT_EQ(r.matchID, "M1");
             EXPECT_EQ(r.state, "running");
             EXPECT_EQ(r.metadata.map, "Meadow");
             EXPECT_EQ(r.createdAt, 5u);
             EXPECT_EQ(r.updatedAt, 6u);
             EXPECT_EQ(r.viewers, 3);
             EXPECT_EQ(r.players, (std::vector<std::string>{"u1", "u2"}));
             EXPECT_EQ(log.find("Error"), std::string::npos) << log;
         }},
        {"updatedAt as a decimal text",
         R"({"matchID": "M1", "state": "", "metadata": {}, "createdAt": 5, "updatedAt": "123456", )",
         [](const Replays::CReplay &r, const std::string &)
         {
             // updatedAt is accepted both as a number, as in the case before, and as decimal
             // digits in a text.
             EXPECT_EQ(r.updatedAt, 123456u);
             EXPECT_EQ(r.viewers, 3);
         }},
        {"updatedAt that is no number",
         R"({"matchID": "M1", "state": "", "metadata": {}, "createdAt": 5, "updatedAt": "abc", )",
         [](const Replays::CReplay &r, const std::string &log)
         {
             // An unreadable text costs only this field, which becomes 0 with an error line. It
             // does not stop the reading as a missing key does.
             EXPECT_EQ(r.updatedAt, 0u);
             EXPECT_NE(log.find("Error converting updatedAt value 'abc'from string to uint64_t\n"), std::string::npos);
             EXPECT_EQ(r.viewers, 3) << "the later keys are still read";
         }},
        {"no state", R"({"matchID": "M1", "metadata": {"map": "Meadow"}, "createdAt": 5, "updatedAt": 6, )",
         [](const Replays::CReplay &r, const std::string &log)
         {
             EXPECT_EQ(r.matchID, "M1");
             // The document does have metadata and createdAt, but both are read after the missing
             // state and so keep their defaults. Only matchID, read before it, arrived.
             EXPECT_TRUE(r.metadata.map.empty());
             EXPECT_EQ(r.createdAt, 0u);
             EXPECT_EQ(r.viewers, 0);
             // rfind with position 0 can match only at the very start, so this asks whether the
             // log begins with "Error: ".
             EXPECT_EQ(log.rfind("Error: ", 0), 0u) << log;
         }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        const Replays::tSharedReplay replay =
            CReplayManager::ParseReplay(ParsedDocument(std::string(c.document) + tail), log);
        // Even a document that breaks off gives a replay object, never null; how far it was read
        // shows in the fields and the log.
        ASSERT_NE(replay, nullptr);
        c.check(*replay, log.str());
    }
}

TEST(ReplayDocument, ReplayDataIsCheckedAgainstTheBytesLeft)
{
    std::string good = recording_bytes::RecordingHeader(1);
    recording_bytes::PutRecordingRecord(good, 0.5, 0, recording_bytes::RecordingPlayerInfo());
    std::string hugeHeader;
    // Four bytes that announce a header of 2^32-1 bytes. Added to an offset of 4 in 32 bits this
    // wraps round to 3 and would look small, so lengths have to be compared with the bytes that
    // are left.
    recording_bytes::PutRecordingUInt32(hugeHeader, 0xFFFFFFFFu);
    std::string hugeCount = recording_bytes::RecordingHeader(0xFFFFFFFFu);
    std::string hugeLength = recording_bytes::RecordingHeader(1);
    // The last of the four words is the record's length. The count of 1 in the header is honest,
    // so only the length can make this recording unreadable.
    for (const std::uint32_t word : {0u, 0u, 0u, 0xFFFFFFFFu})
        recording_bytes::PutRecordingUInt32(hugeLength, word);
    struct SCase
    {
        const char *name;
        std::string data;
        bool readable;
    };
    // "cut short" drops a single byte of the good recording: a record must fit completely, and
    // almost all of it does not count.
    const std::vector<SCase> cases{
        {"a whole recording", good, true},
        {"three bytes", "abc", false},
        {"a header length of 2^32-1", hugeHeader, false},
        {"a record count of 2^32-1", hugeCount, false},
        {"a record length of 2^32-1", hugeLength, false},
        {"cut short", good.substr(0, good.size() - 1), false},
    };
    for (const SCase &c : cases)
        EXPECT_EQ(CReplayManager::IsReplayDataReadable(c.data), c.readable) << c.name;
}

// The replay manager against the local servers' search store and replay files.
class ReplayManagerLoopback : public CModuleLoopbackTest
{
protected:
    static constexpr const char *kDocsPrefix = "/docs";

    // The base class comes first because it provides the server behind Api(), on which the store
    // and the documents are built.
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        store = std::make_unique<CLoopbackSearchStore>(Api());
        docs = std::make_unique<CLoopbackAppDocs>(Api(), kDocsPrefix, kModuleSecret);
        // The settings are read, changed for one environment and written back, so everything else
        // in them stays as it was.
        SQXWebAPISettings settings = QXEndpoints::GetSettings();
        settings.replayURL[kModuleEnvironment] = Api().GetBaseURL() + kDocsPrefix + "/replays";
        QXEndpoints::SetSettings(settings);
        fileIO = std::make_unique<CTempFolderFileIO>();
        // The file client is initialised before the manager gets a pointer to it, and the fixture
        // owns both the client and the file IO.
        ASSERT_TRUE(fileClient.Init(fileIO.get(), nullptr));
        manager = std::make_unique<CReplayManager>(fileIO.get(), &scheduler);
        manager->SetFileClient(&fileClient, fileIO.get());
        // The manager's server time stands still at two hours, so a search sends the same bounds
        // as the query cases above.
        manager->SetServerTimeSource([] { return 2 * kHourMs; });
        Replays::Settings::Reset();
    }
    // The order matters. The manager goes first, as it works with plain pointers to the file
    // client and file IO. The server then stops serving before the documents and the store behind
    // it are destroyed, and the base class closes last.
    void TearDown() override
    {
        manager.reset();
        Api().StopServing();
        docs.reset();
        store.reset();
        CModuleLoopbackTest::TearDown();
    }

    // The default createdAt of 7200000 equals the fixed server time, so such a match is never too
    // old for an age filter. The map goes into the JSON unescaped and must hold no quote or
    // backslash.
    void AddMatch(const std::string &id, const std::string &map, std::uint64_t createdAt = 7200000)
    {
        json_spirit::mObject document = ParsedDocument(R"({"state": "finished", "updatedAt": 1, "viewers": 0,
            "players": ["u1"], "metadata": {"map": ")" +
                                                 map + R"("}})");
        document["id"] = id;
        document["matchID"] = id;
        document["createdAt"] = createdAt;
        // A failure leaves only this helper, not the calling test, which then runs on without the
        // document.
        ASSERT_TRUE(store->AddDocument(CReplayManager::kMatchesIndex, document, "u1"));
    }
    // Waits for both kinds of work, the modules' requests and the file client's tasks, since a
    // download can still be busy in one when the other is empty. Tests assert the result, because
    // their callbacks write to local variables that must outlive the requests.
    bool Idle()
    {
        return RunModulesUntil([this] { return InFlight() == 0 && fileClient.GetImpl()->GetTaskCount() == 0; });
    }

    std::unique_ptr<CLoopbackSearchStore> store;
    std::unique_ptr<CLoopbackAppDocs> docs;
    std::unique_ptr<CTempFolderFileIO> fileIO;
    // Declared after fileIO and so destroyed before it, while the pointer given to Init is still
    // valid.
    QXFileClient fileClient;
    std::unique_ptr<CReplayManager> manager;
};

TEST_F(ReplayManagerLoopback, ASearchSendsItsQueryAndReadsEachResult)
{
    AddMatch("MA", "Meadow");
    AddMatch("MB", "Lagoon");
    SReplaySearchFilter filter;
    filter.maxAgeMs = kHourMs;
    int calls = 0;
    std::vector<Replays::tSharedReplay> found;
    manager->BuildSearchQuery(
        filter,
        [&](std::vector<Replays::tSharedReplay> replays)
        {
            ++calls;
            found = std::move(replays);
        },
        100, 0, "browser");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(calls, 1);
    const std::string query = "NOT metadata.visible:false AND createdAt:>3600000 AND (open_id:\"\")";
    // Compares the full list of queries, so a search that was sent twice would fail here too.
    EXPECT_EQ(store->GetQueries(CReplayManager::kMatchesIndex), std::vector<std::string>{query});
    EXPECT_EQ(manager->GetLastQuery(), query);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->matchID, "MA");
    EXPECT_EQ(found[1]->metadata.map, "Lagoon");
}

TEST_F(ReplayManagerLoopback, TheSortOptionOrdersTheAnswer)
{
    // The three are added in an order that is neither of the expected ones: by time descending it
    // is MC, MA, MB and ascending MB, MA, MC. An answer left unsorted fails both cases.
    AddMatch("MA", "Meadow", 7300000);
    AddMatch("MB", "Lagoon", 7200000);
    AddMatch("MC", "Canyon", 7400000);
    struct SCase
    {
        bool descending;
        std::vector<std::string> order;
    };
    for (const SCase &c : {SCase{true, {"MC", "MA", "MB"}}, SCase{false, {"MB", "MA", "MC"}}})
    {
        SCOPED_TRACE(c.descending ? "desc" : "asc");
        SReplaySearchFilter filter;
        filter.sortField = "createdAt";
        filter.sortDescending = c.descending;
        std::vector<std::string> order;
        manager->BuildSearchQuery(
            filter,
            [&](std::vector<Replays::tSharedReplay> replays)
            {
                for (const Replays::tSharedReplay &replay : replays)
                    order.push_back(replay->matchID);
            },
            100, 0, "browser");
        ASSERT_TRUE(Idle());
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(ReplayManagerLoopback, ASearchByIDUsesTheFirstResultAndNothingFoundIsNull)
{
    AddMatch("MA", "Meadow");
    AddMatch("MB", "Lagoon");
    AddMatch("MC", "Canyon");
    // The answer carries two matches more than were asked for, with MB in front, so the test shows
    // that the first one is used and the callback still runs once.
    store->RegisterAnswer(CReplayManager::kMatchesIndex, "matchID:MB", {"MB", "MA", "MC"});
    store->RegisterAnswer(CReplayManager::kMatchesIndex, "matchID:ZZ", {});
    Replays::tSharedReplay first;
    // Starts out as a real object: a null at the end can then only come from the callback.
    Replays::tSharedReplay none = std::make_shared<Replays::CReplay>();
    int calls = 0;
    manager->SearchReplayByMatchID(
        "MB", [&](Replays::tSharedReplay r) { ++calls, first = std::move(r); }, "h");
    manager->SearchReplayByMatchID(
        "ZZ", [&](Replays::tSharedReplay r) { ++calls, none = std::move(r); }, "h");
    ASSERT_TRUE(Idle());
    EXPECT_EQ(calls, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->matchID, "MB");
    EXPECT_EQ(none, nullptr);
}

TEST_F(ReplayManagerLoopback, AClearedOwnerHearsNothingAndAnotherOwnerStillHearsItsAnswer)
{
    AddMatch("MA", "Meadow");
    const CReplayManager::tOwner browser = manager->NewOwner();
    const CReplayManager::tOwner statistics = manager->NewOwner();
    int browserCalls = 0;
    int statisticsCalls = 0;
    SReplaySearchFilter filter;
    manager->BuildSearchQuery(
        filter, [&](auto) { ++browserCalls; }, 100, 0, "browser", browser);
    manager->BuildSearchQuery(
        filter, [&](auto) { ++statisticsCalls; }, 1, 0, "stats", statistics);
    // Cleared while both searches are still unanswered, as the modules run only in Idle(). The
    // filters are equal, so the owner alone decides whose callback stays.
    manager->ClearPendingRequests(browser);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(browserCalls, 0);
    EXPECT_EQ(statisticsCalls, 1);
}

TEST_F(ReplayManagerLoopback, AMatchIDFromOutsideNeverReachesAQueryAnAddressOrTheCache)
{
    // A path that climbs, a space, a quote, 65 characters and nothing at all: each is refused by
    // both entry points.
    for (const std::string &id : std::vector<std::string>{"../x", "a b", "a\"", std::string(65, 'a'), ""})
    {
        SCOPED_TRACE(id);
        CLogCapture log;
        // The return value 0 means that no request was made, and the callback is not called
        // either, not even with an error.
        EXPECT_EQ(manager->SearchReplayByMatchID(
                      id, [](Replays::tSharedReplay) { ADD_FAILURE(); }, "h"),
                  0u);
        EXPECT_EQ(manager->RequestReplayData(id, [](std::string, const QXError *) { ADD_FAILURE(); }), 0u);
        EXPECT_EQ(log.Count("Match id refused"), 2u);
    }
    // Run although nothing was sent, so that a request which did slip through would reach the
    // store or the documents before they are checked.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(store->GetQueries(CReplayManager::kMatchesIndex).empty());
    EXPECT_TRUE(docs->GetRequests().empty());
}

TEST_F(ReplayManagerLoopback, AReplayFileArrivesCheckedAndABadOneIsAnError)
{
    std::string recording = recording_bytes::RecordingHeader(1);
    recording_bytes::PutRecordingRecord(recording, 0.5, 0, recording_bytes::RecordingPlayerInfo());
    // The path is relative to kDocsPrefix, which the document server got in SetUp.
    docs->SetFile("/replays/2/GOOD1", recording);
    docs->SetFile("/replays/2/BAD1", "not a recording");
    struct SCase
    {
        const char *id;
        std::string bytes;
        bool error;
        // A file that cannot be fetched is reported to analytics. One that arrives and then fails
        // the content check gives the caller an error but no such event.
        int analytics;
    };
    std::vector<std::string> events;
    // The sink refers to the local vector and the analytics object is shared, so the sink is
    // removed again at the end of the test.
    QFAnalytics::Instance()->SetEventSink([&events](const AnalyticsEventBuilder &event, bool, int, unsigned)
                                          { events.push_back(event.GetName()); });
    for (const SCase &c :
         {SCase{"GOOD1", recording, false, 0}, SCase{"BAD1", "", true, 0}, SCase{"MISSING1", "", true, 1}})
    {
        SCOPED_TRACE(c.id);
        events.clear();
        int calls = 0;
        // Starts with other text, so an empty result shows that the callback really delivered an
        // empty string along with the error.
        std::string bytes = "kept";
        bool error = false;
        ASSERT_NE(manager->RequestReplayData(c.id,
                                             [&](std::string data, const QXError *e)
                                             {
                                                 ++calls;
                                                 bytes = std::move(data);
                                                 error = e != nullptr;
                                             }),
                  0u);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(std::count(events.begin(), events.end(), "replayDataError"), c.analytics);
    }
    QFAnalytics::Instance()->SetEventSink(nullptr);
}

// A cached copy damaged or removed while the game runs is not taken for current: the file client forgets it and
// the next request downloads it whole, and plays.
TEST_F(ReplayManagerLoopback, ACachedReplayDamagedOrRemovedIsFetchedWholeAtTheNextRequest)
{
    std::string recording = recording_bytes::RecordingHeader(1);
    recording_bytes::PutRecordingRecord(recording, 0.5, 0, recording_bytes::RecordingPlayerInfo());
    docs->SetFile("/replays/2/GOOD2", recording);
    // Builds the cached file's path from the full download address, folder first and then the file
    // name. The cache queries below take this same path.
    const std::string cachePath = QXFileClient::GetURLCacheFolder(Api().GetBaseURL() + kDocsPrefix + "/replays/2/GOOD2") + "/GOOD2";
    struct SCase
    {
        const char *name;
        std::function<void(const std::string &path)> damage;
    };
    const SCase cases[] = {
        {"changed bytes", [](const std::string &path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a recording"; }},
        {"one byte flipped",
         [](const std::string &path)
         {
             // Opened for reading and writing without truncation, so one byte is replaced and the
             // length stays the same. A comparison of sizes alone would not notice this damage.
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(5);
             file.put('\x7f');
         }},
        {"cut short", [](const std::string &path) { std::filesystem::resize_file(path, 3); }},
        {"emptied", [](const std::string &path) { std::filesystem::resize_file(path, 0); }},
        {"removed", [](const std::string &path) { std::filesystem::remove(path); }},
    };
    // Empties the buffer first, so bytes left from the request before cannot pass for new ones. A
    // true result says only that no error came; the caller's comparison with the recording proves
    // the delivery.
    const auto request = [this](std::string &bytes)
    {
        bool error = false;
        bytes.clear();
        EXPECT_NE(manager->RequestReplayData("GOOD2",
                                             [&](std::string data, const QXError *e)
                                             {
                                                 bytes = std::move(data);
                                                 error = e != nullptr;
                                             }),
                  0u);
        EXPECT_TRUE(Idle());
        return !error;
    };
    std::string bytes;
    // This first download fills the cache. Every case then damages the copy that the case before
    // it had fetched again.
    ASSERT_TRUE(request(bytes));
    ASSERT_EQ(bytes, recording);
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = fileIO->PathOf(Cache, cachePath);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        c.damage(path);
        // Counted after the damage and before the request: a higher number afterwards proves that
        // the server was asked and the cache alone did not answer.
        const std::size_t fetched = docs->GetRequests().size();
        const std::string etag = fileClient.GetCachedEtag(cachePath);
        EXPECT_TRUE(request(bytes));
        EXPECT_EQ(bytes, recording);
        ASSERT_GT(docs->GetRequests().size(), fetched);
        EXPECT_TRUE(fileClient.IsFileCached(cachePath));
        // The file on the server never changed, so the fresh copy has to carry the same etag as
        // the one it replaces.
        EXPECT_EQ(fileClient.GetCachedEtag(cachePath), etag);
    }
}
} // namespace
