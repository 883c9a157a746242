/*
 * Runs the leaderboard tasks against a loopback server and checks the entries, awards and statuses
 * they hand back, plus the escaping that turns board keys into file names. The fixture joins the
 * parts: a static reader gives the tasks the fixture's own profile, events, files and award lists,
 * and the server's adjustable clock drives the deadline test. A test first puts data in place,
 * either as a stored file through Publish or as a board score through Score. It then calls Start
 * on a task and repeats Update, usually through Run, until the task reports that it has finished.
 * Results arrive through pointers given to the constructor, or through getters on the rewards
 * task.
 */
#include "LeaderboardLoopback.h"

#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/LeaderboardFetchRewardsTask.h"
#include "Game/Social/Leaderboards/LeaderboardTasks.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "Support/TempFolderFileIO.h"
#include "servers/WebAPI/LoopbackAppDocs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace LeaderboardTasksTests
{
using namespace NLeaderboard;

constexpr const char *kUser = "lb-user";
constexpr const char *kWeek = "W:7";
constexpr const char *kFinished = "W:6";
// Used both in the storage URL of the settings and in the path where the documents are mounted;
// the two must agree or the tasks' file requests miss the stored files.
constexpr const char *kPriority = "/priority";
constexpr int kAppID = 2;
// Bands ending at ranks 0, 9 and 99.
constexpr const char *kThreeBands = R"([{"banding":0,"medallions":30,"badge":"gold"},)"
                                    R"({"banding":9,"medallions":20,"badge":"silverx1"},)"
                                    R"({"banding":99,"medallions":10,"badge":"bronzex1"}])";

// Makes MarkValid callable from the fixture, which fills the profile by hand.
class CTasksProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// The leaderboard tasks on the loopback web API (ranks) and its stored documents (leaderboard files), signed in
// as kUser, with a profile whose current week is kWeek and whose finished week kFinished awaits its reward.
class LeaderboardTasksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the reader is installed, because ReadSystems reaches the fixture only through
        // this pointer.
        s_fixture = this;
        m_previousReader = SetBundleReader(&ReadSystems);
        web = std::make_unique<CLeaderboardLoopback>();
        web->synced = true;
        SQXWebAPISettings settings;
        settings.baseURL[CLeaderboardLoopback::kEnvironment] = web->client.api.GetBaseURL();
        // Files and ranks come from the same loopback server; only the path prefix tells them
        // apart.
        settings.priorityStorageURL[CLeaderboardLoopback::kEnvironment] = web->client.api.GetBaseURL() + kPriority;
        QXEndpoints::SetSettings(settings);
        docs = std::make_unique<CLoopbackAppDocs>(web->client.api, std::string(kPriority) + "/storage/static",
                                                  CLeaderboardLoopback::kSecret);
        ASSERT_TRUE(QXFileClient::Instance().Init(&files, nullptr));
        // A list's place in the vector equals its kind, which ReadSystems and the tests rely on
        // when they index it.
        for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(kLeaderboardKindCount); ++kind)
            awards.push_back(std::make_unique<CWeeklyAwardsDataList>(kind));

        SPlayerProfileSystems systems;
        systems.appVersion = 60300;
        systems.towerNames = &TypeNames::Towers();
        systems.eventManager = &events;
        profile.SetSystemPointers(nullptr, systems);
        profile.m_profileId = "0123456789abcdef0123456789abcdef";
        profile.MarkValid();
        // The week is stamped with the server's clock rather than real time, so its remaining time
        // agrees with the clock that the tests move by hand.
        CCurrentLeaderboardIDEvent record(true, EError::NONE, "", kWeek);
        record.receivedAt = web->nowMS;
        record.timeLeft = kPeriodMS;
        profile.OnCurrentLeaderboardID(record, false);
        profile.m_levels.LeaderboardAwaitingReward = kFinished;
        // Each kind gets the same three bands, so a test of one kind needs no award text of its
        // own.
        profile.m_social.PreviousWeeklyRewards.fill(kThreeBands);
    }
    // GoogleTest calls this even after a failed assertion in SetUp, hence the check on web.
    // Serving stops first, then docs goes before web because it was built on web's API object. The
    // process-wide reader and settings are put back so that the next test starts from the
    // defaults.
    void TearDown() override
    {
        if (web)
            web->client.api.StopServing();
        docs.reset();
        web.reset();
        SetBundleReader(m_previousReader);
        QXEndpoints::SetSettings(SQXWebAPISettings());
        NLadder::SSettings::Reset();
        s_fixture = nullptr;
    }

    // Matches the plain function pointer that SetBundleReader takes, so it cannot capture the
    // fixture and ignores its argument. The bundle holds raw pointers to objects the fixture owns.
    // Without a fixture it returns a default bundle.
    static SBundleSystems ReadSystems(CGameSystemPointers *)
    {
        SBundleSystems systems;
        if (s_fixture == nullptr)
            return systems;
        systems.profile = &s_fixture->profile;
        systems.events = &s_fixture->events;
        systems.files = &s_fixture->files;
        // Copied at each call, so a test that changes the field affects the next bundle read.
        systems.connectivity = s_fixture->connectivity;
        for (std::size_t kind = 0; kind < kLeaderboardKindCount; ++kind)
            systems.weeklyAwardLists[kind] = s_fixture->awards[kind].get();
        return systems;
    }
    // An opaque token for the tasks' constructors: the object behind it is the fixture, not a
    // CGameSystemPointers, so it must not be dereferenced as one. ReadSystems finds the real
    // systems without it.
    CGameSystemPointers *Pointers() { return reinterpret_cast<CGameSystemPointers *>(this); }

    // The file of the query's board as the server publishes it: lines of "user<i>" with the scores given.
    void Publish(const SLeaderboardInfo &query, const std::vector<std::int64_t> &scores, const char *suffix = "",
                 const std::string &limits = "")
    {
        // Lines keep the order of the scores given, without sorting: {900, 500} gives user0 with
        // 900, then user1 with 500. Callers therefore pass scores from best to worst.
        std::string lines;
        for (std::size_t index = 0; index < scores.size(); ++index)
            lines += std::string(index == 0 ? "" : ",") + R"({"userID":"user)" + std::to_string(index) +
                     R"(","score":)" + std::to_string(scores[index]) + R"(,"isNew":false,"metadata":"Name )" +
                     std::to_string(index) + R"("})";
        std::string text = R"({"scores":{"above":[)" + lines + R"(],"equal":[],"below":[]})";
        // The map is written only when limits are given: "0,9,99" adds "map":{"bandings":[0,9,99]}
        // beside the scores.
        if (!limits.empty())
            text += R"(,"map":{"bandings":[)" + limits + "]}";
        text += "}";
        // The key depends on the profile's current week, so the week must be recorded before
        // anything is published.
        const std::string key = ResolveEpochWeek(Pointers(), query, GetCurrentLeaderboardInfo(Pointers()));
        docs->SetEnvelopedFile(
            "/appdocs/" + std::to_string(kAppID) + "/leaderboards/" + LeaderboardFileID(key) + suffix + ".json", text);
    }
    bool Run(TaskBase &task)
    {
        bool finished = false;
        // The flag latches the result, so Update is not called again once it has returned true.
        web->Pump([&] { return finished || (finished = task.Update()); });
        return finished;
    }
    void Score(const SLeaderboardInfo &query, const std::string &user, std::uint64_t score)
    {
        // Uses the key the query itself yields, so type, session and week must match what the task
        // under test will ask for.
        web->board.SetScore(GetLeaderboardKey(Pointers(), query), user, score);
    }

    static inline LeaderboardTasksTest *s_fixture = nullptr;
    // Declared before docs, which is built on its API object, so that even plain member
    // destruction takes docs down first.
    std::unique_ptr<CLeaderboardLoopback> web;
    std::unique_ptr<CLoopbackAppDocs> docs;
    CTempFolderFileIO files;
    // Declared before profile, which is given its address, and so outlives it.
    CEventManager events;
    CTasksProfile profile;
    std::vector<std::unique_ptr<CWeeklyAwardsDataList>> awards;
    // With 2 the tasks go ahead; with 0 they end as OFFLINE.
    std::int32_t connectivity = 2;

