// Edge cases of the document's sections, one table per section.
#include "ProfileDocumentTestSupport.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

namespace ProfileDocumentSectionTests
{
using json_spirit::mArray;
using json_spirit::mObject;
using json_spirit::mValue;
using Doc = json_spirit::mObject;
namespace TT = FlagNames::TowerType;

// Finds the member through operator[], so a missing key is inserted as null and get_obj() then
// throws instead of returning an empty object. The result refers into the document, so edits made
// through it land there.
mObject &Sub(Doc &document, const char *key) { return document[key].get_obj(); }

// Keeps order and repeats, which the duplicate rows rely on: {"o1", "o1"} gives two elements.
mArray Texts(std::initializer_list<const char *> texts)
{
    mArray array;
    for (const char *text : texts)
        array.emplace_back(std::string(text));
    return array;
}

// The parentheses pick the fill constructor, count copies of true. Braces would be taken as a list
// of elements instead.
mArray Bools(std::size_t count) { return mArray(count, mValue(true)); }

// Members are assigned one by one into a map, so a key listed twice would keep its last value.
mObject Entry(std::initializer_list<std::pair<const char *, mValue>> members)
{
    mObject entry;
    for (const auto &[key, value] : members)
        entry[key] = value;
    return entry;
}

using P = CPlayerProfileV1;
using ProfileDocumentTests::Case;
using ProfileDocumentTests::RunCases;

// Integers outside the range of a field keep their bits: -1 is read into VornCore as all 64 bits
// set, and 4294967293, which is 2^32 - 3, is read into Avatar as -3. A real number such as 12.5 is
// refused for a counter.
TEST(ProfileDocumentLevels, EdgeCases)
{
    // A row holds its name, a function that prepares the profile, one that edits the document, the
    // expected result of loading and a check of the profile afterwards. A step with nothing to do
    // is nullptr. Some rows that expect false still have a check, because what a refused load
    // leaves behind matters too.
    RunCases({
        {"no Standard or Card counters", [](P &p) { p.m_levels.WinsCard = 4; },
         [](Doc &d)
         {
             mObject &l = Sub(d, "Levels");
             // With the split counters gone, only the plain totals set below can supply the values
             // expected in the Standard counters.
             for (const char *key : {"WinsCard", "WinsStandard", "LossesCard", "LossesStandard", "TournamentWins",
                                     "TournamentWinsCard", "TournamentWinsStandard", "WholeTournamentLossesStandard"})
                 l.erase(key);
             l["Wins"] = 7;
             l["Losses"] = 3;
             l["WholeTournamentLosses"] = 2;
         },
         true,
         [](const P &p)
         {
             // Each plain total goes to its Standard counter: Wins 7, Losses 3,
             // WholeTournamentLosses 2. WinsCard has no such fallback and stays at the 4 set in
             // the profile.
             EXPECT_EQ(p.m_levels.WinsStandard, 7u);
             EXPECT_EQ(p.m_levels.LossesStandard, 3u);
             EXPECT_EQ(p.m_levels.WinsCard, 4u);
             EXPECT_EQ(p.m_levels.WholeTournamentLossesStandard, 2u);
         }},
        {"Played from wins and losses", nullptr,
         [](Doc &d)
         {
             mObject &l = Sub(d, "Levels");
             // Without Played, the count is derived as Wins + Losses, here 7 + 5 = 12. The next
             // row shows the limit of this: a profile that already holds 30 keeps it.
             l.erase("Played");
             l["Wins"] = 7;
             l["Losses"] = 5;
         },
         true, [](const P &p) { EXPECT_EQ(p.m_levels.Played, 12u); }},
        {"Played of the profile kept", [](P &p) { p.m_levels.Played = 30; },
         [](Doc &d)
         {
             mObject &l = Sub(d, "Levels");
             l.erase("Played");
             l["Wins"] = 7;
         },
         true, [](const P &p) { EXPECT_EQ(p.m_levels.Played, 30u); }},
        {"twelve reward flags", nullptr, [](Doc &d) { Sub(d, "Levels")["ProcessedLeaderboardRewards"] = Bools(12); },
         true,
         [](const P &p)
         {
             // Walks the flags the profile has, so the check holds whatever their number is and
             // does not depend on the twelve in the document.
             for (const bool flag : p.m_levels.ProcessedLeaderboardRewards)
                 EXPECT_TRUE(flag);
         }},
        {"three reward flags", [](P &p) { p.m_levels.ProcessedLeaderboardRewards[6] = true; },
         [](Doc &d) { Sub(d, "Levels")["ProcessedLeaderboardRewards"] = Bools(3); }, true,
         [](const P &p)
         {
             // A short list overwrites only its own positions. Three values set indexes 0 to 2,
             // index 3 keeps its false, and index 6 keeps the true set before loading.
             EXPECT_TRUE(p.m_levels.ProcessedLeaderboardRewards[2]);
             EXPECT_FALSE(p.m_levels.ProcessedLeaderboardRewards[3]);
             EXPECT_TRUE(p.m_levels.ProcessedLeaderboardRewards[6]);
         }},
        {"energy above the maximum", nullptr, [](Doc &d) { Sub(d, "Levels")["Energy"] = 500; }, true,
         [](const P &p) { EXPECT_EQ(p.m_levels.Energy, 500u); }},
        {"real battle score", nullptr, [](Doc &d) { Sub(d, "Levels")["VornCore"] = 12.5; }, false,
         [](const P &p) { EXPECT_EQ(p.m_levels.VornCore, 0u); }},
        {"negative counter keeps its bits", nullptr, [](Doc &d) { Sub(d, "Levels")["VornCore"] = -1; }, true,
         [](const P &p) { EXPECT_EQ(p.m_levels.VornCore, ~std::uint64_t{0}); }},
        {"avatar pattern", nullptr, [](Doc &d) { Sub(d, "Levels")["Avatar"] = std::uint64_t{4294967293u}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_levels.Avatar, -3); }},
        {"no current leaderboard", [](P &p) { p.m_levels.CurrentLeaderboard = "week7"; },
         [](Doc &d) { Sub(d, "Levels").erase("CurrentLeaderboard"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_levels.CurrentLeaderboard, "week7"); }},
        {"missing losses stores no counter", nullptr,
         [](Doc &d)
         {
             // Wins is valid here, yet the check expects 0: counters are stored only when the
             // required ones are all present, so a refused load does not leave half of them
             // changed.
             Sub(d, "Levels")["Wins"] = 4;
             Sub(d, "Levels").erase("Losses");
         },
         false, [](const P &p) { EXPECT_EQ(p.m_levels.Wins, 0u); }},
        {"mistyped flags keep the texts read", nullptr,
         [](Doc &d)
         {
             Sub(d, "Levels")["LeaderboardCountryCode"] = "NZ";
             Sub(d, "Levels")["Medallions"] = 5;
             Sub(d, "Levels")["ProcessedLeaderboardRewards"] = 3;
         },
         false,
         [](const P &p)
         {
             // A refused load is not a full rollback. The country code has already been stored
             // when the bad flags are met, while Medallions, valid in the document, is still
             // unset.
             EXPECT_EQ(p.m_levels.LeaderboardCountryCode, "NZ");
             EXPECT_EQ(p.m_levels.Medallions, 0u);
         }},
        {"no Levels", nullptr, [](Doc &d) { d.erase("Levels"); }, false, nullptr},
    });
}

