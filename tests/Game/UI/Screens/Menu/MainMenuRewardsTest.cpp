/*
 * Runs the main menu's reward steps against loopback servers, a real profile and a file layer that
 * can fail on demand. A recording host stands in for the menu and notes popups, alerts, input
 * blocks and saves. The fixture installs process-wide hooks for the leaderboard systems, the
 * server clock and analytics, and takes them down again. A test sets scores and profile fields,
 * runs frames until the fetch has ended, then compares the record with the profile. The power-cut
 * tests repeat one step with the cut at each file operation in turn.
 */
#include "Game/UI/Screens/Menu/MainMenuRewards.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Social/Guilds/Tasks/FetchDetailedGuildInfoTask.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/Profile/GuildSettings.h"
#include "Support/FaultFileIO.h"
#include "servers/WebAPI/LoopbackGuild.h"

#include "../../../Social/Leaderboards/LeaderboardLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace MainMenuRewardsTestDetail
{
// Every leaderboard kind pays its one band, the first place (rank 0; the loopback ranks from 0).
constexpr const char *kAwards = R"([{"banding":0,"medallions":500,"tokens":0,"badge":"gold"}])";
// A text that is no award list: the kind's fetch fails.
constexpr const char *kBrokenAwards = "{";
// The finished week whose rewards are still due, one before the fixture's kCurrentWeek.
constexpr const char *kAwaitedWeek = "2026:50";
// Used both for the profile's awaited country and for the region board, which have to agree for
// RegionReward to be found.
constexpr const char *kCountry = "FR";

// Makes MarkValid callable from the tests, for a profile that is built in memory and not loaded
// from a file.
class CRewardsProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// Builds the part that a new and a reloaded profile share. The result is neither marked valid nor
// allowed to save: NewProfile and Restart each finish it in their own way. The caller owns the
// pointer.
CRewardsProfile *NewMenuRewardsProfile()
{
    auto *profile = new CRewardsProfile();
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName("Profile.save");
    profile->m_profileId = "0123456789abcdef0123456789abcdef";
    profile->SetClocks(
        {[] { return std::int64_t {1700000000000}; }, [] { return std::int64_t {1700000000000}; }, [] { return true; }});
    profile->SetMediaClock([] { return 1000.0; });
    // Accepts an upload without sending it or calling back, so saves stay within the test's file
    // layer.
    profile->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                            std::uint64_t, bool) { return true; });
    return profile;
}

// Everything the reward steps ask of the menu, recorded.
struct SMenuRecord
{
    // The three gates start open, so a fetch can begin on the first frame; a test closes the one
    // it is about.
    bool sessionOpen = true;
    bool profileLoaded = true;
    bool quiet = true;
    std::vector<std::string> popups;
    // Keeps the posted events alive, beside their names in popups.
    std::vector<std::unique_ptr<COpenMenuPopupEvent>> popupEvents;
    std::vector<std::string> alerts;
    std::vector<std::string> texts;
    int blockersOpened = 0;
    std::vector<CBaseScreen *> blockersClosed;
    int saves = 0;
    int nags = 0;
};

// Answers the reward steps from the record and writes their requests into it. It holds references
// to the fixture's members, so it must not outlive the fixture.
class CRecordingHost : public IMainMenuRewardsHost
{
public:
    CRecordingHost(SMenuRecord &record, CPlayerProfileV1 *&profile, CBaseFileIO &files)
        : m_record(record), m_profile(profile), m_files(files)
    {
    }
    // A handle only: never dereferenced (the leaderboard service reads the test's systems through its reader).
    CGameSystemPointers *GetPointers() override { return Handle(m_record); }
    // The fixture's Pointers() gives this same address, so a test that asks the leaderboard
    // service about a pending request names the same menu as the code it tests.
    static CGameSystemPointers *Handle(SMenuRecord &record) { return reinterpret_cast<CGameSystemPointers *>(&record); }
    CPlayerProfileV1 *GetProfile() override { return m_profile; }
    bool IsSessionOpen() override { return m_record.sessionOpen; }
    bool IsInitialProfileLoaded() override { return m_record.profileLoaded; }
    std::string GetUserID() override { return "user1"; }
    bool IsMenuQuiet() override { return m_record.quiet; }
    void PostPopup(std::unique_ptr<COpenMenuPopupEvent> event) override
    {
        // The name is read before the move, which leaves the event pointer null.
        m_record.popups.push_back(event->sScreenName);
        m_record.popupEvents.push_back(std::move(event));
    }
    CBaseScreen *OpenInputBlock(const std::string &text) override
    {
        // Counted before the handle is made, so the first block is 0x1001 and the second 0x1002,
        // and a test can tell which one was closed.
        ++m_record.blockersOpened;
        m_record.texts.push_back(text);
        // A handle only: never dereferenced.
        return reinterpret_cast<CBaseScreen *>(static_cast<std::uintptr_t>(0x1000 + m_record.blockersOpened));
    }
    void CloseInputBlock(CBaseScreen *blocker) override { m_record.blockersClosed.push_back(blocker); }
    // Shares its list with OpenInputBlock: the first entry is the opening text and later ones are
    // replacements.
    void SetInputBlockText(const std::string &text) override { m_record.texts.push_back(text); }
    void ShowAlert(const std::string &title, const std::string &text) override
    {
        m_record.alerts.push_back(title + ": " + text);
    }
    void SaveProfile() override
    {
        ++m_record.saves;
        // The clocks stand still in these tests, so the remembered second of the last save is
        // dropped before saving again.
        CPlayerProfileV1::ForgetLastSaveSecond();
        m_profile->MarkDirty();
        // A real write into the test's files, which lets an armed fault cut it partway.
        m_profile->Save(&m_files, nullptr);
    }
    void ShowSignUpNag() override { ++m_record.nags; }

private:
    SMenuRecord &m_record;
    // A reference to the fixture's pointer and not a copy of it: the tests delete and replace the
    // profile, and the host then hands out the new one.
    CPlayerProfileV1 *&m_profile;
    CBaseFileIO &m_files;
};

