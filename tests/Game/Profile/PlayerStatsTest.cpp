/*
 * Pins down the text form of a player statistics record, the rule for user ids, and the cache that
 * stands in front of the fetch. FilledStats and kGoldenDocument describe the same record, so the
 * writer is compared with an exact text and the reader with an exact record. The cache tests share
 * a fixture whose fetch only counts its calls; a web answer exists only when a test sends it as an
 * event. The cache keeps an answer only for an id that was asked for through Get first.
 */
#include "Game/Profile/PlayerStats.h"

#include "Events/EventManager.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <gtest/gtest.h>

#include <string>

namespace PlayerStatsRecordTests
{
// A record with a distinct value in every member.
SPlayerStats FilledStats()
{
    SPlayerStats stats("qx-77");
    stats.SNID = "sn_1";
    stats.GCID = "gc_2";
    stats.AMID = "am_3";
    stats.DKID = "desk_4";
    stats.Name = "Ada";
    stats.CountryCode = "GB";
    stats.GuildID = "clan9";
    stats.Version = 73801;
    stats.MatchmakingVersion = 738;
    stats.Avatar = 1;
    // Numbers the counters 1 to 24 in list order, which is also their order in the golden text,
    // from Wins at 1 to MedallionWinsWeekly at 24. Two members swapped by the writer show up as
    // two swapped numbers, and moving an entry in this list changes the expected text too.
    SPlayerStats::tCount value = 1;
    for (SPlayerStats::tCount *counter :
         {&stats.Wins, &stats.WinsCard, &stats.WinsStandard, &stats.Losses, &stats.LossesCard, &stats.LossesStandard,
          &stats.TournamentWins, &stats.TournamentWinsCard, &stats.TournamentWinsStandard, &stats.TournamentLosses,
          &stats.TournamentLossesCard, &stats.TournamentLossesStandard, &stats.WholeTournamentWins,
          &stats.WholeTournamentWinsCard, &stats.WholeTournamentWinsStandard, &stats.WholeTournamentLosses,
          &stats.WholeTournamentLossesCard, &stats.WholeTournamentLossesStandard, &stats.CurrentWinStreak,
          &stats.BestWinStreak, &stats.Battlescore, &stats.MedallionsCurrent, &stats.MedallionWinsTotal,
          &stats.MedallionWinsWeekly})
        *counter = value++;
    stats.CurrentLeaderboard = "week-12";
    // Only four members are set; minRank, maxRank, score and count stay at their defaults and
    // appear in the golden text as -1, -1, 0 and 0.
    SBadgeWinData badge;
    badge.id = "b1";
    badge.type = "WORLD";
    badge.cc = "GB";
    badge.rank = 3;
    stats.Badges.push_back(badge);
    stats.FeaturedBadge = badge;
    // A new record has true here, so only false can prove that the member is really written and
    // read.
    stats.UseSocialAvatar = false;
    return stats;
}

// The adjacent literals join into one string without line breaks, so member order, spacing and the
// spelling 1.0 all count in the comparison. GuildID comes last here although the record sets it
// earlier.
const char *const kGoldenDocument =
    R"({"version":1.0,"":{"SNID":"sn_1","GCID":"gc_2","AMID":"am_3","DKID":"desk_4","QXID":"qx-77","Name":"Ada",)"
    R"("CountryCode":"GB","Version":73801,"MatchmakingVersion":738,"Avatar":1,"Wins":1,"WinsCard":2,)"
    R"("WinsStandard":3,"Losses":4,"LossesCard":5,"LossesStandard":6,"TournamentWins":7,"TournamentWinsCard":8,)"
    R"("TournamentWinsStandard":9,"TournamentLosses":10,"TournamentLossesCard":11,"TournamentLossesStandard":12,)"
    R"("WholeTournamentWins":13,"WholeTournamentWinsCard":14,"WholeTournamentWinsStandard":15,)"
    R"("WholeTournamentLosses":16,"WholeTournamentLossesCard":17,"WholeTournamentLossesStandard":18,)"
    R"("CurrentWinStreak":19,"BestWinStreak":20,"Battlescore":21,"MedallionsCurrent":22,"MedallionWinsTotal":23,)"
    R"("MedallionWinsWeekly":24,"CurrentLeaderboard":"week-12",)"
    R"("Badges":[{"id":"b1","type":"WORLD","cc":"GB","rank":3,"minRank":-1,"maxRank":-1,"score":0,"count":0}],)"
    R"("FeaturedBadge":{"id":"b1","type":"WORLD","cc":"GB","rank":3,"minRank":-1,"maxRank":-1,"score":0,"count":0},)"
    R"("UseSocialAvatar":false,"GuildID":"clan9"}})";
} // namespace PlayerStatsRecordTests