// Absent members do not all behave alike. A missing EnergyRechargeRate becomes 900 even though the
// profile held 600, a missing NewStoreContent keeps the profile's value, and a missing
// EnergyRechargeBaseTime or TowerInventory fails the load. MusicOn is ignored even when present.
TEST(ProfileDocumentItems, EdgeCases)
{
    const auto version = [](Doc &d, std::int64_t major, std::int64_t minor, std::int64_t patch) {
        // Replaces the whole version triple, so a row's result depends on the numbers it passes
        // and not on those in the starting document.
        Sub(d, "Version")["LastGame"] = mArray{major, minor, patch};
    };
    RunCases({
        {"2.1.99 sets the new-content flags", nullptr,
         [&](Doc &d)
         {
             // The last patch tried below 2.2.0. For such a document both flags end up true,
             // although it says false for each.
             version(d, 2, 1, 99);
             Sub(d, "Items")["NewDecals"] = false;
             Sub(d, "Items")["NewStoreContent"] = false;
         },
         true,
         [](const P &p)
         {
             EXPECT_TRUE(p.m_items.NewDecals);
             EXPECT_TRUE(p.m_items.NewStoreContent);
         }},
        {"2.2.0 takes its own flags", [](P &p) { p.m_items.NewStoreContent = true; },
         [&](Doc &d)
         {
             // From this version on the document's own flags count: NewDecals is read as true, and
             // the absent NewStoreContent leaves the profile's true alone.
             version(d, 2, 2, 0);
             Sub(d, "Items")["NewDecals"] = true;
             Sub(d, "Items").erase("NewStoreContent");
         },
         true,
         [](const P &p)
         {
             EXPECT_TRUE(p.m_items.NewDecals);
             EXPECT_TRUE(p.m_items.NewStoreContent);
         }},
        {"missing recharge rate", [](P &p) { p.m_items.EnergyRechargeRate = 600; },
         [](Doc &d) { Sub(d, "Items").erase("EnergyRechargeRate"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_items.EnergyRechargeRate, 900u); }},
        {"unknown tower name and empty inventory", [](P &p) { p.m_items.TowerInventory[TT::kIceTower] = 1; },
         [](Doc &d) {
             // A tower name that is not known is skipped without failing the load, unlike a
             // wrongly typed amount, which fails it.
             Sub(d, "Items")["TowerInventory"] = mArray{Entry({{"Type", "NoSuchTower"}, {"Amount", 3}})};
         },
         true,
         [](const P &p) {
             // Compares the whole map, so an entry stored under some fallback type for the unknown
             // name would be caught. The ice tower survives because loading adds to the inventory
             // and does not clear it first.
             EXPECT_EQ(p.m_items.TowerInventory, (std::map<std::uint64_t, std::int32_t>{{TT::kIceTower, 1}}));
         }},
        {"same type twice", nullptr,
         [](Doc &d)
         {
             // The later entry replaces the earlier one: the result is 5, not the sum 7.
             Sub(d, "Items")["TowerInventory"] =
                 mArray{Entry({{"Type", "IceTower"}, {"Amount", 2}}), Entry({{"Type", "IceTower"}, {"Amount", 5}})};
         },
         true, [](const P &p) { EXPECT_EQ(p.m_items.TowerInventory.at(TT::kIceTower), 5); }},
        {"music switch not read", nullptr, [](Doc &d) { Sub(d, "Items")["MusicOn"] = false; }, true,
         [](const P &p) { EXPECT_TRUE(p.m_items.MusicOn); }},
        {"premiums and offers added", [](P &p) { p.m_items.Premiums.insert("PowerCell"); },
         [](Doc &d)
         {
             Sub(d, "Items")["Premiums"] = Texts({"XpBoost"});
             Sub(d, "Items")["OfferSeen_Initial"] = Texts({"o1", "o1"});
         },
         true,
         [](const P &p)
         {
             // Both members are merged into sets. PowerCell from the profile stays beside XpBoost
             // from the document, and the repeated o1 is held once.
             EXPECT_EQ(p.m_items.Premiums, (std::set<std::string>{"PowerCell", "XpBoost"}));
             EXPECT_EQ(p.m_items.OfferSeen_Initial, (std::set<std::string>{"o1"}));
         }},
        {"real amount", nullptr,
         [](Doc &d) {
             // A fractional amount is refused, not rounded to 1 or 2.
             Sub(d, "Items")["TowerInventory"] = mArray{Entry({{"Type", "IceTower"}, {"Amount", 1.5}})};
         },
         false, nullptr},
        {"number among premiums", nullptr, [](Doc &d) { Sub(d, "Items")["Premiums"] = mArray{1}; }, false, nullptr},
        {"no recharge base time", nullptr, [](Doc &d) { Sub(d, "Items").erase("EnergyRechargeBaseTime"); }, false,
         nullptr},
        {"no inventory", nullptr, [](Doc &d) { Sub(d, "Items").erase("TowerInventory"); }, false, nullptr},
    });
}