// The loopback leaderboards with the clan service beside them, signed in as the menu's user.
struct SClanServers
{
    // The clan service is attached to the web API of the leaderboards, so both answer through the
    // same client.
    SClanServers() : guild(web.client.api)
    {
        guild.AddSession("session-user1", "user1");
        StoreSignedInSession("user1");
    }

    // Declared before guild on purpose: members are built in this order and destroyed in reverse,
    // and guild is built from web's api.
    CLeaderboardLoopback web;
    CLoopbackGuild guild;
};

// Holds one menu, its profile, files and servers. NewServers, NewProfile and MakeRewards can be
// called again within a test to start a fresh case, while the hooks set in the constructor stay in
// place.
class MainMenuRewardsTest : public testing::Test
{
public:
    static constexpr std::int64_t kServerMS = 1700000000000;
    static constexpr const char *kCurrentWeek = "2026:51";

    MainMenuRewardsTest()
    {
        // Set first, because ReadSystems is a plain function and reaches the fixture through this
        // pointer.
        s_fixture = this;
        m_previousReader = NLeaderboard::SetBundleReader(&ReadSystems);
        NLeaderboard::SetServerClock({[] { return kServerMS; }, [] { return true; }});
        m_profile = NewProfile();
        // Flattens an event into one line, the name followed by " key=value" for each value, so
        // tests can count by name or compare the whole line.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            std::string text = event.GetName();
            for (const auto &[key, value] : event.GetValues())
                text += " " + key + "=" + value;
            m_analytics.push_back(text);
        });
        // Signing in to the servers sends analytics too, and the sink is already listening.
        NewServers();
        m_rewards = MakeRewards();
    }
    ~MainMenuRewardsTest() override
    {
        // The steps go while the servers and hooks they use still stand. The sink captures this
        // fixture and has to be removed before the members die. The profile goes last, as
        // ReadSystems hands it out.
        m_rewards.reset();
        QFAnalytics::Instance()->SetEventSink(nullptr);
        m_clans.reset();
        NLeaderboard::SetServerClock({});
        NLeaderboard::SetBundleReader(m_previousReader);
        s_fixture = nullptr;
        delete m_profile;
    }

    // Ignores the handle and reads the fixture at the time of the call, so a replaced profile is
    // picked up without setting the reader again.
    static NLeaderboard::SBundleSystems ReadSystems(CGameSystemPointers *)
    {
        NLeaderboard::SBundleSystems systems;
        systems.profile = s_fixture->m_profile;
        systems.events = &s_fixture->m_events;
        systems.files = &s_fixture->m_files;
        systems.connectivity = 2;
        return systems;
    }
    CGameSystemPointers *Pointers() { return CRecordingHost::Handle(m_menu); }
    // Fresh loopback servers at the server time; a world score of 100 qualifies.
    void NewServers()
    {
        // The old servers go first; assigning the new ones directly would build them while the old
        // ones still exist.
        m_clans.reset();
        m_clans = std::make_unique<MainMenuRewardsTestDetail::SClanServers>();
        m_clans->web.nowMS = kServerMS;
        m_clans->web.synced = true;
        NLeaderboard::SSettings::iMinimumScore = 100;
    }
    // The week the server named, answered at the server time.
    void StoreCurrentWeek(CPlayerProfileV1 &profile)
    {
        NLeaderboard::CCurrentLeaderboardIDEvent record(true, NLeaderboard::EError::NONE, "", kCurrentWeek);
        record.receivedAt = kServerMS;
        // A whole period is left, so the stored week does not run out during a test.
        record.timeLeft = NLeaderboard::kPeriodMS;
        profile.OnCurrentLeaderboardID(record, false);
    }
    // The stored record no longer valid; the week stays.
    void ForgetCurrentWeek()
    {
        // The same event as in StoreCurrentWeek but marked as not successful, which makes the menu
        // ask for the week again.
        NLeaderboard::CCurrentLeaderboardIDEvent record(false, NLeaderboard::EError::NONE, "", kCurrentWeek);
        m_profile->OnCurrentLeaderboardID(record, false);
    }

    // Gives a profile that awaits one week's rewards and is already on file, so that a restart
    // after a cut has a complete earlier state to load. The caller owns it.
    CPlayerProfileV1 *NewProfile()
    {
        CRewardsProfile *profile = NewMenuRewardsProfile();
        profile->MarkValid();
        profile->EnableSaving();
        profile->m_levels.LeaderboardAwaitingReward = kAwaitedWeek;
        profile->m_levels.LeaderboardAwaitingRewardCountryCode = kCountry;
        // Every kind gets the same award list; BreakAwards spoils a single one later.
        profile->m_social.PreviousWeeklyRewards.fill(kAwards);
        profile->m_levels.CurrentLeaderboard = kCurrentWeek;
        StoreCurrentWeek(*profile);
        CPlayerProfileV1::ForgetLastSaveSecond();
        profile->MarkDirty();
        EXPECT_TRUE(profile->Save(&m_files, nullptr));
        // Dropped once more, so this preparing save is not remembered when the test makes its
        // first one.
        CPlayerProfileV1::ForgetLastSaveSecond();
        return profile;
    }
    // Plays a new start of the game: whatever was not written is lost. The current week is stored
    // again so that the reward steps need no request for it. Tests that go on make new rewards
    // afterwards, since the old object remembers its earlier fetches.
    void Restart()
    {
        CRewardsProfile *loaded = NewMenuRewardsProfile();
        loaded->LoadFromCurrentDirectory(&m_files, true);
        loaded->EnableSaving();
        StoreCurrentWeek(*loaded);
        delete m_profile;
        m_profile = loaded;
        CPlayerProfileV1::ForgetLastSaveSecond();
    }
    // A new object stands for a newly opened menu, with no memory of the ids it has asked for.
    std::unique_ptr<CMainMenuRewards> MakeRewards()
    {
        return std::make_unique<CMainMenuRewards>(std::make_unique<CRecordingHost>(m_menu, m_profile, m_files));
    }
    // The player's clan on the loopback clan service, joined in the profile too.
    void JoinClan()
    {
        // The service and the profile both have to know the membership. The id is kept for
        // ScoreKeys.
        m_clanID = m_clans->guild.AddClan("Clan One", "owner");
        m_clans->guild.AddMember(m_clanID, "user1");
        m_profile->AddGuildMembership(m_clanID, "Clan One", false);
    }
    // A score on a board of the awaited week (or season).
    void ScoreOn(NLeaderboard::EType type, const std::string &specific, const std::string &user, std::uint64_t score,
                 const std::string &period = kAwaitedWeek)
    {
        // The key comes from the leaderboard service's own function, so the score lands on the
        // board named by that type, period and region.
        const NLeaderboard::SLeaderboardInfo board(type, NLeaderboard::ESession::SPECIFIED, period, specific, false);
        m_clans->web.board.SetScore(NLeaderboard::GetLeaderboardKey(Pointers(), board), user, score);
    }
    // The player's world score; with a rival above, the player misses the world's one band.
    void SetWorld(std::uint64_t score, bool rivalAbove)
    {
        // With a rival one point above, the player has rank 1, and kAwards pays rank 0 alone.
        ScoreOn(NLeaderboard::EType::WORLD, "", "user1", score);
        if (rivalAbove)
            ScoreOn(NLeaderboard::EType::WORLD, "", "rival", score + 1);
    }
    void RegionReward() { ScoreOn(NLeaderboard::EType::REGION, kCountry, "user1", 50); }
    // The index is the leaderboard kind: 1 is the region and 3 the ladder in these tests.
    void BreakAwards(std::size_t type) { m_profile->m_social.PreviousWeeklyRewards[type] = kBrokenAwards; }
    // Frames with the web API's answers until the weekly fetch (and the war chest's) has ended.
    bool RunWeekly()
    {
        // The first frame starts the fetch, if one is due; the later ones pass no time, so the
        // patience and give-up limits cannot be reached however many frames the answers take. With
        // nothing to fetch the pump's condition holds at once.
        m_rewards->ProcessLeaderboardRewards(0.1f);
        return m_clans->web.Pump([this] {
            if (m_rewards->IsFetching())
                m_rewards->ProcessLeaderboardRewards(0.0f);
            return !m_rewards->IsFetching();
        });
    }
    bool RunLadder()
    {
        m_rewards->ProcessLadderRewards(0.1f);
        return m_clans->web.Pump([this] {
            if (m_rewards->IsFetching())
                m_rewards->ProcessLadderRewards(0.0f);
            return !m_rewards->IsFetching();
        });
    }
    // Each fetch opens its own input block.
    int Fetches() const { return m_menu.blockersOpened; }
    // A score on a board of the awaited week: the clan's keys (compiled) or a member's.
    void ScoreKeys(const std::string &user, std::uint64_t keys, bool compiled)
    {
        // The clan's total stands on the compiled board under the clan's id, and a member's share
        // on the other board under the user's id.
        const NLeaderboard::SLeaderboardInfo board(NLeaderboard::EType::GUILD_OVERALL, NLeaderboard::ESession::SPECIFIED,
                                                   "2026:50", m_clanID, compiled);
        m_clans->web.board.SetScore(NLeaderboard::GetLeaderboardKey(Pointers(), board), user, keys);
    }
    int CountAnalytics(const std::string &name) const
    {
        return static_cast<int>(std::count_if(m_analytics.begin(), m_analytics.end(), [&name](const std::string &line) {
            // The space after the name keeps a longer name with the same beginning from being
            // counted.
            return line.rfind(name + " ", 0) == 0;
        }));
    }
    std::uint32_t HandledMask() const
    {
        std::uint32_t mask = 0;
        // One bit for each kind: with the region alone unhandled, ten kinds give 0x3FF without bit
        // 1, which is 0x3FD.
        for (std::uint32_t kind = 0; kind < NLeaderboard::kLeaderboardKindCount; ++kind)
            mask |= m_profile->IsLeaderboardRewardClaimed(kind) ? 1u << kind : 0u;
        return mask;
    }

    // Points to the fixture of the running test and is null between tests.
    static inline MainMenuRewardsTest *s_fixture = nullptr;
    NLeaderboard::tBundleReader m_previousReader = nullptr;
    CEventManager m_events;
    CFaultFileIO m_files;
    // Owned here: whoever replaces it deletes the old profile first, and the destructor deletes
    // the last one.
    CPlayerProfileV1 *m_profile = nullptr;
    SMenuRecord m_menu;
    std::unique_ptr<CMainMenuRewards> m_rewards;
    std::vector<std::string> m_analytics;
    std::unique_ptr<MainMenuRewardsTestDetail::SClanServers> m_clans;
    std::string m_clanID;
};
} // namespace MainMenuRewardsTestDetail

