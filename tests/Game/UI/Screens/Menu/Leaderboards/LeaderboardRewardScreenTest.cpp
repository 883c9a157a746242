/*
 * Checks that a leaderboard reward (badge, medallions and tokens) is paid once and only once, even
 * when the program stops in the middle of writing its files. SRewardWorld joins a profile and a
 * token bank over one fault file access. The tests build a reward from the profile's awaited
 * period, pass it to Grant, and read the profile, the bank's pending changes and the analytics
 * events. The fault tests repeat this with a stop at each file step, then restart on the same
 * files and count what was paid. The last test covers badge display names.
 */
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardRewardScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Support/FaultFileIO.h"
#include "Support/GameBundle.h"
#include "Support/SavingProfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace LeaderboardRewardScreenTests
{
using eFault = CFaultFileIO::eFault;
using SReward = CLeaderboardRewardScreen::SReward;

constexpr std::int64_t kWallMS = 1700000000000;
constexpr const char *kAwaited = "2026:50";
constexpr const char *kSeason = "season-7";
constexpr const char *kBankFile = "bank.pending";

class CRewardProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// A bundle whose profile and token bank keep their files in the fault file access, on a fixed clock.
struct SRewardWorld
{
    // The files are passed in and not owned, so one set can outlive several worlds; that is how
    // the tests imitate a restart.
    explicit SRewardWorld(CFaultFileIO &files)
    {
        IBasePointers base;
        base.m_pFileIO = &files;
        bundle = test_bundle::MakeGameBundle(base, gifting);
        // The bundle comes with a profile of its own, which is deleted before its place is taken.
        // From here on profile and bank are only shortcuts to objects reached through the bundle.
        delete bundle->m_pProfile;
        profile = new CRewardProfile();
        bundle->m_pProfile = profile;
        test_bundle::PrepareSavingProfile(*profile, bundle.get(), bundle->m_pEventManager, [] { return kWallMS; });
        bank = new CBankData(false);
        bundle->m_pBankData[0] = bank;
    }
    // Separate from the constructor because only the restart tests keep the bank in a file.
    // Opening it also brings back the changes left by an earlier run.
    void OpenBank(CFaultFileIO &files) { bank->SetPendingFile(&files, kBankFile); }
    // The changes the bank keeps for the reward's tokens.
    int TokenChanges(const SReward &reward) const
    {
        // The change id is derived from the reward, so paying the same reward twice under
        // different ids would not show here, while two changes with one id would count as 2.
        int count = 0;
        for (const CBankData::SUpdate &update : bank->GetPendingUpdates())
            count += update.changeId == CLeaderboardRewardScreen::TokenChangeId(reward) ? 1 : 0;
        return count;
    }
    long long BadgeCount(const std::string &id) const
    {
        // Adds up the count of every entry with that id, so the result is the same whether two
        // wins are one entry with count 2 or two entries.
        long long count = 0;
        for (const SBadgeWinData &badge : profile->m_social.BadgesList)
            count += badge.id == id ? badge.count : 0;
        return count;
    }

    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    CRewardProfile *profile = nullptr;
    CBankData *bank = nullptr;
};

// The limits 1000 to 1999 enclose the rank 1233 that RewardFor uses.
SWeeklyAwardInfo Band(const char *badge, std::int32_t medallions, std::int32_t tokens)
{
    SWeeklyAwardInfo award;
    award.badge = badge;
    award.medallions = medallions;
    award.tokens = tokens;
    award.minimum = 1000;
    award.maximum = 1999;
    return award;
}

// The reward as the popup takes it when it opens over this profile.
SReward RewardFor(const CPlayerProfileV1 &profile, std::int32_t type, std::optional<SWeeklyAwardInfo> award)
{
    // The awaited week, country and season are copied from the profile at this moment. If the
    // profile moves on afterwards, the reward no longer matches it, and Grant can tell a stale
    // popup by that.
    SReward reward;
    reward.type = type;
    reward.entry.score = 900;
    reward.entry.rank = 1233;
    reward.entry.banding = 1;
    reward.award = std::move(award);
    reward.awaited = profile.m_levels.LeaderboardAwaitingReward;
    reward.awaitedCountry = profile.m_levels.LeaderboardAwaitingRewardCountryCode;
    reward.season = profile.m_social.PendingSeason.Id;
    return reward;
}

// A valid profile awaiting the week's rewards (country "FR") and a ladder season's.
void PrepareProfile(CRewardProfile &profile)
{
    profile.MarkValid();
    profile.EnableSaving();
    profile.m_levels.LeaderboardAwaitingReward = kAwaited;
    profile.m_levels.LeaderboardAwaitingRewardCountryCode = "FR";
    profile.m_social.PendingSeason.Id = kSeason;
    profile.m_social.PendingSeason.Banding = "[]";
}

// The world ends with this function, so what follows starts from the file alone, like a new
// program run.
void SaveAwaitingProfile(CFaultFileIO &files)
{
    SRewardWorld world(files);
    PrepareProfile(*world.profile);
    world.profile->MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    ASSERT_TRUE(world.profile->Save(&files, nullptr));
}

// Collects each analytics event as one line of text, the name followed by key=value pairs in the
// order they were added, so that a test can compare the order too.
class LeaderboardRewardGrant : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_unique<SRewardWorld>(m_files);
        PrepareProfile(*m_world->profile);
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            std::string text = event.GetName();
            for (const auto &[key, value] : event.GetValues())
                text += " " + key + "=" + value;
            m_events.push_back(text);
        });
    }
    // The sink captures the fixture and belongs to a singleton, so it must go before the fixture
    // does.
    void TearDown() override { QFAnalytics::Instance()->SetEventSink(nullptr); }
    // Clears the static second of the last save first, as the fixed clock would otherwise show the
    // same second for every save.
    CLeaderboardRewardScreen::SGrantResult Grant(const SReward &reward)
    {
        CPlayerProfileV1::ForgetLastSaveSecond();
        return CLeaderboardRewardScreen::Grant(m_world->bundle.get(), reward);
    }
    int Count(const std::string &name) const
    {
        int count = 0;
        // The space after the name keeps longer names with the same beginning out of the count; an
        // event without any values has no such space and is not counted.
        for (const std::string &event : m_events)
            count += event.rfind(name + " ", 0) == 0 ? 1 : 0;
        return count;
    }

    CFaultFileIO m_files;
    std::unique_ptr<SRewardWorld> m_world;
    std::vector<std::string> m_events;
};

