/*
 * Checks how a profile is written to its JSON document and read back: the version and profile id
 * at its head, the order of the members, the digest and the values of the sections. Most tests
 * make a fresh profile, save it to text, parse or edit that text, and load it into a second
 * profile, so that nothing can survive in memory by accident. A load can take values over and
 * still return false, as it does for a digest that doesn't match, so the result and the contents
 * are checked separately. The analytics singleton is shared by the whole process and has to be put
 * back after use.
 */
#include "ProfileDocumentTestSupport.h"

#include "Analytics/QFAnalytics.h"
#include "Game/Profile/ProfileDocument.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

namespace ProfileDocumentTests
{
TEST(ProfileDocumentHead, WritesTheRunningVersion)
{
    auto profile = MakeProfile();
    const json_spirit::mObject document = Parse(SaveText(*profile));
    const json_spirit::mObject &version = document.at("Version").get_obj();
    // Write takes an object, so the array is wrapped under a throwaway key "v" to get it as text.
    EXPECT_EQ(Write(json_spirit::mObject{{"v", version.at("LastGame")}}), R"({"v":[6,3,0]})");
    // Reads the version back through the profile's own function, which shows that writer and
    // reader agree on where it is stored.
    EXPECT_EQ(CPlayerProfileV1::GetVersionFromJSON(document), kVersion630);
    EXPECT_EQ(version.count("velo"), 0u);
    EXPECT_EQ(version.count("analytics"), 1u);
    EXPECT_EQ(version.count("skuID"), 1u);
}

TEST(ProfileDocumentHead, AnalyticsIdOnceTheDeviceIdIsKnown)
{
    auto profile = MakeProfile();
    // Set after the profile is made and before the save, so the id must be looked up while the
    // document is written.
    QFAnalytics::Instance()->SetVendorIdentifier("device42");
    const json_spirit::mObject document = Parse(SaveText(*profile));
    // Reset before the check, so that a value that is missing and makes at() throw can't leave the
    // device id behind for other tests.
    QFAnalytics::Instance()->SetVendorIdentifier("");
    EXPECT_EQ(document.at("Version").get_obj().at("analytics").get_str(), "NO_VELOdevice42");
}

TEST(ProfileDocumentHead, WritesMembersInTheDocumentOrder)
{
    auto profile = MakeProfile();
    // The pair list keeps the order of writing; the map form that Parse returns would sort the
    // keys and hide it.
    json_spirit::Object document;
    ASSERT_TRUE(profile->WriteDocument(document));
    std::vector<std::string> keys;
    for (const json_spirit::Pair &pair : document)
        keys.push_back(pair.name_);
    std::vector<std::string> expected = {"Version",
                                               "IAPHistory",
                                               "Levels",
                                               "Items",
                                               "Unlocks",
                                               "Upgrades",
                                               "AchievementAndScoreTracking",
                                               "AchievementProgressObject",
                                               "NewFeatures",
                                               "TimeLimitItemFirstSeen",
                                               "LastDailySpin",
                                               "DailySpins",
                                               "SpinSeed",
                                               "LastSpinAdTokenAddTime",
                                               "SpinAdTokens",
                                               "LastFreeClubEntry",
                                               "FreeClubRoomEntries",
                                               "ArenaTickets",
                                               "PubSubStamps"};
    // The last group; a fresh profile has no featured badge, seasons, pending bundles or granted transactions.
    expected.insert(expected.end(),
                    {"QXGifts", "PlayedOpponents", "CurrentPlayedInfo", "AdTrackingData", "ProviderLinkTries", "Badges",
                     "BadgesList", "AdTimer", "SpendConsumableInCents", "SpendNonConsumableInCents", "PurchaseCount",
                     "RequiresStartingMedallions", "AnalyticsThrottle", "MatchIDAppend", "CurrentWeeklyRewardsArray",
                     "PreviousWeeklyRewardsArray", "NewsContentHash", "AttemptedPurchases", "CompletedPurchases",
                     "BattleCardDecksNew", "CurrentBattleCardDeckNew", "CardUnlockProgressNew", "NewCards",
                     "SeenUnlockPopupCards", "UnlockedCards", "LastPromoPopupTime", "LastPromoPopupCard", "ChatPacks",
                     "CannedChatEmoteUse", "HasSeenChatPackAd", "Guilds", "GuildTOC", "ChatEnabled",
                     "ProcessedWarChest", "WarChestHeroSpend", "UnlockedGuildSymbolComponents", "Following",
                     "HasSeenLinkNag", "HasReceivedLinkNagReward", "ProfileSkinUnlocks", "ProfileSkin",
                     "ProjectileSkinUnlocks", "ProjectileSkin", "TowerSkinUnlocks", "ActiveTowerSkins",
                     "LikedReplayMatchIDs", "ChallengeRewardsReceived", "ActiveTournamentID",
                     "TournamentLastViewedTimestamp", "ActiveOpenTournamentID", "OpenTournamentLastViewedTimestamp",
                     "TournamentInboxLastReadTimestamp", "MatchmakingWaitTime", "DAD", "Age", "XpInventory", "XpGames",
                     "XpLastWatch", "XpLastRefresh", "XpDeclinedGames", "XpLastDecline", "power_trees", "DateTime",
                     "HigherVersionProfile"});
    // The comparison covers the whole document, so a member that is added, dropped or moved fails
    // here and has to be entered at its place in the list.
    EXPECT_EQ(keys, expected);
}

// An absent "OriginalVersion" is replaced by the version of the running program and does not
// refuse the load.
TEST(ProfileDocumentHead, MissingOriginalVersionTakesTheRunningVersion)
{
    json_spirit::mObject document = FreshDocument();
    Member(document, "Version").erase("OriginalVersion");
    auto profile = MakeProfile();
    // Differs from the running version, so the result shows that the value held before the load is
    // not kept.
    profile->m_originalVersion = {1, 2, 3};
    ASSERT_TRUE(profile->LoadDocumentText(Write(document)));
    const json_spirit::mObject saved = Parse(SaveText(*profile));
    EXPECT_EQ(json_spirit::write(saved.at("Version").get_obj().at("OriginalVersion")), "[6,3,0]");
}

TEST(ProfileDocumentHead, ProfileIdWithoutAUsableValueIsMadeNew)
{
    struct IdCase
    {
        const char *name;
        bool present;
        std::string id;
        // True when the id of the document has to survive the load, false when a new one has to be
        // made.
        bool kept;
    };
    const IdCase cases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"sentinel", true, ProfileDocument::kSentinelProfileId, false},
        {"valid", true, "0123456789abcdef0123456789abcdef", true},
    };
    for (const IdCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        json_spirit::mObject document = FreshDocument();
        // Takes out the id that the fresh document brought along; the cases with an id then put in
        // their own.
        document.erase("IAPHistory");
        if (c.present)
            document["IAPHistory"] = c.id;
        auto profile = MakeProfile();
        ASSERT_TRUE(profile->LoadDocumentText(Write(document)));
        if (c.kept)
            EXPECT_EQ(profile->m_profileId, c.id);
        else
        {
            // A new id has 32 lowercase hexadecimal digits, the same form as the valid one above,
            // and must not be the sentinel again.
            EXPECT_EQ(profile->m_profileId.size(), 32u);
            EXPECT_NE(profile->m_profileId, ProfileDocument::kSentinelProfileId);
            EXPECT_EQ(profile->m_profileId.find_first_not_of("0123456789abcdef"), std::string::npos);
        }
        // A second round shows that the new id is saved and then counts as valid. Otherwise the
        // profile would get another id on each load.
        auto again = MakeProfile();
        ASSERT_TRUE(again->LoadDocumentText(SaveText(*profile)));
        EXPECT_EQ(again->m_profileId, profile->m_profileId);
    }
}