using MainMenuRewardsTestDetail::MainMenuRewardsTest;

TEST_F(MainMenuRewardsTest, WeeklyOutcomesDecideHandledKindsPopupsAndAlerts)
{
    constexpr std::uint32_t kAll = 0x3FF;
    struct SCase
    {
        const char *what;
        std::function<void(MainMenuRewardsTest &)> setUp;
        std::vector<std::string> popups;
        int alerts;
        std::uint32_t handled;
        bool warChestProcessed;
        int warChestFetches;
        int warChestAnalytics;
        bool awaitedCleared;
    };
    // An unhandled kind or an unprocessed chest keeps the awaited id, and with it the chance to
    // try again. A region reward counts only beside a world score of at least 100: with 900 the
    // kind stays open, and without a world score it is marked handled and nothing is shown.
    const std::vector<SCase> cases = {
        {"no reward, world score -1, no clan", [](MainMenuRewardsTest &) {}, {}, 0, kAll, true, 0, 0, true},
        {"no reward, world score 40", [](MainMenuRewardsTest &t) { t.SetWorld(40, true); },
         {"LeaderboardRewardScreen"}, 0, kAll, true, 0, 0, true},
        {"a world award without the minimum score", [](MainMenuRewardsTest &t) { t.SetWorld(40, false); },
         {"LeaderboardRewardScreen"}, 0, kAll, true, 0, 0, true},
        {"a reward on the region with a qualifying world",
         [](MainMenuRewardsTest &t) {
             // The rival takes the world's first place, so the region's award is the only one due,
             // while 900 still qualifies.
             t.SetWorld(900, true);
             t.RegionReward();
         },
         {"LeaderboardRewardScreen"}, 0, kAll & ~2u, true, 0, 0, false},
        {"a reward without a qualifying world", [](MainMenuRewardsTest &t) { t.RegionReward(); }, {}, 0, kAll, true, 0,
         0, true},
        {"region failed", [](MainMenuRewardsTest &t) { t.BreakAwards(1); }, {}, 1, kAll & ~2u, true, 0, 0, false},
        {"chest level -1, nothing contributed", [](MainMenuRewardsTest &t) { t.JoinClan(); }, {}, 0, kAll, true, 1,
         1, true},
        {"chest level 2, nothing contributed",
         [](MainMenuRewardsTest &t) {
             // 30 keys reach tier 2, but the player gave none, so a plain alert screen comes up in
             // place of the chest.
             t.JoinClan();
             t.ScoreKeys(t.m_clanID, 30, true);
         },
         {"AlertScreen"}, 0, kAll, true, 1, 1, true},
        {"chest level 1 with keys contributed",
         [](MainMenuRewardsTest &t) {
             // 20 keys reach tier 1, and 3 of the player's own give a right to it. The chest stays
             // unprocessed, and its analytics unsent, after the popup.
             t.JoinClan();
             t.ScoreKeys(t.m_clanID, 20, true);
             t.ScoreKeys("user1", 3, false);
         },
         {"GuildWarChestRewardScreen"}, 0, kAll, false, 1, 0, false},
        {"chest level 1 with keys contributed, collected before",
         [](MainMenuRewardsTest &t) {
             t.JoinClan();
             t.ScoreKeys(t.m_clanID, 20, true);
             t.ScoreKeys("user1", 3, false);
             t.m_profile->SetWarChestRewardClaimed();
         },
         {}, 0, kAll, true, 0, 0, true},
        {"clan error",
         [](MainMenuRewardsTest &t) {
             // The profile still lists the clan but the service answers with an error, so the
             // chest stays open and the awaited id is kept.
             t.JoinClan();
             t.m_clans->guild.SetErrorType("/guild/get/id/multi", "ERR_GUILD_UNKNOWN");
         },
         {}, 0, kAll, false, 1, 1, false},
    };
    // Tiers 0, 1 and 2 at 10, 20 and 30 keys.
    const std::vector<NGuild::SWarChestTier> tiers = NGuild::SSettings::WarChestTiers;
    // A process-wide setting: it is copied above and put back at the end, so the change does not
    // outlive this test.
    NGuild::SSettings::WarChestTiers.clear();
    for (std::int32_t level = 0; level < 3; ++level)
    {
        NGuild::SWarChestTier tier;
        tier.iLevel = level;
        tier.iKeys = 10 * static_cast<std::uint64_t>(level + 1);
        NGuild::SSettings::WarChestTiers.push_back(tier);
    }
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        delete m_profile;
        m_profile = NewProfile();
        // Assigned in place, so the address that serves as the handle and the hosts' references
        // stay good.
        m_menu = MainMenuRewardsTestDetail::SMenuRecord();
        m_analytics.clear();
        NewServers();
        m_rewards = MakeRewards();
        // Runs last because it writes into the profile and servers just made.
        c.setUp(*this);
        EXPECT_TRUE(RunWeekly());
        EXPECT_EQ(m_menu.popups, c.popups);
        EXPECT_EQ(static_cast<int>(m_menu.alerts.size()), c.alerts);
        EXPECT_EQ(HandledMask(), c.handled);
        EXPECT_EQ(m_profile->m_social.ProcessedWarChest, c.warChestProcessed);
        EXPECT_EQ(static_cast<int>(m_clans->web.CallsTo("/guild/get/id/multi").size()), c.warChestFetches);
        EXPECT_EQ(CountAnalytics("warchestAward"), c.warChestAnalytics);
        EXPECT_EQ(m_profile->m_levels.LeaderboardAwaitingReward.empty(), c.awaitedCleared);
        // One input block covers both the weekly fetch and the war chest's that may follow it.
        EXPECT_EQ(m_menu.blockersOpened, 1);
        EXPECT_EQ(m_menu.blockersClosed.size(), 1u);
        EXPECT_EQ(m_menu.saves, 1) << "one save after the outcome";
    }
    m_clans.reset();
    NGuild::SSettings::WarChestTiers = tiers;
}

