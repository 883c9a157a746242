/*
 * Hands signed gifts from a profile's pending queue to CGiftScreen::AcceptGift and checks what the
 * profile, the leaderboard submissions and the ConsumeGift event show afterwards. SGiftWorld ties
 * a profile to a file access that can fail on demand; its Accept collects the submissions, and a
 * deck observer counts deck purchases. The fixture tests share one world per test and reset the
 * static gifting, ladder and clock settings around it. The fault tests write three gifts to disk,
 * stop the gift loop at one file step after another, then restart on the same files and compare
 * the totals.
 */
#include "Game/UI/Screens/Menu/Account/GiftScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Definitions/Settings/GiftingSettings.h"
#include "Support/FaultFileIO.h"
#include "Support/GameBundle.h"
#include "Support/SavingProfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GiftScreenGrantTests
{
using eFault = CFaultFileIO::eFault;
using NLeaderboard::ESetModifier;
using NLeaderboard::SLeaderboardRecord;

// Every clock reading in these tests returns this same instant, and the prestige test ends its
// season at twice this value so that the instant falls inside it.
constexpr std::int64_t kWallMS = 1700000000000;

// The using declaration makes MarkValid callable from the tests. They build profiles that were
// never loaded, so they have to mark them valid themselves.
class CGiftProfile : public CPlayerProfileV1
{
public:
    using CPlayerProfileV1::MarkValid;
};

// Counts deck purchase events. The count moves only between Subscribe and Unsubscribe, which
// SGiftWorld calls in its constructor and destructor.
class CDeckLog : public CObserver<CDeckPurchased>
{
public:
    void HandleEvent(CDeckPurchased *, bool &) override { ++count; }
    int count = 0;
};

// A bundle whose profile saves into the fault file access, on a fixed clock.
struct SGiftWorld
{
    explicit SGiftWorld(CFaultFileIO &files)
    {
        IBasePointers base;
        // The file access is set before the bundle is made from these pointers, and it belongs to
        // the caller, so it must outlive the world.
        base.m_pFileIO = &files;
        bundle = test_bundle::MakeGameBundle(base, gifting);
        // The bundle arrives with a profile of its own. It is deleted here because the next lines
        // put a CGiftProfile in its place, and the bundle's pointer would otherwise be the last
        // one to the old object.
        delete bundle->m_pProfile;
        profile = new CGiftProfile();
        bundle->m_pProfile = profile;
        // The clock never advances, so two saves fall into the same second. That is why the tests
        // call ForgetLastSaveSecond before a save they rely on.
        test_bundle::PrepareSavingProfile(*profile, bundle.get(), bundle->m_pEventManager, [] { return kWallMS; });
        decks.Subscribe(bundle->m_pEventManager);
    }
    // Runs before the members are destroyed, while the event manager and the observer both still
    // exist. The observer is destroyed before the bundle, so staying subscribed would leave the
    // manager with a dead pointer.
    ~SGiftWorld() { decks.Unsubscribe(bundle->m_pEventManager); }

    CGiftScreen::SAcceptResult Accept()
    {
        // The callback stands in for the leaderboard service: a record is appended to the vector
        // and nothing is sent. It captures this, so the world must outlive the call.
        return CGiftScreen::AcceptGift(bundle.get(), [this](const SLeaderboardRecord &record) { submitted.push_back(record); });
    }

    // Declared before the bundle that is built with it, so that it is destroyed after the bundle.
    CGiftingManager gifting;
    std::unique_ptr<CGameSystemPointers> bundle;
    CGiftProfile *profile = nullptr;
    CDeckLog decks;
    std::vector<SLeaderboardRecord> submitted;
};

// The id is a digest of the gift's contents, so it has to be set last. A field changed after this
// call no longer matches the id, which is how the altered gift test makes an invalid gift.
SGiftData Signed(SGiftData gift)
{
    gift.SetId(gift.MakeId());
    return gift;
}

// A valid profile on disk holding the gifts.
void SaveProfileWith(CFaultFileIO &files, const std::vector<SGiftData> &gifts)
{
    SGiftWorld world(files);
    world.profile->MarkValid();
    world.profile->EnableSaving();
    world.profile->EnsureDefaultDecks();
    for (const SGiftData &gift : gifts)
        world.profile->AddPendingGift(gift);
    world.profile->MarkDirty();
    // The last save second is static and shared by every profile in the process. Without
    // forgetting it, a save by an earlier world in the same fixed second could keep this one from
    // being written.
    CPlayerProfileV1::ForgetLastSaveSecond();
    // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on
    // unless it asks HasFatalFailure itself.
    ASSERT_TRUE(world.profile->Save(&files, nullptr));
    ASSERT_FALSE(world.profile->IsDirty());
}

class GiftGrant : public testing::Test
{
protected:
    void SetUp() override
    {
        // These settings are static, so a value left by another test would otherwise decide which
        // gifts are valid and how prestige is scaled.
        Gifting::Settings::Reset();
        NLadder::SSettings::Reset();
        m_world = std::make_unique<SGiftWorld>(m_files);
        m_world->profile->MarkValid();
        m_world->profile->EnableSaving();
        // The sink captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed. Events with another name are dropped.
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() != "ConsumeGift")
                return;
            std::string text;
            // Joins the event's values into one line such as "valid=0 consumed=0 ", so that a test
            // can search it for a key with its value or for text that must not be there.
            for (const auto &[key, value] : event.GetValues())
                text += key + "=" + value + " ";
            m_consumed.push_back(text);
        });
    }
    void TearDown() override
    {
        // Drops the server clock that the prestige test installs, so that later tests do not see
        // its season as active.
        NLeaderboard::SetServerClock({});
        QFAnalytics::Instance()->SetEventSink(nullptr);
        Gifting::Settings::Reset();
        NLadder::SSettings::Reset();
    }
    CPlayerProfileV1 &Profile() { return *m_world->profile; }

    CFaultFileIO m_files;
    std::unique_ptr<SGiftWorld> m_world;
    std::vector<std::string> m_consumed;
};