// A 7.0.0 document passes through a 6.3.0 program and back. The older program loads what it knows
// and carries the complete original text along as one string, from which the 7.0.0 program then
// restores the profile.
TEST(ProfileDocumentHead, NewerDocumentTravelsUnchangedThroughAnOlderProgram)
{
    json_spirit::mObject newer = FreshDocument();
    Member(newer, "Version")["LastGame"] = json_spirit::mArray{7, 0, 0};
    // Two members that the older program doesn't know. They can travel inside the carried text but
    // not as members of its own document.
    newer["FutureMember"] = "kept";
    newer["FutureCounter"] = 42;
    Member(newer, "Unlocks")["Decals"] = Strings({"Stripes"});
    // Spacing that a re-serialisation would not keep.
    const std::string newerText = Write(newer) + " \n";

    auto older = MakeProfile(kVersion630);
    ASSERT_TRUE(older->LoadDocumentText(newerText));
    EXPECT_EQ(older->m_savedVersion, kVersion700);
    // Compared as text, including the trailing space and line break, so the original must be
    // stored as it came and not be written anew from its parsed form.
    EXPECT_EQ(older->m_higherVersionProfile, newerText);
    const std::string olderText = SaveText(*older);
    const json_spirit::mObject olderDocument = Parse(olderText);
    // The older program puts its own version at the head; the 7.0.0 survives within the carried
    // text.
    EXPECT_EQ(CPlayerProfileV1::GetVersionFromJSON(olderDocument), kVersion630);
    EXPECT_EQ(olderDocument.at("HigherVersionProfile").get_str(), newerText);
    EXPECT_EQ(olderDocument.count("FutureMember"), 0u);

    auto current = MakeProfile(kVersion700);
    ASSERT_TRUE(current->LoadDocumentText(olderText));
    // The version found in the carried text is remembered, while the text itself is dropped after
    // use. The next save therefore writes an empty "HigherVersionProfile".
    EXPECT_EQ(current->m_higherVersion, kVersion700);
    EXPECT_TRUE(current->m_higherVersionProfile.empty());
    EXPECT_EQ(current->m_unlocks.Decals, std::set<std::string>({"Stripes"}));
    EXPECT_EQ(current->m_unlocks.Towers.size(), 5u);
    const json_spirit::mObject currentDocument = Parse(SaveText(*current));
    EXPECT_EQ(currentDocument.at("HigherVersionProfile").get_str(), "");
}