using namespace PlayerStatsRecordTests;

TEST(PlayerStats, ConstructedRecordHasTheDefaults)
{
    const SPlayerStats stats("qx-1");
    EXPECT_EQ(stats.QXID, "qx-1");
    EXPECT_EQ(stats.Name, "Player");
    EXPECT_TRUE(stats.UseSocialAvatar);
    EXPECT_EQ(stats.FeaturedBadge.rank, -1);
    EXPECT_EQ(stats.FeaturedBadge.minRank, -1);
    EXPECT_EQ(stats.FeaturedBadge.maxRank, -1);
    EXPECT_EQ(stats.Wins, 0u);
    EXPECT_EQ(stats.MedallionWinsWeekly, 0u);
    EXPECT_TRUE(stats.Badges.empty());
}

TEST(PlayerStats, DocumentIsTheGoldenText)
{
    std::string text;
    ASSERT_TRUE(NPlayerStats::WriteDocument(FilledStats(), text));
    EXPECT_EQ(text, kGoldenDocument);
}

// Reading starts from a default record, so a member that the reader missed would keep its default
// and make the filled record compare unequal.
TEST(PlayerStats, WrittenThenReadGivesAnEqualRecord)
{
    for (const SPlayerStats &written : {SPlayerStats(), SPlayerStats("qx-2"), FilledStats()})
    {
        SCOPED_TRACE(written.QXID);
        std::string text;
        ASSERT_TRUE(NPlayerStats::WriteDocument(written, text));
        SPlayerStats read;
        ASSERT_TRUE(NPlayerStats::ReadDocument(text, read));
        EXPECT_EQ(read, written);
    }
}

TEST(PlayerStats, CountersAboveThirtyTwoBitsSurvive)
{
    SPlayerStats stats("qx-3");
    // 4294967301 in all; cut to 32 bits it would come back as 5.
    stats.Wins = (1ull << 32) + 5;
    // The largest unsigned 64-bit value. A detour through a signed number or a double on the way
    // out or in would not return it exactly.
    stats.Battlescore = 0xFFFFFFFFFFFFFFFFull;
    stats.MedallionWinsTotal = 1ull << 40;
    std::string text;
    ASSERT_TRUE(NPlayerStats::WriteDocument(stats, text));
    SPlayerStats read;
    ASSERT_TRUE(NPlayerStats::ReadDocument(text, read));
    EXPECT_EQ(read.Wins, (1ull << 32) + 5);
    EXPECT_EQ(read.Battlescore, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(read.MedallionWinsTotal, 1ull << 40);
}

TEST(PlayerStats, ReadingTable)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool read;
        std::string qxid;      // after reading into a record made with "asked"
        std::string name_;
        bool useSocialAvatar;
        SPlayerStats::tCount wins;
    };
    // The version must be a number, written 1 or 1.0, and the statistics object is accepted
    // whatever its name, as the row with "other" shows. Inside it a bad member costs only itself:
    // Wins "lots" leaves 0 while its neighbours are read. When the outer form fails, the read
    // returns false and the record stays as constructed, even in the broken off row, where Wins 5
    // stands before the cut.
    const Case cases[] = {
        {"missing members keep their values", R"({"version":1.0,"":{"Wins":4}})", true, "asked", "Player", true, 4},
        {"missing UseSocialAvatar reads true", R"({"version":1.0,"":{"Name":"Bo"}})", true, "asked", "Bo", true, 0},
        {"statistics found by position", R"({"version":1,"other":{"QXID":"q","Wins":2}})", true, "q", "Player",
         true, 2},
        {"mistyped member skipped", R"({"version":1.0,"":{"Wins":"lots","Name":"Cy","UseSocialAvatar":false}})", true,
         "asked", "Cy", false, 0},
        {"extra members ignored", R"({"version":1.0,"":{"Zzz":[1],"Wins":9}})", true, "asked", "Player", true, 9},
        {"root holding only version", R"({"version":1.0})", false, "asked", "Player", true, 0},
        {"version not a number", R"({"version":"1.0","":{"Wins":3}})", false, "asked", "Player", true, 0},
        {"statistics not an object", R"({"version":1.0,"":7})", false, "asked", "Player", true, 0},
        {"statistics null", R"({"version":1.0,"":null})", false, "asked", "Player", true, 0},
        {"not JSON", "PublicProfile", false, "asked", "Player", true, 0},
        {"root an array", "[1,2]", false, "asked", "Player", true, 0},
        {"broken off", R"({"version":1.0,"":{"Wins":5)", false, "asked", "Player", true, 0},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.name);
        SPlayerStats stats("asked");
        EXPECT_EQ(NPlayerStats::ReadDocument(test.text, stats), test.read);
        EXPECT_EQ(stats.QXID, test.qxid);
        EXPECT_EQ(stats.Name, test.name_);
        EXPECT_EQ(stats.UseSocialAvatar, test.useSocialAvatar);
        EXPECT_EQ(stats.Wins, test.wins);
    }
}

