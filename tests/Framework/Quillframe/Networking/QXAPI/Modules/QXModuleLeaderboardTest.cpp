/*
 * Runs the leaderboard module against a loopback web API, so file downloads and service calls pass
 * through the curl HTTP manager and come back as parsed records. The fixture builds a new server,
 * HTTP manager, file client and module for each test. A test puts files or scores on the server
 * side, calls the module and then pumps the HTTP manager and the scheduler until the completion
 * shows up in a status or a callback. QXEndpoints and QXManager are shared by the whole process,
 * so the fixture points them at the loopback server before the module is made and detaches the
 * endpoints afterwards.
 */
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"

#include "Networking/Protocols/HTTP/CurlHttpRequestManager.h"
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackAppDocs.h"
#include "servers/WebAPI/LoopbackLeaderboard.h"
#include "servers/WebAPI/LoopbackWebAPI.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace leaderboard_module_test
{
// Serves both as the index into the URL tables of the settings and as the environment given to
// QXManager. The two must agree, or the URLs set for the loopback server are not the ones looked
// up.
constexpr int kBoardEnvironment = 3;
constexpr int kBoardAppID = 2;
// A made-up secret of the right form, for tests only.
constexpr const char *kBoardSecret = "5A930613CEB43C3F";
// Leaderboard files come from the priority host's static storage.
constexpr const char *kBoardDocsPrefix = "/prio/storage/static";
// One entry above, one equal and none below, so a loaded copy shows as "1/1/0" and can't be
// mistaken for an empty record, which shows as "0/0/0".
constexpr const char *kBoardTopScores = R"({"scores":{"above":[{"userID":"a","score":9,"isNew":false,"metadata":"m"}],)"
                                        R"("equal":[{"userID":"b","score":7,"isNew":true,"metadata":""}],)"
                                        R"("below":[]}})";

// The loopback web API with the application's documents on the priority host, a file client over a temp
// folder, and the module under test, which fetches through both.
class QXModuleLeaderboardTest : public ::testing::Test
{
protected:
    // The order matters: the server comes first because it supplies the CA file and the base URL,
    // the endpoints get their manager and settings before QXManager is initialised, and the module
    // comes last because it takes pointers to the scheduler and the file client.
    void SetUp() override
    {
        // Before any thread starts: the locale header reads it.
        setenv("LANGUAGE", "en_GB.UTF-8", 1);
        api = std::make_unique<CLoopbackWebAPI>(kBoardSecret);
        docs = std::make_unique<CLoopbackAppDocs>(*api, kBoardDocsPrefix, kBoardSecret);
        service = std::make_unique<CLoopbackLeaderboard>(*api);
        http = CCurlHttpRequestManager::Create();
        // Must happen before the first request, since the loopback server's CA file is an extra
        // one that the manager is told to trust.
        ASSERT_TRUE(http->SetExtraTrustedCAFile(api->GetCAFile()));
        QXEndpoints::SetHttpRequestManager(http.get());
        SQXWebAPISettings settings;
        settings.baseURL[kBoardEnvironment] = api->GetBaseURL();
        // Both storage hosts are the same server told apart by a path prefix. The documents sit
        // under "/prio", so a download sent to the ordinary storage would ask for a "/plain" path
        // and not find them.
        settings.storageURL[kBoardEnvironment] = api->GetBaseURL() + "/plain";
        settings.priorityStorageURL[kBoardEnvironment] = api->GetBaseURL() + "/prio";
        QXEndpoints::SetSettings(settings);
        QXManager::Instance()->Init(kBoardAppID, 5, kBoardSecret, kBoardEnvironment, nullptr, nullptr, nullptr,
                                    "iphoneos", {});
        ASSERT_TRUE(files.Init(&fileIO, nullptr));
        module = std::make_unique<QXModuleLeaderboard>(&scheduler, &files);
    }

    // Takes things down from user to provider. The module goes before the scheduler and file
    // client it points to, the endpoints drop their raw manager pointer before the manager is
    // destroyed, and the server stops serving before the two handlers built on it go away.
    void TearDown() override
    {
        module.reset();
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        http.reset();
        api->StopServing();
        service.reset();
        docs.reset();
        api.reset();
    }

    // Stores text where the module will look for it: "busy.json" becomes
    // "/appdocs/2/leaderboards/busy.json" below the documents prefix. The name must include its
    // extension.
    void PutFile(const std::string &fileName, const std::string &text)
    {
        docs->SetEnvelopedFile("/appdocs/" + std::to_string(kBoardAppID) + "/leaderboards/" + fileName, text);
    }

    // Delivers completions until done answers true or the deadline passes.
    bool Pump(const std::function<bool()> &done)
    {
        // A steady clock keeps the limit at 20 seconds even if the system time is changed. Running
        // out of time returns false, so a lost completion fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Finished transfers are handed over first, then the scheduler runs, and only then is
            // the condition asked, so a completion can be noticed in the same round. At least one
            // round runs before done is first called.
            http->ProcessCompletedRequests();
            scheduler.Update();
            if (done())
                return true;
            // Yields between rounds so that the loop does not spin at full speed while the
            // transfer is under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // True only means that the status has left eLFS_FETCHING. The result may be a load or either
    // kind of error, so callers check the status afterwards.
    bool FetchAndWait(eLeaderboardFileKind kind, const std::string &id)
    {
        module->FetchLeaderboard(kind, id);
        return Pump([&] { return module->GetLeaderboardFileStatus(kind, id) != eLFS_FETCHING; });
    }

    // "above/equal/below" list sizes, "-" for no record.
    std::string Sizes(eLeaderboardFileKind kind, const std::string &id) const
    {
        const QXResponseLeaderboardTop *top = module->GetLeaderboardFile(kind, id);
        if (top == nullptr)
            return "-";
        return std::to_string(top->above.size()) + "/" + std::to_string(top->equal.size()) + "/" +
               std::to_string(top->below.size());
    }

    // The bandings as "1,2,3", "-" for none.
    std::string Bandings(const std::string &name) const
    {
        const std::vector<int64_t> *bandings = module->GetLeaderboardBandings(name);
        if (bandings == nullptr)
            return "-";
        // A list without bandings gives an empty text, which differs from the "-" of no list at
        // all. The "nomap" case depends on that difference.
        std::string text;
        for (const int64_t banding : *bandings)
            text += (text.empty() ? "" : ",") + std::to_string(banding);
        return text;
    }

    // Members are destroyed in reverse order, so declaring this first keeps it alive longer than
    // the file client that was given its address. The scheduler likewise precedes the module.
    CTempFolderFileIO fileIO;
    // Its clock function returns 0 on each call, so no time passes for the scheduler during a
    // test.
    QXModuleScheduler scheduler {[] { return int64_t {0}; }, 3};
    std::unique_ptr<CLoopbackWebAPI> api;
    std::unique_ptr<CLoopbackAppDocs> docs;
    std::unique_ptr<CLoopbackLeaderboard> service;
    std::unique_ptr<CCurlHttpRequestManager> http;
    QXFileClient files;
    std::unique_ptr<QXModuleLeaderboard> module;
};

TEST_F(QXModuleLeaderboardTest, FileStatusMachine)
{
    enum class eServer
    {
        Up,
        Down,          // every request answered 503
        HidesMissing,  // a missing file answered 403, as storage that hides its listing does
    };
    struct Case
    {
        const char *name;
        eLeaderboardFileKind kind;
        const char *id;
        const char *file; // null: not on the server
        eServer server;
        eLeaderboardFileStatus status;
        const char *sizes;
        const char *bandings; // looked up by id
    };
    // One module serves all rows, so the ids must be distinct: each row first expects an id that
    // was never fetched. The two banding rows show how values are read. 4294967296 is 2 to the
    // power 32, whose low 32 bits are zero, and it comes out as 0, while the "x" in [5,9,"x",12]
    // ends the list at "5,9" and the file still counts as loaded.
    const Case cases[] = {
        {"a server error is an error", eLFK_TOP_SCORES, "down", kBoardTopScores, eServer::Down, eLFS_ERROR, "-", "-"},
        {"no file without an error", eLFK_TOP_SCORES, "hidden", nullptr, eServer::HidesMissing, eLFS_ERROR_HTTP, "-",
         "-"},
        {"a missing file answered 404 is an error", eLFK_TOP_SCORES, "gone", nullptr, eServer::Up, eLFS_ERROR, "-",
         "-"},
        {"an array is not a leaderboard", eLFK_TOP_SCORES, "array", "[]", eServer::Up, eLFS_ERROR, "-", "-"},
        {"text that is not JSON", eLFK_TOP_SCORES, "text", "scores: none", eServer::Up, eLFS_ERROR, "-", "-"},
        {"an object without scores loads empty", eLFK_TOP_SCORES, "bare", "{}", eServer::Up, eLFS_LOADED, "0/0/0",
         "-"},
        {"top scores", eLFK_TOP_SCORES, "top", kBoardTopScores, eServer::Up, eLFS_LOADED, "1/1/0", "-"},
        {"a ranks file reads like top scores", eLFK_RANKS, "ranked", kBoardTopScores, eServer::Up, eLFS_LOADED,
         "1/1/0", "-"},
        {"bandings without a map keep their top lists", eLFK_BANDINGS, "nomap", kBoardTopScores, eServer::Up,
         eLFS_LOADED, "1/1/0", ""},
        {"bandings", eLFK_BANDINGS, "band",
         R"({"scores":{"above":[],"equal":[],"below":[]},"map":{"bandings":[5,-9,4294967296,12]}})", eServer::Up,
         eLFS_LOADED, "0/0/0", "5,-9,0,12"},
        {"a banding that is no integer keeps the ones before it", eLFK_BANDINGS, "odd",
         R"({"scores":{"above":[],"equal":[],"below":[]},"map":{"bandings":[5,9,"x",12]}})", eServer::Up,
         eLFS_LOADED, "0/0/0", "5,9"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null file puts nothing on the server, so the answer for that id is the missing status
        // chosen below.
        if (c.file != nullptr)
            PutFile(QXModuleLeaderboard::GetFileName(c.kind, c.id), c.file);
        // Both switches are set for each row, including back to normal, so that a row does not
        // inherit the previous row's server behaviour.
        docs->SetDown(c.server == eServer::Down);
        docs->SetMissingStatus(c.server == eServer::HidesMissing ? 403 : 404);
        // An id that was never fetched has its own status and no record, which keeps "not asked
        // yet" apart from "failed".
        EXPECT_EQ(module->GetLeaderboardFileStatus(c.kind, c.id), eLFS_NONE);
        EXPECT_EQ(module->GetLeaderboardFile(c.kind, c.id), nullptr);

        ASSERT_TRUE(FetchAndWait(c.kind, c.id));
        EXPECT_EQ(module->GetLeaderboardFileStatus(c.kind, c.id), c.status);
        EXPECT_EQ(Sizes(c.kind, c.id), c.sizes);
        // The lookup is made for top scores and ranks too: "-" there shows that only a bandings
        // file produces a bandings list, even when the scores loaded.
        EXPECT_EQ(Bandings(c.id), c.bandings);
    }
}

TEST_F(QXModuleLeaderboardTest, BandingsAreFetchedAndLookedUpUnderOneFileName)
{
    PutFile("X_bandings.json", R"({"scores":{},"map":{"bandings":[1,2]}})");
    PutFile("a_bandings_v2.json", R"({"scores":{"above":[],"equal":[],"below":[]},"map":{"bandings":[3]}})");
    ASSERT_TRUE(FetchAndWait(eLFK_BANDINGS, "X"));
    // Checks the whole path, which shows that the module appends "_bandings" to the id and that
    // the client chose the priority host.
    EXPECT_EQ(docs->GetRequests().at(0),
              std::string("GET ") + kBoardDocsPrefix + "/appdocs/2/leaderboards/X_bandings.json");
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_BANDINGS, "X"), eLFS_LOADED);
    // Nothing was fetched under this kind. The status is found because bandings of "X" and top
    // scores of "X_bandings" lead to the same file name, and records are kept under that name.
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "X_bandings"), eLFS_LOADED);
    EXPECT_EQ(Bandings("X"), Bandings("X_bandings"));

    // "_bandings" anywhere in the name marks a bandings file.
    module->FetchLeaderboardFile("a_bandings_v2");
    // FetchLeaderboardFile takes the bare file name. Asking for the top scores of the same id
    // finds its status, since that kind adds no suffix.
    ASSERT_TRUE(Pump([&] { return module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "a_bandings_v2") != eLFS_FETCHING; }));
    EXPECT_EQ(Bandings("a_bandings_v2"), "3");
}

