/*
 * Sends scores from a game bundle through the leaderboard module to a loopback server and checks
 * the boards, the answers and the queue behind them. A submission gets an id, waits in a queue
 * saved to a folder, is in flight while a request runs, and leaves the queue when the server
 * accepts it. The queue's token and that id form the submission id by which the server counts a
 * repeated request once. Tests move clockMS by hand to pass back-off waits and deadlines. The last
 * two tests cover queue file parsing and rank bands without a server.
 */
#include "LeaderboardLoopback.h"

#include "../../App/ProfileSyncGame.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Social/Leaderboards/LeaderboardSubmission.h"
#include "Game/Social/Leaderboards/LeaderboardSubmissionQueue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Support/FaultFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LeaderboardSubmissionTests
{
using namespace NLeaderboard;
using eFault = CFaultFileIO::eFault;

// Sent with its placeholder unresolved; the server fills in the week and keeps the score under
// this name, which is why Held is asked for it as it stands.
constexpr const char *kWorld = "WeeklyMedallions:{{EPOCH_WEEK}}";
constexpr const char *kSetPath = "/leaderboard/set/multi";

// One entry of a set request as the server received it.
struct SReceivedEntry
{
    std::string leaderboardID;
    std::string setModifier;
    std::uint64_t score = 0;
    std::string metadata;
    std::uint64_t expiresIn = 0;
    std::string userID;
    std::string submissionID;
};

std::vector<SReceivedEntry> EntriesOf(const SWebAPICall &call)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(call.data, value)) << call.data;
    std::vector<SReceivedEntry> entries;
    for (const json_spirit::mValue &entry : value.get_obj().at("scores").get_array())
    {
        // at throws on a missing key, so a field the client stops sending fails the test instead
        // of reading as empty.
        const json_spirit::mObject &score = entry.get_obj();
        entries.push_back({score.at("leaderboardID").get_str(), score.at("setModifier").get_str(),
                           score.at("score").get_uint64(), score.at("metadata").get_str(),
                           score.at("expiresIn").get_uint64(), score.at("userID").get_str(),
                           score.at("submissionID").get_str()});
    }
    return entries;
}

// The submission id a request carries (every entry carries the same); "" for none.
std::string SubmissionOf(const SWebAPICall &call)
{
    const std::vector<SReceivedEntry> entries = EntriesOf(call);
    return entries.empty() ? std::string() : entries.front().submissionID;
}

// The number after the last ':' of a submission key.
int IdOf(const std::string &submissionKey)
{
    // "fresh1:12" gives 12. The token may itself hold a ':' since the search runs from the end.
    return std::stoi(submissionKey.substr(submissionKey.rfind(':') + 1));
}

SLeaderboardInfo Board(EType type, const std::string &code = "")
{
    return SLeaderboardInfo(type, ESession::CURRENT, "", code, false);
}

// The game's bundle with its profile on the loopback web API, a stored current week, the submission queue in a
// fault-injecting folder and the submission clock set by the test; the submission events recorded.
class LeaderboardSubmissionTest : public ::testing::Test
{
protected:
    LeaderboardSubmissionTest()
    {
        Start();
        // The clock reads a member of this fixture, so the destructor has to remove it.
        SetSubmissionClock([this] { return clockMS; });
        web.synced = true;
        // The stored week is what the resolved id in a set answer is compared with; a different
        // one makes the game ask for the current id.
        Store("WeeklyMedallions:2712");
        NGuild::SSettings::SetMedallionsPerKey(10);
        Profile().m_social.PlayerName = "Zed";
    }
    ~LeaderboardSubmissionTest() override
    {
        submitted.Unsubscribe(game->Game().m_pEventManager);
        // The queue works on files, a member of this fixture, so it is closed while that still
        // exists.
        CloseSubmissionQueue();
        SetSubmissionClock(nullptr);
        SetDataArchiveCheckFailed(false);
        NGuild::SSettings::SetMedallionsPerKey(0);
    }
    // The game as at a start: online, its queue read from the folder.
    void Start()
    {
        game->Game().SetConnectivity(2);
        game->Profile().EnableSaving();
        submitted.Subscribe(game->Game().m_pEventManager);
        // The token counts only when the folder holds no readable queue; otherwise the file's own
        // token stays in use.
        OpenSubmissionQueue(&files, FreshToken());
    }
    // A token of its own for every opening.
    std::string FreshToken() { return "fresh" + std::to_string(++opened); }
    // The program ends and starts again over the same folder.
    void Restart()
    {
        // Done while the old game's event manager still exists. The old game is then released
        // before the new one is made, so the two never live side by side.
        submitted.Unsubscribe(game->Game().m_pEventManager);
        game.reset();
        game = std::make_unique<ProfileSyncTests::CSyncGame>();
        // The new game has set up the web API for itself, so the loopback is connected again; this
        // also signs "lb-user" in again.
        web.Connect();
        Start();
        Store("WeeklyMedallions:2712");
    }
    CGameSystemPointers *Pointers() { return game->Pointers(); }
    CPlayerProfileV1 &Profile() { return game->Profile(); }
    void Store(const std::string &id)
    {
        CCurrentLeaderboardIDEvent record(true, EError::NONE, "", id);
        // The week is one second old, so any start delay above 1000 ms keeps its boards closed.
        record.elapsed = 1000;
        record.timeLeft = kPeriodMS;
        record.receivedAt = web.nowMS;
        Profile().OnCurrentLeaderboardID(record, false);
    }
    std::vector<SWebAPICall> Sets() const { return web.CallsTo(kSetPath); }
    // Answers are handed back until nothing is in flight.
    bool Settle()
    {
        // Holds after a failed answer too, since the submission then goes back to waiting. False
        // means that something was still in flight when the pump gave up.
        return web.Pump([] { return GetInFlightSubmissionCount() == 0; });
    }
    bool Retry()
    {
        // Sends at most one waiting submission; false when none is due or one is still in flight.
        SScoreSubmission out;
        return RetryPendingSubmission(Pointers(), out);
    }
    // "lb-user" is the user Connect signs in.
    std::uint64_t Held(const std::string &board) { return web.board.GetScore(board, "lb-user"); }