TEST_F(LeaderboardRewardGrant, EachTypeGrantsItsBadgeMedallionsAndTokensOnceAndIsReportedInOrder)
{
    struct SCase
    {
        const char *name;
        std::int32_t type;
        const char *badgeType;
        const char *country;
        bool seasonCleared;
    };
    // Only the region badge carries the country, and only the ladder reward clears the pending
    // season. The weekly types leave the season alone, so it can still be paid.
    const SCase cases[] = {
        {"world", 2, "WORLD", "", false},
        {"region", 1, "REGION", "FR", false},
        {"ladder", 3, "LADDER_RATING", "", true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own files and world, because a reward paid in one would change the
        // balances of the next. The event list belongs to the fixture and has to be cleared by
        // hand.
        CFaultFileIO files;
        SRewardWorld world(files);
        PrepareProfile(*world.profile);
        m_events.clear();
        const SReward reward = RewardFor(*world.profile, c.type, Band("gold", 500, 10));
        CPlayerProfileV1::ForgetLastSaveSecond();
        const CLeaderboardRewardScreen::SGrantResult first = CLeaderboardRewardScreen::Grant(world.bundle.get(), reward);
        EXPECT_TRUE(first.granted && first.saved);
        ASSERT_EQ(world.profile->m_social.BadgesList.size(), 1u);
        const SBadgeWinData &badge = world.profile->m_social.BadgesList[0];
        EXPECT_EQ(badge.type, c.badgeType);
        EXPECT_EQ(badge.cc, c.country);
        EXPECT_EQ(badge.rank, 1233);
        EXPECT_EQ(badge.minRank, 1000);
        EXPECT_EQ(badge.maxRank, 1999);
        EXPECT_EQ(badge.score, 900);
        EXPECT_EQ(badge.count, 1);
        EXPECT_EQ(world.profile->GetMedallions(), 500u);
        EXPECT_EQ(world.TokenChanges(reward), 1);
        EXPECT_TRUE(world.profile->IsLeaderboardRewardClaimed(static_cast<std::uint32_t>(c.type)));
        EXPECT_EQ(world.profile->m_social.PendingSeason.Id.empty(), c.seasonCleared);

        // The same popup again, or a second one for the same period: nothing more.
        const CLeaderboardRewardScreen::SGrantResult again = CLeaderboardRewardScreen::Grant(world.bundle.get(), reward);
        EXPECT_FALSE(again.granted);
        EXPECT_EQ(world.BadgeCount("gold"), 1);
        EXPECT_EQ(world.profile->GetMedallions(), 500u);
        EXPECT_EQ(world.TokenChanges(reward), 1);
        EXPECT_EQ(Count("leaderboardAward"), 1);
        std::string keys;
        for (const std::string &event : m_events)
            if (event.rfind("leaderboardAward ", 0) == 0)
                keys = event;
        // Compares the whole line, so a renamed, added or moved key fails the test. The awaited
        // week is reported for the ladder as well.
        EXPECT_EQ(keys, "leaderboardAward score=900 rank=1233 banding=1 medallions=500 leaderboard=" +
                            std::string(kAwaited) + " thisWeek=0 thisWeekID= leaderboardType=" + c.badgeType +
                            " errorType=eNone hasReward=1");
    }
}

TEST_F(LeaderboardRewardGrant, NothingWonAnotherWeekOrAnUnsavedGrantTellNothing)
{
    // Nothing won: no change, no save, no report.
    EXPECT_FALSE(Grant(RewardFor(*m_world->profile, 2, std::nullopt)).granted);
    EXPECT_EQ(m_world->profile->GetMedallions(), 0u);
    EXPECT_FALSE(m_world->profile->IsLeaderboardRewardClaimed(2));

    // A popup of a week the profile no longer awaits.
    SReward stale = RewardFor(*m_world->profile, 2, Band("", 50, 0));
    // Every other field still fits the profile, so the refusal comes from the week alone.
    stale.awaited = "2026:49";
    EXPECT_FALSE(Grant(stale).granted);
    EXPECT_EQ(m_world->profile->GetMedallions(), 0u);

    // A save that fails keeps the grant in the profile and reports nothing.
    m_files.StartCounting();
    // Only the steps from here on are counted, and the first one fails, which is within the save
    // made by Grant.
    m_files.Arm(1, eFault::Fail);
    const CLeaderboardRewardScreen::SGrantResult unsaved = Grant(RewardFor(*m_world->profile, 0, Band("", 70, 0)));
    EXPECT_TRUE(unsaved.granted);
    EXPECT_FALSE(unsaved.saved);
    EXPECT_EQ(m_world->profile->GetMedallions(), 70u);
    EXPECT_EQ(Count("leaderboardAward"), 0);
}

// The program: load the profile and the bank's pending changes, pay the world and ladder rewards as the popups do.
void RunRewardProgram(CFaultFileIO &files)
{
    SRewardWorld world(files);
    // The result is not checked: the run may have a fault armed, and CheckEachRewardOnce judges
    // the outcome by the files.
    world.profile->LoadFromCurrentDirectory(&files, true);
    world.profile->EnableSaving();
    world.OpenBank(files);
    for (const std::int32_t type : {2, 3})
    {
        CPlayerProfileV1::ForgetLastSaveSecond();
        // The reward is built anew in each round from the profile as loaded. After a restart a
        // ladder reward already paid therefore has an empty season and must not be paid again.
        CLeaderboardRewardScreen::Grant(world.bundle.get(), RewardFor(*world.profile, type, Band("gold", 500, 10)));
    }
}

// After any fault and a clean restart each reward is paid once and recorded as paid.
void CheckEachRewardOnce(CFaultFileIO &files)
{
    // The fault is disarmed before the second run, which has to finish whatever the first left
    // undone. A third world then reads the files fresh, so nothing in memory can hide a missing
    // write.
    files.Disarm();
    RunRewardProgram(files);
    SRewardWorld reloaded(files);
    reloaded.profile->LoadFromCurrentDirectory(&files, true);
    reloaded.OpenBank(files);
    ASSERT_TRUE(reloaded.profile->IsValid());
    // Two rewards of 500 each; 1500 would mean that one was paid twice, and 500 that one was lost.
    EXPECT_EQ(reloaded.profile->GetMedallions(), 1000u);
    EXPECT_EQ(reloaded.BadgeCount("gold"), 2); // the world's and the ladder's
    EXPECT_TRUE(reloaded.profile->IsLeaderboardRewardClaimed(2));
    EXPECT_TRUE(reloaded.profile->m_social.PendingSeason.Id.empty());
    // These rewards are written out by hand because the season has been cleared from the profile
    // by now. RewardFor would copy an empty season and so describe a different reward.
    SReward world;
    world.type = 2;
    world.awaited = kAwaited;
    SReward ladder;
    ladder.type = 3;
    ladder.season = kSeason;
    EXPECT_EQ(reloaded.TokenChanges(world), 1);
    EXPECT_EQ(reloaded.TokenChanges(ladder), 1);
}

class CLeaderboardRewardFault : public testing::TestWithParam<eFault>
{
};

TEST_P(CLeaderboardRewardFault, AStopAtEveryFileStepStillPaysEachRewardOnce)
{
    // A first run without a fault counts the file steps, and the loop below then stops at each of
    // them in turn. This relies on every run taking the same steps, which the fixed clock helps to
    // ensure.
    int steps = 0;
    {
        CFaultFileIO files;
        SaveAwaitingProfile(files);
        files.StartCounting();
        RunRewardProgram(files);
        steps = files.StepCount();
    }
    // Guards against a count so low that the loop would test next to nothing and still pass.
    ASSERT_GT(steps, 6);
    // In the fast style the child process is forked and runs the statement at once, instead of
    // starting the test program again from the beginning.
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE("fault at step " + std::to_string(step));
        CFaultFileIO files;
        SaveAwaitingProfile(files);
        files.StartCounting();
        files.Arm(step, GetParam());
        if (GetParam() == eFault::Kill)
        {
            // A kill ends the whole process, so the run happens in a child. If the armed step is
            // never reached, the child leaves through _Exit(0), which is not a death by SIGKILL,
            // and the expectation fails.
            EXPECT_EXIT(
                {
                    RunRewardProgram(files);
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");
        }
        else
        {
            RunRewardProgram(files);
        }
        CheckEachRewardOnce(files);
        // An ASSERT inside the helper only leaves the helper, so the loop has to stop itself.
        if (HasFatalFailure())
            return;
    }
}

// Anything but Kill is named PowerCut. A third fault in the list below needs a name of its own
// here, since the test names of one suite must differ.
std::string RewardFaultName(const testing::TestParamInfo<eFault> &fault)
{
    return fault.param == eFault::Kill ? "Kill" : "PowerCut";
}

INSTANTIATE_TEST_SUITE_P(LeaderboardRewardFaults, CLeaderboardRewardFault,
                         testing::Values(eFault::PowerCut, eFault::Kill), RewardFaultName);
} // namespace LeaderboardRewardScreenTests

#include "Game/UI/Screens/Menu/Leaderboards/BadgeInfoScreen.h"

// The name is cut where _prestige begins, along with what follows it: ladder_gold_prestige_2
// becomes ladder_gold. An id without that part stays whole, and one that starts with it leaves an
// empty name.
TEST(BadgeInfoScreenNames, APrestigeIdIsShownUnderItsBaseName)
{
    const struct
    {
        const char *id;
        const char *base;
    } cases[] = {
        {"gold_prestige", "gold"},  {"ladder_gold_prestige_2", "ladder_gold"}, {"gold", "gold"},
        {"_prestige", ""},          {"a_prestige", "a"},                       {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CBadgeInfoScreen::DisplayBase(c.id), c.base) << c.id;
}
