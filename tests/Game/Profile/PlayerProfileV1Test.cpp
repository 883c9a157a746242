/*
 * Checks the core of the player profile: card unlock conditions, the values of a new profile,
 * reset, upload requests, validity, applying a loaded profile, and small accessors. The rule
 * behind many of the tests is that saving and applying depend on separate states: valid, saving
 * enabled and savable. CLoadedProfile supplies a profile that is valid with saving enabled, and a
 * plain CPlayerProfileV1 one that is neither. Refusals are checked through both the return value
 * or the untouched state and the captured log, so a CLogCapture is created before the call under
 * test.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "PlayerProfileTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/TempFolderFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using PlayerProfileTests::CLoadedProfile;
namespace TowerType = FlagNames::TowerType;

class CPlayerProfileV1CardTest : public testing::Test
{
protected:
    CPlayerProfileV1CardTest()
    {
        json_spirit::mValue cards;
        // Three cards cover three conditions: open from the start, tied to tower upgrades, and
        // won. The tower card names no unlock method, and the higher of its two upgrades decides.
        json_spirit::read(R"([{"Name": "Free", "UnlockMethod": "Unlocked"},
            {"Name": "Tower", "Tower": {"Type": "ZadiDaviv", "Upgrades": [1, 3]}},
            {"Name": "Won", "UnlockMethod": "Win", "UnlockWin": {"Count": 2}}])",
                          cards);
        // The cache has to be filled before a test asks for a card, since an id that is not found
        // counts as locked.
        m_cards.RebuildCache(cards.get_array(), false);
        SPlayerProfileSystems systems;
        systems.battleCards = &m_cards;
        m_profile.SetSystemPointers(nullptr, systems);
    }

    // Declared before m_cards, which is built with its address, and so destroyed after it.
    CTowerFactory m_towers;
    CBattleCardDataList m_cards{SBattleCardListSide{&m_towers, nullptr, nullptr, nullptr, nullptr}};
    CPlayerProfileV1 m_profile;
};

TEST_F(CPlayerProfileV1CardTest, EachUnlockMethodHasItsCondition)
{
    EXPECT_TRUE(m_profile.IsCardUnlocked("Free"));
    // The starter tower is at tier 2; the card needs 3.
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
    // The card asks for 2 wins and the profile has none.
    EXPECT_FALSE(m_profile.IsCardUnlocked("Won"));

    // Tier 2 is what the starter tower already has, so the card stays locked until tier 3.
    m_profile.UnlockTowerUpgrade(TowerType::kZadiDaviv, 2);
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
    m_profile.UnlockTowerUpgrade(TowerType::kZadiDaviv, 3);
    EXPECT_TRUE(m_profile.IsCardUnlocked("Tower"));

    // No wins are added here: the entry in UnlockedCards alone opens the card.
    m_profile.m_social.UnlockedCards.push_back("Won");
    EXPECT_TRUE(m_profile.IsCardUnlocked("Won"));
}

TEST_F(CPlayerProfileV1CardTest, AGrantedTowerCardStillNeedsItsTower)
{
    // For a tower card the granted entry is not enough, because the starter tower is only at tier
    // 2 of the required 3.
    m_profile.m_social.UnlockedCards.push_back("Tower");
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));

    // The tier alone is not enough while the tower itself is locked.
    m_profile.UnlockTowerUpgrade(TowerType::kZadiDaviv, 3);
    // ZadiDaviv is a starter tower, so it has to be locked explicitly to separate owning the tower
    // from having its tier.
    m_profile.UnlockTower(TowerType::kZadiDaviv, false);
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
}

// An unknown id is reported in the log and answered with false, so the caller carries on with a
// locked card.
TEST_F(CPlayerProfileV1CardTest, AnUnknownCardAssertsAndIsLocked)
{
    CLogCapture log;
    EXPECT_FALSE(m_profile.IsCardUnlocked("Nope"));
    EXPECT_TRUE(log.Contains("CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id")) << log.Text();
}

TEST(PlayerProfileV1Fresh, HoldsTheFreshValues)
{
    // The constructor argument is the upload interval, read back below as 120.
    const CPlayerProfileV1 profile(120.0);
    struct Case
    {
        const char *what;
        double actual;
        double expected;
    };
    const SAdTrackingData &ads = profile.m_social.AdTrackingData;
    // Flags, integers and floating-point values all become double, so one table holds them; true
    // reads as 1 and false as 0. The values are small whole numbers, which a double holds exactly,
    // so EXPECT_EQ is enough.
    const auto Number = [](auto value) { return static_cast<double>(value); };
    // A new profile is savable but not valid, and saving is not enabled. These are three separate
    // states, and a new profile must not be written just because one of them is set.
    const Case cases[] = {
        {"energy", Number(profile.m_levels.Energy), 20},
        {"maximum energy", Number(profile.m_levels.maxEnergy), 20},
        {"recharge rate", Number(profile.GetEnergyRechargeRate()), 900},
        {"power-cell divisor", Number(profile.m_items.powerCellDivisor), 3},
        {"battle score", Number(profile.m_levels.VornCore), 0},
        {"valid", Number(profile.IsValid()), 0},
        {"fresh", Number(profile.m_fresh), 1},
        {"music", Number(profile.m_items.MusicOn), 1},
        {"sound", Number(profile.m_items.SFXOn), 1},
        {"ads shown", Number(profile.m_items.ShowAds), 1},
        {"social avatar", Number(profile.m_levels.UseSocialAvatar), 1},
        {"recording", Number(profile.m_items.RecordingOn), 1},
        {"audio commentary", Number(profile.m_items.AudioCommentaryOn), 0},
        {"starting medallions", Number(profile.m_social.RequiresStartingMedallions), 1},
        {"TNPrompt", Number(ads.TNPrompt), 9},
        {"TNBoxPrompt", Number(ads.TNBoxPrompt), 10},
        {"TNCrossPromo", Number(ads.TNCrossPromo), 11},
        {"TNSalePrompt", Number(ads.TNSalePrompt), 12},
        {"TNNewsPopup", Number(ads.TNNewsPopup), 8},
        {"TLOfferwallPrompt", Number(ads.TLOfferwallPrompt), 13},
        {"TNInterstitial", Number(ads.TNInterstitial), 0},
        {"matchmaking wait", Number(profile.m_matchmakingWaitTime), -1},
        {"saving enabled", Number(profile.IsSavingEnabled()), 0},
        {"savable", Number(profile.IsSavable()), 1},
        {"device files", Number(profile.AreDeviceFilesEnabled()), 1},
        {"dirty", Number(profile.IsDirty()), 0},
        {"upload level", Number(profile.GetPendingUploadLevel()), 0},
        {"upload interval", Number(profile.GetUploadInterval()), 120},
        {"saved version", Number(profile.m_savedVersion), 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(profile.GetFileName(), "TestProfile");
    EXPECT_EQ(profile.m_lastWelcomeSeen, "1.0");
    EXPECT_EQ(profile.m_levels.recentEnergyPurchase, "NONE");

    const std::vector<std::uint64_t> starters = {TowerType::kRodaReraru, TowerType::kZadiDaviv,
                                                 TowerType::kSniperRaziri, TowerType::kDuruvRaziri,
                                                 TowerType::kVedeVorir};
    // The comparison includes the order of the towers. The upgrades are then checked by index,
    // each at tier 2, and the size assertion keeps that loop within the list.
    EXPECT_EQ(profile.m_unlocks.Towers, starters);
    ASSERT_EQ(profile.m_unlocks.TowerUpgrades.size(), starters.size());
    for (std::size_t i = 0; i < starters.size(); ++i)
        EXPECT_EQ(profile.m_unlocks.TowerUpgrades[i], (STowerUpgrade{starters[i], 2}));
    EXPECT_TRUE(profile.m_items.Premiums.empty());
    // The first chat pack is owned from the start: the lobby's picker of a first session has phrases.
    EXPECT_EQ(profile.m_social.ChatPacks, std::vector<std::int32_t> {0});
}

// Reset returns play data to the values of a new profile. The file name, saved version and profile
// id survive, and so do a pending change mark and a pending upload request.
TEST(PlayerProfileV1Fresh, ResetRestoresPlayButKeepsStorageAndVersion)
{
    CPlayerProfileV1 profile;
    // Everything set from here on differs from a new profile, so each check after Reset can tell a
    // restored value from a kept one.
    profile.SetFileName("Profile.save");
    profile.m_savedVersion = 60300;
    profile.m_profileId = "0123456789abcdef0123456789abcdef";
    profile.m_levels.Medallions = 7;
    profile.m_items.Premiums.insert("PowerCell");
    profile.UnlockTower(TowerType::kCobraRaziri, true);
    profile.m_social.Guilds.push_back({"g", "G", 1, 0, false, false});
    profile.m_social.ChatPacks = {1};
    profile.m_fresh = false;
    profile.MarkDirty();
    profile.RequestUpload(CPlayerProfileV1::kUploadNow);

    profile.Reset();

    EXPECT_EQ(profile.m_levels.Medallions, 0u);
    EXPECT_TRUE(profile.m_items.Premiums.empty());
    EXPECT_TRUE(profile.IsTowerLocked(TowerType::kCobraRaziri));
    // The five starter towers are back, and the tower unlocked above is gone.
    EXPECT_EQ(profile.m_unlocks.Towers.size(), 5u);
    EXPECT_TRUE(profile.m_social.Guilds.empty());
    EXPECT_EQ(profile.m_social.ChatPacks, std::vector<std::int32_t> {0});
    EXPECT_TRUE(profile.m_fresh);
    EXPECT_EQ(profile.GetFileName(), "Profile.save");
    EXPECT_EQ(profile.m_savedVersion, 60300);
    EXPECT_EQ(profile.m_profileId, "0123456789abcdef0123456789abcdef");
    // The change mark and the upload level were set before Reset, and losing them would drop a
    // save or an upload that was still due.
    EXPECT_TRUE(profile.IsDirty());
    EXPECT_EQ(profile.GetPendingUploadLevel(), CPlayerProfileV1::kUploadNow);
}

TEST(PlayerProfileV1Requests, TheHigherUploadLevelStays)
{
    struct Case
    {
        std::int32_t first;
        std::int32_t second;
        std::int32_t expected;
    };
    // The result is the larger of the two levels whatever their order: 1 then 3 and 3 then 1 both
    // give 3. A request for 0 does not cancel an earlier 1.
    for (const Case c : {Case{1, 3, 3}, Case{3, 1, 3}, Case{2, 3, 3}, Case{0, 1, 1}, Case{1, 0, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        // A new profile for each case, because a request cannot lower the level left by the case
        // before.
        CPlayerProfileV1 profile;
        profile.RequestUpload(c.first);
        profile.RequestUpload(c.second);
        EXPECT_EQ(profile.GetPendingUploadLevel(), c.expected);
    }
}

TEST(PlayerProfileV1Requests, WinLossRatioCountsZeroAndOneAsOne)
{
    struct Case
    {
        std::uint64_t wins;
        std::uint64_t losses;
        float ratio;
    };
    // A zero is counted as one, which also avoids dividing by zero: 0 / 0 becomes 1 / 1 = 1, and 6
    // / 0 becomes 6 / 1 = 6. Other pairs are plain quotients, such as 1 / 4 = 0.25.
    for (const Case c : {Case{0, 0, 1.0f}, Case{6, 0, 6.0f}, Case{1, 4, 0.25f}, Case{1, 1, 1.0f}, Case{9, 3, 3.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.wins << " / " << c.losses);
        CPlayerProfileV1 profile;
        profile.m_levels.Wins = c.wins;
        profile.m_levels.Losses = c.losses;
        EXPECT_FLOAT_EQ(profile.GetWinLossRatio(), c.ratio);
    }
}

TEST(PlayerProfileV1Requests, WinsAndLossesByGameType)
{
    CPlayerProfileV1 profile;
    // Four different numbers, so each result shows which counter was read. Card battles have their
    // own pair; Arena wins and Assault losses come from the standard one.
    profile.m_levels.WinsCard = 4;
    profile.m_levels.WinsStandard = 9;
    profile.m_levels.LossesCard = 2;
    profile.m_levels.LossesStandard = 5;
    EXPECT_EQ(profile.GetWins(eGameType_CardBattle), 4u);
    EXPECT_EQ(profile.GetWins(eGameType_Arena), 9u);
    EXPECT_EQ(profile.GetLosses(eGameType_CardBattle), 2u);
    EXPECT_EQ(profile.GetLosses(eGameType_Assault), 5u);
}

TEST(PlayerProfileV1Requests, TheClanTermsAndChatFlagsAreSetApartAndMarkTheProfileChanged)
{
    CPlayerProfileV1 profile(120.0);
    EXPECT_FALSE(profile.IsChatEnabled());
    profile.SetAcceptedGuildTOC(true);
    profile.SetChatEnabled(false);
    EXPECT_TRUE(profile.HasAcceptedGuildTOC());
    // Accepting the terms has not switched chat on.
    EXPECT_FALSE(profile.IsChatEnabled());
    EXPECT_TRUE(profile.IsDirty());
    profile.SetChatEnabled(true);
    // The stored fields are read directly here: switching chat on leaves the accepted terms as
    // they were.
    EXPECT_TRUE(profile.m_social.ChatEnabled);
    EXPECT_TRUE(profile.m_social.GuildTOC);
}

TEST(PlayerProfileV1Validity, AnInvalidProfileWritesAndUploadsNothing)
{
    CTempFolderFileIO files;
    CPlayerProfileV1 profile;
    // Saving is enabled, a change is marked and an upload is requested, so being invalid is the
    // one thing that can stop the writes.
    profile.EnableSaving();
    profile.MarkDirty();
    profile.RequestUpload(CPlayerProfileV1::kUploadPriority);
    CLogCapture log;

    EXPECT_FALSE(profile.Save(&files, nullptr));
    EXPECT_FALSE(profile.SaveIfDirty(&files, nullptr));
    EXPECT_FALSE(profile.UploadProfile(true, nullptr));
    EXPECT_FALSE(profile.UploadProfile(false, nullptr));

    // A refused save or upload keeps the change mark and the requested level, so the work is still
    // due if the profile becomes valid later.
    EXPECT_TRUE(profile.IsDirty());
    EXPECT_EQ(profile.GetPendingUploadLevel(), CPlayerProfileV1::kUploadPriority);
    EXPECT_TRUE(log.Contains("Not saving profile")) << log.Text();
    const std::string documents = files.PathOf(Document, "");
    // The folder may not have been created at all. Existence is tested first because is_empty
    // throws for a path that does not exist.
    EXPECT_TRUE(!std::filesystem::exists(documents) || std::filesystem::is_empty(documents));
}

TEST(PlayerProfileV1Validity, AScratchProfileIsNeverSaved)
{
    CTempFolderFileIO files;
    CLoadedProfile profile;
    // The profile is valid and saving is enabled, so this flag alone causes the refusal. The
    // change mark stays set afterwards.
    profile.SetSavable(false);
    profile.MarkDirty();
    CLogCapture log;
    EXPECT_FALSE(profile.Save(&files, nullptr));
    EXPECT_TRUE(log.Contains("Tried to save with fake profile")) << log.Text();
    EXPECT_TRUE(profile.IsDirty());
}

TEST(PlayerProfileV1Validity, ACleanProfileNeedsNoSave)
{
    CPlayerProfileV1 profile;
    CLogCapture log;
    // Nothing to save counts as success. This profile is also invalid and gets no file storage,
    // yet nothing is logged, so the change mark is checked before everything else.
    EXPECT_TRUE(profile.SaveIfDirty(nullptr, nullptr));
    EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST(PlayerProfileV1Validity, OnlyTheLoadPathMakesItValid)
{
    CLoadedProfile profile;
    EXPECT_TRUE(profile.IsValid());
    profile.MarkInvalid("CAlreadyOnlineScreen::Init()");
    EXPECT_FALSE(profile.IsValid());

    // The menu's mark does not make an invalid profile usable.
    profile.SetLoaded();
    // IsLoaded needs a valid profile as well as the mark. Once the profile is valid again it
    // answers true, without a second SetLoaded call.
    EXPECT_FALSE(profile.IsLoaded());
    profile.MarkValid();
    EXPECT_TRUE(profile.IsLoaded());
}

TEST(PlayerProfileV1Validity, AConfirmedPresenceRestoresOnlyWhatTheLoadPathFoundGood)
{
    CLoadedProfile loaded;
    // Two causes are reported, but a single confirmation restores the profile, so the causes are
    // not counted against each other.
    loaded.MarkInvalid("ApplicationDidBecomeActive() m_fOnlineTimer >= 0");
    loaded.MarkInvalid("CAlreadyOnlineScreen::Init()");
    EXPECT_FALSE(loaded.IsValid());
    loaded.ConfirmPresence();
    EXPECT_TRUE(loaded.IsValid());

    // Never loaded: a confirmation does not make the default record savable.
    CPlayerProfileV1 fresh;
    fresh.MarkInvalid("ConnectivityChanged()");
    fresh.ConfirmPresence();
    EXPECT_FALSE(fresh.IsValid());
}

TEST(PlayerProfileV1Validity, TheLoadingFlagEndsWithEndLoad)
{
    CPlayerProfileV1 profile;
    // No profile file is read yet: the profile stays invalid, but saving is enabled and the load is under way.
    EXPECT_FALSE(profile.LoadFromCurrentDirectory(nullptr, true));
    EXPECT_TRUE(profile.IsSavingEnabled());
    EXPECT_TRUE(profile.IsLoading());
    EXPECT_FALSE(profile.IsValid());
    profile.EndLoad("done");
    EXPECT_FALSE(profile.IsLoading());
}

TEST(PlayerProfileV1Validity, AFreshProfileTakesTheRunningVersionWithItsBundle)
{
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    // The profile keeps the bundle pointer without using it.
    auto *bundle = reinterpret_cast<CGameSystemPointers *>(&systems);

    CPlayerProfileV1 withoutBundle;
    withoutBundle.SetSystemPointers(nullptr, systems);
    // Without a bundle the running version is not taken over, and the saved version stays 0.
    EXPECT_EQ(withoutBundle.m_savedVersion, 0);

    CPlayerProfileV1 fresh;
    fresh.SetSystemPointers(bundle, systems);
    EXPECT_EQ(fresh.m_savedVersion, 60300);
    EXPECT_EQ(fresh.m_higherVersion, 60300);

    CPlayerProfileV1 loaded;
    // A non-zero saved version is what protects it: m_fresh is not touched here, and 60100 is
    // still kept over the running 60300.
    loaded.m_savedVersion = 60100;
    loaded.SetSystemPointers(bundle, systems);
    EXPECT_EQ(loaded.m_savedVersion, 60100);
}

TEST(PlayerProfileV1Apply, MarksThePowersFeaturesBySavedVersion)
{
    struct Case
    {
        std::int32_t savedVersion;
        bool economySeen;
        bool sabotageSeen;
    };
    // The pairs sit on both sides of each limit. Economy counts as seen from 60200 on, so 60199
    // gives false; sabotage counts as seen from 60301 on, so 60300 still gives false.
    for (const Case c :
         {Case{60200, true, false}, Case{60301, true, true}, Case{60199, false, false}, Case{60300, true, false}})
    {
        SCOPED_TRACE(c.savedVersion);
        CLoadedProfile profile;
        profile.m_savedVersion = c.savedVersion;
        profile.Apply();
        // Both entries must exist whatever the version, so a false below means an unseen feature
        // and not a missing entry.
        ASSERT_TRUE(profile.HasFeatureEntry("POWERS_ECONOMY_FEATURE"));
        ASSERT_TRUE(profile.HasFeatureEntry("POWERS_SABOTAGE_FEATURE"));
        EXPECT_EQ(profile.HasSeenFeature("POWERS_ECONOMY_FEATURE"), c.economySeen);
        EXPECT_EQ(profile.HasSeenFeature("POWERS_SABOTAGE_FEATURE"), c.sabotageSeen);
    }
}

TEST(PlayerProfileV1Apply, KeepsAFeatureEntryAlreadyPresent)
{
    CLoadedProfile profile;
    profile.m_savedVersion = 60301;
    // Version 60301 alone would mark this feature as seen. The entry already stored as unseen must
    // win, so Apply adds missing entries but does not overwrite.
    profile.SetFeatureSeen("POWERS_SABOTAGE_FEATURE", 0);
    profile.Apply();
    EXPECT_FALSE(profile.HasSeenFeature("POWERS_SABOTAGE_FEATURE"));
}

TEST(PlayerProfileV1Apply, RefusesWhatCannotBeApplied)
{
    struct Case
    {
        const char *what;
        bool valid;
        bool savingEnabled;
        bool savable;
        const char *assertion;
    };
    // Each row breaks one condition and keeps the other two. Invalid and saving disabled share a
    // message, while a profile that cannot be saved has its own.
    const Case cases[] = {
        {"invalid", false, true, true, "Tried to apply an invalid profile, skipping!"},
        {"saving disabled", true, false, true, "Tried to apply an invalid profile, skipping!"},
        {"scratch", true, true, false, "Tried to apply a profile we can't save, probably not good, skipping!"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        CPlayerProfileV1 plain;
        CLoadedProfile loaded;
        // Both objects exist in every pass, and the reference picks one. The cast gives both
        // branches the base type, so the reference names the object itself and not a copy.
        CPlayerProfileV1 &profile = c.valid ? static_cast<CPlayerProfileV1 &>(loaded) : plain;
        if (c.savingEnabled)
            profile.EnableSaving();
        else
            profile.DisableSaving();
        profile.SetSavable(c.savable);
        // If Apply did run, this version would add feature entries and the count of 3 would
        // replace the custom value, so a skipped refusal is visible in both checks.
        profile.m_savedVersion = 60301;
        profile.m_social.PurchaseCount = 3;
        // The analytics object is shared by all tests and keeps its values, so a known text is
        // stored first to rule out a leftover from another test.
        QFAnalytics::Instance()->SetCustomValue("num_purchases", "unchanged");
        CLogCapture log;

        profile.Apply();

        EXPECT_TRUE(log.Contains(c.assertion)) << log.Text();
        EXPECT_TRUE(profile.m_features.NewFeatures.empty());
        EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("num_purchases"), "unchanged");
    }
}

TEST(PlayerProfileV1Apply, ReportsThePurchaseTotals)
{
    CLoadedProfile profile;
    profile.m_social.SpendConsumableInCents = 1999;
    profile.m_social.SpendNonConsumableInCents = 500;
    profile.m_social.PurchaseCount = 4;
    profile.Apply();
    // Both spends are added in cents and shown in dollars: 1999 + 500 = 2499 gives "24.99".
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("total_spent_in_usd"), "24.99");
    EXPECT_EQ(QFAnalytics::Instance()->GetCustomValue("num_purchases"), "4");
}

TEST(PlayerProfileV1Accessors, InventoryAndFilePath)
{
    CPlayerProfileV1 profile;
    EXPECT_EQ(profile.GetTowerInventoryCount(TowerType::kZadiDaviv), 0);
    EXPECT_FALSE(profile.UseTowerFromInventory(TowerType::kZadiDaviv));
    // Neither asking for the count nor a failed use leaves an entry behind for the tower.
    EXPECT_TRUE(profile.m_items.TowerInventory.empty());
    profile.AddTowerToInventory(TowerType::kZadiDaviv);
    EXPECT_TRUE(profile.UseTowerFromInventory(TowerType::kZadiDaviv));
    EXPECT_EQ(profile.GetTowerInventoryCount(TowerType::kZadiDaviv), 0);
    // The count is back at 0, so another use is refused and the count cannot go below zero.
    EXPECT_FALSE(profile.UseTowerFromInventory(TowerType::kZadiDaviv));

    profile.SetFileName("Profile.save");
    EXPECT_EQ(profile.GetFilePath(), "Profile.save");
    // The second argument is put in front of the file name. A first argument that is not empty
    // replaces the file name, as the next check shows.
    EXPECT_EQ(profile.GetFilePath("", "Old"), "OldProfile.save");
    EXPECT_EQ(profile.GetFilePath("DeviceSpecificSave"), "DeviceSpecificSave");
}

TEST(PlayerProfileV1Accessors, FilesInTheDocumentStorage)
{
    CTempFolderFileIO files;
    CPlayerProfileV1 profile;
    profile.SetFileName("Profile.save");
    EXPECT_FALSE(CPlayerProfileV1::HasLocalSettings(&files));
    EXPECT_FALSE(profile.ProfileFileExists(&files));
    // Without file storage both questions are answered with false.
    EXPECT_FALSE(CPlayerProfileV1::HasLocalSettings(nullptr));
    EXPECT_FALSE(profile.ProfileFileExists(nullptr));

    // The folder has to exist first, because an ofstream does not create missing folders and would
    // fail without a message. Each stream is a temporary that closes at the end of its statement,
    // so the files are complete before the checks.
    std::filesystem::create_directories(files.PathOf(Document, ""));
    std::ofstream(files.PathOf(Document, "local.settings")) << "x";
    std::ofstream(files.PathOf(Document, "Profile.save")) << "x";
    EXPECT_TRUE(CPlayerProfileV1::HasLocalSettings(&files));
    EXPECT_TRUE(profile.ProfileFileExists(&files));
}

TEST(PlayerProfileV1Accessors, GuildMembershipJSON)
{
    // The member order is id, name, joinMS, leaveMS, pending, left. The JSON order differs, with
    // pending before leaveMS, so the two lists must not be matched by position.
    const SGuildMembership entry{"g1", "Clan", 12, 34, true, false};
    const json_spirit::Object object = entry.ToJSON();
    std::vector<std::string> keys;
    // json_spirit::Object is a sequence of pairs that keeps the order of insertion, which makes
    // the key order testable.
    for (const json_spirit::Pair &pair : object)
        keys.push_back(pair.name_);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "joinMS", "pending", "leaveMS", "left"}));

    json_spirit::mValue partial;
    ASSERT_TRUE(json_spirit::read(R"({"id": "g1", "leaveMS": 5, "pending": true})", partial));
    // Keys that are absent take default values: an empty name, a joinMS of 0 and left as false.
    EXPECT_EQ(SGuildMembership::FromJSON(partial.get_obj()), (SGuildMembership{"g1", "", 0, 5, true, false}));
}
} // namespace