    // Declared first and so destroyed last, after the game and the loopback.
    CFaultFileIO files;
    // Made before the loopback, whose web-API setup the game's start would undo.
    std::unique_ptr<ProfileSyncTests::CSyncGame> game = std::make_unique<ProfileSyncTests::CSyncGame>();
    CLeaderboardLoopback web;
    ProfileSyncTests::CSyncGame::SObserver<CLeaderboardScoreSubmittedEvent> submitted;
    std::int64_t clockMS = 5000;
    int opened = 0;
};

// One match score goes to the world board, the region board of the player's country and two clan
// boards, the general one and the one for the room's kind. Meeting an opponent of the own clan
// drops both clan boards.
TEST_F(LeaderboardSubmissionTest, TheBoardsOfAMatchPerRoomKindAndOpponent)
{
    Profile().m_levels.LeaderboardCountryCode = "GB";
    Profile().AddGuildMembership("ClanA", "The A", false);
    RoomInfo standard;
    RoomInfo club;
    club.roomTypes.insert("Club");
    RoomInfo cards;
    cards.gameMode = 3;
    struct Case
    {
        const char *what;
        const RoomInfo *room;
        const char *opponentClan;
        std::vector<std::string> boards;
    };
    const std::string region = std::string(kWorld) + ":GB";
    const std::string clan = std::string("guild:agg:raw:") + kWorld;
    const Case cases[] = {
        {"a standard room", &standard, "ClanB", {kWorld, region, clan + ":ClanA", clan + ":Standard:ClanA"}},
        {"a club room", &club, "ClanB", {kWorld, region, clan + ":ClanA", clan + ":Club:ClanA"}},
        {"a card battle room", &cards, "", {kWorld, region, clan + ":ClanA", clan + ":Card:ClanA"}},
        {"no room", nullptr, "ClanB", {kWorld, region, clan + ":ClanA", clan + ":Standard:ClanA"}},
        {"an opponent of the own clan", &standard, "ClanA", {kWorld, region}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t before = Sets().size();
        SubmitMatchScores(Pointers(), c.room, 25, ESetModifier::INCREMENT, c.opponentClan);
        ASSERT_TRUE(Settle());
        const std::vector<SWebAPICall> sets = Sets();
        // All boards of a match travel in one request.
        ASSERT_EQ(sets.size(), before + 1);
        const std::vector<SReceivedEntry> entries = EntriesOf(sets.back());
        std::vector<std::string> boards;
        for (const SReceivedEntry &entry : entries)
        {
            boards.push_back(entry.leaderboardID);
            // Clan boards count keys of 10 medallions.
            EXPECT_EQ(entry.score, entry.leaderboardID.rfind("guild:", 0) == 0 ? 2u : 25u) << entry.leaderboardID;
            EXPECT_EQ(entry.setModifier, "INCREMENT");
            EXPECT_EQ(entry.metadata, "Zed");
            // Two weeks in milliseconds, so an entry outlives the week it belongs to.
            EXPECT_EQ(entry.expiresIn, 2u * 604800000u);
            EXPECT_EQ(entry.userID, "");
            EXPECT_EQ(entry.submissionID, entries.front().submissionID);
        }
        EXPECT_EQ(boards, c.boards);
    }
    // All five cases add 25 to the world board, 125 in all; only four reach the clan board, at 2
    // keys each, which makes 8.
    EXPECT_EQ(Held(kWorld), 5u * 25u);
    EXPECT_EQ(Held(clan + ":ClanA"), 4u * 2u);
    ASSERT_FALSE(submitted.seen.empty());
    EXPECT_TRUE(submitted.seen.back().success);
    // A successful submission carries this text too, so a listener has to go by success and not by
    // the message.
    EXPECT_EQ(submitted.seen.back().message, "ERROR NOT AVAILABLE");
    EXPECT_TRUE(GetWaitingSubmissions().empty());
}

TEST_F(LeaderboardSubmissionTest, ClanBoardsCountKeysAndBoardsWithoutTheirTextAreSkipped)
{
    Profile().AddGuildMembership("ClanA", "The A", false);
    struct Case
    {
        std::uint32_t perKey;
        std::int64_t score;
        std::uint64_t keys;
    };
    // 25 medallions at 10 a key make 2 keys, the rest being dropped. 5 medallions would make none
    // but are raised to 1, and a rate of 0 gives 0 keys instead of a division by zero.
    const Case cases[] = {{10, 5, 1}, {10, 25, 2}, {10, 10, 1}, {0, 25, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.score) + " / " + std::to_string(c.perKey));
        NGuild::SSettings::SetMedallionsPerKey(c.perKey);
        SubmitTypedScore(Pointers(), EType::GUILD_OVERALL, c.score, ESetModifier::INCREMENT, "", "");
        ASSERT_TRUE(Settle());
        const std::vector<SReceivedEntry> entries = EntriesOf(Sets().back());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].score, c.keys);
    }
    // No country code and no stage code: those boards are left out, and a request without entries still goes.
    SubmitScores(Pointers(), {Board(EType::REGION), Board(EType::OPEN_STAGE), Board(EType::FRIENDS)}, 7,
                 ESetModifier::NONE, "", -1);
    ASSERT_TRUE(Settle());
    // The friends board was asked for as well and also yields no entry.
    EXPECT_TRUE(EntriesOf(Sets().back()).empty());
    // A stage and a ladder season name their own leaderboard.
    SubmitTypedScore(Pointers(), EType::OPEN_STAGE, 9, ESetModifier::INCREMENT, "Season3", "Stage2");
    SubmitScore(Pointers(), SLeaderboardRecord{kKind_Ladder, 30, "Season7"});
    ASSERT_TRUE(Settle());
    // The season and the stage both go into the key, so the same stage in another season is a
    // separate board.
    EXPECT_EQ(Held("season:Season3:open:Stage2:Points"), 9u);
    EXPECT_EQ(Held("ladder:Season7:Rating"), 30u);
}