private:
    tBundleReader m_previousReader = nullptr;
};

TEST(LeaderboardFileID, KeysBecomeSafeDistinctNames)
{
    struct Case
    {
        const char *key;
        const char *name;
    };
    // Letters, digits and underscores stay; any other byte here becomes a dash and two uppercase
    // hex digits. A colon is 0x3A, so "W:7" gives "W-3A7". The accented letter is two UTF-8 bytes
    // and so gives two escapes.
    const Case cases[] = {
        {"W:7", "W-3A7"},     {"guild:compiled:W:7:Standard", "guild-3Acompiled-3AW-3A7-3AStandard"},
        {"a_b-c", "a_b-2Dc"}, {"../x", "-2E-2E-2Fx"},
        {"a/b", "a-2Fb"},     {"a b\xc3\xa9", "a-20b-C3-A9"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.key);
        const std::string name = LeaderboardFileID(c.key);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(QXModuleLeaderboard::IsSafeName(name, 64));
    }
    // The dash is escaped too: "a:b" gives "a-3Ab", while "a-3Ab" gives "a-2D3Ab". If dashes
    // passed through, both keys would share one file.
    EXPECT_NE(LeaderboardFileID("a:b"), LeaderboardFileID("a-3Ab")) << "the escape itself is escaped";
}