// One row per reward kind: the gift, then what the profile and the submissions show after the grant.
TEST_F(GiftGrant, EveryKindGrantsWhatItHoldsWithinItsChecks)
{
    // The make function fills an unsigned gift and the check function receives the profile, the
    // submitted records and the number of deck purchase events.
    struct SCase
    {
        const char *name;
        std::function<void(SGiftData &)> make;
        std::function<void(const CPlayerProfileV1 &, const std::vector<SLeaderboardRecord> &, int decks)> check;
    };
    // The tower type whose inventory the two DavoZovere rows read. The bit lies above 32 bits, so
    // the shift needs the 64-bit literal.
    constexpr std::uint64_t robot = 1ull << 34;
    // Amounts out of range are refused whole, not clamped: 2000000000 Medallions leave 0. Energy
    // starts at 20, so a gift of 7 gives 27. Keys are submitted times 100 (2 gives 200) and
    // WarchestMult times 3000 (1.5 gives 4500). DeckSlot 3 on a profile with 4 decks adds one deck
    // and one event, while 2^30 adds neither. A part that cannot be granted does not block the
    // rest, as the unknown Card and the Prestige without a season show with their 1 Medallion.
    const SCase cases[] = {
        {"Medallions and Energy", [](SGiftData &g) { g.SetMedallions(50); g.SetEnergy(7); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetMedallions(), 50u); EXPECT_EQ(p.GetEnergy(), 27u); }},
        {"negative Medallions", [](SGiftData &g) { g.SetMedallions(-5); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetMedallions(), 0u); }},
        {"Medallions over the cap", [](SGiftData &g) { g.SetMedallions(2000000000); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetMedallions(), 0u); }},
        {"VornCore", [](SGiftData &g) { g.SetBattleScore(30); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetBattleScore(), 30u); }},
        {"Wins and Losses", [](SGiftData &g) { g.SetWins(3); g.SetLosses(2); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetWins(eGameType_Assault), 3u); EXPECT_EQ(p.GetLosses(eGameType_Assault), 2u); }},
        {"negative Wins", [](SGiftData &g) { g.SetWins(-1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetWins(eGameType_Assault), 0u); }},
        {"card Wins and Losses", [](SGiftData &g) { g.SetWinsCard(4); g.SetLossesCard(1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetWins(eGameType_CardBattle), 4u); EXPECT_EQ(p.GetLosses(eGameType_CardBattle), 1u); }},
        {"RemoveAds", [](SGiftData &g) { g.SetRemoveAds(1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_FALSE(p.GetItems().ShowAds); EXPECT_TRUE(p.HasPremium("RemoveAdverts")); }},
        {"ClubAccess", [](SGiftData &g) { g.SetClubAccess(1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_TRUE(p.HasClubRoomEntryPremium()); }},
        {"ClubDailyAccess", [](SGiftData &g) { g.SetClubDailyAccess(2); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.m_features.FreeClubRoomEntries, 2u); }},
        {"DeckSlot 3 with 4 decks", [](SGiftData &g) { g.SetDeckSlot(3); },
         [](const CPlayerProfileV1 &p, auto &, int decks) { EXPECT_EQ(p.GetNumDecks(), 5u); EXPECT_EQ(decks, 1); }},
        {"unknown Card", [](SGiftData &g) { g.SetCard("NoSuchCard"); g.SetMedallions(1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetMedallions(), 1u); }},
        {"VORNSpin and its reset", [](SGiftData &g) { g.SetVORNSpin(2); g.SetVORNSpinReset(true); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.m_features.DailySpins, 2u); EXPECT_EQ(p.m_features.LastDailySpin, 0u); }},
        {"ZorbDecal outside the catalogue", [](SGiftData &g) { g.SetZorbDecal("not_listed"); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_FALSE(p.IsDecalLocked("not_listed")); }},
        {"ZorbDecalBundle", [](SGiftData &g) { g.SetZorbDecalBundle("bundle_of_decals"); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_FALSE(p.IsDecalBundleLocked("bundle_of_decals")); }},
        {"Keys", [](SGiftData &g) { g.SetKeys(2); },
         [](const CPlayerProfileV1 &, auto &s, int) { ASSERT_EQ(s.size(), 1u); EXPECT_EQ(s[0], SLeaderboardRecord(5, 200, "", "", ESetModifier::INCREMENT)); }},
        {"WarchestMult", [](SGiftData &g) { g.SetWarchestMult(1.5f); },
         [](const CPlayerProfileV1 &, auto &s, int) { ASSERT_EQ(s.size(), 1u); EXPECT_EQ(s[0], SLeaderboardRecord(4, 4500, "", "", ESetModifier::INCREMENT)); }},
        {"ProfileSkin and GuildSymbol", [](SGiftData &g) { g.SetProfileSkin("gold"); g.SetGuildSymbol("wing"); },
         [](const CPlayerProfileV1 &p, auto &, int) {
             // Comparing the whole vector also proves that the unlock was added once and that
             // nothing else came with it.
             EXPECT_EQ(p.GetUnlocks().ProfileSkinUnlocks, std::vector<std::string>{"gold"});
             EXPECT_EQ(p.m_social.UnlockedGuildSymbolComponents, std::vector<std::string>{"wing"}); }},
        {"ChatAccess 1", [](SGiftData &g) { g.SetChatAccess(1); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_TRUE(p.m_social.ChatEnabled); }},
        {"OpenTokens", [](SGiftData &g) { g.SetOpenTokens(500); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetMedallions(), 0u); EXPECT_EQ(p.GetEnergy(), 20u); }},
        {"DavoZovere 3", [](SGiftData &g) { g.SetDavoZovere(3); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetTowerInventoryCount(robot), 3); }},
        {"DavoZovere 2^40", [](SGiftData &g) { g.SetDavoZovere(1ull << 40); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetTowerInventoryCount(robot), 0); }},
        {"DeckSlot 2^30", [](SGiftData &g) { g.SetDeckSlot(1 << 30); },
         [](const CPlayerProfileV1 &p, auto &, int decks) { EXPECT_EQ(p.GetNumDecks(), 4u); EXPECT_EQ(decks, 0); }},
        {"PowerXP", [](SGiftData &g) { g.SetPowerXP_Tower(40); g.SetPowerXP_Universal(9); },
         [](const CPlayerProfileV1 &p, auto &, int) {
             // Tower XP is read back from category 3 and Track XP, in the next row, from category
             // 2. Universal XP has a counter outside the categories.
             EXPECT_EQ(p.GetPowerTrees().GetPowerXPForCategory(3), 40); EXPECT_EQ(p.GetPowerTrees().GetUniversalXP(), 9); }},
        {"PowerXP of 2^64-1", [](SGiftData &g) { g.SetPowerXP_Track(~0ull); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetPowerTrees().GetPowerXPForCategory(2), 0); }},
        {"PowerXP_Multiplier", [](SGiftData &g) { g.SetPowerXPMultiplier(2.0f, 3); },
         [](const CPlayerProfileV1 &p, auto &, int) { EXPECT_EQ(p.GetPowerTrees().GetXPBonusWins(2), 3); }},
        {"Prestige without a season", [](SGiftData &g) { g.SetPrestige(5); g.SetMedallions(1); },
         [](const CPlayerProfileV1 &p, auto &s, int) { EXPECT_TRUE(s.empty()); EXPECT_EQ(p.GetMedallions(), 1u); }},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets its own files and world, so the amounts in the table are absolute and do
        // not depend on the rows before.
        CFaultFileIO files;
        SGiftWorld world(files);
        world.profile->MarkValid();
        world.profile->EnableSaving();
        world.profile->EnsureDefaultDecks();
        // Brings the profile to exactly the 4 decks that the DeckSlot rows count from.
        while (world.profile->GetNumDecks() < 4)
            world.profile->AddDeck();
        SGiftData gift;
        c.make(gift);
        world.profile->AddPendingGift(Signed(gift));
        CPlayerProfileV1::ForgetLastSaveSecond();
        const CGiftScreen::SAcceptResult result = world.Accept();
        // Holds for the refused amounts too: a gift whose parts are out of range is still found,
        // valid, consumed and saved. Only the reward is missing, so it cannot come back on the
        // next accept.
        EXPECT_TRUE(result.found && result.valid && result.consumed && result.saved);
        EXPECT_TRUE(world.profile->GetPendingGifts().empty());
        c.check(*world.profile, world.submitted, world.decks.count);
    }
}

