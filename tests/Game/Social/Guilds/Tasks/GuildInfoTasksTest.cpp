/*
 * Runs the clan info tasks against the loopback server and checks what they write into memory
 * owned by the caller, and how they end when refused, late or dropped. ScoredClan sets up a clan
 * with its boards, and StartDetailed hands the detailed chain raw pointers into an SDetailedOwner,
 * which must therefore live as long as its task. The multiplier, the war chest tiers, the
 * leaderboard flag and the statistics clock are static settings that outlive a single task, so the
 * order in which a test sets them matters.
 */
#include "GuildTasksLoopback.h"

#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"
#include "Game/Social/Guilds/Tasks/GuildInfoTasks.h"
#include "Game/Social/Guilds/Tasks/GuildMigrateTasks.h"
#include "Game/Social/Guilds/Tasks/SyncLocalGuildState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using GuildTasksLoopback::CGuildTasksTest;
using GuildTasksLoopback::kUser;
namespace EError = NGuild::EError;

namespace GuildInfoTasksTestDetail
{
// Goes together with kBoard to pick the boards of one period. The overall clan score uses 0 and an
// empty board name instead.
constexpr std::int32_t kSpecified = 3;
constexpr const char *kBoard = "W:6";
constexpr std::int32_t kSpend = 4;
// One score type serves three boards here: the overall clan score, the members' contributions and
// the clan's keys for the period. The period and the last argument of KeyOf tell them apart.
constexpr std::int32_t kKeys = 5;

// What the detailed chain fills, owned as a screen would own it.
struct SDetailedOwner
{
    NGuild::SGuildInfo info;
    EError::Enum error = EError::ERR_GUILD_NO_ERROR;
    // Starts as true, and the code below as "untouched", so that a value written by the chain can
    // be told from one it left alone.
    bool migrated = true;
    std::string joiningCode = "untouched";
    // Declared last and so destroyed first: when the owner holds the only reference, the task goes
    // away while the fields it points to still exist.
    std::shared_ptr<NGuild::CFetchDetailedGuildInfoTask> task;
};
} // namespace GuildInfoTasksTestDetail

using namespace GuildInfoTasksTestDetail;

class GuildInfoTasksTest : public CGuildTasksTest
{
protected:
    // A clan owned by the player with two more members, everyone's statistics published and the boards of the
    // period scored: the player spends exactly one multiplier, m1 one cent less, m2 three.
    std::string ScoredClan()
    {
        // Cents per multiplier, with the remainder dropped: 300 gives 1, 299 gives 0, 900 gives 3
        // and the clan's 1500 gives 5.
        NGuild::SSettings::USCentToMultiplier = 300;
        const std::string clan = guild->AddClan("Alpha", kUser);
        guild->AddMember(clan, "m1");
        guild->AddMember(clan, "m2");
        // The statistics step waits for an answer for every member, so each one needs a published
        // file for the chain to end without an error.
        for (const char *user : {kUser, "m1", "m2"})
            Publish(user, std::string("Name of ") + user);
        Score(KeyOf(kKeys, 0, "", "", true), clan, 1234);
        // The members' board names the clan and passes false; the clan's own board further down
        // passes true. m2 is left out here on purpose of the expected 0 contribution.
        const std::string contributions = KeyOf(kKeys, kSpecified, kBoard, clan, false);
        Score(contributions, kUser, 40);
        Score(contributions, "m1", 7);
        const std::string spends = KeyOf(kSpend, kSpecified, kBoard, clan, false);
        Score(spends, kUser, 300);
        Score(spends, "m1", 299);
        Score(spends, "m2", 900);
        Score(KeyOf(kKeys, kSpecified, kBoard, clan, true), clan, 55);
        Score(KeyOf(kSpend, kSpecified, kBoard, clan, true), clan, 1500);
        // Comes back as the player's own war chest score, apart from the keys and the spend.
        Score(KeyOf(2, kSpecified, kBoard, clan, false), kUser, 99);
        return clan;
    }
    void StartDetailed(SDetailedOwner &owner, const std::string &clan)
    {
        // The task gets the addresses of the owner's fields and fills them while it runs, so the
        // owner must not be moved or copied after this.
        owner.task = std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(
            Pointers(), clan, kUser, &owner.migrated, &owner.joiningCode, &owner.info, &owner.error, kSpecified,
            kBoard);
        owner.task->Start();
    }
};

