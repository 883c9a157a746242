/*
 * Checks how tournament searches are built and answered, in two halves. The query tests call
 * BuildQuery directly with a fixed time and compare the whole query string, so the order of terms
 * matters as much as their content. The fixture tests send searches through a utility module to a
 * loopback store and pump the scheduler until an answer is delivered. Callbacks write into locals
 * of the test, so each wait has to finish before those locals are read or go out of scope.
 */
#include "Game/Social/Tournaments/TournamentSearch.h"

#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Platform/Shared/SharedConstants.h"
#include "Serialization/jsoncpp_archive.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/WebAPI/LoopbackSearchStore.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using Tournament::STournamentSearchFilter;

// 659999 is one millisecond short of the next minute, so rounding to the nearest minute would give
// 660000 and fail the expected queries.
constexpr std::uint64_t kNow = 10 * 60000 + 59999; // rounds down to 600000

// Builds the expected text for a filter whose versions and privacy are untouched. The trailing AND
// means b must hold at least one term. The game version is read at run time, so the expectation
// follows the build.
std::string DefaultQuery(const std::string &b)
{
    return "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND matchmakingVersion:" +
           GetGameVersionString() + " AND isPublic:true AND " + b;
}

TEST(TournamentSearchQuery, EachFilterMemberAddsItsTerm)
{
    Tournament::Settings::Reset();
    const std::uint64_t age = Tournament::Settings::max_age_default_ms;
    // The subtraction is unsigned, so an age above 600000 would wrap to a huge number; the
    // expectation stops at 0 instead.
    const std::string created = "createdAt:>" + std::to_string(600000 > age ? 600000 - age : 0);
    const std::string noOpen = "(open.openId:\"\")";
    struct SCase
    {
        const char *name;
        // Applied to a freshly constructed filter, so a case states just what differs from the
        // defaults.
        std::function<void(STournamentSearchFilter &)> change;
        std::string query;
    };
    const std::vector<SCase> cases {
        {"default", [](STournamentSearchFilter &) {}, DefaultQuery(created + " AND " + noOpen)},
        {"two players",
         [](STournamentSearchFilter &f) { f.playerIds = {"a", "", "b"}; },
         DefaultQuery(created + " AND (playerIds: (a OR b) OR creator: (a OR b)) AND " + noOpen)},
        {"a name that tries to widen the query stays one quoted term",
         [](STournamentSearchFilter &f) { f.playerName = R"(x" OR isPublic:false)"; },
         DefaultQuery(created + R"( AND (playerNames: ("x\" OR isPublic:false") OR creatorName: ("x\" OR isPublic:false")) AND )" +
                      noOpen)},
        {"ids that are not ids are left out",
         [](STournamentSearchFilter &f) {
             // The only player id is rejected, so the whole player term disappears rather than
             // leaving empty parentheses. Of the excluded ids "t-1" survives and "x y", with its
             // space, does not.
             f.playerIds = {"a) OR (isPublic:false"};
             f.excludedIds = {"t-1", "x y"};
         },
         "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND matchmakingVersion:" +
             GetGameVersionString() + " AND isPublic:true AND (NOT id:t-1) AND " + created + " AND " + noOpen},
        {"everything narrowed",
         [](STournamentSearchFilter &f) {
             // An empty version drops its term from the query instead of matching an empty value.
             f.tournamentVersion.clear();
             f.matchmakingVersion.clear();
             f.requiredFields = {"open", "startAt"};
             f.clubOnly = true;
             // Start filter 1 selects tournaments already started, between 0 and the rounded time;
             // 2, used in the next case, selects those after it.
             f.startFilter = 1;
             // Completion filter 2 also accepts records with no completed field; 1 demands
             // completed:true.
             f.completionFilter = 2;
             f.includePrivate = true;
             f.includeFull = false;
             f.includeEmpty = false;
             // Including open tournaments removes the term that requires an empty open id.
             f.includeOpen = true;
             f.gameMode = "Assault";
             // 600000 - 1000 gives the createdAt:>599000 expected below.
             f.maxAgeMs = 1000;
         },
         "((NOT _exists_:cancelled) OR cancelled:false) AND _exists_: (open AND startAt) AND isClubOnly:true AND "
         "(startAt:>0 AND startAt:<600000) AND (completed:false OR (NOT _exists_:completed)) AND createdAt:>599000 "
         "AND gameMode:Assault AND (isFull:false OR (NOT _exists_:isFull)) AND (playerCount:>0)"},
        {"not started, completed only, an age beyond now saturates",
         [](STournamentSearchFilter &f) {
             f.startFilter = 2;
             f.completionFilter = 1;
             // 1u << 30 is 1073741824 ms, far more than 600000, so the lower bound becomes 0.
             f.maxAgeMs = 1u << 30;
         },
         "((NOT _exists_:cancelled) OR cancelled:false) AND tournamentVersion:1.4 AND matchmakingVersion:" +
             GetGameVersionString() + " AND (startAt:>600000) AND completed:true AND isPublic:true AND createdAt:>0 AND " +
             noOpen},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        STournamentSearchFilter filter;
        c.change(filter);
        json_spirit::mObject options;
        EXPECT_EQ(CTournamentSearch::BuildQuery(filter, kNow, options), c.query);
        EXPECT_TRUE(options.empty());
    }
    STournamentSearchFilter sorted;
    // The flag selects descending order. The entry with an empty name is skipped without leaving a
    // stray comma.
    sorted.sortFields = {{"createdAt", true}, {"", true}, {"likes", false}};
    json_spirit::mObject options;
    CTournamentSearch::BuildQuery(sorted, kNow, options);
    // Fatal on purpose: indexing a missing key below would insert a null value, and get_str would
    // then throw.
    ASSERT_EQ(options.count("sort"), 1u);
    EXPECT_EQ(options["sort"].get_str(), "createdAt:desc,likes:asc");
}