// Each case arranges one reason to refuse, checks the event and the queue, then undoes the reason
// and retries. Only a kept submission may reach the server, and only once.
TEST_F(LeaderboardSubmissionTest, RefusalsAreReportedAndAllButAFailedArchiveCheckAreKept)
{
    CVornSpecialEvents specialEvents;
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        EError::Enum error;
        const char *message;
        bool kept;
    };
    const auto outage = [&specialEvents, this] {
        json_spirit::mValue list;
        // The outage runs from 10 ms before to 10 ms after the server clock, which stands still
        // here, so the submission always falls inside it.
        const std::string entry = R"([{"type": "zwqy_leaderboardOutage", "id": "o1", "start": )" +
                                  std::to_string(web.nowMS - 10) + R"(, "end": )" + std::to_string(web.nowMS + 10) +
                                  R"(, "rewards": [], "metadata": {}}])";
        ASSERT_TRUE(json_spirit::read(entry, list));
        specialEvents.LoadSpecialEventList(list);
    };
    const Case cases[] = {
        {"offline", [this] { game->Game().SetConnectivity(0); }, EError::OFFLINE, "OFFLINE", true},
        {"no session", [] { StoreSignedInSession(""); }, EError::NO_SESSION, "NO_VELO", true},
        {"an outage", outage, EError::NOT_OPEN, "LEADERBOARD_OUTAGE", true},
        {"settings unread", [] { NLeaderboard::SSettings::bInitialised = false; }, EError::NOT_READY,
         "LEADERBOARD_SETTINGS_NOT_INITIALISED", true},
        {"no server time", [this] { web.synced = false; }, EError::OFFLINE, "Server Time Invalid", true},
        {"the week's start delay", [] { NLeaderboard::SSettings::iStartDelay = 2 * kPeriodMS; }, EError::NOT_OPEN,
         "LEADERBOARD_DELAYED", true},
        {"the data archive check failed", [] { SetDataArchiveCheckFailed(true); }, EError::OFFLINE, "OFFLINE",
         false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        submitted.seen.clear();
        CLogCapture log;
        SubmitTypedScore(Pointers(), EType::WORLD, 3, ESetModifier::INCREMENT, "", "");
        // Nothing is pumped before this check: a refusal is announced within the submit call
        // itself.
        ASSERT_EQ(submitted.seen.size(), 1u);
        EXPECT_FALSE(submitted.seen[0].success);
        EXPECT_EQ(submitted.seen[0].error, c.error);
        EXPECT_EQ(submitted.seen[0].message, c.message);
        EXPECT_TRUE(submitted.seen[0].results.empty());
        EXPECT_EQ(GetWaitingSubmissions().size(), c.kept ? 1u : 0u);
        if (!c.kept)
        {
            EXPECT_TRUE(log.Contains("data archive check failed")) << log.Text();
        }
        // Back to open: what was kept goes out, once.
        game->Game().SetConnectivity(2);
        // Every condition is put back whichever case changed it, so no case depends on the one
        // before.
        StoreSignedInSession("lb-user");
        specialEvents.LoadSpecialEventList(json_spirit::mValue(json_spirit::mArray()));
        NLeaderboard::SSettings::bInitialised = true;
        NLeaderboard::SSettings::iStartDelay = 0;
        web.synced = true;
        SetDataArchiveCheckFailed(false);
        const std::uint64_t before = Held(kWorld);
        EXPECT_EQ(Retry(), c.kept);
        ASSERT_TRUE(Settle());
        // A second retry finds nothing, which shows that the accepted submission has left the
        // queue.
        EXPECT_FALSE(Retry());
        EXPECT_EQ(Held(kWorld), before + (c.kept ? 3u : 0u));
    }
    // Six of the seven cases keep their submission and send it on the retry. A seventh request
    // would mean that a refusal or the dropped submission had reached the server.
    EXPECT_TRUE(Sets().size() == 6u);
}

