/*
 * Drives the guild list task against a loopback server and checks which clans it lists, what score
 * they get and how it ends on refusals and errors. Clans and scores are set up through the
 * fixture, then a task is started and either run to its end with RunTask or fed hand-made events
 * first. Such an event must follow Start, and it counts only if its text, status mask and page
 * match the task's own search. The event queue, the connectivity and the injected server errors
 * are shared fixture state.
 */
#include "GuildTasksLoopback.h"

#include "Game/Social/Guilds/Tasks/FetchGuildListTask.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using GuildTasksLoopback::CGuildTasksTest;
using GuildTasksLoopback::kUser;

namespace FetchGuildListTaskTestDetail
{
// The same value goes into the score key and into the task; if they differed, the scores would sit
// on a board the task does not ask for.
constexpr std::int32_t kOverall = 5;
// OPEN and FILTERED.
constexpr std::int32_t kAnyOpen = 3;

// Keeps the order and any repeats, so comparing the result also checks the sorting, and the paging
// test can spot a clan listed twice.
std::vector<std::string> IDsOf(const std::vector<NGuild::SGuildInfo> &guilds)
{
    std::vector<std::string> ids;
    for (const NGuild::SGuildInfo &guild : guilds)
        ids.push_back(guild.sGuildID);
    return ids;
}
} // namespace FetchGuildListTaskTestDetail

using namespace FetchGuildListTaskTestDetail;

class FetchGuildListTaskTest : public CGuildTasksTest
{
protected:
    // Built from the same arguments as the MakeRankQuery calls below, so a score stored under this
    // key and a board made there are the same board.
    std::string ScoreKey() { return KeyOf(kOverall, 0, "", "", true); }
};

TEST_F(FetchGuildListTaskTest, ASearchScoresItsClansAndALaterForeignAnswerLeavesThem)
{
    const std::string alpha = guild->AddClan("Alpha", "a-owner");
    const std::string alps = guild->AddClan("Alps", "b-owner");
    guild->AddClan("Beta", "c-owner");
    // Only Alpha gets a score. Alps has none on the board and must still be listed, with 0.
    Score(ScoreKey(), alpha, 10);
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Al", false);
    task.Start();
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_NO_ERROR);
    ASSERT_EQ(IDsOf(task.GetGuilds()), (std::vector<std::string> {alpha, alps}));
    EXPECT_EQ(task.GetGuilds()[0].iScore, 10);
    EXPECT_EQ(task.GetGuilds()[1].iScore, 0);
    EXPECT_TRUE(task.HasNewResults());

    // Another requester's answer for the same board.
    auto *foreign = new NLeaderboard::CRanksReceivedEvent(true, NLeaderboard::EError::NONE, "", "");
    // The board key matches the task's own, so the key gives no reason to ignore it. The finished
    // task must have stopped taking ranks, or Alpha's 10 would turn into 999.
    NLeaderboard::SLeaderboardInfo board = NGuild::MakeRankQuery(kOverall, 0, "", "", true);
    board.AddUser(alpha);
    board.entries[0].score = 999;
    foreign->leaderboards[ScoreKey()] = board;
    events.SendEvent(foreign);
    EXPECT_EQ(task.GetGuilds()[0].iScore, 10);
}

TEST_F(FetchGuildListTaskTest, AnEmptySearchStillSendsAnEmptyRankQuery)
{
    guild->AddClan("Alpha", "a-owner");
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Zebra", false);
    task.Start();
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_TRUE(task.GetGuilds().empty());
    // With no clan found there is nobody to score, yet one rank request goes out with an empty id
    // array, and the task ends without an error.
    const std::vector<SWebAPICall> ranks = web->CallsTo("/leaderboard/ranks/multi");
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_NE(ranks[0].data.find(R"("userIDs":[])"), std::string::npos) << ranks[0].data;
}