TEST_F(MainMenuRewardsTest, AwardAnalyticsCarryTheWeekAndTheKind)
{
    // The servers' sign-in is not the menu's.
    m_analytics.clear();
    ASSERT_TRUE(RunWeekly());
    EXPECT_EQ(CountAnalytics("leaderboardAward"), 8) << "every kind but the ladder and the chest";
    ASSERT_FALSE(m_analytics.empty());
    // -1 is written for a score, rank or band that does not exist. The leaderboard is the awaited
    // week, 2026:50, while thisWeek comes from the current one, 2026:51.
    EXPECT_EQ(m_analytics.front(), "leaderboardAward score=-1 rank=-1 banding=-1 medallions=0 leaderboard=2026:50 "
                                   "thisWeek=51 thisWeekID=2026:51 leaderboardType=FRIENDS errorType=eNone hasReward=0");
    struct SCase
    {
        const char *id;
        const char *week;
    };
    // The number is what stands after the first colon, up to a second one if there is one:
    // "a:12:3" gives 12. Without a colon, or with nothing after it, the answer is "0".
    for (const SCase &c : {SCase {"2026:51", "51"}, SCase {"week51", "0"}, SCase {"x:", "0"}, SCase {"a:12:3", "12"},
                           SCase {"", "0"}})
        EXPECT_EQ(CMainMenuRewards::WeekNumber(c.id), c.week) << c.id;
}