TEST_F(QXModuleLeaderboardTest, SecondFetchWhileFetchingStartsNothing)
{
    PutFile("busy.json", kBoardTopScores);
    // Nothing is pumped between the two calls, so the first transfer is still open when the second
    // call arrives.
    module->FetchLeaderboard(eLFK_TOP_SCORES, "busy");
    module->FetchLeaderboard(eLFK_TOP_SCORES, "busy");
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "busy"), eLFS_FETCHING);
    ASSERT_TRUE(Pump([&] { return module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "busy") != eLFS_FETCHING; }));
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "busy"), eLFS_LOADED);
    // The status alone could not reveal a duplicate transfer, so the requests are counted on the
    // server.
    EXPECT_EQ(docs->CountRequests("/busy.json"), 1);
}

TEST_F(QXModuleLeaderboardTest, FailureInsideTheDownloadCallEndsInError)
{
    // Without an HTTP manager the file client fails before any transfer, completing inside Download.
    QXEndpoints::SetHttpRequestManager(nullptr);
    module->FetchLeaderboard(eLFK_TOP_SCORES, "nowhere");
    // Read without pumping, because the failure has already been reported when the fetch returns.
    // Were the fetching status written after the Download call, it would overwrite this error and
    // the id would appear busy for good.
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "nowhere"), eLFS_ERROR);
    QXEndpoints::SetHttpRequestManager(http.get());
}