// Lists follow different rules. Towers, upgrades and New ids are merged into what the profile has,
// while ViewedRuleSet is replaced whenever it is present, even by an empty list, and kept only
// when the member is absent.
TEST(ProfileDocumentUnlocks, EdgeCases)
{
    const auto tierOf = [](const P &p, std::uint64_t type)
    {
        // Returns the first match, so a second entry for the same tower would go unnoticed here.
        for (const STowerUpgrade &upgrade : p.m_unlocks.TowerUpgrades)
            if (upgrade.towerType == type)
                return upgrade.tier;
        // Zero stands for no entry, so an upgrade lost in loading shows up as 0. The u suffix
        // matters: the lambda's return type is deduced, and both returns must have the same type.
        return 0u;
    };
    RunCases({
        {"lower tier kept", nullptr,
         [](Doc &d) {
             // The profile has no setup step and the document says 1, so the expected 2 is the
             // tier held before loading: the higher one wins. The explicit mValue keeps the pair
             // as one nested element, where bare nested braces could be taken as a copy of the
             // inner array.
             Sub(d, "Unlocks")["TowerUpgrades"] = mArray{mValue(mArray{"RodaReraru", 1})};
         },
         true, [&](const P &p) { EXPECT_EQ(tierOf(p, TT::kRodaReraru), 2u); }},
        {"higher tier raised", nullptr,
         [](Doc &d) {
             Sub(d, "Unlocks")["TowerUpgrades"] = mArray{mValue(mArray{"RodaReraru", 4})};
         },
         true, [&](const P &p) { EXPECT_EQ(tierOf(p, TT::kRodaReraru), 4u); }},
        {"tower named twice", nullptr,
         [](Doc &d) {
             // The count must be exactly 1, which fails both if the tower is dropped and if the
             // repeat is added.
             Sub(d, "Unlocks")["Towers"] = Texts({"IceTower", "IceTower"});
         },
         true,
         [](const P &p)
         { EXPECT_EQ(std::count(p.m_unlocks.Towers.begin(), p.m_unlocks.Towers.end(), TT::kIceTower), 1); }},
        {"new ids merged", [](P &p) { p.m_unlocks.New["decals"] = {5}; },
         [](Doc &d) {
             Sub(d, "Unlocks")["New"] = Entry({{"decals", mArray{3, 3, 5}}});
         },
         true,
         [](const P &p) {
             // Order is part of the check. The 5 already in the profile stays first, the first 3
             // is appended, and the second 3 and the document's 5 are dropped as repeats.
             EXPECT_EQ(p.m_unlocks.New.at("decals"), (std::vector<std::int32_t>{5, 3}));
         }},
        {"empty rule-set list replaces", [](P &p) { p.m_unlocks.ViewedRuleSet = {"a"}; },
         [](Doc &d) { Sub(d, "Unlocks")["ViewedRuleSet"] = mArray{}; }, true,
         [](const P &p) { EXPECT_TRUE(p.m_unlocks.ViewedRuleSet.empty()); }},
        {"missing rule-set list kept", [](P &p) { p.m_unlocks.ViewedRuleSet = {"a"}; },
         [](Doc &d) { Sub(d, "Unlocks").erase("ViewedRuleSet"); }, true,
         [](const P &p) { EXPECT_EQ(p.m_unlocks.ViewedRuleSet, std::vector<std::string>{"a"}); }},
        {"upgrades content ignored", nullptr,
         [](Doc &d) {
             // The contents of Upgrades do not matter, but its presence does: the next row erases
             // it and the load fails.
             d["Upgrades"] = Entry({{"x", 1}});
         },
         true, nullptr},
        {"no upgrades", nullptr, [](Doc &d) { d.erase("Upgrades"); }, false, nullptr},
        {"short upgrade element", nullptr,
         [](Doc &d) { Sub(d, "Unlocks")["TowerUpgrades"] = mArray{mValue(mArray{"RodaReraru"})}; }, false, nullptr},
        {"number among towers", nullptr, [](Doc &d) { Sub(d, "Unlocks")["Towers"] = mArray{2}; }, false, nullptr},
        {"string tier", nullptr,
         [](Doc &d) {
             // The text "4" is not converted to a number.
             Sub(d, "Unlocks")["TowerUpgrades"] = mArray{mValue(mArray{"RodaReraru", "4"})};
         },
         false, nullptr},
        {"new category not an array", nullptr,
         [](Doc &d) {
             Sub(d, "Unlocks")["New"] = Entry({{"decals", 3}});
         },
         false, nullptr},
    });
}