TEST_F(GiftGrant, ChatAccessZeroKeepsNegativeRevokesPositiveGrants)
{
    const struct
    {
        std::int32_t value;
        bool before;
        bool after;
    } cases[] = {{0, true, true}, {0, false, false}, {-1, true, false}, {1, false, true}};
    // The rows share one profile and one queue, so each Accept has to take the gift just queued.
    // ChatEnabled is written directly first, so a row does not inherit the result of the one
    // before.
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.value);
        Profile().m_social.ChatEnabled = c.before;
        SGiftData gift;
        gift.SetChatAccess(c.value);
        Profile().AddPendingGift(Signed(gift));
        m_world->Accept();
        EXPECT_EQ(Profile().m_social.ChatEnabled, c.after);
    }
}

TEST_F(GiftGrant, NegativePrestigeSubmitsItsMagnitudeToBeTakenOff)
{
    NLadder::SLadderSeason season;
    season.Id = "season-7";
    season.Name = "Seven";
    season.StartTime = 0;
    // The season runs from 0 to twice the fixed clock, which puts the current time in its middle.
    season.EndTime = static_cast<std::uint64_t>(kWallMS) * 2;
    NLadder::SSettings::vSeasons = {season};
    NLadder::SSettings::iScoreMultiplier = 10;
    // Prestige needs an active season, which is judged by the server clock. The clock is given as
    // a pair of functions, one for the time and one that answers true.
    NLeaderboard::SetServerClock({[] { return kWallMS; }, [] { return true; }});
    for (const std::int32_t value : {-4, 4})
    {
        SCOPED_TRACE(value);
        m_world->submitted.clear();
        SGiftData gift;
        gift.SetPrestige(value);
        Profile().AddPendingGift(Signed(gift));
        m_world->Accept();
        ASSERT_EQ(m_world->submitted.size(), 1u);
        // With a multiplier of 10 both -4 and 4 submit a score of 40. The sign travels only in the
        // modifier, DECREMENT for -4 and INCREMENT for 4.
        EXPECT_EQ(m_world->submitted[0], SLeaderboardRecord(3, 40, "season-7", "",
                                                          value < 0 ? ESetModifier::DECREMENT : ESetModifier::INCREMENT));
    }
}