// Damage to the head refuses the load, with one exception: carried newer text that isn't JSON is
// accepted and kept as it is.
TEST(ProfileDocumentHead, RefusedHeads)
{
    const std::vector<Case> cases = {
        {"no Version", nullptr, [](json_spirit::mObject &d) { d.erase("Version"); }, false, nullptr},
        {"short LastGame", nullptr,
         [](json_spirit::mObject &d) {
             // Two numbers in place of three; a short version is not filled up with zeros.
             Member(d, "Version")["LastGame"] = json_spirit::mArray{6, 3};
         },
         false, nullptr},
        {"short OriginalVersion", nullptr,
         [](json_spirit::mObject &d) { Member(d, "Version")["OriginalVersion"] = json_spirit::mArray{6}; }, false,
         nullptr},
        {"numeric profile id", nullptr, [](json_spirit::mObject &d) { d["IAPHistory"] = 5; }, false, nullptr},
        {"kept newer text that is not JSON", nullptr,
         [](json_spirit::mObject &d) { d["HigherVersionProfile"] = "{not json"; }, true,
         [](const CPlayerProfileV1 &p) { EXPECT_EQ(p.m_higherVersionProfile, "{not json"); }},
    };
    RunCases(cases);
}

TEST(ProfileDocumentDigest, UnchangedProfileWritesTheSameDigest)
{
    auto profile = MakeProfile();
    profile->m_levels.Medallions = 250;
    const std::string first = Parse(SaveText(*profile)).at("Items").get_obj().at("StreamID").get_str();
    const std::string second = Parse(SaveText(*profile)).at("Items").get_obj().at("StreamID").get_str();
    EXPECT_EQ(first, second);
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // digest begins with its prefix.
    EXPECT_EQ(first.rfind(ProfileDocument::Digest::kPrefix, 0), 0u);
    // A changed value must lead to another digest, or the equality above would prove nothing.
    profile->SetPremium("ClubRoomEntry", true);
    EXPECT_NE(Parse(SaveText(*profile)).at("Items").get_obj().at("StreamID").get_str(), first);
}

TEST(ProfileDocumentDigest, HandEditIsReportedWithoutReset)
{
    auto profile = MakeProfile();
    profile->m_levels.Medallions = 250;
    profile->m_levels.Wins = 9;
    profile->SetPremium("ClubRoomEntry", true);
    json_spirit::mObject document = Parse(SaveText(*profile));

    // The counterpart to the edited load: the same document without the edit returns true.
    auto intact = MakeProfile();
    EXPECT_TRUE(intact->LoadDocumentText(Write(document)));
    EXPECT_EQ(intact->m_levels.Medallions, 250u);

    // Changes a value but leaves the digest in "StreamID" as it was, so the two no longer belong
    // together.
    Member(document, "Levels")["Medallions"] = 99999;
    auto edited = MakeProfile();
    // False here is a report and not a rollback: the edited 99999 and the untouched 9 wins are
    // both in the profile afterwards.
    EXPECT_FALSE(edited->LoadDocumentText(Write(document)));
    EXPECT_EQ(edited->m_levels.Medallions, 99999u);
    EXPECT_EQ(edited->m_levels.Wins, 9u);

    // The edit is still in the document, but without "StreamID" there is no digest to compare, so
    // the load returns true.
    Member(document, "Items").erase("StreamID");
    auto unchecked = MakeProfile();
    EXPECT_TRUE(unchecked->LoadDocumentText(Write(document)));
    EXPECT_EQ(unchecked->m_levels.Medallions, 99999u);
}