TEST_F(LeaderboardSubmissionTest, RetriesGoSmallestIdFirstOneAtATimeAndAFailingOneBacksOff)
{
    // Offline submissions are refused but kept, which fills the queue with ids 0, 1 and 2 before
    // any request is made.
    game->Game().SetConnectivity(0);
    for (int score = 1; score <= 3; ++score)
        SubmitTypedScore(Pointers(), EType::WORLD, score, ESetModifier::INCREMENT, "", "");
    ASSERT_EQ(GetWaitingSubmissions().size(), 3u);
    game->Game().SetConnectivity(2);
    std::vector<int> order;
    for (int round = 0; round < 3; ++round)
    {
        SScoreSubmission out;
        ASSERT_TRUE(RetryPendingSubmission(Pointers(), out));
        order.push_back(out.id);
        EXPECT_FALSE(Retry()) << "one at a time while one is in flight";
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    std::vector<int> sent;
    for (const SWebAPICall &call : Sets())
        sent.push_back(IdOf(SubmissionOf(call)));
    EXPECT_EQ(sent, order);
    // 1 + 2 + 3, so each of the three was counted once.
    EXPECT_EQ(Held(kWorld), 6u);

    // The server fails the ladder board: that submission waits 1, 2, 4, 8 s ... and the newer one goes meanwhile.
    web.client.api.SetFault(kSetPath, eWebAPIFault::ServerError);
    // Online, so this goes out at once and its first failure already counts as one retry before
    // the loop begins.
    SubmitTypedScore(Pointers(), EType::LADDER_RATING, 5, ESetModifier::INCREMENT, "S1", "");
    ASSERT_TRUE(Settle());
    std::int32_t failing = -1;
    for (int failure = 1; failure < 5; ++failure)
    {
        SScoreSubmission out;
        // The shift doubles the wait with each failure: 1 s, 2 s, 4 s, then 8 s. The clock moves
        // by little more than that wait, so a longer back-off would fail the next assertion.
        clockMS += kFirstBackOffMS << (failure - 1);
        ASSERT_TRUE(RetryPendingSubmission(Pointers(), out)) << failure;
        failing = out.id;
        // The count as it stood before this attempt; the fault raises it by one again, which gives
        // 5 after the loop.
        EXPECT_EQ(out.retries, failure);
        ASSERT_TRUE(Settle());
        clockMS += 1;
    }
    ASSERT_EQ(GetWaitingSubmissions().size(), 1u);
    EXPECT_EQ(GetWaitingSubmissions()[0].retries, 5);
    EXPECT_FALSE(Retry()) << "backing off";
    web.client.api.SetFault(kSetPath, eWebAPIFault::None);
    // Going offline makes the new score wait in the queue instead of being sent directly, so the
    // retry has to choose between it and the one backing off.
    game->Game().SetConnectivity(0);
    SubmitTypedScore(Pointers(), EType::WORLD, 10, ESetModifier::INCREMENT, "", "");
    game->Game().SetConnectivity(2);
    SScoreSubmission out;
    ASSERT_TRUE(RetryPendingSubmission(Pointers(), out));
    EXPECT_GT(out.id, failing) << "the newer one is not held up";
    ASSERT_TRUE(Settle());
    // The earlier 6 plus the 10 of the newer submission; the ladder score is still waiting.
    EXPECT_EQ(Held(kWorld), 16u);
    // The longest wait there is, so the failing submission is due again whatever its retry count.
    clockMS += kMaxBackOffMS;
    ASSERT_TRUE(RetryPendingSubmission(Pointers(), out));
    EXPECT_EQ(out.id, failing);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Held("ladder:S1:Rating"), 5u);
    EXPECT_TRUE(GetWaitingSubmissions().empty());
}