TEST_F(LeaderboardTasksTest, TopScoresTakeTheFirst101LinesRankedFromZero)
{
    SLeaderboardInfo query(EType::WORLD, ESession::CURRENT, "", "", false);
    std::vector<std::int64_t> scores;
    // More lines than the task keeps: of 150, ranks 0 to 100 remain, the last with a score of 900.
    for (std::int64_t line = 0; line < 150; ++line)
        scores.push_back(1000 - line);
    Publish(query, scores);
    EError::Enum status = EError::NONE;
    CFetchTopScoresTask task(Pointers(), &query, nullptr, &status);
    task.Start();
    ASSERT_TRUE(Run(task));
    EXPECT_EQ(status, EError::NONE);
    ASSERT_EQ(query.entries.size(), 101u);
    for (std::size_t position = 0; position < query.entries.size(); ++position)
    {
        EXPECT_EQ(query.entries[position].rank, static_cast<std::int64_t>(position));
        EXPECT_EQ(query.entries[position].score, 1000 - static_cast<std::int64_t>(position));
    }
    EXPECT_EQ(query.entries[3].stats.QXID, "user3");
    EXPECT_EQ(query.entries[3].stats.Name, "Name 3");
}

TEST_F(LeaderboardTasksTest, BandingsGiveOneLinePerBand)
{
    // Index 2 is the list for WORLD, the type queried below.
    ASSERT_TRUE(awards[2]->LoadFromAwardString(kThreeBands));
    // With a floor of 50, the third line's score of 10 comes back as 50 and marked not valid. An
    // empty band is not raised: it keeps -1 and stays valid.
    SSettings::iMinimumScore = 50;
    struct Case
    {
        const char *what;
        std::vector<std::int64_t> scores;
        std::vector<std::string> users;
        std::vector<std::int64_t> bandScores;
        std::vector<bool> valid;
    };
    const Case cases[] = {
        {"three lines", {900, 500, 10}, {"user0", "user1", "user2"}, {900, 500, 50}, {true, true, false}},
        {"two lines: the third band is empty", {900, 500}, {"user0", "user1", ""}, {900, 500, -1}, {true, true, true}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SLeaderboardInfo query(EType::WORLD, ESession::CURRENT, "", "", false);
        Publish(query, c.scores, QXModuleLeaderboard::kBandingsSuffix, "0,9,99");
        EError::Enum status = EError::NONE;
        CFetchBandingTask task(Pointers(), &query, nullptr, &status);
        task.Start();
        ASSERT_TRUE(Run(task));
        EXPECT_EQ(status, EError::NONE);
        ASSERT_EQ(query.entries.size(), 3u);
        for (std::size_t band = 0; band < 3; ++band)
        {
            SCOPED_TRACE(band);
            EXPECT_EQ(query.entries[band].banding, static_cast<std::int64_t>(band));
            EXPECT_EQ(query.entries[band].stats.QXID, c.users[band]);
            EXPECT_EQ(query.entries[band].score, c.bandScores[band]);
            EXPECT_EQ(query.entries[band].valid, c.valid[band]) << "a score below the floor is raised and marked";
        }
        // The rank is the band's last rank, not the line's position 2, and holds even when no user
        // fills the band.
        EXPECT_EQ(query.entries[2].rank, 99);
    }
    SSettings::iMinimumScore = 1;
}

// Failures end the task with their status; the refusals within Start.
TEST_F(LeaderboardTasksTest, FailuresEndWithTheirStatus)
{
    struct Case
    {
        const char *what;
        EType type;
        std::int32_t connectivity;
        bool banding;
        EError::Enum status;
    };
    // No file is published in this test, so the first two cases fail on the download itself. The
    // friends cases fail because the list passed in is empty or no service is connected.
    const Case cases[] = {
        {"a missing top file", EType::WORLD, 2, false, EError::WEB_API},
        {"a missing bandings file", EType::REGION, 2, true, EError::WEB_API},
        {"offline", EType::WORLD, 0, false, EError::OFFLINE},
        {"no friends", EType::FRIENDS, 2, false, kNoFriends},
        {"friends' bandings without a connected service", EType::FRIENDS, 2, true, kNoFriends},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        connectivity = c.connectivity;
        SLeaderboardInfo query(c.type, ESession::CURRENT, "", "FR", false);
        QXFriendList friends;
        EError::Enum status = EError::NONE;
        // Declared after the query, friends and status it points to, so it is destroyed before
        // them.
        std::unique_ptr<TaskBase> task;
        if (c.banding)
            task = std::make_unique<CFetchBandingTask>(Pointers(), &query, &friends, &status);
        else
            task = std::make_unique<CFetchTopScoresTask>(Pointers(), &query, &friends, &status);
        task->Start();
        ASSERT_TRUE(Run(*task));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(query.entries.empty());
    }
    EXPECT_TRUE(web->CallsTo("/leaderboard/ranks/multi").empty());
}

TEST_F(LeaderboardTasksTest, AResultWaitsForItsOwnKeyAndEndsAtItsDeadline)
{
    // Holding the real answer back leaves only the foreign event and the clock to act on the task.
    web->client.api.SetFault("/leaderboard/ranks/multi", eWebAPIFault::Held);
    SWeeklyAwardInfo *award = nullptr;
    EError::Enum status = EError::NONE;
    SEntry entry;
    CFetchLeaderboardResultTask task(Pointers(), kFinished, EType::WORLD, &award, &status, &entry);
    task.Start();
    // Waits until the request has reached the server, so the task is truly waiting for an answer
    // when the foreign one arrives.
    ASSERT_TRUE(web->client.api.WaitForRequests(1, std::chrono::seconds(20)));

    // Another requester's answer for another board.
    auto *foreign = new CRanksReceivedEvent(true, EError::NONE, "", "");
    // Week W:5 gives a different key from the awaited W:6. The user is the same and the score
    // plausible, so only a check of the key can reject it.
    SLeaderboardInfo other(EType::WORLD, ESession::SPECIFIED, "W:5", "", false);
    other.AddUser(kUser);
    other.entries[0].score = 999;
    other.entries[0].rank = 0;
    foreign->leaderboards[GetLeaderboardKey(Pointers(), other)] = other;
    events.SendEvent(foreign);
    EXPECT_FALSE(task.Update());
    EXPECT_EQ(entry.score, -1);

    // Checks the exact edge: one millisecond before the deadline the task still waits, and at the
    // deadline it ends with NO_ENTRY.
    web->nowMS += kTaskDeadlineMS - 1;
    EXPECT_FALSE(task.Update());
    web->nowMS += 1;
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(status, EError::NO_ENTRY);
    EXPECT_EQ(award, nullptr);
    web->client.api.SetFault("/leaderboard/ranks/multi", eWebAPIFault::None);
    web->client.api.ReleaseHeld();
}

TEST_F(LeaderboardTasksTest, AResultFindsThePlayersLineAndItsAward)
{
    // The finished week has to be named with SPECIFIED, since CURRENT would lead to the board of
    // W:7.
    const SLeaderboardInfo world(EType::WORLD, ESession::SPECIFIED, kFinished, "", false);
    for (int rival = 0; rival < 5; ++rival)
        Score(world, "rival" + std::to_string(rival), 900 + static_cast<std::uint64_t>(rival));
    Score(world, kUser, 500);
    SWeeklyAwardInfo *award = nullptr;
    EError::Enum status = EError::NONE;
    SEntry entry;
    CFetchLeaderboardResultTask task(Pointers(), kFinished, EType::WORLD, &award, &status, &entry);
    task.Start();
    ASSERT_TRUE(Run(task));
    EXPECT_EQ(status, EError::NONE);
    EXPECT_EQ(entry.score, 500);
    EXPECT_EQ(entry.rank, 5) << "five rivals above: rank 5, counted from 0";
    // The bands end at ranks 0, 9 and 99; rank 5 lies past the first and within the second, so the
    // band is 1 and the badge is silverx1.
    EXPECT_EQ(entry.banding, 1);
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->badge, "silverx1");
    // The task hands the award over as a raw pointer, and the caller has to delete it.
    delete award;
}