// Searches against the local servers' search store through a utility module of the test's scheduler.
class TournamentSearch : public CModuleLoopbackTest
{
protected:
    void SetUp() override
    {
        CModuleLoopbackTest::SetUp();
        Tournament::Settings::Reset();
        // Needs the base SetUp to have run, since the store is built on its Api(). The session and
        // the records below share the owner "maker".
        store = std::make_unique<CLoopbackSearchStore>(Api());
        store->AddSession("", "maker");
        search = std::make_unique<CTournamentSearch>(&module, [] { return kNow; });
        for (const char *id : {"t-1", "t-2"})
        {
            Tournament::STournamentPublicData record(id);
            record.creator = "maker";
            record.likes = 3;
            std::string text;
            // Going through the archive gives the stored document the field names the serializer
            // writes, so the test doesn't repeat them by hand.
            ASSERT_TRUE(jsoncpp_archive().Serialize(record, text, false));
            json_spirit::mValue document;
            ASSERT_TRUE(json_spirit::read(text, document));
            ASSERT_TRUE(store->AddDocument("tournaments", document.get_obj(), "maker"));
        }
    }
    void TearDown() override
    {
        // Released in the reverse of the SetUp order, before the base fixture is torn down.
        search.reset();
        store.reset();
        CModuleLoopbackTest::TearDown();
    }

    // The last search request's data as the store received it.
    json_spirit::mObject LastRequest()
    {
        json_spirit::mValue value;
        const std::vector<SWebAPICall> calls = Api().GetCalls();
        EXPECT_FALSE(calls.empty());
        // EXPECT_FALSE does not stop the function, so emptiness is tested again before back(). The
        // empty object returned on failure makes the caller's at() throw.
        if (calls.empty() || !json_spirit::read(calls.back().data, value) || value.type() != json_spirit::obj_type)
            return {};
        return value.get_obj();
    }

    CLogCapture log;
    std::unique_ptr<CLoopbackSearchStore> store;
    QXModuleUtility module {&scheduler};
    std::unique_ptr<CTournamentSearch> search;
};