// The second category is a control: without it, a save that wrote no categories at all would pass
// too.
TEST(ProfileDocumentUnlocks, EmptyNewCategoryIsNotWritten)
{
    auto profile = ProfileDocumentTests::MakeProfile();
    profile->m_unlocks.New["empty"] = {};
    profile->m_unlocks.New["full"] = {1};
    const Doc document = ProfileDocumentTests::Parse(ProfileDocumentTests::SaveText(*profile));
    // The chain of at() calls throws if a level is missing, so a save without New fails the test
    // here.
    const mObject &categories = document.at("Unlocks").get_obj().at("New").get_obj();
    EXPECT_EQ(categories.count("empty"), 0u);
    EXPECT_EQ(categories.count("full"), 1u);
    // Upgrades has to be written even though it is empty, since loading refuses a document without
    // it.
    EXPECT_TRUE(document.at("Upgrades").get_obj().empty());
}

TEST(ProfileDocumentTracking, EdgeCases)
{
    // The explicit reference return type is needed. With a deduced type the lambda would return a
    // copy, and the edits in the rows would never reach the document.
    const auto tracking = [](Doc &d) -> mObject & { return Sub(d, "AchievementAndScoreTracking"); };
    const auto progress = [](Doc &d) -> mArray &
    { return Sub(d, "AchievementProgressObject")["AchievementProgressArray"].get_array(); };
    RunCases({
        {"older Defence key alone", nullptr,
         [&](Doc &d)
         {
             // Removing the newer spelling leaves the older key as the only possible source of the
             // 4.
             tracking(d).erase("QuickPlayBattlesWonDefense");
             tracking(d)["QuickPlayBattlesWonDefence"] = 4;
         },
         true, [](const P &p) { EXPECT_EQ(p.m_tracking.QuickPlayBattlesWonByType.at(eGameType_Defense), 4u); }},
        {"older Defence key prevails", nullptr,
         [&](Doc &d)
         {
             // With both spellings present the older one wins, so 4 is expected and not 9.
             tracking(d)["QuickPlayBattlesWonDefense"] = 9;
             tracking(d)["QuickPlayBattlesWonDefence"] = 4;
         },
         true, [](const P &p) { EXPECT_EQ(p.m_tracking.QuickPlayBattlesWonByType.at(eGameType_Defense), 4u); }},
        {"longest run raised", nullptr,
         [&](Doc &d)
         {
             // The current run of 6 is longer than the stored maximum of 2. Loading lifts the
             // maximum to 6, so that it is not below the run in progress.
             tracking(d)["QuickPlayBattlesWonInRow"] = 6;
             tracking(d)["QuickplayMaxBattlesWonInRow"] = 2;
         },
         true,
         [](const P &p)
         {
             EXPECT_EQ(p.m_tracking.QuickPlayBattlesWonInRow, 6u);
             EXPECT_EQ(p.m_tracking.QuickplayMaxBattlesWonInRow, 6u);
         }},
        {"empty progress list", [](P &p) { p.m_tracking.AchievementProgress["a"] = 10.0f; },
         [&](Doc &d) { progress(d).clear(); }, true,
         [](const P &p) { EXPECT_EQ(p.m_tracking.AchievementProgress.at("a"), 10.0f); }},
        {"integer progress and last of two", nullptr,
         [&](Doc &d)
         {
             // Covers two rules at once: a whole number such as 50 is accepted as progress, and of
             // two entries with the same identifier the last is kept, here 2.5 over 1.
             progress(d) =
                 mArray{Entry({{"Identifier", "a"}, {"Progress", 50}}), Entry({{"Identifier", "b"}, {"Progress", 1}}),
                        Entry({{"Identifier", "b"}, {"Progress", 2.5}})};
         },
         true,
         [](const P &p)
         {
             // Exact comparison works because 50 and 2.5 have exact float representations.
             EXPECT_EQ(p.m_tracking.AchievementProgress.at("a"), 50.0f);
             EXPECT_EQ(p.m_tracking.AchievementProgress.at("b"), 2.5f);
         }},
        {"progress without an id", nullptr,
         [&](Doc &d) {
             progress(d) = mArray{Entry({{"Progress", 5}})};
         },
         false, nullptr},
        {"string count", nullptr, [&](Doc &d) { tracking(d)["BattlesWon"] = "3"; }, false, nullptr},
        {"no progress object", nullptr, [](Doc &d) { d.erase("AchievementProgressObject"); }, false, nullptr},
        {"no tracking", nullptr, [](Doc &d) { d.erase("AchievementAndScoreTracking"); }, false, nullptr},
    });
}