TEST_F(LeaderboardSubmissionTest, AnErrorAnswerIsReportedCountedAndLoggedToAnalytics)
{
    std::vector<std::string> analytics;
    // The analytics object is shared by the process and the sink writes to a local vector, so the
    // sink is removed below before that vector goes out of scope.
    QFAnalytics::Instance()->SetEventSink([&analytics](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() != "leaderboardSubmissionFailed")
            return;
        std::string text = event.GetName();
        for (const auto &[key, value] : event.GetValues())
            text += " " + key + "=" + value;
        analytics.push_back(text);
    });
    web.client.api.SetFault(kSetPath, eWebAPIFault::ServerError);
    // The score lies above 2147483647, so passing it through a signed 32-bit integer would show up
    // in the analytics text.
    SubmitScores(Pointers(), {Board(EType::OPEN_STAGE, "Stage2"), Board(EType::WORLD)}, 4000000000LL,
                 ESetModifier::INCREMENT, "S1", -1);
    ASSERT_TRUE(Settle());
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(submitted.seen.size(), 1u);
    EXPECT_FALSE(submitted.seen[0].success);
    EXPECT_EQ(submitted.seen[0].error, EError::WEB_API);
    // Only the beginning is compared; what follows "Fix: " is left open.
    EXPECT_EQ(submitted.seen[0].message.rfind("Code: 3\nType: SERVER_ERROR\nReason: Internal error\nFix: ", 0), 0u)
        << submitted.seen[0].message;
    ASSERT_EQ(analytics.size(), 1u);
    // Each board adds its text and a ';'. Two empty ids give ";;", and Stage2 followed by the
    // world board without a code gives "Stage2;;".
    EXPECT_EQ(analytics[0], "leaderboardSubmissionFailed leaderboards=;; specificCodes=Stage2;; score=4000000000 error=" +
                                submitted.seen[0].message);
    ASSERT_EQ(GetWaitingSubmissions().size(), 1u);
    // The server's error does not drop the submission: it waits with one failure counted.
    EXPECT_EQ(GetWaitingSubmissions()[0].retries, 1);
}