TEST_F(TournamentSearch, ResultsArriveInTheStoresOrderAsRecords)
{
    // The optional tells "no answer yet" apart from an answer with no results.
    std::optional<std::vector<Tournament::tSharedTourPublicData>> results;
    search->SearchTournaments(STournamentSearchFilter(), [&](auto found) { results = std::move(found); }, 20, 0,
                              "browse");
    ASSERT_TRUE(RunModulesUntil([&] { return results.has_value(); }));
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0]->id, "t-1");
    EXPECT_EQ((*results)[1]->id, "t-2");
    EXPECT_EQ((*results)[1]->likes, 3u);
    const json_spirit::mObject request = LastRequest();
    EXPECT_EQ(request.at("hint").get_str(), "browse");
    EXPECT_EQ(request.at("index").get_str(), "tournaments");
    EXPECT_EQ(request.at("limit").get_int64(), 20);
    EXPECT_EQ(request.at("offset").get_int64(), 0);
    EXPECT_TRUE(request.at("options").get_obj().empty());
    EXPECT_EQ(request.at("query").get_str(), search->GetLastQuery());
}

TEST_F(TournamentSearch, ByIdFindsOneOrCallsOnceWithNothing)
{
    store->RegisterAnswer("tournaments", "id:t-2", {"t-2"});
    store->RegisterAnswer("tournaments", "id:none", {});
    struct SCase
    {
        const char *id;
        const char *found; // "" for nothing
        bool asked;
    };
    // The last id contains a space and a second term, so it is refused before any query is sent,
    // yet the callback still runs once with null.
    const SCase cases[] = {{"t-2", "t-2", true}, {"none", "", true}, {"t-1 OR id:t-2", "", false}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.id);
        // The store's query list grows across cases, so each one compares against its own starting
        // count.
        const std::size_t before = store->GetQueries("tournaments").size();
        int calls = 0;
        Tournament::tSharedTourPublicData found;
        search->SearchTournamentByID(c.id, [&](Tournament::tSharedTourPublicData data) {
            ++calls;
            found = std::move(data);
        }, "by id");
        ASSERT_TRUE(RunModulesUntil([&] { return calls > 0; }));
        // Runs on until deliveries catch up with the calls made, giving a wrongly repeated
        // callback the chance to show in the count.
        RunModulesUntil([&] { return Delivered() >= static_cast<int>(Api().GetCallCount()); });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(found ? found->id : std::string(), c.found);
        EXPECT_EQ(store->GetQueries("tournaments").size() - before, c.asked ? 1u : 0u);
    }
    EXPECT_EQ(log.Count("not a tournament id"), 1u);
}

TEST_F(TournamentSearch, ClearedOrFailedRequestsAnswerAsTheySay)
{
    // Cleared: the answer calls nobody.
    int calls = 0;
    search->SearchTournaments(STournamentSearchFilter(), [&](auto) { ++calls; }, 10, 0, "cleared");
    search->ClearPendingRequests();
    // Waits on the delivery, because the callback must not run and so can't signal the end.
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() >= 1; }));
    EXPECT_EQ(calls, 0);
    // A failed search: one log line and an empty answer.
    store->FailNext(CLoopbackSearchStore::kSearchPath, 1);
    std::optional<std::size_t> size;
    search->SearchTournaments(STournamentSearchFilter(), [&](auto found) { size = found.size(); }, 10, 0, "failing");
    ASSERT_TRUE(RunModulesUntil([&] { return size.has_value(); }));
    EXPECT_EQ(*size, 0u);
    EXPECT_EQ(log.Count("Error getting tournaments"), 1u);
    // Gone before the answer: nobody is called.
    search->SearchTournaments(STournamentSearchFilter(), [&](auto) { ++calls; }, 10, 0, "gone");
    // Destroyed while its request is still pending; the answer then arrives with no search object
    // left.
    search.reset();
    // Earlier searches already raised the delivered count, so the wait compares it with the total
    // number of calls rather than a fixed 1.
    ASSERT_TRUE(RunModulesUntil([&] { return Delivered() >= static_cast<int>(Api().GetCallCount()); }));
    EXPECT_EQ(calls, 0);
}
} // namespace