TEST_F(QXModuleLeaderboardTest, FailedReloadKeepsTheLoadedLists)
{
    PutFile("kept.json", kBoardTopScores);
    ASSERT_TRUE(FetchAndWait(eLFK_TOP_SCORES, "kept"));
    ASSERT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "kept"), eLFS_LOADED);

    docs->SetDown(true);
    module->FetchLeaderboard(eLFK_TOP_SCORES, "kept");
    // Read while the reload is still in flight: starting a fetch must not clear the lists that
    // callers may be showing.
    EXPECT_EQ(Sizes(eLFK_TOP_SCORES, "kept"), "1/1/0");
    ASSERT_TRUE(Pump([&] { return module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "kept") != eLFS_FETCHING; }));
    // Status and lists are separate. After a failed reload the status is an error while the old
    // record stays available, whereas an id that never loaded has an error and a null record.
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_TOP_SCORES, "kept"), eLFS_ERROR);
    EXPECT_EQ(Sizes(eLFK_TOP_SCORES, "kept"), "1/1/0");
    EXPECT_EQ(module->GetLeaderboardFile(eLFK_TOP_SCORES, "kept")->above.at(0).userID, "a");
}

TEST_F(QXModuleLeaderboardTest, UnsafeIdsAreRefusedWithoutARequest)
{
    // The refused ids hold a path separator, a query mark or a percent escape, or have a bad
    // length: 65 characters is one above the longest accepted id, and the empty id is refused too.
    for (const std::string &id : {std::string("../x"), std::string("a/b"), std::string(65, 'a'), std::string(),
                                 std::string("a?b"), std::string("a%2F")})
    {
        SCOPED_TRACE(id);
        module->FetchLeaderboard(eLFK_BANDINGS, id);
        // No pumping is needed, as the refusal is recorded inside the fetch call.
        EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_BANDINGS, id), eLFS_ERROR);
    }
    module->FetchLeaderboardFile("../../etc/passwd");
    // Covers the loop and the direct file name above together: none of them may reach the server.
    EXPECT_TRUE(docs->GetRequests().empty());

    // The limit applies to the id and not to the name made from it: 64 characters pass although
    // "_bandings" brings the name to 73.
    const std::string longest(64, 'z');
    PutFile(longest + "_bandings.json", "{}");
    ASSERT_TRUE(FetchAndWait(eLFK_BANDINGS, longest));
    EXPECT_EQ(module->GetLeaderboardFileStatus(eLFK_BANDINGS, longest), eLFS_LOADED);
}