// A set answer names the week the server used. When that differs from the stored week, the game
// asks for the current id, and the exact call count shows that it asks only once.
TEST_F(LeaderboardSubmissionTest, AResolvedWeekThatChangedAsksForTheCurrentIdOnce)
{
    struct Case
    {
        const char *what;
        const char *resolved;
        std::size_t epochCalls;
    };
    const Case cases[] = {
        {"the stored week", "WeeklyMedallions:2712", 0},
        {"the server moved on", "WeeklyMedallions:2713", 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Store("WeeklyMedallions:2712");
        // From here the server answers for the unresolved world board with this week's id.
        web.board.ResolveAs(kWorld, c.resolved);
        const std::size_t before = web.CallsTo("/leaderboard/epoch").size();
        SubmitTypedScore(Pointers(), EType::WORLD, 40, ESetModifier::INCREMENT, "", "");
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(submitted.seen.empty());
        EXPECT_EQ(submitted.seen.back().leaderboardIDs.at(kWorld), c.resolved);
        EXPECT_EQ(submitted.seen.back().results.at(kWorld).score, Held(kWorld));
        // The first pump waits for the expected request to arrive and the second for its answer.
        // Only then can the exact count below rule out a further request.
        ASSERT_TRUE(web.Pump([&] { return web.CallsTo("/leaderboard/epoch").size() >= before + c.epochCalls; }));
        ASSERT_TRUE(web.Pump([this] { return !IsCurrentIDRequestPending(Pointers()); }));
        EXPECT_EQ(web.CallsTo("/leaderboard/epoch").size(), before + c.epochCalls);
        if (c.epochCalls == 0)
        {
            // While the week is unchanged the profile takes over the server's total, not the score
            // just submitted.
            EXPECT_EQ(Profile().m_levels.MedallionWinsWeekly, Held(kWorld));
        }
    }
}

TEST_F(LeaderboardSubmissionTest, AnInFlightSubmissionWhoseAnswerIsCancelledIsSentAgainAfterTheDeadline)
{
    // The first answer waits, so the cancel always comes before it.
    web.client.api.SetFault(kSetPath, eWebAPIFault::Held, 1);
    SubmitTypedScore(Pointers(), EType::WORLD, 7, ESetModifier::INCREMENT, "", "");
    // Waits until the request has reached the server; a cancel before that could leave it
    // uncounted.
    ASSERT_TRUE(web.Pump([this] { return Sets().size() == 1; }));
    auto *module = dynamic_cast<QXModuleLeaderboard *>(QXManager::Instance()->GetModules()->GetModuleLeaderboard());
    ASSERT_NE(module, nullptr);
    // Drops the module's requests together with their answers, so the submission never hears how
    // its request ended.
    module->CancelAllRequests();
    ASSERT_TRUE(web.Pump([module] { return module->GetOutstandingCount() == 0; }));
    web.client.api.ReleaseHeld();
    // The cancel itself does not free the submission. It stays in flight until the deadline, and
    // that blocks every retry.
    EXPECT_EQ(GetInFlightSubmissionCount(), 1u);
    // One millisecond short of the deadline nothing is sent again; the next millisecond reaches it
    // exactly.
    clockMS += kInFlightDeadlineMS - 1;
    EXPECT_FALSE(Retry());
    clockMS += 1;
    SScoreSubmission out;
    CLogCapture log;
    ASSERT_TRUE(RetryPendingSubmission(Pointers(), out));
    EXPECT_EQ(out.id, 0);
    EXPECT_TRUE(log.Contains("had no answer in time")) << log.Text();
    ASSERT_TRUE(Settle());
    // Both requests carry the same submission id; the server counted it once.
    const std::vector<SWebAPICall> sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(SubmissionOf(sets[0]), SubmissionOf(sets[1]));
    EXPECT_EQ(Held(kWorld), 7u);
    EXPECT_TRUE(GetWaitingSubmissions().empty());
}

// The leaderboard screen cancels the pending leaderboard requests as it opens and as it closes; a score
// submission under way meanwhile still gets its answer and leaves the in-flight map.
TEST_F(LeaderboardSubmissionTest, ASubmissionInFlightOutlivesTheCancelsOfTheScreensOpeningAndClosing)
{
    web.client.api.SetFault(kSetPath, eWebAPIFault::Held);
    SubmitTypedScore(Pointers(), EType::WORLD, 7, ESetModifier::INCREMENT, "", "");
    ASSERT_TRUE(web.Pump([this] { return Sets().size() == 1; }));
    EXPECT_EQ(GetInFlightSubmissionCount(), 1u);
    // This is the leaderboard service's cancel, not the module's CancelAllRequests used in the
    // test above, and it has to leave submissions alone.
    CancelRequests(); // the screen opens
    CancelRequests(); // the screen closes
    web.client.api.SetFault(kSetPath, eWebAPIFault::None);
    web.client.api.ReleaseHeld();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(submitted.seen.size(), 1u);
    EXPECT_TRUE(submitted.seen[0].success);
    EXPECT_EQ(Held(kWorld), 7u);
    EXPECT_EQ(Sets().size(), 1u) << "answered, not sent again";
    EXPECT_TRUE(GetWaitingSubmissions().empty());
}

TEST_F(LeaderboardSubmissionTest, RefusedSubmissionsSurviveARestartAndGoOnceInIdOrder)
{
    // Without a session both submissions are refused but kept, so the queue file holds them when
    // the program ends.
    StoreSignedInSession("");
    SubmitTypedScore(Pointers(), EType::WORLD, 2, ESetModifier::INCREMENT, "", "");
    SubmitTypedScore(Pointers(), EType::LADDER_RATING, 3, ESetModifier::INCREMENT, "S1", "");
    ASSERT_EQ(GetWaitingSubmissions().size(), 2u);
    EXPECT_FALSE(files.Contents(CLeaderboardSubmissionQueue::kFileName).empty());
    Restart();
    StoreSignedInSession("lb-user");
    ASSERT_EQ(GetWaitingSubmissions().size(), 2u);
    // Two rounds would do for two submissions; the other two would expose one that is sent twice.
    for (int round = 0; round < 4; ++round)
    {
        Retry();
        ASSERT_TRUE(Settle());
    }
    const std::vector<SWebAPICall> sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    // The token and ids are the file's, as the first run made them.
    EXPECT_EQ(SubmissionOf(sets[0]), "fresh1:0");
    // The restart opened the queue with the token "fresh2", yet the file's "fresh1" is used. With
    // a new token the server could not recognise a submission it had already counted.
    EXPECT_EQ(SubmissionOf(sets[1]), "fresh1:1");
    EXPECT_EQ(Held(kWorld), 2u);
    EXPECT_EQ(Held("ladder:S1:Rating"), 3u);
    // Ids go on from the file's: a new submission is not taken for an old one.
    SubmitTypedScore(Pointers(), EType::WORLD, 1, ESetModifier::INCREMENT, "", "");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(IdOf(SubmissionOf(Sets().back())), 2);
    EXPECT_EQ(Held(kWorld), 3u);
    // A third start finds an empty queue, so accepted submissions were removed from the file as
    // well as from memory.
    Restart();
    EXPECT_TRUE(GetWaitingSubmissions().empty());
}

// One clean write is measured first, then repeated with each kind of fault at each of its steps.
// After every fault the file must hold either the old queue or the new one, never a part of one.
TEST_F(LeaderboardSubmissionTest, AFailedOrCutWriteAtEveryStepKeepsThePreviousFile)
{
    StoreSignedInSession("");
    SubmitTypedScore(Pointers(), EType::WORLD, 2, ESetModifier::INCREMENT, "", "");
    const std::string previous = files.Contents(CLeaderboardSubmissionQueue::kFileName);
    SStoredSubmissionQueue read;
    ASSERT_TRUE(CLeaderboardSubmissionQueue::ParseText(previous, read));
    ASSERT_EQ(read.submissions.size(), 1u);
    // The steps of one write.
    files.StartCounting();
    SubmitTypedScore(Pointers(), EType::WORLD, 3, ESetModifier::INCREMENT, "", "");
    const std::string next = files.Contents(CLeaderboardSubmissionQueue::kFileName);
    const int steps = files.StepCount();
    // A write takes several file operations, which gives the loop below steps to break between.
    ASSERT_GT(steps, 2);
    for (const eFault fault : {eFault::Fail, eFault::ShortWrite, eFault::PowerCut})
    {
        for (int step = 1; step <= steps; ++step)
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(fault)) + " at step " + std::to_string(step));
            // The open queue still holds the second submission from the round before; it is closed
            // so that the next opening starts from the previous file alone.
            CloseSubmissionQueue();
            files.Disarm();
            {
                std::unique_ptr<IFile> file(files.OpenFile(CLeaderboardSubmissionQueue::kFileName,
                                                           files.m_documentPolicy, eFileOpenMode::Write));
                ASSERT_TRUE(file);
                file->WriteString(previous, IFile::Sync);
                // The file is closed and its handle released before the queue opens the same name.
                file->Close(IFile::Sync);
            }
            OpenSubmissionQueue(&files, FreshToken());
            files.StartCounting();
            // The queue has already been read, so the counted step falls inside the write that the
            // next submission causes.
            files.Arm(step, fault);
            SubmitTypedScore(Pointers(), EType::WORLD, 3, ESetModifier::INCREMENT, "", "");
            files.Disarm();
            const std::string after = files.Contents(CLeaderboardSubmissionQueue::kFileName);
            SStoredSubmissionQueue held;
            ASSERT_TRUE(CLeaderboardSubmissionQueue::ParseText(after, held)) << "a whole queue file";
            // One submission means the old file survived, two mean the new one took its place.
            EXPECT_TRUE(held.submissions.size() == 1u || held.submissions.size() == 2u);
            EXPECT_EQ(held.submissions[0], read.submissions[0]);
            // "<missing>" is what Contents gives for a file that does not exist: no fault may
            // leave the temporary file behind.
            EXPECT_EQ(files.Contents(CLeaderboardSubmissionQueue::kTemporaryName), "<missing>");
            // What was not written is written by the next change.
            EXPECT_EQ(GetWaitingSubmissions().size(), 2u);
        }
    }
    // If the two texts were equal, the loop could not tell an old file from a new one.
    EXPECT_NE(next, previous);
}