TEST_F(GiftGrant, AnAlteredGiftGrantsNothingWhenInvalidGiftsAreRefused)
{
    Gifting::Settings::allow_invalid = false;
    SGiftData gift = Signed([] { SGiftData g; g.SetMedallions(10); return g; }());
    gift.SetMedallions(100000); // changed after it was signed
    Profile().AddPendingGift(gift);
    const CGiftScreen::SAcceptResult result = m_world->Accept();
    EXPECT_FALSE(result.valid);
    EXPECT_FALSE(result.consumed);
    EXPECT_EQ(Profile().GetMedallions(), 0u);
    // A refused gift still leaves the queue, otherwise the gift loop would be offered the same one
    // again.
    EXPECT_TRUE(Profile().GetPendingGifts().empty());
    // The refusal is reported as well, by one ConsumeGift event whose flags tell it apart from a
    // grant.
    ASSERT_EQ(m_consumed.size(), 1u);
    EXPECT_NE(m_consumed[0].find("valid=0"), std::string::npos);
    EXPECT_NE(m_consumed[0].find("consumed=0"), std::string::npos);
    // The digest that would make the altered gift valid is never sent.
    EXPECT_EQ(m_consumed[0].find(gift.MakeId()), std::string::npos);
    EXPECT_EQ(m_consumed[0].find("cc="), std::string::npos);
}