// A type with no battles must still appear in the saved document, with the value 0.
TEST(ProfileDocumentTracking, SavingEmptyMapsWritesEveryType)
{
    auto profile = ProfileDocumentTests::MakeProfile();
    const Doc document = ProfileDocumentTests::Parse(ProfileDocumentTests::SaveText(*profile));
    const mObject &tracking = document.at("AchievementAndScoreTracking").get_obj();
    for (const char *type : {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"})
    {
        // The key is built from prefix and type, for example QuickPlayBattlesWonArena. A type left
        // out of the document makes at() throw, so it cannot pass for a zero.
        EXPECT_EQ(tracking.at(std::string("QuickPlayBattlesWon") + type).get_uint64(), 0u);
        EXPECT_EQ(tracking.at(std::string("QuickPlayBattlesLost") + type).get_uint64(), 0u);
    }
    // The older spelling must not be written: it prevails on loading, so it could override the
    // newer key.
    EXPECT_EQ(tracking.count("QuickPlayBattlesWonDefence"), 0u);
    // Six is the number of types in the loop above, so the maps hold one entry for each and no
    // extra one.
    EXPECT_EQ(profile->m_tracking.QuickPlayBattlesWonByType.size(), 6u);
    EXPECT_EQ(profile->m_tracking.QuickPlayBattlesLostByType.size(), 6u);
}

// These members sit at the top level of the document, so the rows edit it directly and not through
// Sub. The restored spin seed, 1734500000000, does not fit in 32 bits, so that row also fails if
// the value is narrowed.
TEST(ProfileDocumentFeatures, EdgeCases)
{
    RunCases({
        {"none of the members",
         [](P &p)
         {
             p.m_features.SpinSeed = 8;
             p.m_features.DailySpins = 3;
             p.m_features.ArenaTickets["Gold"] = 2;
         },
         [](Doc &d)
         {
             // All of these are optional: the document still loads with every one of them gone.
             for (const char *key : {"NewFeatures", "TimeLimitItemFirstSeen", "LastDailySpin", "DailySpins", "SpinSeed",
                                     "LastSpinAdTokenAddTime", "SpinAdTokens", "LastFreeClubEntry",
                                     "FreeClubRoomEntries", "ArenaTickets", "PubSubStamps"})
                 d.erase(key);
         },
         true,
         [](const P &p)
         {
             // SpinSeed is the exception among the members checked. When absent it is reset to 0,
             // dropping the profile's 8, while the daily spins and the tickets keep their values.
             EXPECT_EQ(p.m_features.SpinSeed, 0u);
             EXPECT_EQ(p.m_features.DailySpins, 3u);
             EXPECT_EQ(p.m_features.ArenaTickets.at("Gold"), 2);
         }},
        {"spin seed restored", nullptr, [](Doc &d) { d["SpinSeed"] = 1734500000000; }, true,
         [](const P &p) { EXPECT_EQ(p.m_features.SpinSeed, 1734500000000u); }},
        {"arena named twice", nullptr,
         [](Doc &d) {
             // The last count for an arena wins: 7, not 9.
             d["ArenaTickets"] =
                 mArray{Entry({{"Arena", "Gold"}, {"Count", 2}}), Entry({{"Arena", "Gold"}, {"Count", 7}})};
         },
         true, [](const P &p) { EXPECT_EQ(p.m_features.ArenaTickets.at("Gold"), 7); }},
        {"empty tickets", [](P &p) { p.m_features.ArenaTickets["Gold"] = 2; },
         [](Doc &d) { d["ArenaTickets"] = mArray{}; }, true,
         [](const P &p) { EXPECT_EQ(p.m_features.ArenaTickets.at("Gold"), 2); }},
        {"first seen without an id", nullptr,
         [](Doc &d) {
             d["TimeLimitItemFirstSeen"] = mArray{Entry({{"TimeSeen", 5}})};
         },
         false, nullptr},
        {"real stamp", nullptr,
         [](Doc &d) {
             d["PubSubStamps"] = mArray{Entry({{"Id", "inbox"}, {"Timestamp", 1.5}})};
         },
         false, nullptr},
        {"string count", nullptr,
         [](Doc &d) {
             d["ArenaTickets"] = mArray{Entry({{"Arena", "A"}, {"Count", "1"}})};
         },
         false, nullptr},
        {"feature not an object", nullptr, [](Doc &d) { d["NewFeatures"] = mArray{1}; }, false, nullptr},
        {"features read", nullptr,
         [](Doc &d) {
             d["NewFeatures"] = mArray{Entry({{"Id", "POWERS"}, {"Seen", true}})};
         },
         true, [](const P &p) { EXPECT_TRUE(p.m_features.NewFeatures.at("POWERS")); }},
    });
}
} // namespace ProfileDocumentSectionTests

namespace ProfileDocumentSectionTests
{
// Every member of every section, replaced by every other JSON type, is refused or read without harm; a document
// that loads always saves a document that loads again.
TEST(ProfileDocumentSections, MistypedMembersNeverHarm)
{
    // Null, a real, a string, an empty array, an empty object, a negative integer and a boolean.
    // For many members one of these has the right type, so some of the documents do load, which is
    // why both outcomes are allowed below.
    const std::vector<mValue> replacements = {mValue(),          mValue(1.5), mValue("x"), mValue(mArray{}),
                                              mValue(mObject{}), mValue(-1),  mValue(true)};
    const Doc fresh = ProfileDocumentTests::FreshDocument();
    // Pairs of a top-level key and a member inside it. An empty second part means that the whole
    // top-level value is replaced.
    std::vector<std::pair<std::string, std::string>> paths;
    for (const auto &[key, value] : fresh)
    {
        paths.emplace_back(key, "");
        // Goes one level down, and only into objects. Elements of arrays and deeper members are
        // not replaced one by one.
        if (value.type() == json_spirit::obj_type)
            for (const auto &member : value.get_obj())
                paths.emplace_back(key, member.first);
    }
    for (const auto &[outer, inner] : paths)
    {
        for (const mValue &replacement : replacements)
        {
            // Starts again from a copy, so each document differs from the fresh one in a single
            // place and a failure points to that member.
            Doc document = fresh;
            if (inner.empty())
                document[outer] = replacement;
            else
                document[outer].get_obj()[inner] = replacement;
            // Adds the path and the value to any failure message, for example "Levels.Wins = 1.5",
            // since the expectation itself is the same for every combination.
            SCOPED_TRACE(outer + "." + inner + " = " + json_spirit::write(replacement));
            // A new profile for each document, because a refused load can leave some values
            // behind.
            auto profile = ProfileDocumentTests::MakeProfile();
            // A refusal is an accepted result. An exception is not: nothing here catches it, so it
            // ends the test as a failure.
            if (!profile->LoadFromJSON(document))
                continue;
            // Loads into a second new profile, so values already held by the first cannot help the
            // saved text to load.
            auto again = ProfileDocumentTests::MakeProfile();
            EXPECT_TRUE(again->LoadDocumentText(ProfileDocumentTests::SaveText(*profile)));
        }
    }
}

// 1e300 is a valid JSON number and fits a double, but the largest float is about 3.4e38. The load
// must refuse it and leave no entry for "a", neither infinity nor a clamped value.
TEST(ProfileDocumentTracking, ProgressBeyondAFloatIsRefused)
{
    RunCases({
        {"huge progress", nullptr,
         [](Doc &d)
         {
             Sub(d, "AchievementProgressObject")["AchievementProgressArray"] =
                 mArray{Entry({{"Identifier", "a"}, {"Progress", 1e300}})};
         },
         false, [](const P &p) { EXPECT_EQ(p.m_tracking.AchievementProgress.count("a"), 0u); }},
    });
}
} // namespace ProfileDocumentSectionTests