TEST_F(MainMenuRewardsTest, AMenuNeverFetchesOneIdTwiceAndWaitsForAQuietMenu)
{
    // The failed region keeps the awaited id in the profile, so just the menu's own memory of the
    // request can prevent a second fetch.
    BreakAwards(1);
    // Each of the three gates is closed in turn while the other two are open, so a missing check
    // would start a fetch and fail the count below.
    m_menu.quiet = false;
    m_rewards->ProcessLeaderboardRewards(0.1f);
    m_menu.quiet = true;
    m_menu.sessionOpen = false;
    m_rewards->ProcessLeaderboardRewards(0.1f);
    m_menu.sessionOpen = true;
    m_menu.profileLoaded = false;
    m_rewards->ProcessLeaderboardRewards(0.1f);
    EXPECT_EQ(Fetches(), 0);
    m_menu.profileLoaded = true;
    ASSERT_TRUE(RunWeekly());
    for (int frame = 0; frame < 5; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.1f);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_EQ(m_rewards->GetLastLeaderboardRequest(), "2026:50");
    EXPECT_EQ(m_profile->m_levels.LeaderboardAwaitingReward, "2026:50") << "a failed kind keeps the id";
    // The next menu tries again.
    m_rewards = MakeRewards();
    m_rewards->ProcessLeaderboardRewards(0.1f);
    EXPECT_EQ(Fetches(), 2);
}