TEST_F(LeaderboardTasksTest, RewardsCountNoFriendsAsGoodAndQualifyAboveTheirFloors)
{
    NLadder::SSettings::iScoreMinimum = 10;
    NLadder::SSettings::iScoreMultiplier = 3;
    struct Case
    {
        const char *what;
        EType type;
        std::uint64_t score;
        std::int64_t minimum;
        bool qualifies;
    };
    // The ladder must score strictly above minimum times multiplier, 10 x 3 = 30, so 30 fails and
    // 31 passes. World needs only to reach its minimum, but a score of 0 fails even when the
    // minimum is 0. Region does not qualify even with 900.
    const Case cases[] = {
        {"ladder at minimum x multiplier", EType::LADDER_RATING, 30, 1, false},
        {"ladder one above", EType::LADDER_RATING, 31, 1, true},
        {"world at the minimum", EType::WORLD, 40, 40, true},
        {"world below the minimum", EType::WORLD, 39, 40, false},
        {"world 0 with a minimum of 0", EType::WORLD, 0, 0, false},
        {"region never", EType::REGION, 900, 1, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SSettings::iMinimumScore = c.minimum;
        // Scores stay on the board between cases, so a repeated type replaces its earlier score
        // while other types keep theirs.
        Score(SLeaderboardInfo(c.type, ESession::SPECIFIED, kFinished, "", false), kUser, c.score);
        CLeaderboardFetchRewardsTask task(Pointers(), kFinished);
        task.Start();
        ASSERT_TRUE(Run(task));
        EXPECT_TRUE(task.IsResultOK(0)) << "no friends";
        EXPECT_TRUE(task.AllResultsOK());
        EXPECT_EQ(task.GetEntry(static_cast<std::uint32_t>(c.type)).score, static_cast<std::int64_t>(c.score));
        EXPECT_EQ(task.QualifiesForReward(c.type), c.qualifies);
        // Having an award is separate from qualifying: this holds in the cases that do not qualify
        // as well.
        EXPECT_TRUE(task.HasAnyAward());
        EXPECT_EQ(task.GetAward(4), nullptr);
        // Index 10 is out of range, and the getters answer with null, false or an empty entry.
        EXPECT_EQ(task.GetAward(10), nullptr);
        EXPECT_FALSE(task.IsResultOK(10));
        EXPECT_EQ(task.GetEntry(10).stats.QXID, "");
    }
    // TearDown resets the ladder settings but not this value, so the test restores it itself.
    SSettings::iMinimumScore = 1;
    // The call log covers the whole test: six cases with seven requests each make 42.
    const std::vector<SWebAPICall> calls = web->CallsTo("/leaderboard/ranks/multi");
    EXPECT_EQ(calls.size(), 7u * std::size(cases)) << "every rewarded kind but friends asks the ranks";
}

TEST_F(LeaderboardTasksTest, AnUnreadableAwardTextIsSixAndARefusalEndsAtOnce)
{
    profile.m_social.PreviousWeeklyRewards[2] = "{";
    SWeeklyAwardInfo *award = nullptr;
    EError::Enum status = EError::NONE;
    SEntry entry;
    CFetchLeaderboardResultTask unreadable(Pointers(), kFinished, EType::WORLD, &award, &status, &entry);
    unreadable.Start();
    // Update is called directly, without pumping the server, to show that the task is already
    // finished after Start.
    EXPECT_TRUE(unreadable.Update());
    EXPECT_EQ(status, EError::BAD_AWARDS);

    connectivity = 0;
    // Cleared because the second task writes to the same variable, and the old BAD_AWARDS must not
    // linger.
    status = EError::NONE;
    CFetchLeaderboardResultTask offline(Pointers(), kFinished, EType::REGION, &award, &status, &entry);
    offline.Start();
    EXPECT_TRUE(offline.Update());
    EXPECT_EQ(status, EError::OFFLINE);
    EXPECT_TRUE(web->CallsTo("/leaderboard/ranks/multi").empty());
}
} // namespace LeaderboardTasksTests