TEST_F(GuildInfoTasksTest, TheDetailedChainFillsClanMembersStatisticsContributionsAndWarChest)
{
    // The tiers are static, so the old ones are copied here and put back after the run.
    const std::vector<NGuild::SWarChestTier> tiers = NGuild::SSettings::WarChestTiers;
    NGuild::SWarChestTier reached;
    reached.iLevel = 0;
    // The clan's 55 keys lie between the two tiers, 50 and 60, so the first is reached and the
    // second is not.
    reached.iKeys = 50;
    reached.sName = "Bronze";
    NGuild::SWarChestTier beyond = reached;
    beyond.iLevel = 1;
    beyond.iKeys = 60;
    NGuild::SSettings::WarChestTiers = {reached, beyond};
    const std::string clan = ScoredClan();
    SDetailedOwner owner;
    StartDetailed(owner, clan);
    ASSERT_TRUE(RunTask(*owner.task));
    NGuild::SSettings::WarChestTiers = tiers;

    EXPECT_EQ(owner.error, EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(owner.task->GetMembersError(), EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(owner.task->GetStatsError(), EError::ERR_GUILD_NO_ERROR);
    const NGuild::SGuildInfo &info = owner.info;
    EXPECT_EQ(info.sGuildID, clan);
    EXPECT_EQ(info.sGuildName, "Alpha");
    EXPECT_EQ(info.iScore, 1234);
    ASSERT_EQ(info.mMembers.size(), 3u);
    struct SMember
    {
        const char *id;
        std::int64_t contribution;
        std::int64_t spend;
    };
    // The last number is in multipliers, not cents. m2 has no contribution on the board and must
    // read 0, while its 900 cents give 3.
    for (const SMember &expected : {SMember {kUser, 40, 1}, SMember {"m1", 7, 0}, SMember {"m2", 0, 3}})
    {
        SCOPED_TRACE(expected.id);
        const NGuild::SGuildMemberInfo &member = info.mMembers.at(expected.id);
        EXPECT_EQ(member.sStats.Name, std::string("Name of ") + expected.id);
        EXPECT_EQ(member.iContribution, expected.contribution);
        EXPECT_EQ(member.iWarChestSpend, expected.spend);
    }
    const NGuild::SWarChestInfo &chest = info.sWarChest;
    EXPECT_EQ(chest.iPlayerScore, 99);
    EXPECT_EQ(chest.iGuildKeys, 55);
    EXPECT_EQ(chest.iPlayerKeys, 40);
    // Comes from the clan's own board: 1500 / 300 = 5. Adding up the members' spends would give
    // 1499 cents and only 4.
    EXPECT_EQ(chest.iGuildHeroBonus, 5);
    EXPECT_EQ(chest.iPlayerHeroBonus, 1) << "the player's own spend, not the clan's";
    EXPECT_EQ(chest.sHeroIDs, (std::vector<std::string> {kUser, "m2"})) << "299 is one cent short";
    EXPECT_EQ(chest.sCurrentTier, reached);
    EXPECT_EQ(CallsTo("/guild/migrate/status"), 1u) << "the owner asks";
    // The chain starts with this set to true, so false shows that the status answer was written
    // through the pointer.
    EXPECT_FALSE(owner.migrated);
}

TEST_F(GuildInfoTasksTest, AMultiplierOfZeroGivesNoHeroBonusAndNoHeroes)
{
    const std::string clan = ScoredClan();
    // Must follow ScoredClan, which sets 300. An integer division by zero is undefined in C++, so
    // the bonuses have to come out as 0 without dividing.
    NGuild::SSettings::USCentToMultiplier = 0;
    SDetailedOwner owner;
    StartDetailed(owner, clan);
    ASSERT_TRUE(RunTask(*owner.task));
    EXPECT_EQ(owner.error, EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(owner.info.sWarChest.iGuildHeroBonus, 0);
    EXPECT_EQ(owner.info.sWarChest.iPlayerHeroBonus, 0);
    EXPECT_TRUE(owner.info.sWarChest.sHeroIDs.empty());
    // Even m2 with its 900 cents shows no spend.
    for (const auto &[id, member] : owner.info.mMembers)
        EXPECT_EQ(member.iWarChestSpend, 0) << id;
}

TEST_F(GuildInfoTasksTest, AnswersForOthersChangeNothing)
{
    const std::string clan = ScoredClan();
    // Filled by hand because the two steps run alone here, without the clan and members steps that
    // come before them in the chain.
    std::map<std::string, NGuild::SGuildMemberInfo> members;
    members.emplace(kUser, NGuild::SGuildMemberInfo(kUser, 1016));
    members.emplace("m1", NGuild::SGuildMemberInfo("m1", 8));
    const std::map<std::string, NGuild::SGuildMemberInfo> before = members;

    // Another board's ranks, holding a member, and a statistics answer for a player nobody in the clan is.
    EError::Enum contributionsError = EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildMemberContributionsTask contributions(Pointers(), clan, &members, &contributionsError,
                                                             kSpecified, kBoard);
    contributions.Start();
    auto *foreign = new NLeaderboard::CRanksReceivedEvent(true, NLeaderboard::EError::NONE, "", "");
    // Differs from the awaited board only in its period, W:5 instead of W:6, and holds a real
    // member. Matching by clan or by member alone would store 777.
    NLeaderboard::SLeaderboardInfo other = NGuild::MakeRankQuery(kKeys, kSpecified, "W:5", clan, false);
    other.AddUser("m1");
    other.entries[0].score = 777;
    foreign->leaderboards[KeyOf(kKeys, kSpecified, "W:5", clan, false)] = other;
    events.SendEvent(foreign);
    // The foreign ranks must not end the wait either; the task still needs its own board.
    EXPECT_FALSE(contributions.Update());
    EXPECT_EQ(members.at("m1").iContribution, 0);

    EError::Enum statsError = EError::ERR_GUILD_NO_ERROR;
    NGuild::CFetchGuildMemberStatsTask memberStats(Pointers(), &members, &statsError);
    memberStats.Start();
    SPlayerStats stranger("stranger");
    stranger.Name = "Stranger";
    // One failed and one successful answer for the stranger: the first must not set the error, the
    // second must not add a member, and neither may finish the task.
    events.SendEvent(new CPlayerStatsReceivedEvent(false, "no", stranger, ""));
    events.SendEvent(new CPlayerStatsReceivedEvent(true, "", stranger, ""));
    EXPECT_EQ(statsError, EError::ERR_GUILD_NO_ERROR);
    EXPECT_FALSE(memberStats.Update());
    EXPECT_EQ(members.count("stranger"), 0u);

    ASSERT_TRUE(RunTask(contributions));
    ASSERT_TRUE(RunTask(memberStats));
    EXPECT_EQ(members.size(), before.size()) << "no member is made up";
    // The value from the right board, not the 777 sent before it.
    EXPECT_EQ(members.at("m1").iContribution, 7);
    EXPECT_EQ(members.at("m1").sStats.Name, "Name of m1");
}

TEST_F(GuildInfoTasksTest, StatisticsThatNeverAllArriveEndAtTheDeadline)
{
    std::int64_t nowMS = 1000;
    // A local counter stands in for the time, so the deadline is reached without waiting. It is
    // set before Start, and the wait is measured from 1000.
    NGuild::CFetchGuildMemberStatsTask::SetClock([&nowMS] { return nowMS; });
    std::map<std::string, NGuild::SGuildMemberInfo> members;
    members.emplace("m1", NGuild::SGuildMemberInfo("m1", 8));
    members.emplace("m2", NGuild::SGuildMemberInfo("m2", 8));
    EError::Enum error = EError::ERR_GUILD_NO_ERROR;
    // The requests go to the loopback, whose answers the test never hands back; a duplicate answer counts once.
    NGuild::CFetchGuildMemberStatsTask task(Pointers(), &members, &error);
    task.Start();
    SPlayerStats m1("m1");
    // Two answers for two members, but both for m1. A plain count of answers would take the set as
    // complete, so the task has to track who has answered.
    events.SendEvent(new CPlayerStatsReceivedEvent(true, "", m1, ""));
    events.SendEvent(new CPlayerStatsReceivedEvent(true, "", m1, ""));
    EXPECT_FALSE(task.Update()) << "m2 is still awaited";
    // One millisecond before the deadline the task still waits; at exactly kDeadlineMS it ends.
    nowMS += NGuild::CFetchGuildMemberStatsTask::kDeadlineMS - 1;
    EXPECT_FALSE(task.Update());
    nowMS += 1;
    EXPECT_TRUE(task.Update());
    // Running out of time is reported as a bad response, though one member's statistics did
    // arrive.
    EXPECT_EQ(error, EError::ERR_GUILD_BAD_RESPONSE);
}

// Every chain with the connectivity at 0, and signed out with the leaderboards unready (every call refused):
// finished within one Update, no request sent.
TEST_F(GuildInfoTasksTest, RefusedChainsEndWithinOneUpdate)
{
    const std::string clan = guild->AddClan("Alpha", kUser);
    struct SChain
    {
        const char *name;
        // One signature for all the chains: those that write into the caller's memory use the
        // references, the others ignore them.
        std::function<std::shared_ptr<TaskBase>(NGuild::SGuildInfo &, EError::Enum &, bool &, std::string &)> make;
    };
    CGameSystemPointers *pointers = Pointers();
    const SChain chains[] = {
        {"basic", [&](auto &, auto &, auto &, auto &) { return std::make_shared<NGuild::CFetchBasicGuildInfoTask>(pointers, clan); }},
        {"limited",
         [&](NGuild::SGuildInfo &info, EError::Enum &error, bool &, std::string &) {
             return std::make_shared<NGuild::CFetchLimitedGuildInfoTask>(pointers, clan, "", &info, &error, 0);
         }},
        {"detailed",
         [&](NGuild::SGuildInfo &info, EError::Enum &error, bool &migrated, std::string &code) {
             return std::make_shared<NGuild::CFetchDetailedGuildInfoTask>(pointers, clan, kUser, &migrated, &code,
                                                                           &info, &error, kSpecified, kBoard);
         }},
        {"wrapper", [&](auto &, auto &, auto &, auto &) { return std::make_shared<NGuild::CFetchGuildInfoWrapper>(pointers, clan); }},
        {"sync", [&](auto &, auto &, auto &, auto &) { return std::make_shared<NGuild::CSyncLocalGuildState>(pointers, kUser); }},
        {"migrate create",
         [&](NGuild::SGuildInfo &info, EError::Enum &error, bool &migrated, std::string &code) {
             return std::make_shared<NGuild::CGuildMigrateCreateTask>(pointers, &migrated, &code, &info, &error);
         }},
    };
    // Each pass closes one door only. Offline keeps the player signed in and the leaderboards
    // ready; the second pass has connectivity but no session and unready leaderboards.
    for (const bool offline : {true, false})
    {
        for (const SChain &chain : chains)
        {
            SCOPED_TRACE(std::string(chain.name) + (offline ? " offline" : " refused"));
            connectivity = offline ? 0 : 2;
            StoreSignedInSession(offline ? kUser : "");
            NLeaderboard::SSettings::bInitialised = offline;
            // Taken anew for each chain, after the session is stored, so the comparison covers
            // just this chain's calls.
            const std::size_t calls = web->client.api.GetCalls().size();
            // The migrate create chain is given no clan id of its own, so the clan and its owner
            // have to be in this record.
            NGuild::SGuildInfo info;
            info.sGuildID = clan;
            info.sOwnerID = kUser;
            EError::Enum error = EError::ERR_GUILD_NO_ERROR;
            bool migrated = false;
            std::string code;
            std::shared_ptr<TaskBase> task = chain.make(info, error, migrated, code);
            task->Start();
            // A chain whose first step is refused must go through to its end in this one call,
            // without needing another Update for each step.
            EXPECT_TRUE(task->Update());
            EXPECT_EQ(web->client.api.GetCalls().size(), calls);
        }
    }
    // Puts back the session and the static flag that the second pass turned off.
    StoreSignedInSession(kUser);
    NLeaderboard::SSettings::bInitialised = true;
}

TEST_F(GuildInfoTasksTest, AnOwnerDroppedMidChainLeavesNothingBehind)
{
    const std::string clan = ScoredClan();
    // Held by pointer so that it can be destroyed in the middle of the chain.
    auto owner = std::make_unique<SDetailedOwner>();
    StartDetailed(*owner, clan);
    const TaskBase *first = owner->task->GetCurrentTask();
    // Past the clan step: the members request is out.
    web->Pump([&] { return owner->task->Update() || owner->task->GetCurrentTask() != first; });
    ASSERT_NE(owner->task->GetCurrentTask(), first);
    // Destroys the task together with the fields it writes to. An answer that arrives later must
    // find no listener, or it would be written into freed memory.
    owner.reset();
    // A second chain run to its end hands back every answer the first was waiting for.
    SDetailedOwner second;
    StartDetailed(second, clan);
    ASSERT_TRUE(RunTask(*second.task));
    EXPECT_EQ(second.error, EError::ERR_GUILD_NO_ERROR);
    EXPECT_EQ(second.info.mMembers.size(), 3u);
}

TEST_F(GuildInfoTasksTest, AnUnknownClanFailsItsStepAndTheBasicFormKeepsEachStepsResult)
{
    // The id has the usual form, but no clan was added under it, so the request is sent and it is
    // the server that turns it down.
    NGuild::CFetchBasicGuildInfoTask basic(Pointers(), "5f000000ffffffffffffffff");
    basic.Start();
    ASSERT_TRUE(RunTask(basic));
    EXPECT_TRUE(basic.HasError());
    EXPECT_NE(basic.GetStepErrors().at("guild"), EError::ERR_GUILD_NO_ERROR);
    // The members step is refused for want of a clan id, and its code is stored next to the clan
    // step's instead of replacing it.
    EXPECT_EQ(basic.GetStepErrors().at("members"), EError::ERR_GUILD_BAD_PARAMETERS) << "no clan id to ask with";

    // An empty id ends at the first Update with its own code, different from that of an unknown
    // clan.
    NGuild::CFetchGuildInfoWrapper empty(Pointers(), "");
    empty.Start();
    EXPECT_TRUE(empty.Update());
    EXPECT_EQ(empty.GetError(), EError::ERR_GUILD_INTERNAL_NO_GUILD);
}

TEST_F(GuildInfoTasksTest, MigrationStatusIsAskedByTheOwnerOnlyAndTheCreationTimeIsStrict)
{
    const std::string clan = guild->AddClan("Alpha", "someone");
    NGuild::SGuildInfo info;
    info.sGuildID = clan;
    info.sOwnerID = "someone";
    // Both start with values that a status answer could change. As the signed-in player is not the
    // owner, the task ends at once, sends no clan call and leaves them as they are.
    bool migrated = true;
    std::string code = "kept";
    EError::Enum error = EError::ERR_GUILD_NO_ERROR;
    NGuild::CGuildMigrateStatusTask task(Pointers(), &migrated, &code, &info, &error);
    task.Start();
    EXPECT_TRUE(task.Update());
    EXPECT_EQ(ClanCalls(), 0u);
    EXPECT_TRUE(migrated);
    EXPECT_EQ(code, "kept");

    struct SCase
    {
        const char *id;
        std::uint64_t seconds;
    };
    // The first eight characters are read as hexadecimal seconds and the rest is ignored, so
    // "5f000000abc" gives 0x5f000000. Seven digits, a "g" in eighth place or an empty id give 0.
    // "ffffffff" must stay a positive number, and the minus sign, which strtoul would accept, is
    // refused.
    for (const SCase &c : {SCase {"5f000000abc", 0x5f000000}, SCase {"5f00000", 0}, SCase {"5f00000g1234", 0},
                           SCase {"ffffffff", 0xffffffff}, SCase {"-5f00000x", 0}, SCase {"", 0}})
    {
        NGuild::SGuildInfo clanOf;
        clanOf.sGuildID = c.id;
        EXPECT_EQ(NGuild::GetGuildCreationTime(clanOf), c.seconds) << c.id;
    }
}