TEST_F(FetchGuildListTaskTest, WithDuplicateIdsOnlyTheFirstGetsTheScore)
{
    const std::string alpha = guild->AddClan("Alpha", "a-owner");
    Score(ScoreKey(), alpha, 10);
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Alpha", false);
    task.Start();
    // A search answer naming the clan twice arrives before the loopback's.
    auto *twice = new NGuild::CFindGuildsResultEvent();
    // Text and mask repeat the task's search and the page keeps its default, so the task takes
    // this answer as its own.
    twice->bSuccess = true;
    NGuild::SGuildInfo clan;
    clan.sGuildID = alpha;
    twice->guilds = {clan, clan};
    twice->sName = "Alpha";
    twice->iStatusMask = kAnyOpen;
    events.SendEvent(twice);
    ASSERT_TRUE(RunTask(task));
    ASSERT_EQ(task.GetGuilds().size(), 2u);
    // Both entries carry the same id, but the board's 10 is given once: the first entry gets it
    // and the second stays at 0.
    EXPECT_EQ(task.GetGuilds()[0].iScore, 10);
    EXPECT_EQ(task.GetGuilds()[1].iScore, 0) << "only the first of an id";
}

TEST_F(FetchGuildListTaskTest, ASearchAnswerThatFailsWithoutACodeIsABadResponse)
{
    guild->AddClan("Alpha", "a-owner");
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Alpha", false);
    task.Start();
    // No error code is set on the event, so the task has to supply one itself instead of ending
    // with an empty list and no error.
    auto *failed = new NGuild::CFindGuildsResultEvent();
    failed->bSuccess = false;
    failed->sName = "Alpha";
    failed->iStatusMask = kAnyOpen;
    events.SendEvent(failed);
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_BAD_RESPONSE) << "never \"no clans found\"";
    // The chain stops at the search; no ranks are asked for.
    EXPECT_EQ(CallsTo("/leaderboard/ranks/multi"), 0u);
}

// A list drops its task for a new one while the old search is still out: the old answer (another text, status
// filter or page) is not the new task's, which takes only its own.
TEST_F(FetchGuildListTaskTest, AnAnswerToAnotherSearchIsNotTaken)
{
    const std::string alpha = guild->AddClan("Alpha", "a-owner");
    const std::string beta = guild->AddClan("Beta", "b-owner");
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Be", false);
    task.Start();
    struct SOther
    {
        const char *name;
        std::int32_t mask;
        std::int32_t page;
    };
    // The task searches for "Be" with mask 3 on page 0. Each case differs in exactly one of these:
    // the text, the mask (1) or the page (1). Matching on fewer fields would let one of them
    // through.
    for (const SOther &other : {SOther {"Al", kAnyOpen, 0}, SOther {"Be", 1, 0}, SOther {"Be", kAnyOpen, 1}})
    {
        SCOPED_TRACE(other.name + std::to_string(other.mask) + "/" + std::to_string(other.page));
        auto *late = new NGuild::CFindGuildsResultEvent();
        late->bSuccess = true;
        NGuild::SGuildInfo clan;
        clan.sGuildID = alpha;
        late->guilds = {clan};
        late->sName = other.name;
        late->iStatusMask = other.mask;
        late->iPageIndex = other.page;
        events.SendEvent(late);
        // Checked after each event, so the trace names the answer that was wrongly taken.
        EXPECT_TRUE(task.GetGuilds().empty());
    }
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(IDsOf(task.GetGuilds()), (std::vector<std::string> {beta}));
}

TEST_F(FetchGuildListTaskTest, PagesAppendWithoutRepeats)
{
    std::vector<std::string> made;
    // One clan more than the 30 a page holds, which gives two pages: 30 clans and then 1.
    for (int index = 0; index < 31; ++index)
        made.push_back(guild->AddClan("Clan " + std::to_string(100 + index), "owner-" + std::to_string(index)));
    NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, "Clan", false);
    task.Start();
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(task.GetGuilds().size(), 30u);
    EXPECT_EQ(task.GetPage(), 0);
    ASSERT_EQ(task.GetPageCount(), 2u);
    // Clears the flag the first page raised, so the check after the second run can only pass
    // through the second page.
    task.ClearNewResults();
    // An older clan sorts first: the next page starts with the last clan of the first.
    guild->SetClockSeconds(0x50000000);
    made.push_back(guild->AddClan("Clan 099", "older-owner"));
    // The same task runs again for its next page and appends to the list it already has.
    task.FetchPage();
    ASSERT_TRUE(RunTask(task));
    EXPECT_TRUE(task.HasNewResults());
    EXPECT_EQ(task.GetPage(), 1);
    const std::vector<std::string> listed = IDsOf(task.GetGuilds());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << "no clan twice";
    // With 32 clans the second page holds two, and one of them is already listed: 30 + 2 - 1 = 31.
    // The older clan is not among them, since it now belongs to the page fetched before it
    // existed.
    EXPECT_EQ(listed.size(), 31u);
}