TEST_F(MainMenuRewardsTest, AHungFetchAsksForPatienceThenGivesUpKeepingTheIdAndClosingItsOwnBlocker)
{
    // No answer is handed back: the menu's frames run without the web API's.
    m_rewards->ProcessLeaderboardRewards(0.0f);
    ASSERT_TRUE(m_rewards->IsFetching());
    ASSERT_EQ(m_menu.texts, std::vector<std::string>({CMainMenuRewards::kLeaderboardFetchText}));
    // 20 frames of 0.5 s make exactly 10 s, which is still within the limit; the next frame passes
    // it and changes the text.
    for (int frame = 0; frame < 20; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_EQ(m_menu.texts.size(), 1u) << "nothing more within 10 s";
    m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_EQ(m_menu.texts.back(), CMainMenuRewards::kSlowText);
    // At most 20 s more: the menu has to give up on its own before the frames run out.
    for (int frame = 0; frame < 40 && m_rewards->IsFetching(); ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_FALSE(m_rewards->IsFetching());
    ASSERT_EQ(m_menu.alerts.size(), 1u);
    EXPECT_EQ(m_menu.alerts[0].rfind(CMainMenuRewards::kWaitingTitle, 0), 0u);
    ASSERT_EQ(m_menu.blockersClosed.size(), 1u);
    // The handle of the first block: the menu closes the one it opened itself.
    EXPECT_EQ(m_menu.blockersClosed[0], reinterpret_cast<CBaseScreen *>(std::uintptr_t {0x1001}));
    EXPECT_EQ(m_profile->m_levels.LeaderboardAwaitingReward, "2026:50");
    // Giving up decides nothing: no kind is marked handled, so the next menu can fetch the whole
    // week again.
    EXPECT_EQ(HandledMask(), 0u);
    m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_EQ(Fetches(), 1) << "this menu does not ask again";
}

TEST_F(MainMenuRewardsTest, AtMostOneCurrentIdRequestInFlightThenOnePerTwentySeconds)
{
    CLeaderboardLoopback &web = m_clans->web;
    web.synced = true;
    const auto pending = [this] { return NLeaderboard::IsCurrentIDRequestPending(Pointers()); };
    const auto requests = [&web] { return web.CallsTo("/leaderboard/epoch").size(); };
    // Waits until the server has received this many requests in total, then runs frames until the
    // answer is handed back. The count adds up over the test and does not start again for each
    // call.
    const auto answer = [&](std::size_t count) {
        EXPECT_TRUE(web.client.api.WaitForRequests(count, std::chrono::seconds(20)));
        EXPECT_TRUE(web.Pump([&] { return !pending(); }));
    };
    ForgetCurrentWeek();
    // With no awaited week there is no reward fetch, and the frames below can only ask for the
    // current week.
    m_profile->m_levels.LeaderboardAwaitingReward.clear();
    // A failed answer leaves the week unknown, so the menu has cause to ask again.
    web.client.api.SetFault("/leaderboard/epoch", eWebAPIFault::ServerError);
    // 50 s without an answer: the waiting request holds back another one, although the 20 s have
    // long passed.
    for (int frame = 0; frame < 100; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_TRUE(pending()) << "the first is not answered while no answer is handed back";
    answer(1);
    EXPECT_EQ(requests(), 1u);
    m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_TRUE(pending()) << "50 s after the last: at once";
    answer(2);
    // 39 frames make 19.5 s since the second request, and the frame after the fault is lifted
    // brings it to 20 s.
    for (int frame = 0; frame < 39; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_FALSE(pending()) << "before 20 s since the last";
    web.client.api.SetFault("/leaderboard/epoch", eWebAPIFault::None);
    m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_TRUE(pending());
    answer(3);
    EXPECT_TRUE(NLeaderboard::GetCurrentLeaderboardInfo(Pointers()).success);
    for (int frame = 0; frame < 100; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_FALSE(pending()) << "a known week asks nothing";
    web.synced = false;
    // The week is unknown again, so the missing server time is the one thing that holds the
    // request back.
    ForgetCurrentWeek();
    for (int frame = 0; frame < 100; ++frame)
        m_rewards->ProcessLeaderboardRewards(0.5f);
    EXPECT_FALSE(pending()) << "without the server time nothing is asked";
    EXPECT_EQ(requests(), 3u);
}

TEST_F(MainMenuRewardsTest, LadderSeasonOutcomes)
{
    struct SCase
    {
        const char *what;
        bool success;
        std::int64_t rating; // -1: none
        std::vector<std::string> popups;
        int alerts;
        bool seasonCleared;
    };
    // A popup needs a rating, and a reward needs one above the season's minimum of 10: a rating of
    // exactly 10 pays nothing although it ranks first. The season is kept while a reward is due or
    // the fetch has failed.
    const std::vector<SCase> cases = {
        {"reward", true, 1500, {"LeaderboardRewardScreen"}, 0, false},
        {"rated at the ladder minimum: no reward", true, 10, {"LeaderboardRewardScreen"}, 0, true},
        {"no rating", true, -1, {}, 0, true},
        {"failed", false, -1, {}, 1, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_menu = MainMenuRewardsTestDetail::SMenuRecord();
        m_analytics.clear();
        m_rewards = MakeRewards();
        // The profile is shared by the cases, so the fields that an earlier case may have changed
        // are set again by hand.
        m_profile->m_levels.LeaderboardAwaitingReward.clear();
        m_profile->m_social.PendingSeason = {"One", "e1", "s1", 10, 20, "A"};
        m_profile->m_social.PreviousWeeklyRewards.fill(MainMenuRewardsTestDetail::kAwards);
        NewServers();
        if (!c.success)
            BreakAwards(3);
        // The board's period is the season's id, "s1", and not a week.
        if (c.rating >= 0)
            ScoreOn(NLeaderboard::EType::LADDER_RATING, "", "user1", static_cast<std::uint64_t>(c.rating), "s1");
        ASSERT_TRUE(RunLadder());
        EXPECT_EQ(m_menu.texts, std::vector<std::string>({CMainMenuRewards::kLadderFetchText}));
        EXPECT_EQ(m_menu.popups, c.popups);
        EXPECT_EQ(static_cast<int>(m_menu.alerts.size()), c.alerts);
        EXPECT_EQ(m_profile->m_social.PendingSeason.Id.empty(), c.seasonCleared);
        EXPECT_EQ(m_menu.saves, 1);
        // In the reward and failed cases the season is still pending here, so the menu's memory of
        // the last request is what stops a second fetch.
        m_rewards->ProcessLadderRewards(0.1f);
        EXPECT_EQ(m_rewards->GetLastLadderRequest(), "s1");
        EXPECT_FALSE(m_rewards->IsFetching()) << "one season is fetched once";
    }
}

TEST_F(MainMenuRewardsTest, SignUpRewardAndNagFollowTheSessionAndTheBattleScore)
{
    struct SCase
    {
        const char *what;
        bool sessionOpen;
        bool seen;
        bool received;
        std::uint64_t battleScore;
        std::uint64_t medallionsAdded;
        int nags;
    };
    // The reward of 250 needs an open session, a nag seen before and no reward so far. The nag
    // needs a closed session, no nag seen and a battle score of at least 100, so 99 shows nothing.
    const std::vector<SCase> cases = {
        {"signed up after the nag", true, true, false, 0, 250, 0},
        {"already received", true, true, true, 0, 0, 0},
        {"never saw the nag", true, false, false, 500, 0, 0},
        {"signed out, score 99", false, false, false, 99, 0, 0},
        {"signed out, score 100", false, false, false, 100, 0, 1},
        {"signed out, nag seen", false, true, false, 500, 0, 0},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_menu = MainMenuRewardsTestDetail::SMenuRecord();
        m_rewards = MakeRewards();
        m_menu.sessionOpen = c.sessionOpen;
        m_profile->m_social.HasSeenLinkNag = c.seen;
        m_profile->m_social.HasReceivedLinkNagReward = c.received;
        m_profile->m_levels.VornCore = c.battleScore;
        // Medallions add up over the cases, so the difference is compared and not the total.
        const std::uint64_t before = m_profile->GetMedallions();
        // Three frames show that the reward and the nag come once and not on each frame.
        for (int frame = 0; frame < 3; ++frame)
            m_rewards->ProcessSignupReward();
        EXPECT_EQ(m_profile->GetMedallions() - before, c.medallionsAdded);
        EXPECT_EQ(m_menu.nags, c.nags);
        EXPECT_EQ(m_menu.saves, c.medallionsAdded != 0 ? 1 : 0);
    }
}

TEST_F(MainMenuRewardsTest, APowerCutDuringTheSignUpSavePaysOnceInAll)
{
    m_profile->m_social.HasSeenLinkNag = true;
    m_menu.sessionOpen = true;
    m_menu.saves = 0;
    // A first run without a fault counts the file operations of the save, so the loop below can
    // cut at each of them.
    m_files.StartCounting();
    m_rewards->ProcessSignupReward();
    const int steps = m_files.StepCount();
    ASSERT_GT(steps, 0);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        delete m_profile;
        m_profile = NewProfile();
        // The seen flag is saved before the cut is armed. Without it on file, the restarted game
        // would have no reason to pay.
        m_profile->m_social.HasSeenLinkNag = true;
        m_profile->MarkDirty();
        m_profile->Save(&m_files, nullptr);
        CPlayerProfileV1::ForgetLastSaveSecond();
        const std::uint64_t start = m_profile->GetMedallions();
        m_rewards = MakeRewards();
        m_files.StartCounting();
        m_files.Arm(step, CFaultFileIO::eFault::PowerCut);
        m_rewards->ProcessSignupReward();
        m_files.Disarm();
        // Reads back what reached the files. The old profile in memory already holds the reward
        // and would hide a lost write.
        Restart();
        ASSERT_TRUE(m_profile->IsValid());
        const bool received = m_profile->m_social.HasReceivedLinkNagReward;
        // Either both or neither got through: a flag without medallions would lose the reward, and
        // medallions without the flag would pay it twice.
        EXPECT_EQ(m_profile->GetMedallions(), received ? start + 250 : start) << "flag and medallions are one write";
        // The next run pays what the cut lost, and nothing more.
        m_rewards = MakeRewards();
        m_rewards->ProcessSignupReward();
        m_rewards->ProcessSignupReward();
        EXPECT_EQ(m_profile->GetMedallions(), start + 250);
        // Shows that the payment is on file and not just in memory.
        Restart();
        EXPECT_EQ(m_profile->GetMedallions(), start + 250);
        EXPECT_TRUE(m_profile->m_social.HasReceivedLinkNagReward);
    }
}

TEST_F(MainMenuRewardsTest, AWeeklyOutcomeCutBeforeItsSaveIsFetchedAgainAndMarkedOnce)
{
    // As in the sign-up test, an undisturbed run gives the number of file operations to cut at.
    m_files.StartCounting();
    ASSERT_TRUE(RunWeekly());
    const int steps = m_files.StepCount();
    ASSERT_GT(steps, 0);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        delete m_profile;
        m_profile = NewProfile();
        m_rewards = MakeRewards();
        // Set back for each step, so Fetches() counts this step's two menus alone.
        m_menu.blockersOpened = 0;
        m_files.StartCounting();
        m_files.Arm(step, CFaultFileIO::eFault::PowerCut);
        // The fetch ends as usual even when the save is cut, because its outcome is first applied
        // in memory.
        ASSERT_TRUE(RunWeekly());
        m_files.Disarm();
        Restart();
        ASSERT_TRUE(m_profile->IsValid());
        // An empty awaited id after the restart tells that the save got through before the cut.
        const bool saved = m_profile->m_levels.LeaderboardAwaitingReward.empty();
        EXPECT_EQ(HandledMask(), saved ? 0x3FFu : 0u) << "the handled kinds and the cleared id are one write";
        m_rewards = MakeRewards();
        ASSERT_TRUE(RunWeekly());
        // After a finished save the second menu finds no awaited id and fetches nothing, so the
        // count stays 1; after a lost one it fetches the week again, which makes 2.
        EXPECT_EQ(Fetches(), saved ? 1 : 2);
        EXPECT_TRUE(m_profile->m_levels.LeaderboardAwaitingReward.empty());
    }
}