// The loopback service combines each set with the stored score by its modifier, and applies a counted set
// (INCREMENT, DECREMENT) of one submission id once, however often it is sent.
TEST_F(QXModuleLeaderboardTest, TheServiceCombinesByModifierAndCountsASubmissionOnce)
{
    struct Case
    {
        const char *modifier;
        uint64_t score;
        const char *submission;
        uint64_t held; // after this set, from 10
    };
    // The rows build on each other and must stay in order. From 10, INCREMENT 5 gives 15, sending
    // "q:1" again changes nothing, and "q:2" gives 20. An empty submission id is counted each
    // time, giving 25 and 30. DECREMENT 99 from 26 stops at 0 rather than wrapping the unsigned
    // score. NO_DECREASE keeps the larger value, so 3 leaves 7 in place, and NONE simply replaces
    // it.
    const Case cases[] = {
        {"INCREMENT", 5, "q:1", 15},   {"INCREMENT", 5, "q:1", 15},   {"INCREMENT", 5, "q:2", 20},
        {"INCREMENT", 5, "", 25},      {"INCREMENT", 5, "", 30},      {"DECREMENT", 4, "q:3", 26},
        {"DECREMENT", 4, "q:3", 26},   {"DECREMENT", 99, "q:4", 0},   {"NO_DECREASE", 7, "q:5", 7},
        {"NO_DECREASE", 3, "q:6", 7},  {"NONE", 3, "q:7", 3},
    };
    // Sends one score and waits for its callback, which writes to locals of this lambda through
    // references. Returns the score from the answer.
    const auto set = [this](const std::string &modifier, uint64_t score, const std::string &submission) {
        QXMessageLeaderboardSetMulti request;
        request.scores.push_back({"counted", modifier, score, "", 0, "u1", submission});
        bool answered = false;
        uint64_t held = 0;
        module->SetMulti(request, [&](const QXError *error, QXResponseLeaderboardSetMulti response) {
            EXPECT_EQ(error, nullptr);
            held = response.results["counted"].score;
            answered = true;
        });
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void and this lambda returns the score.
        EXPECT_TRUE(Pump([&] { return answered; }));
        return held;
    };
    set("NONE", 10, "");
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.modifier) + " " + std::to_string(c.score) + " " + c.submission);
        EXPECT_EQ(set(c.modifier, c.score, c.submission), c.held);
        // The score in the answer and the score kept by the service are compared separately, so an
        // answer that was not stored would be noticed.
        EXPECT_EQ(service->GetScore("counted", "u1"), c.held);
    }
}