// The top clans come from the board's published file (named safely from a key holding ':'), then their clan files.
TEST_F(FetchGuildListTaskTest, TopClansComeFromTheTopFileAndAnEmptyBoardIsAnEmptyPage)
{
    const std::string alpha = guild->AddClan("Alpha", "a-owner");
    const std::string beta = guild->AddClan("Beta", "b-owner");
    const NLeaderboard::SLeaderboardInfo board = NGuild::MakeRankQuery(kOverall, 0, "", "", true);
    PublishTopFile(board, R"({"userID":")" + beta + R"(","score":40,"isNew":false,"metadata":"Beta"},)"
                          R"({"userID":")" + alpha + R"(","score":70,"isNew":false,"metadata":"Alpha"})");
    {
        // The scope ends the first task before the board is published again, so the second check
        // starts from a new task.
        NGuild::CFetchGuildListTask task(Pointers(), 0, kOverall, "", true);
        task.Start();
        ASSERT_TRUE(RunTask(task));
        EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_NO_ERROR);
        ASSERT_EQ(task.GetGuilds().size(), 2u);
        // Scores are matched by id, so the check does not depend on the order of the list.
        for (const NGuild::SGuildInfo &clan : task.GetGuilds())
            EXPECT_EQ(clan.iScore, clan.sGuildID == alpha ? 70 : 40) << clan.sGuildID;
    }

    PublishTopFile(board, "");
    NGuild::CFetchGuildListTask task(Pointers(), 0, kOverall, "", true);
    task.Start();
    ASSERT_TRUE(RunTask(task));
    EXPECT_EQ(task.GetError(), NGuild::EError::ERR_GUILD_NO_ERROR);
    EXPECT_TRUE(task.GetGuilds().empty());
    // An empty page still counts as a result, which lets a caller tell "answered, nothing there"
    // from "not answered yet".
    EXPECT_TRUE(task.HasNewResults());
}

// A refused or failed step finishes the chain with its own code; the refusals within one Update.
TEST_F(FetchGuildListTaskTest, FailuresEndTheChain)
{
    struct SCase
    {
        const char *what;
        bool top;
        std::int32_t connectivity;
        const char *failingPath;
        NGuild::EError::Enum error;
        // True for refusals that must end the task in a single Update; false where the server has
        // to answer first.
        bool atOnce;
    };
    // Being offline gives different codes: the search passes on the reachability error, while the
    // top list reports a bad response because its scores step failed.
    const SCase cases[] = {
        {"search offline", false, 0, "", NGuild::EError::ERR_GUILD_INTERNAL_REACHABILITY, true},
        {"top clans offline: the top scores fail", true, 0, "", NGuild::EError::ERR_GUILD_BAD_RESPONSE, true},
        {"the search answers an error", false, 2, "/guild/search", NGuild::EError::ERR_GUILD_DOES_NOT_EXIST, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        connectivity = c.connectivity;
        // An empty path means that no server error is injected for the case.
        if (*c.failingPath != '\0')
            guild->SetErrorType(c.failingPath, "ERR_GUILD_DOES_NOT_EXIST");
        NGuild::CFetchGuildListTask task(Pointers(), kAnyOpen, kOverall, c.top ? "" : "Alpha", c.top);
        task.Start();
        if (c.atOnce)
            EXPECT_TRUE(task.Update());
        else
            EXPECT_TRUE(RunTask(task));
        EXPECT_EQ(task.GetError(), c.error);
        EXPECT_TRUE(task.GetGuilds().empty());
        // The injected error stays set on the loopback until cleared, and would otherwise reach
        // the cases that follow.
        if (*c.failingPath != '\0')
            guild->SetErrorType(c.failingPath, "");
    }
}