TEST(ProfileDocumentWriter, UnnamedTowerTypesRefuseTheSave)
{
    auto profile = MakeProfile();
    // Puts a type without a name into the unlocked towers, the upgrades and the inventory, so that
    // the three places that write tower types all meet it.
    profile->UnlockTower(kUnnamedTower, true);
    profile->UnlockTowerUpgrade(kUnnamedTower, 3);
    profile->m_items.TowerInventory[kUnnamedTower] = 2;
    json_spirit::Object document;
    // The save is refused as a whole, yet the document has been filled in by then and can be
    // looked at.
    EXPECT_FALSE(profile->WriteDocument(document));
    const json_spirit::mObject parsed = Parse(json_spirit::write(json_spirit::Value(document)));
    // The five towers of a fresh profile remain. The unnamed one is left out and not written with
    // an empty or made-up name.
    EXPECT_EQ(parsed.at("Unlocks").get_obj().at("Towers").get_array().size(), 5u);
    EXPECT_EQ(parsed.at("Unlocks").get_obj().at("TowerUpgrades").get_array().size(), 5u);
    EXPECT_TRUE(parsed.at("Items").get_obj().at("TowerInventory").get_array().empty());
}

TEST(ProfileDocumentSections, RoundTripKeepsEveryValue)
{
    auto profile = MakeProfile();
    profile->m_levels.VornCore = 1200;
    // Signed values are written as unsigned 32-bit numbers: -3 becomes 4294967296 - 3 =
    // 4294967293, and the -1 ticket count below becomes 4294967295. The load has to turn them
    // back.
    profile->m_levels.Avatar = -3;
    profile->m_levels.ProcessedLeaderboardRewards[4] = true;
    profile->m_items.TowerInventory[FlagNames::TowerType::kIceTower] = 3;
    profile->m_items.PushNoteSettingInt = -2;
    profile->m_unlocks.New["towers"] = {4, 2};
    // 37.5 has an exact binary form, so it can be compared without a tolerance, both as text and
    // as a value.
    profile->m_tracking.AchievementProgress["First"] = 37.5f;
    profile->m_tracking.QuickPlayBattlesLostByType[eGameType_Arena] = 6;
    profile->m_features.ArenaTickets["Gold"] = -1;
    // Larger than 32 bits can hold, so a narrowed stamp would not come back equal.
    profile->m_features.PubSubStamps["inbox"] = 123456789012ull;
    profile->m_features.TimeLimitItemFirstSeen["Hat"] = 77;
    profile->m_features.SpinSeed = 31337;
    // Pack 0 is always owned: a list without it would be repaired by the load.
    profile->m_social.ChatPacks = {0};
    // A fixed, valid id that the load keeps; a replaced one would break the text comparison at the
    // end.
    profile->m_profileId = "00112233445566778899aabbccddeeff";
    const std::string text = SaveText(*profile);
    // Looks at the stored text itself, because a writer and a reader that share the same mistake
    // would still round-trip.
    EXPECT_NE(text.find("\"Avatar\":4294967293"), std::string::npos);
    EXPECT_NE(text.find("\"Count\":4294967295"), std::string::npos);
    EXPECT_NE(text.find("\"Progress\":37.5"), std::string::npos);

    auto loaded = MakeProfile();
    ASSERT_TRUE(loaded->LoadDocumentText(text));
    EXPECT_EQ(loaded->m_levels.VornCore, 1200u);
    EXPECT_EQ(loaded->m_levels.Avatar, -3);
    EXPECT_TRUE(loaded->m_levels.ProcessedLeaderboardRewards[4]);
    EXPECT_EQ(loaded->m_items.TowerInventory, profile->m_items.TowerInventory);
    EXPECT_EQ(loaded->m_items.PushNoteSettingInt, -2);
    EXPECT_EQ(loaded->m_unlocks.New, profile->m_unlocks.New);
    EXPECT_EQ(loaded->m_tracking.AchievementProgress, profile->m_tracking.AchievementProgress);
    EXPECT_EQ(loaded->m_tracking.QuickPlayBattlesLostByType[eGameType_Arena], 6u);
    EXPECT_EQ(loaded->m_features.ArenaTickets.at("Gold"), -1);
    EXPECT_EQ(loaded->m_features.PubSubStamps, profile->m_features.PubSubStamps);
    EXPECT_EQ(loaded->m_features.TimeLimitItemFirstSeen, profile->m_features.TimeLimitItemFirstSeen);
    EXPECT_EQ(loaded->m_features.SpinSeed, 31337u);
    // Saving the loaded profile must give the same text, which also covers the members that are
    // not checked one by one above.
    EXPECT_EQ(SaveText(*loaded), text);
}
} // namespace ProfileDocumentTests