TEST_F(LeaderboardSubmissionTest, ADamagedQueueFileIsKeptAsideAndAnEmptyQueueUsed)
{
    CloseSubmissionQueue();
    // The usual name for a damaged file is taken already, so the queue has to find another. Each
    // file holds its own name as content, which shows below where it ended up.
    for (const char *name : {CLeaderboardSubmissionQueue::kFileName, CLeaderboardSubmissionQueue::kDamagedName})
    {
        std::unique_ptr<IFile> file(files.OpenFile(name, files.m_documentPolicy, eFileOpenMode::Write));
        ASSERT_TRUE(file);
        file->WriteString(std::string("damaged ") + name, IFile::Sync);
        file->Close(IFile::Sync);
    }
    CLogCapture log;
    OpenSubmissionQueue(&files, "new-queue");
    EXPECT_TRUE(GetWaitingSubmissions().empty());
    const std::string aside = std::string(CLeaderboardSubmissionQueue::kDamagedName) + ".1";
    // ".1" is added because the plain damaged name is in use; the file already there must stay as
    // it was.
    EXPECT_EQ(GetSubmissionQueue().GetSetAsideName(), aside);
    EXPECT_TRUE(log.Contains("moved aside")) << log.Text();
    EXPECT_EQ(files.Contents(aside), std::string("damaged ") + CLeaderboardSubmissionQueue::kFileName);
    EXPECT_EQ(files.Contents(CLeaderboardSubmissionQueue::kDamagedName),
              std::string("damaged ") + CLeaderboardSubmissionQueue::kDamagedName);
    SubmitTypedScore(Pointers(), EType::WORLD, 4, ESetModifier::INCREMENT, "", "");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SubmissionOf(Sets().back()), "new-queue:0") << "a new token: the server takes it for a new one";
    // Writing the new queue leaves the file that was set aside untouched.
    EXPECT_EQ(files.Contents(aside), std::string("damaged ") + CLeaderboardSubmissionQueue::kFileName);
}