// The game shows rank + 1, so the service's first place is rank 0; equal scores share a rank.
TEST_F(QXModuleLeaderboardTest, RanksCountFromZeroWithTiesSharingARank)
{
    const std::pair<const char *, uint64_t> scores[] = {{"low", 5}, {"top", 90}, {"tieA", 40}, {"tieB", 40}};
    for (const auto &[user, score] : scores)
        service->SetScore("weekly", user, score);
    QXMessageLeaderboardRanksMulti ranks;
    ranks.ranks.push_back({"weekly", {"top", "tieA", "tieB", "low"}});
    std::optional<QXResponseLeaderboardRanksMulti> answer;
    module->RanksMulti(ranks, [&](const QXError *error, QXResponseLeaderboardRanksMulti response) {
        EXPECT_EQ(error, nullptr);
        answer = std::move(response);
    });
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    // Keyed by user so that the comparison does not depend on the order of the lines in the
    // answer.
    std::map<std::string, int64_t> byUser;
    for (const auto &line : answer->results["weekly"].ranks)
    {
        byUser[line.userID] = line.rank;
        EXPECT_EQ(line.total, 4u);
    }
    // The two users with 40 share rank 1 and use up two places, so "low" follows at rank 3 and not
    // 2.
    EXPECT_EQ(byUser, (std::map<std::string, int64_t> {{"low", 3}, {"tieA", 1}, {"tieB", 1}, {"top", 0}}));
}

