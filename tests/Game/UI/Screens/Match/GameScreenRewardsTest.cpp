/*
 * Checks what a finished match gives the player: medallions, points, power XP, cards, keys, ladder
 * and clan scores, room tokens and global tallies, and that a match gives them once. The fixture
 * fills a bundle with its own rules, room, card and bank, and with a profile that starts at 500
 * medallions and saves through a file layer that can be made to fail. Tests open a screen under a
 * match id and either call GiveGameCompletedReward or hand it the end event. Restart swaps the
 * profile in memory for what the folder holds, which shows whether reward and record were saved.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Match/Events/LegacyMatchMessages.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/Match/Zorbs/ZorbInfo.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Game/Social/Leaderboards/LeaderboardLoopback.h"
#include "Game/Social/Leaderboards/LeaderboardSubmission.h"
#include "Support/FaultFileIO.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GameScreenRewardsTestDetail
{
using eFault = CFaultFileIO::eFault;

// Makes MarkValid callable from the fixture, which needs a valid profile without loading one.
class CRewardProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// Builds a profile that depends on nothing outside the test: its clocks stand still and its
// uploader reports success without sending. The caller owns the result. NewProfile and Restart
// both use it, so the saved and the reloaded profile share file name, id and version.
CRewardProfile *NewRewardProfile(CBattleCardDataList *cards = nullptr)
{
    auto *profile = new CRewardProfile();
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &TypeNames::Towers();
    systems.battleCards = cards;
    profile->SetSystemPointers(nullptr, systems);
    profile->SetFileName("Profile.save");
    profile->m_profileId = "0123456789abcdef0123456789abcdef";
    profile->SetClocks(
        {[] { return std::int64_t{1700000000000}; }, [] { return std::int64_t{1700000000000}; }, [] { return true; }});
    profile->SetMediaClock([] { return 1000.0; });
    profile->SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                            std::uint64_t, bool) { return true; });
    return profile;
}

// Lets the fixture put a room into the list by hand; the returned pointer is for changing the room
// later, not for deleting it.
class CRewardRooms : public CRoomDataList
{
public:
    RoomInfo *Add(const std::string &name, std::int32_t payout)
    {
        auto *room = new RoomInfo();
        room->name = name;
        room->payout = payout;
        AddRecord(name, room);
        return room;
    }
};

IBasePointers RewardEngine(CBaseFileIO *files)
{
    IBasePointers engine;
    engine.m_pFileIO = files;
    return engine;
}

// A match screen on side 0 of a bundle whose profile saves to a fault-injecting folder.
class GameScreenRewards : public testing::Test
{
protected:
    GameScreenRewards()
    {
        // The bundle holds its profile by plain pointer, so the one it came with is deleted before
        // the pointer is overwritten.
        delete m_side->m_pProfile;
        m_side->m_pProfile = NewProfile();
        auto *rooms = new CRewardRooms();
        m_room = rooms->Add("Arena1", 20);
        m_side->m_pRoomList = rooms;
        json_spirit::mValue cards;
        EXPECT_TRUE(json_spirit::read(std::string(R"([{"Name": "Won1", "UnlockMethod": "Win",
            "UnlockWin": {"Type": "Assault", "Count": 1}}])"), cards));
        // A single card, unlocked by one Assault win, is enough to see whether a win was counted
        // towards cards.
        m_cards.RebuildCache(cards.get_array(), false);
        m_side->m_pBattleCardList = &m_cards;
        m_side->m_pGameCenterInterface = &m_service;
        m_side->m_pGameRules = &m_rules;
        m_side->m_pBankData[0] = &m_bank;
        // With the room's payout of 20 these give (100 + 20) x 2 = 240 medallions for a win and 5
        // for a loss. A streak maximum of -1 means there is none, so the doubling applies.
        SRewardRules &reward = m_rules.m_values.reward;
        reward.winVornCore = 30;
        reward.lossVornCore = 10;
        reward.winMedallions = 100;
        reward.lossMedallions = 5;
        reward.winMedallionsNoLivesLost = 7;
        reward.winMedallionsMod = 1.0f;
        reward.winStreakMedallionsMod = 2.0f;
        reward.winStreakMedallionsMax = -1;
        QFAnalytics::Instance()->SetEventSink([](const AnalyticsEventBuilder &, bool, int, unsigned) {});
    }

    ~GameScreenRewards() override
    {
        QFAnalytics::Instance()->SetEventSink(nullptr);
        // The setting as the case found it: later suites of the binary read its default.
        NGuild::SSettings::SetMedallionsPerKey(m_medallionsPerKey);
        // These point at members of the fixture, so they are taken out before the bundle is torn
        // down. The profile and the room list were made with new and stay with it.
        m_side->m_pBattleCardList = nullptr;
        m_side->m_pGameCenterInterface = nullptr;
        m_side->m_pBankData[0] = nullptr;
    }

    // Returns a profile with 500 medallions that is already on disk in that state, so a reload
    // after a failed save has something to fall back on. The caller takes ownership.
    CRewardProfile *NewProfile()
    {
        CRewardProfile *profile = NewRewardProfile(&m_cards);
        profile->MarkValid();
        profile->EnableSaving();
        profile->m_levels.Medallions = 500;
        // The clock stands still, so this save and the next fall in the same second. The
        // remembered second is therefore forgotten before the save and again after it.
        CPlayerProfileV1::ForgetLastSaveSecond();
        profile->MarkDirty();
        EXPECT_TRUE(profile->Save(&m_files, nullptr));
        CPlayerProfileV1::ForgetLastSaveSecond();
        return profile;
    }

    CPlayerProfileV1 &Profile() { return *m_side->m_pProfile; }

    // The profile as the next start reads it from the folder, in place of the one in memory.
    void Restart()
    {
        // The reward's save is written off the frame: the next start reads what it wrote.
        Profile().WaitForSaveWrite();
        // Loading goes into a new object, so a value that never reached the folder cannot survive
        // in memory. Saving has to be enabled again on it, as NewProfile did for the old one.
        CRewardProfile *loaded = NewRewardProfile(&m_cards);
        loaded->LoadFromCurrentDirectory(&m_files, true);
        loaded->EnableSaving();
        delete m_side->m_pProfile;
        m_side->m_pProfile = loaded;
        CPlayerProfileV1::ForgetLastSaveSecond();
    }

    // The match id is what the profile records a reward under, so a test picks a new id for a new
    // match and repeats one to replay it. Side 1 is in ClanB throughout; the local clan and the
    // opponent's rematch counters come from the fixture's members, which a test sets before
    // calling this.
    std::unique_ptr<CGameScreen> Open(const std::string &matchId, bool privateMatch = false, bool online = false)
    {
        auto screen = std::make_unique<CGameScreen>(m_side.get());
        screen->SetBundle(0, m_side.get());
        auto *packet = new SGameScreenPacket();
        packet->sideIndex = 0;
        packet->onlineMatch = online;
        packet->privateMatch = privateMatch;
        packet->matchData.matchId = matchId;
        packet->players[1].rematchCounters = m_opponentRematch;
        packet->players[0].stats.GuildID = m_localClan;
        packet->players[1].stats.GuildID = "ClanB";
        screen->Init(packet);
        return screen;
    }

    // Read while the fixture is built, before a test body can change the setting, so the
    // destructor can put it back.
    const std::uint32_t m_medallionsPerKey = NGuild::SSettings::GetMedallionsPerKey();
    // Declared ahead of m_side, whose engine pointers take its address; m_towers stands before
    // m_cards for the same reason.
    CFaultFileIO m_files;
    CTowerFactory m_towers;
    CBattleCardDataList m_cards{SBattleCardListSide{&m_towers, nullptr, nullptr, nullptr, nullptr}};
    CGameCenterInterface m_service;
    CBankData m_bank{false};
    CTestMatchSide m_side{RewardEngine(&m_files)};
    RoomInfo *m_room = nullptr; // owned by the room list
    std::array<std::int32_t, 2> m_opponentRematch{};
    std::string m_localClan = "ClanA";
    SGameRulesInfo m_info;
    CGameRules m_rules{m_info};
};

TEST_F(GameScreenRewards, WinAndLossAmountsByReason)
{
    struct Case
    {
        const char *what;
        bool won;
        std::uint32_t reason;
        std::int32_t streakMax;
        std::uint32_t medallions;
        std::uint32_t points;
    };
    // Room payout 20: a win is (100 + 20) x 2 while the streak is below its maximum. The no-lives bonus needs
    // the local side's model to tell that no life was lost; without one it is never given.
    const Case cases[] = {
        {"win by lives, no maximum", true, 0, -1, 240, 30},
        {"win by lives, streak at its maximum", true, 0, 1, 120, 30},
        {"win by disconnection: no lives bonus", true, 1, -1, 240, 30},
        {"win by surrender: no lives bonus", true, 2, -1, 240, 30},
        {"loss by lives", false, 0, -1, 5, 10},
        {"loss by round limit", false, 5, -1, 5, 10},
        {"loss by surrender", false, 2, -1, 5, 0},
        {"loss by disconnection", false, 3, -1, 5, 0},
    };
    int match = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        m_rules.m_values.reward.winStreakMedallionsMax = c.streakMax;
        // The profile is shared by all cases, so an earlier win's streak would carry over. From a
        // cleared streak, a maximum of 1 already rules out the doubling, which gives 120 in place
        // of 240.
        Profile().m_social.RoomWinStreaks.clear();
        // A new id for each case, M1, M2 and so on, because a match already recorded in the
        // profile would be given nothing.
        std::unique_ptr<CGameScreen> screen = Open("M" + std::to_string(++match));
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        screen->GiveGameCompletedReward(c.won, medallions, points, c.reason);
        EXPECT_EQ(medallions, c.medallions);
        // Points depend on the reason while a loss's medallions do not: reasons 0 and 5 give 10
        // points, reasons 2 and 3 give none, and all four give 5 medallions.
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(GameScreenRewards, AMatchIsRewardedOnceAlsoAfterARestart)
{
    {
        std::unique_ptr<CGameScreen> screen = Open("M7");
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        screen->GiveGameCompletedReward(true, medallions, points, 0);
        EXPECT_EQ(Profile().m_levels.Medallions, 500u + medallions);
        std::uint32_t again = 0;
        std::uint32_t againPoints = 0;
        // The second call on the same screen has to report zero amounts as well as leave the
        // balance alone.
        screen->GiveGameCompletedReward(true, again, againPoints, 0);
        EXPECT_EQ(again, 0u);
        EXPECT_EQ(againPoints, 0u);
        EXPECT_EQ(Profile().m_levels.Medallions, 500u + medallions);
    }
    // Noted before Restart, which deletes the profile these are read from.
    const std::uint64_t granted = Profile().m_levels.Medallions;
    const std::uint64_t wins = Profile().m_levels.Wins;
    Restart();
    ASSERT_TRUE(Profile().IsValid());
    EXPECT_EQ(Profile().m_levels.Medallions, granted);
    EXPECT_TRUE(Profile().IsMatchRewarded("M7"));
    std::unique_ptr<CGameScreen> screen = Open("M7");
    std::uint32_t medallions = 0;
    std::uint32_t points = 0;
    // The replay ends as a loss on purpose: the record is kept by match id, not by outcome, so
    // even the 5 medallions of a loss are not added.
    screen->GiveGameCompletedReward(false, medallions, points, 0);
    EXPECT_EQ(Profile().m_levels.Medallions, granted);
    EXPECT_EQ(Profile().m_levels.Wins, wins);
}

TEST_F(GameScreenRewards, APowerCutDuringTheRewardSaveKeepsRewardAndRecordTogether)
{
    // The first run, without a fault, counts the file steps of one rewarded match; the loop then
    // cuts the power at each of those steps in turn.
    m_files.StartCounting();
    {
        std::unique_ptr<CGameScreen> screen = Open("M9");
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        screen->GiveGameCompletedReward(true, medallions, points, 0);
    }
    // The save is written off the frame, so the count is complete only after this wait.
    Profile().WaitForSaveWrite();
    const int steps = m_files.StepCount();
    ASSERT_GT(steps, 0);
    // 500 + 240 = 740, the balance that each replay has to end at.
    const std::uint64_t rewarded = Profile().m_levels.Medallions;
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        delete m_side->m_pProfile;
        // Made before the fault is armed, so that its own save of the 500 medallions goes through
        // and step numbers count from the reward's save.
        m_side->m_pProfile = NewProfile();
        m_files.StartCounting();
        m_files.Arm(step, eFault::PowerCut);
        {
            std::unique_ptr<CGameScreen> screen = Open("M9");
            std::uint32_t medallions = 0;
            std::uint32_t points = 0;
            screen->GiveGameCompletedReward(true, medallions, points, 0);
        }
        Profile().WaitForSaveWrite();
        // The power is back before the reload, which must read the folder without a fault.
        m_files.Disarm();
        Restart();
        ASSERT_TRUE(Profile().IsValid());
        // Two outcomes are allowed: the match is recorded and the balance is 740, or it is not
        // recorded and the balance is 500. A balance of 740 without the record would be paid out
        // again below.
        const bool recorded = Profile().IsMatchRewarded("M9");
        EXPECT_EQ(Profile().m_levels.Medallions, recorded ? rewarded : 500u) << "reward and record are one write";
        // The same match's end after the restart leaves exactly one reward in all.
        std::unique_ptr<CGameScreen> screen = Open("M9");
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        // If the record was kept this adds nothing to 740; if it was lost this adds 240 to 500.
        // Both ways end at 740.
        screen->GiveGameCompletedReward(true, medallions, points, 0);
        EXPECT_EQ(Profile().m_levels.Medallions, rewarded);
    }
}

TEST_F(GameScreenRewards, ADeferredLossGrantsNothingUntilConfirmedAndAWinAfterItNothingMore)
{
    std::unique_ptr<CGameScreen> screen = Open("D1", false, true);
    // Takes the defeat message and drops it, so the loss stays open until the test confirms it.
    screen->SetDefeatSender([](const LegacyNet::CPlayerDefeatedMessage &) {});
    bool stop = false;
    CLostGameEvent waiting(0, 0, 0, "", false);
    screen->HandleEvent(&waiting, stop);
    EXPECT_FALSE(Profile().IsMatchRewarded("D1"));
    EXPECT_EQ(Profile().m_levels.Losses, 0u);
    CLostGameEvent confirmed(0, 0, 0, "", true);
    screen->HandleEvent(&confirmed, stop);
    EXPECT_TRUE(Profile().IsMatchRewarded("D1"));
    // The 500 at the start plus the 5 of a loss.
    EXPECT_EQ(Profile().m_levels.Medallions, 505u);
    EXPECT_EQ(Profile().m_levels.Losses, 1u);
    // Once the loss is confirmed, neither a win nor a repeat of the loss may change the balance or
    // the counts.
    CWonGameEvent won(CWonGameEvent::kPopupKind, 0, 0, 0);
    screen->HandleEvent(&won, stop);
    screen->HandleEvent(&confirmed, stop);
    EXPECT_EQ(Profile().m_levels.Medallions, 505u);
    EXPECT_EQ(Profile().m_levels.Losses, 1u);
    EXPECT_EQ(Profile().m_levels.Wins, 0u);
}

TEST_F(GameScreenRewards, APrivateMatchCountsAPlayAndGrantsNothing)
{
    std::unique_ptr<CGameScreen> screen = Open("P1", true);
    // Both start at 1 so that the zeros expected below can come only from the call writing them.
    std::uint32_t medallions = 1;
    std::uint32_t points = 1;
    screen->GiveGameCompletedReward(true, medallions, points, 0);
    EXPECT_EQ(medallions, 0u);
    EXPECT_EQ(points, 0u);
    EXPECT_EQ(Profile().m_levels.Medallions, 500u);
    EXPECT_EQ(Profile().m_levels.PrivatePlayed, 1u);
    EXPECT_FALSE(Profile().IsMatchRewarded("P1"));
}

TEST_F(GameScreenRewards, PowerXPCardsKeysAndSavesAcrossTheEdgeCases)
{
    // Each row sets up one match and names what it should leave behind: XP, progress on the card,
    // keys and a save.
    struct Case
    {
        const char *what;
        bool won;
        std::int32_t round;
        bool rematch;
        bool ghost;
        std::int32_t winMedallions;
        std::int64_t universalXP; // the room gives 40; a loss from round 10 half of it
        bool cardUnlocked;        // the room's win card needs one Assault win
        std::uint32_t keys;       // 50 medallions a key
        bool saved;
    };
    const Case cases[] = {
        {"a win: XP, the card, medallions / 50 keys", true, 3, false, false, 100, 40, true, 4, true},
        {"a loss before round 10: no XP", false, 9, false, false, 100, 0, false, 0, true},
        {"a loss from round 10: the loss factor", false, 10, false, false, 100, 20, false, 0, true},
        {"a rematch win: no XP, no card", true, 12, true, false, 100, 0, false, 4, true},
        {"0 medallions: still 1 key", true, 12, false, false, 0, 40, true, 1, true},
    };
    // The key count is rounded down: a win's 240 medallions, or 247 with the no-lives bonus, make
    // 4 keys, and a loss's 5 make none. A win that falls short of 50 still gives one key, as the
    // last row shows.
    NGuild::SSettings::SetMedallionsPerKey(50);
    // The 40 XP go to a win in full. A loss gets 40 x 0.5 = 20 from round 10 on, and nothing in
    // round 9.
    m_room->powerXPWin[RoomInfo::kXP_Universal] = SPowerXPGain(40, 0, 0);
    m_room->loserXPMult = 0.5f;
    int match = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        delete m_side->m_pProfile;
        // A new profile for each case, so XP and card progress start from zero.
        m_side->m_pProfile = NewProfile();
        m_rules.m_values.reward.winMedallions = c.winMedallions;
        // The payout and the multiplier go to zero along with winMedallions; otherwise the room's
        // 20 would still be paid.
        m_room->payout = c.winMedallions == 0 ? 0 : 20;
        m_rules.m_values.reward.winMedallionsMod = c.winMedallions == 0 ? 0.0f : 1.0f;
        m_rules.m_values.ghostModeGame = c.ghost;
        // A counter above zero in the opponent's player data makes the match a rematch.
        m_opponentRematch = c.rematch ? std::array<std::int32_t, 2>{1, 0} : std::array<std::int32_t, 2>{};
        std::unique_ptr<CGameScreen> screen = Open("E" + std::to_string(++match));
        ASSERT_EQ(screen->IsGhostMatch(), c.ghost);
        // The bundle here builds no side model: the test's stands in, at the case's round.
        ASSERT_EQ(screen->GetGame(0), nullptr);
        // Lives on the stack of this pass, so the screen and its side model have to be gone before
        // the pass ends.
        CGameProfile played{SGameProfileSide{}};
        played.m_round = c.round;
        m_side->m_pGameProfile = &played;
        screen->SetGame(0, std::make_unique<CGame>(m_side.get(), 0, nullptr));
        // Counting starts after NewProfile has written its file, so steps seen below belong to the
        // reward's save.
        m_files.StartCounting();
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        screen->GiveGameCompletedReward(c.won, medallions, points, 0);
        Profile().WaitForSaveWrite();
        EXPECT_EQ(Profile().m_powerTrees.GetUniversalXP(), c.universalXP);
        EXPECT_EQ(Profile().MeetsCardUnlockRequirements(*m_cards.GetInfo("Won1", true)), c.cardUnlocked);
        EXPECT_EQ(screen->GetKeysEarned(), c.keys);
        // A save is expected even where no XP and no key was earned, since the match itself has to
        // be recorded.
        EXPECT_EQ(m_files.StepCount() > 0, c.saved);
        // Ending the side model clears the bundle's rules.
        screen.reset();
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = &m_rules;
        if (c.won && !c.ghost)
        {
            // The service lives as long as the fixture and gathers scores across the cases, so the
            // latest entry is the one looked at.
            ASSERT_FALSE(m_service.GetReportedScores().empty());
            EXPECT_EQ(m_service.GetReportedScores().back().first, "battlewins_zwqvorn");
        }
    }
    m_rules.m_values.ghostModeGame = false;
}

// What the leaderboard service reaches of the test's bundle: its profile and files, online.
NLeaderboard::SBundleSystems s_rewardSystems;
// Installed as the leaderboard's bundle reader. It has no access to the fixture and ignores its
// argument, so the test fills s_rewardSystems before each match.
NLeaderboard::SBundleSystems RewardSystems(CGameSystemPointers *)
{
    return s_rewardSystems;
}

TEST_F(GameScreenRewards, AWinScoresOnTheLadderAndTheRoomAndAClanMemberEarnsRoundKeys)
{
    NGuild::SSettings::SetMedallionsPerKey(50);
    // The ladder score is the medallions times this: 247 x 3 = 741.
    NLadder::SSettings::iScoreMultiplier = 3;
    SRewardRules &reward = m_rules.m_values.reward;
    // Rounds count from the minimum round inclusive: 12 - 5 + 1 = 8, at half a key each 4, capped
    // at 3. Added to the 4 keys for medallions that makes 7.
    reward.rewardKeysPerRound = 0.5f;
    reward.rewardKeysPerRoundCap = 3;
    reward.rewardKeysPerRoundMinRound = 5;
    // The reader is global, so the former one is kept and put back at the end.
    const NLeaderboard::tBundleReader previousReader = NLeaderboard::SetBundleReader(&RewardSystems);
    struct Case
    {
        const char *what;
        bool member;
        const char *clan; // the player's, in the profile and the match
        std::uint32_t keys;
        std::uint64_t clanKeys; // on each of the clan's overall and standard boards
    };
    // A win of (100 + 20) x 2 + 7 (no life lost) = 247 medallions: 4 keys of 50; round 12 gives
    // min(0.5 x 8, 3) round keys.
    const Case cases[] = {
        {"a clan member against another clan", true, "ClanA", 7, 7},
        {"no clan membership", false, "ClanA", 4, 0},
        {"against the player's own clan", true, "ClanB", 4, 0},
    };
    const std::string clanBoard = "guild:agg:raw:WeeklyMedallions:{{EPOCH_WEEK}}:";
    int match = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new server for each case, so the scores read below are from one match.
        CLeaderboardLoopback web;
        web.synced = true;
        NLeaderboard::OpenSubmissionQueue(nullptr, "rewards");
        // The season runs from 1000 before the server's clock to 1000 after it, so the match falls
        // inside it.
        NLadder::SSettings::vSeasons = {{"Seventh", "e7", "Season7", static_cast<std::uint64_t>(web.nowMS) - 1000,
                                         static_cast<std::uint64_t>(web.nowMS) + 1000, "[]"}};
        delete m_side->m_pProfile;
        m_side->m_pProfile = NewProfile();
        // Refilled after the profile is replaced; the entry from the last pass would point at the
        // deleted one.
        s_rewardSystems = {m_side->m_pProfile, nullptr, &m_files, 2, {}};
        // Tells the profile which weekly board is current, with a whole period left from the
        // server's present time.
        NLeaderboard::CCurrentLeaderboardIDEvent week(true, NLeaderboard::EError::NONE, "", "WeeklyMedallions:2712");
        week.timeLeft = NLeaderboard::kPeriodMS;
        week.receivedAt = web.nowMS;
        Profile().OnCurrentLeaderboardID(week, false);
        // Membership is kept in the profile while the clan id also travels in the match data. The
        // second case has the id without the membership and gets no round keys.
        if (c.member)
            Profile().AddGuildMembership(c.clan, "The clan", false);
        // Has to be set before Open copies it into the packet. In the third case it equals the
        // opponent's ClanB, which rules out round keys.
        m_localClan = c.clan;
        std::unique_ptr<CGameScreen> screen = Open("K" + std::to_string(++match));
        CGameProfile played{SGameProfileSide{}};
        played.m_round = 12;
        m_side->m_pGameProfile = &played;
        screen->SetGame(0, std::make_unique<CGame>(m_side.get(), 0, nullptr));
        std::uint32_t medallions = 0;
        std::uint32_t points = 0;
        screen->GiveGameCompletedReward(true, medallions, points, 0);
        // The 7 on top of 240 needs the side model set above, which can tell that no life was
        // lost.
        ASSERT_EQ(medallions, 247u);
        EXPECT_EQ(screen->GetKeysEarned(), c.keys);
        EXPECT_EQ(Profile().m_levels.MedallionWinsTotal, 247u);
        // What the server received.
        ASSERT_TRUE(web.Pump([] { return NLeaderboard::GetInFlightSubmissionCount() == 0; }));
        EXPECT_EQ(web.board.GetScore("ladder:Season7:Rating", "lb-user"), 741u);
        EXPECT_EQ(web.board.GetScore("WeeklyMedallions:{{EPOCH_WEEK}}", "lb-user"), 247u);
        EXPECT_EQ(web.board.GetScore(clanBoard + c.clan, "lb-user"), c.clanKeys);
        EXPECT_EQ(web.board.GetScore(clanBoard + "Standard:" + c.clan, "lb-user"), c.clanKeys);
        EXPECT_TRUE(NLeaderboard::GetWaitingSubmissions().empty());
        // The screen goes first, as its side model uses the local game profile; then the bundle's
        // pointer to that profile is cleared and the rules are put back.
        screen.reset();
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = &m_rules;
        // Closed on each pass, before the server of this pass goes out of scope.
        NLeaderboard::CloseSubmissionQueue();
    }
    NLeaderboard::SetBundleReader(previousReader);
    NLadder::SSettings::Reset();
}

// The end of a match adds its statistics to the bank's global tallies: plays and rounds once per match (by the
// device on side 0), the local side's pops and towers by type and its boosts; a win earns the room's tokens.
TEST_F(GameScreenRewards, AnEndedMatchCountsItsStatisticsAndAWinTheRoomsTokens)
{
    // The rule set's name becomes part of the tally names checked below, such as
    // PLAYS_RULESET_Classic.
    m_room->ruleSet = "Classic";
    m_room->tokens = 3;
    struct Case
    {
        const char *what;
        bool won;
        std::uint32_t side;
        std::int32_t plays;
        std::int32_t tokens;
    };
    const Case cases[] = {
        {"a win on side 0", true, 0, 1, 3},
        {"a loss on side 0: no tokens", false, 0, 1, 0},
        {"a win on side 1: the other device counts the play", true, 1, 0, 3},
    };
    int match = 0;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case has its own bank, so the tallies start at zero.
        CBankData bank(false);
        m_side->m_pBankData[0] = &bank;
        std::unique_ptr<CGameScreen> screen = Open("S" + std::to_string(++match));
        CGameProfile played{SGameProfileSide{}};
        played.m_round = 7;
        // The side is changed in the game profile alone; Open still builds the screen for side 0.
        // This index decides who counts the play.
        played.m_sideIndex = c.side;
        m_side->m_pGameProfile = &played;
        screen->SetGame(0, std::make_unique<CGame>(m_side.get(), 0, nullptr));
        bool stop = false;
        SZorbInfo red;
        red.type = 2;
        SZorbInfo blue;
        blue.type = 4;
        CZorb zorbs[3];
        // One zorb of type 2 and two of type 4 give POPS_TYPE_Red 1, POPS_TYPE_Blue 2 and POPS 3.
        const SZorbInfo *kinds[] = {&red, &blue, &blue};
        for (std::size_t i = 0; i < std::size(zorbs); ++i)
        {
            zorbs[i].m_pInfo = kinds[i];
            CZorbPoppedEvent popped(&zorbs[i], nullptr, false);
            screen->HandleEvent(&popped, stop);
        }
        CBaseTower tower(m_side->m_pTowerManager->GetTowerIds());
        // Type 4 is tallied under the tower name ZadiDaviv, so the type must agree with the name
        // in the table below.
        tower.m_properties.type = 4;
        CTowerSpawnedEvent spawned(&tower);
        screen->HandleEvent(&spawned, stop);
        CTowerBoostFiredEvent boost(0);
        screen->HandleEvent(&boost, stop);
        if (c.won)
        {
            CWonGameEvent won(CWonGameEvent::kPopupKind, 0, 0, 0);
            screen->HandleEvent(&won, stop);
        }
        else
        {
            // Already confirmed, so it counts at once.
            CLostGameEvent lost(3, 0, 0, "", true);
            screen->HandleEvent(&lost, stop);
        }
        // Plays and rounds follow the side: 7 x 1 = 7 rounds on side 0 and 7 x 0 = 0 on side 1.
        // Pops, towers and boosts are the local player's own and stay the same in all three cases.
        const std::pair<const char *, std::int32_t> tallies[] = {
            {"PLAYS", c.plays},
            {"PLAYS_ROOM_Arena1", c.plays},
            {"PLAYS_MODE_Assault", c.plays},
            {"PLAYS_RULESET_Classic", c.plays},
            {"ROUNDS", 7 * c.plays},
            {"ROUNDS_ROOM_Arena1", 7 * c.plays},
            {"ROUNDS_MODE_Assault", 7 * c.plays},
            {"ROUNDS_RULESET_Classic", 7 * c.plays},
            {"POPS_TYPE_Red", 1},
            {"POPS_TYPE_Blue", 2},
            {"POPS", 3},
            {"TOWERS_TYPE_ZadiDaviv", 1},
            {"TOWERS", 1},
            {"BOOSTS_TOWER", 1},
            {"BOOSTS_ZORB", 0},
        };
        for (const auto &[counter, value] : tallies)
            EXPECT_EQ(bank.GetGlobalTally(counter), value) << counter;
        // Tokens follow the result and not the side: a win on side 1 earns the 3 although it
        // counts no play.
        EXPECT_EQ(bank.GetCurrency(kOpenTournamentWallet, "Tokens"), c.tokens);
        // A second result of the same match adds nothing.
        CLostGameEvent again(3, 0, 0, "", true);
        screen->HandleEvent(&again, stop);
        EXPECT_EQ(bank.GetGlobalTally("POPS"), 3);
        // The screen is ended before the objects of this pass that it uses, and the bundle is then
        // pointed back at the fixture's rules and bank.
        screen.reset();
        m_side->m_pGameProfile = nullptr;
        m_side->m_pGameRules = &m_rules;
        m_side->m_pBankData[0] = &m_bank;
    }
}
} // namespace GameScreenRewardsTestDetail