TEST_F(GiftGrant, AnEmptyQueueGrantsNothing)
{
    const CGiftScreen::SAcceptResult result = m_world->Accept();
    EXPECT_FALSE(result.found);
    // Without a gift there is nothing to report, so not even a refusal event may be sent.
    EXPECT_TRUE(m_consumed.empty());
}

// Three gifts on disk, handed out one after another as the gift loop does.
std::vector<SGiftData> ThreeGifts()
{
    // The amounts add up to 700, and losing a gift or granting it twice changes the sum: without
    // the second it is 500, with the second twice 900. Only the second gift holds keys, so a full
    // run makes exactly one submission.
    SGiftData first;
    first.SetMedallions(100);
    SGiftData second;
    second.SetMedallions(200);
    second.SetKeys(1);
    SGiftData third;
    third.SetMedallions(400);
    return {Signed(first), Signed(second), Signed(third)};
}

// The program: load the profile, hand out every queued gift. Returns the submissions made.
std::vector<SLeaderboardRecord> RunGiftLoop(CFaultFileIO &files)
{
    // A new world on the same files acts as a program start: nothing carries over from an earlier
    // run except what is on disk.
    SGiftWorld world(files);
    world.profile->LoadFromCurrentDirectory(&files, true);
    world.profile->EnableSaving();
    // The guard ends the loop after ten rounds if a gift never leaves the queue, for example when
    // a fault stops the profile from being saved.
    for (int guard = 0; guard < 10 && !world.profile->GetPendingGifts().empty(); ++guard)
    {
        CPlayerProfileV1::ForgetLastSaveSecond();
        world.Accept();
    }
    return world.submitted;
}