TEST(PlayerStats, AvatarIsKeptInThirtyTwoBits)
{
    SPlayerStats stats;
    // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1. The read still succeeds; the
    // large number is not treated as a mistyped member.
    ASSERT_TRUE(NPlayerStats::ReadDocument(R"({"version":1.0,"":{"Avatar":4294967297}})", stats));
    EXPECT_EQ(stats.Avatar, 1u);
}

TEST(PlayerStats, UserIDsThatMayFormAnAddress)
{
    struct Case
    {
        std::string id;
        bool valid;
    };
    // Letters, digits, '-' and '_' pass, up to 64 characters; 65 is one too many and an empty id
    // fails. The other rows hold characters that would alter a path or query, such as '/', '?' and
    // '%', or bytes outside ASCII.
    const Case cases[] = {
        {"abc-DEF_019", true}, {std::string(64, 'a'), true}, {std::string(65, 'a'), false}, {"", false},
        {"../x", false},       {"a/b", false},               {"a b", false},               {"a%2F", false},
        {"a?b", false},        {"\xC3\xA9", false},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.id);
        EXPECT_EQ(NPlayerStats::IsValidUserID(test.id), test.valid);
    }
}

namespace PlayerStatsRecordTests
{
// Copies the members of each event into a new one, so the checks made after the send do not depend
// on how long the sent event lives. Entries stand in the order of arrival.
struct SStatsEventLog : public CObserver<CPlayerStatsReceivedEvent>
{
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &) override
    {
        received.emplace_back(event->Success, event->Error, event->Stats, event->Source);
    }
    std::vector<CPlayerStatsReceivedEvent> received;
};
} // namespace PlayerStatsRecordTests

TEST(PlayerStats, EmptyOrMalformedIdIsAnsweredBeforeTheRequestReturns)
{
    struct Case
    {
        std::string id;
        const char *error;
        std::string qxid; // of the answer's record
    };
    const Case cases[] = {
        {"", "QXAPIID IS EMPTY STRING", ""},
        {"../../etc", "INVALID QXAPIID", "../../etc"},
        {"a b", "INVALID QXAPIID", "a b"},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.id);
        CEventManager events;
        SStatsEventLog log;
        log.Subscribe(&events);
        SPlayerStatsAccess access;
        // Nothing but the event manager is filled in, which is enough because these ids are
        // answered inside the call.
        access.eventManager = &events;
        NPlayerStats::RequestPlayerStats(access, test.id, "lobby");
        ASSERT_EQ(log.received.size(), 1u);
        EXPECT_FALSE(log.received[0].Success);
        EXPECT_EQ(log.received[0].Error, test.error);
        // The answer carries the id exactly as asked, even a malformed one, with every other
        // member at its default. That is how a listener can tell which request was answered.
        EXPECT_EQ(log.received[0].Stats, SPlayerStats(test.qxid));
        EXPECT_EQ(log.received[0].Source, "lobby");

        // Sent at once: an observer that comes later never sees it.
        SStatsEventLog late;
        late.Subscribe(&events);
        EXPECT_TRUE(late.received.empty());
        // Both observers are taken off while the event manager still exists; declared after it,
        // they are also destroyed before it.
        log.Unsubscribe(&events);
        late.Unsubscribe(&events);
    }
}