TEST_F(QXModuleLeaderboardTest, RequestsReachTheServiceAndReadItsAnswers)
{
    // Counts callbacks over all four calls of this test. Each wait names the next total, so one
    // call is finished before the following one is sent.
    int answers = 0;
    QXMessageLeaderboardSetMulti set;
    set.scores.push_back({"weekly", "max", 40, "meta", 0, "u1"});
    set.scores.push_back({"daily", "set", 7, "", 0, "u1"});
    QXResponseLeaderboardSetMulti setAnswer;
    module->SetMulti(set, [&](const QXError *error, QXResponseLeaderboardSetMulti response) {
        EXPECT_EQ(error, nullptr);
        setAnswer = std::move(response);
        ++answers;
    });
    ASSERT_TRUE(Pump([&] { return answers == 1; }));
    // Presence is checked before indexing, since operator[] on a standard map would add a default
    // entry for an absent key.
    ASSERT_EQ(setAnswer.results.count("weekly"), 1u);
    EXPECT_EQ(setAnswer.results["weekly"].score, 40u);
    EXPECT_TRUE(setAnswer.results["weekly"].isNew);
    EXPECT_EQ(setAnswer.leaderboardIDs["daily"], "daily");

    QXMessageLeaderboardRanksMulti ranks;
    ranks.ranks.push_back({"weekly", {"u1", "nobody"}});
    QXResponseLeaderboardRanksMulti ranksAnswer;
    module->RanksMulti(ranks, [&](const QXError *error, QXResponseLeaderboardRanksMulti response) {
        EXPECT_EQ(error, nullptr);
        ranksAnswer = std::move(response);
        ++answers;
    });
    ASSERT_TRUE(Pump([&] { return answers == 2; }));
    // Two users were asked for, but one without a score gets no line, so callers must match lines
    // by user id and not by position in the request.
    ASSERT_EQ(ranksAnswer.results["weekly"].ranks.size(), 1u);
    EXPECT_EQ(ranksAnswer.results["weekly"].ranks[0].rank, 0) << "the best score is rank 0";
    EXPECT_EQ(ranksAnswer.results["weekly"].ranks[0].score, 40);

    service->SetCurrentPeriod(12);
    QXResponseLeaderboardEpoch epochAnswer;
    module->Epoch({"season", 2}, [&](const QXError *error, QXResponseLeaderboardEpoch response) {
        EXPECT_EQ(error, nullptr);
        epochAnswer = std::move(response);
        ++answers;
    });
    ASSERT_TRUE(Pump([&] { return answers == 3; }));
    // The second argument counts periods back from the current one: 12 - 2 gives period 10 and the
    // id "season-10". That period ends where the next begins, hence 11 times the period length.
    EXPECT_EQ(epochAnswer.leaderboardID, "season-10");
    EXPECT_EQ(epochAnswer.endsAtMS.EPOCH_WEEK, 11u * CLoopbackLeaderboard::kPeriodMS);

    api->SetFault("/leaderboard/epoch", eWebAPIFault::ServerError);
    // Holds a copy of the error, because it is examined after the callback has returned.
    std::optional<QXError> failed;
    module->Epoch({"season", 0}, [&](const QXError *error, QXResponseLeaderboardEpoch response) {
        if (error != nullptr)
            failed = *error;
        // The callback also receives a response on failure, but an empty one, so the error has to
        // be checked before the response is used.
        EXPECT_TRUE(response.leaderboardID.empty());
        ++answers;
    });
    ASSERT_TRUE(Pump([&] { return answers == 4; }));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code, QXModule::kErrorStatus);
}
}