// After any fault and a clean restart every gift is granted once and the queue is empty.
void CheckEachGiftOnce(CFaultFileIO &files, std::size_t submittedBefore)
{
    files.Disarm();
    const std::vector<SLeaderboardRecord> after = RunGiftLoop(files);
    // Loads the profile once more into a third world, so the checks see what was written and not
    // what the loop had in memory.
    SGiftWorld reloaded(files);
    reloaded.profile->LoadFromCurrentDirectory(&files, true);
    ASSERT_TRUE(reloaded.profile->IsValid());
    EXPECT_EQ(reloaded.profile->GetMedallions(), 700u);
    EXPECT_TRUE(reloaded.profile->GetPendingGifts().empty());
    // A crash may lose the keys' submission; it never sends it twice.
    EXPECT_LE(submittedBefore + after.size(), 1u);
}

class CGiftGrantFault : public testing::TestWithParam<eFault>
{
};

TEST_P(CGiftGrantFault, AStopAtEveryFileStepStillGrantsEveryGiftOnce)
{
    // A first run without a fault counts the file steps of the gift loop. The loop below then arms
    // a fault at each of them in turn, from 1 to that count.
    int steps = 0;
    {
        CFaultFileIO files;
        SaveProfileWith(files, ThreeGifts());
        files.StartCounting();
        ASSERT_EQ(RunGiftLoop(files).size(), 1u);
        steps = files.StepCount();
    }
    // Guards the test itself: if the loop made hardly any file steps, the runs below would prove
    // very little.
    ASSERT_GT(steps, 9);
    // In the fast style the child is forked and goes straight into the statement, so it inherits
    // the prepared files object with its armed fault. The threadsafe style would run the test
    // again from its start in the child.
    if (GetParam() == eFault::Kill)
        GTEST_FLAG_SET(death_test_style, "fast");
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE("fault at step " + std::to_string(step));
        CFaultFileIO files;
        SaveProfileWith(files, ThreeGifts());
        // Counting starts after the profile is saved, so step 1 is the first file step of the gift
        // loop and not one of the preparation.
        files.StartCounting();
        files.Arm(step, GetParam());
        std::size_t submitted = 0;
        if (GetParam() == eFault::Kill)
        {
            // The child has to die by SIGKILL. If the armed step is never reached, the loop
            // finishes, _Exit ends the child normally and the expectation fails. Only the disk
            // state reaches the parent, so the submitted count stays 0 in this case.
            EXPECT_EXIT(
                {
                    RunGiftLoop(files);
                    std::_Exit(0);
                },
                testing::KilledBySignal(SIGKILL), "");
        }
        else
        {
            submitted = RunGiftLoop(files).size();
        }
        CheckEachGiftOnce(files, submitted);
        // Stops at the first step whose check failed fatally, because the ASSERT inside
        // CheckEachGiftOnce returns only from that function.
        if (HasFatalFailure())
            return;
    }
}

std::string GiftFaultName(const testing::TestParamInfo<eFault> &fault)
{
    // GoogleTest needs a unique name made of letters, digits and underscores for each parameter.
    // Every value other than Kill is named PowerCut, so a third fault kind needs a name of its own
    // here.
    return fault.param == eFault::Kill ? "Kill" : "PowerCut";
}

INSTANTIATE_TEST_SUITE_P(GiftGrantFaults, CGiftGrantFault, testing::Values(eFault::PowerCut, eFault::Kill),
                         GiftFaultName);
} // namespace GiftScreenGrantTests