// A queue reads only with a token, known modifiers, board types in range, and ids that rise and
// stay below the next id. Gaps are fine: 0 and 2 with a next id of 3 read.
TEST(LeaderboardSubmissionQueue, ParseTextCases)
{
    const auto text = [](const std::string &document) { return QFDataContainer::Wrap(document); };
    // The defaults make a submission that reads, so each refused row differs from it in one value.
    const auto submission = [](int id, int modifier = 2, const std::string &boards = R"([{"t":2,"c":""}])") {
        return R"({"i":)" + std::to_string(id) + R"(,"r":0,"b":)" + boards + R"(,"s":5,"m":)" +
               std::to_string(modifier) + R"(,"l":"W"})";
    };
    // next is the id the following submission will get, so an id equal to it would later be given
    // out twice.
    const auto queue = [](const std::string &token, int next, const std::string &submissions) {
        return R"({"version":1.0,"":{"k":")" + token + R"(","n":)" + std::to_string(next) + R"(,"q":[)" +
               submissions + "]}}";
    };
    struct Case
    {
        const char *what;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"two in order", text(queue("t", 3, submission(0) + "," + submission(2))), true},
        {"a plain document", queue("t", 1, submission(0)), true},
        {"an empty queue", text(queue("t", 0, "")), true},
        {"no token", text(queue("", 1, submission(0))), false},
        {"an id not below the next", text(queue("t", 1, submission(1))), false},
        {"ids out of order", text(queue("t", 3, submission(2) + "," + submission(1))), false},
        {"a repeated id", text(queue("t", 3, submission(1) + "," + submission(1))), false},
        {"an unknown modifier", text(queue("t", 1, submission(0, 4))), false},
        {"a board type out of range", text(queue("t", 1, submission(0, 2, R"([{"t":10,"c":""}])"))), false},
        {"a negative board type", text(queue("t", 1, submission(0, 2, R"([{"t":-1,"c":""}])"))), false},
        {"a broken container", "QFDATA0badc0de", false},
        {"not JSON", "garbage", false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SStoredSubmissionQueue read;
        // A marker: a refused text must leave the caller's queue as it was.
        read.token = "before";
        EXPECT_EQ(CLeaderboardSubmissionQueue::ParseText(c.text, read), c.reads);
        if (!c.reads)
        {
            EXPECT_EQ(read.token, "before");
        }
    }
}

TEST(LeaderboardBanding, TheFirstBandReachingTheRankOrNone)
{
    CWeeklyAwardsDataList bands(2);
    // Each number is the last rank its band takes in. Rank 5 passes over 0 and stops at 9, index
    // 1; rank 10 goes on to 99, index 2; rank 200 fits none and gives -1.
    ASSERT_TRUE(bands.LoadFromAwardString(R"([{"banding": 0}, {"banding": 9}, {"banding": 99}])"));
    struct Case
    {
        const char *what;
        std::int64_t score, rank;
        bool valid;
        std::int64_t banding; // from 7
    };
    const Case cases[] = {
        {"rank 0", 10, 0, true, 0},      {"rank 5", 10, 5, true, 1},      {"rank 9", 10, 9, true, 1},
        {"rank 10", 10, 10, true, 2},    {"rank 99", 10, 99, true, 2},    {"rank 200: no band", 10, 200, true, -1},
        {"no score", -1, 5, true, -1},   {"no rank", 10, -1, true, -1},   {"not valid", 10, 5, false, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SEntry entry("u");
        entry.score = c.score;
        entry.rank = c.rank;
        entry.valid = c.valid;
        // 7 is neither an index of these bands nor -1, so a result that was never written shows
        // up.
        entry.banding = 7;
        AssignBanding(entry, &bands);
        EXPECT_EQ(entry.banding, c.banding);
    }
    // Without bands nothing changes.
    CWeeklyAwardsDataList empty(2);
    SLeaderboardInfo info(EType::WORLD, ESession::CURRENT, "", "", false);
    info.AddUser("a");
    info.entries[0].banding = 7;
    // An empty list and a null one leave the old band alone, unlike a rank beyond the last band,
    // which sets -1.
    AssignBandings(info, &empty);
    AssignBandings(info, nullptr);
    EXPECT_EQ(info.entries[0].banding, 7);
    info.entries[0].score = 1;
    info.entries[0].rank = 3;
    AssignBandings(info, &bands);
    // Rank 3 is above 0 and within 9, so the band is index 1.
    EXPECT_EQ(info.entries[0].banding, 1);
}
} // namespace LeaderboardSubmissionTests