// The cache with answers sent by the test: the web API is not set up, so no fetch answers on its own.
class PlayerStatsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The access holds plain pointers to fixture members and a lambda that captures the
        // fixture, so it must not be used beyond the test's life.
        m_access.eventManager = &m_events;
        m_access.fileClient = &m_fileClient;
        // Fetches are counted and left unanswered: the tests answer them.
        m_access.fetch = [this](const std::string &, const std::string &) { ++m_fetches; };
    }

    // Stands in for the web's answer. The only id in the event is stats.QXID, so that member
    // decides which cache entry is filled; the tests look at the cache right after this call and
    // expect the answer to have arrived.
    void Answer(const SPlayerStats &stats, bool success = true)
    {
        m_events.SendEvent(new CPlayerStatsReceivedEvent(success, "", stats, ""));
    }

    CEventManager m_events;
    QXFileClient m_fileClient;
    SPlayerStatsAccess m_access;
    int m_fetches = 0;
};

// The first Get marks the id as pending and starts the fetch, and the second finds the mark and
// starts none. Has stays false until the answer, as a pending id is not a cached one.
TEST_F(PlayerStatsCacheTest, TwoGetsBeforeTheAnswerStartOneFetch)
{
    PlayerStatsCache cache;
    EXPECT_EQ(cache.Get("p1", m_access).status, SPlayerStatsLookup::kFetchStarted);
    EXPECT_EQ(cache.Get("p1", m_access).status, SPlayerStatsLookup::kFetching);
    EXPECT_FALSE(cache.Has("p1"));
    EXPECT_EQ(m_fetches, 1);

    SPlayerStats answer("p1");
    answer.Wins = 12;
    Answer(answer);
    EXPECT_TRUE(cache.Has("p1"));
    const SPlayerStatsLookup found = cache.Get("p1", m_access);
    EXPECT_EQ(found.status, SPlayerStatsLookup::kCached);
    EXPECT_EQ(found.stats, answer);
}

TEST_F(PlayerStatsCacheTest, EmptyIdIsCachedWhenGetReturns)
{
    PlayerStatsCache cache;
    // The fixture's fetch never answers, so the record has to be stored within Get itself. The
    // status still says that a fetch was started; only the next call reports the entry as cached.
    const SPlayerStatsLookup lookup = cache.Get("", m_access);
    EXPECT_EQ(lookup.status, SPlayerStatsLookup::kFetchStarted);
    EXPECT_TRUE(cache.Has(""));
    EXPECT_EQ(cache.Get("", m_access).status, SPlayerStatsLookup::kCached);
}

TEST_F(PlayerStatsCacheTest, AnswerForAnIdNotAskedLeavesTheCache)
{
    PlayerStatsCache cache;
    cache.Get("p1", m_access);
    // Nobody asked for p2, so its record is dropped, and p1 must remain pending rather than be
    // settled by a stranger's answer.
    Answer(SPlayerStats("p2"));
    EXPECT_FALSE(cache.Has("p2"));
    EXPECT_FALSE(cache.Has("p1"));
    EXPECT_EQ(cache.Get("p1", m_access).status, SPlayerStatsLookup::kFetching);
}

TEST_F(PlayerStatsCacheTest, SetOfAPendingIdIsReplacedByItsAnswer)
{
    PlayerStatsCache cache;
    cache.Get("p1", m_access);
    SPlayerStats set("p1");
    set.Name = "set";
    // Set makes the record available at once but does not end the pending state, so the answer
    // that comes later still overwrites it.
    cache.Set("p1", set);
    EXPECT_EQ(cache.Get("p1", m_access).stats.Name, "set");
    SPlayerStats answer("p1");
    answer.Name = "answer";
    Answer(answer);
    EXPECT_EQ(cache.Get("p1", m_access).stats.Name, "answer");
}

TEST_F(PlayerStatsCacheTest, FailedFetchStaysCachedForTheOwnersLife)
{
    PlayerStatsCache cache;
    cache.Get("p1", m_access);
    // A failed answer is stored like a good one, here as the default record for the id. Later
    // calls report kCached and nothing in the status reveals the failure.
    Answer(SPlayerStats("p1"), false);
    for (int call = 0; call < 3; ++call)
    {
        const SPlayerStatsLookup lookup = cache.Get("p1", m_access);
        EXPECT_EQ(lookup.status, SPlayerStatsLookup::kCached);
        EXPECT_EQ(lookup.stats, SPlayerStats("p1"));
    }
}

TEST_F(PlayerStatsCacheTest, DestroyedCacheHearsNothing)
{
    {
        // The inner block ends the cache's life while its fetch is still pending. The answer sent
        // afterwards must find no subscription left; otherwise the event would be delivered to a
        // destroyed object.
        PlayerStatsCache cache;
        cache.Get("p1", m_access);
    }
    Answer(SPlayerStats("p1"));
    SUCCEED();
}
