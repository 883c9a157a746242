/*
 * Checks the saved text, the slot and bonus rules and the unlock costs of the power trees module.
 * Many cases change a new module through its methods and compare a short text of its state, and
 * the loading tests alter kNewModuleText and pass it to InternalLoad with a version. The version
 * decides which members are read, while a text that fails is held and written back unchanged until
 * a good load or a reset. The tests on costs and default powers use the program's own definitions,
 * which the fixture loads first.
 */
#include "Game/Profile/PowerTreesModule.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace power_trees_test
{
namespace PowerName = FlagNames::PowerName;

// Members stand in alphabetical order and the closing newline is part of the text. Each tree
// starts with one power that is both unlocked and selected. The category numbers used in the tests
// match these trees: 2 track, 3 tower, 4 zorb, 5 sabotage and 6 economy.
constexpr const char *kNewModuleText =
    R"({"economy_power_selected":64,"economy_power_unlocks":[64],"economy_power_xp":0,"power_xp_multipliers":[],)"
    R"("sabotage_power_selected":51,"sabotage_power_unlocks":[51],"sabotage_power_xp":0,)"
    R"("selected_power_categories":[2,3,4],"tower_power_selected":38,"tower_power_unlocks":[38],"tower_power_xp":0,)"
    R"("track_power_selected":10,"track_power_unlocks":[10],"track_power_xp":0,"universal_xp":0,)"
    R"("xp_being_converted":0,"xp_being_converted_category":0,"zorb_power_selected":24,"zorb_power_unlocks":[24],)"
    R"("zorb_power_xp":0})"
    "\n";

std::string SlotsText(const CPowerTreesModule &module)
{
    const CPowerTreesModule::tSlots &slots = module.GetSlotCategories();
    return "[" + std::to_string(slots[0]) + "," + std::to_string(slots[1]) + "," + std::to_string(slots[2]) + "]";
}

// Writes each bonus as multiplier:wins followed by a space, so 3.0 with one win reads "3:1 " and
// an empty list gives an empty text. The list order is kept, as the cases check it.
std::string BonusesText(const CPowerTreesModule &module)
{
    std::ostringstream text;
    for (const SPowerXPBonus &bonus : module.GetXPBonuses())
        text << bonus.multiplier << ":" << bonus.remainingWins << " ";
    return text.str();
}

// A module text (the new module's by default) with one member's value replaced.
std::string TextWith(const std::string &key, const std::string &value, std::string text = kNewModuleText)
{
    // Skips the key, its two quotes and the colon, so start is the first character of the value:
    // for universal_xp that is 12 + 3 places on. The opening quote in the search stops power_xp
    // from matching inside track_power_xp. The key must be present in the text.
    const std::size_t start = text.find("\"" + key + "\":") + key.size() + 3;
    std::size_t end = start;
    int depth = 0;
    // Only square brackets are counted, so the commas within [2,3,4] do not end the value. This
    // suits numbers and lists, the two kinds of value that the new module's text holds.
    while (depth > 0 || (text[end] != ',' && text[end] != '}'))
    {
        depth += text[end] == '[' ? 1 : (text[end] == ']' ? -1 : 0);
        ++end;
    }
    return text.replace(start, end - start, value);
}

// Keeps the powers settings of a test and puts the previous ones back.
class CPowerSettingsScope
{
public:
    // The initializers save the global settings before the body overwrites them. The object must
    // be a named local: its destructor then restores them at the end of the test, also when an
    // ASSERT returns early.
    CPowerSettingsScope(float increase, float multiplier)
          : m_increase(Powers::Settings::xp_unlock_increase), m_multiplier(Powers::Settings::xp_unlock_multiplier)
    {
        Powers::Settings::xp_unlock_increase = increase;
        Powers::Settings::xp_unlock_multiplier = multiplier;
    }
    ~CPowerSettingsScope()
    {
        Powers::Settings::xp_unlock_increase = m_increase;
        Powers::Settings::xp_unlock_multiplier = m_multiplier;
    }

private:
    float m_increase;
    float m_multiplier;
};

// The program's own power definitions.
class CPowerTreesModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fileIO = std::make_unique<CDesktopFileIO>("zgtest", QF_SOURCE_DIR);
        // The factory receives a plain pointer to the file access, so it has to be equipped before
        // the list is loaded. The file access is declared before the factory and thus outlives it.
        m_powers.Equip(nullptr, nullptr, m_fileIO.get());
        m_powers.LoadCacheList();
    }

    std::unique_ptr<CDesktopFileIO> m_fileIO;
    CPowerFactory m_powers;
};
} // namespace power_trees_test

using namespace power_trees_test;

TEST(PowerTreesModuleTableTest, SlotsBonusesAndTexts)
{
    struct Case
    {
        const char *name;
        std::function<std::string(CPowerTreesModule &, CLogCapture &)> run;
        std::string expected;
    };
    const Case cases[] = {
        {"new slots", [](CPowerTreesModule &m, CLogCapture &) { return SlotsText(m); }, "[2,3,4]"},
        {"slots after a reset",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // A reset does not give the slots of a new module: tower comes before track.
             m.ResetPowerTrees();
             return SlotsText(m);
         },
         "[3,2,4]"},
        {"loaded [4,4,0]",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // The second 4 and the 0 are dropped, and each gap takes the lowest category that is
             // not in use, here 2 and then 3.
             EXPECT_TRUE(m.InternalLoad(TextWith("selected_power_categories", "[4,4,0]"), 5));
             return SlotsText(m);
         },
         "[4,2,3]"},
        {"loaded [6] over [2,3,4]",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // A short list replaces only the slots it names; slots 1 and 2 keep what the module
             // had.
             EXPECT_TRUE(m.InternalLoad(TextWith("selected_power_categories", "[6]"), 5));
             return SlotsText(m);
         },
         "[6,3,4]"},
        {"loaded [9,2,2]",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // 9 is no category and the second 2 is a repeat. The 2 in slot 1 counts as taken
             // before slot 0 is filled, so slot 0 gets 3 and slot 2 gets 4.
             EXPECT_TRUE(m.InternalLoad(TextWith("selected_power_categories", "[9,2,2]"), 5));
             return SlotsText(m);
         },
         "[3,2,4]"},
        {"too many slots kept",
         [](CPowerTreesModule &m, CLogCapture &log)
         {
             // Four entries for three slots make the whole list void, not just the surplus. The
             // load still succeeds, with one line in the log.
             EXPECT_TRUE(m.InternalLoad(TextWith("selected_power_categories", "[5,6,4,3]"), 5));
             return SlotsText(m) + std::to_string(log.Count("too many selecetd powers!"));
         },
         "[2,3,4]1"},
        {"category 3 into slot 0 refused",
         [](CPowerTreesModule &m, CLogCapture &log)
         {
             // Category 3 already sits in slot 1, so the change is refused and logged instead of
             // the two being exchanged.
             m.SetPowerCategoryForSlot(3, 0);
             return SlotsText(m) + std::to_string(log.Count("two slots with the same category"));
         },
         "[2,3,4]1"},
        {"category 5 into slot 0",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             m.SetPowerCategoryForSlot(5, 0);
             return SlotsText(m);
         },
         "[5,3,4]"},
        {"category 5 into slot 3 refused",
         [](CPowerTreesModule &m, CLogCapture &log)
         {
             m.SetPowerCategoryForSlot(5, 3);
             return SlotsText(m) + std::to_string(log.Count("slot_index out of range: 3 vs max 2"));
         },
         "[2,3,4]1"},
        {"wanted slots then the rest",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // Each pair is a slot and a category. Slot 1 takes 6, the repeat for slot 2 is
             // dropped, and slot 7 does not exist. The gaps are then filled with the lowest free
             // categories, so slot 2 ends with 3 rather than its earlier 4.
             m.SetPowerCategoriesForSlots({{1, 6}, {2, 6}, {7, 5}});
             return SlotsText(m);
         },
         "[2,6,3]"},
        {"selected powers by slot",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // The powers follow the slots, not the category numbers: after a reset the order is
             // 3, 2, 4, hence tower 38, track 10 and zorb 24.
             m.ResetPowerTrees();
             std::string text;
             for (std::uint64_t power : m.GetSelectedPowers())
                 text += std::to_string(power) + " ";
             return text;
         },
         "38 10 24 "},
        {"same multiplier merges",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             m.AddXPBonus({2.0f, 1});
             m.AddXPBonus({2.0f, 3});
             return BonusesText(m);
         },
         "2:4 "},
        {"largest multiplier first",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             m.AddXPBonus({1.5f, 2});
             m.AddXPBonus({3.0f, 1});
             return BonusesText(m);
         },
         "3:1 1.5:2 "},
        {"take the last win",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             m.AddXPBonus({3.0f, 1});
             // The returned bonus shows the wins before this one is taken off, so the last win
             // reads as 1. The entry leaves the list at zero, and the final 0 in the text is
             // has_value of a second take, which finds nothing.
             const std::optional<SPowerXPBonus> taken = m.TakeXPBonus();
             EXPECT_TRUE(taken.has_value());
             std::ostringstream text;
             text << taken->multiplier << ":" << taken->remainingWins << " left " << BonusesText(m)
                  << m.TakeXPBonus().has_value();
             return text.str();
         },
         "3:1 left 0"},
        {"spent first bonus dropped",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // The larger multiplier comes first but has no wins left. Taking a bonus drops it and
             // moves on to the next, which is returned with 2 wins and stays in the list with 1.
             m.AddXPBonus({4.0f, 0});
             m.AddXPBonus({2.0f, 2});
             const std::optional<SPowerXPBonus> taken = m.TakeXPBonus();
             return std::to_string(taken->remainingWins) + " " + BonusesText(m);
         },
         "2 2:1 "},
        {"wins by rounded multiplier",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             // The win counts are powers of two, so each sum tells which bonuses were included. 7
             // is 1 + 2 + 4, which means that 1.5, 2.5 and 2.0 all count as 2: halves go to the
             // even neighbour. Likewise 3.5 counts as 4, and 1.49 as 1.
             m.AddXPBonus({1.5f, 1});
             m.AddXPBonus({2.5f, 2});
             m.AddXPBonus({2.0f, 4});
             m.AddXPBonus({3.5f, 8});
             m.AddXPBonus({1.49f, 16});
             return std::to_string(m.GetXPBonusWins(2)) + " " + std::to_string(m.GetXPBonusWins(4)) + " " +
                    std::to_string(m.GetXPBonusWins(1));
         },
         "7 8 16"},
        {"new text", [](CPowerTreesModule &m, CLogCapture &) { return m.Serialize(); }, kNewModuleText},
        {"text with every field",
         [](CPowerTreesModule &m, CLogCapture &)
         {
             m.AddXPBonus({1.5f, 2});
             // A float 0.1 is not exact; widened to a double it is written as 0.10000000149011612,
             // and the expected text has to carry those digits.
             m.AddXPBonus({0.1f, 1});
             // XP may go below zero, and the amount on the next line needs more than 32 bits; both
             // must be written in full.
             m.AddXP(-7);
             m.AddPowerXPForCategory(2, 1234567890123);
             m.EnsurePowerUnlocked(2, 11);
             m.SetPowerSelectedForCategory(2, 11);
             m.SetXPBeingConverted(300, 5);
             m.SetPowerCategoryForSlot(6, 2);
             return m.Serialize();
         },
         R"({"economy_power_selected":64,"economy_power_unlocks":[64],"economy_power_xp":0,)"
         R"("power_xp_multipliers":[{"multiplier":1.5,"remaining_wins":2},)"
         R"({"multiplier":0.10000000149011612,"remaining_wins":1}],)"
         R"("sabotage_power_selected":51,"sabotage_power_unlocks":[51],"sabotage_power_xp":0,)"
         R"("selected_power_categories":[2,3,6],"tower_power_selected":38,"tower_power_unlocks":[38],)"
         R"("tower_power_xp":0,"track_power_selected":11,"track_power_unlocks":[10,11],)"
         R"("track_power_xp":1234567890123,"universal_xp":-7,"xp_being_converted":300,)"
         R"("xp_being_converted_category":5,"zorb_power_selected":24,"zorb_power_unlocks":[24],"zorb_power_xp":0})"
         "\n"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A new log and module for each case, so the counts of log lines belong to that case
        // alone. The log comes first and is already listening when the module is built.
        CLogCapture log;
        CPowerTreesModule module;
        EXPECT_EQ(entry.run(module, log), entry.expected);
    }
}

TEST(PowerTreesModuleLoadTest, TextRoundTripsThroughTheEncipheredRecord)
{
    CPowerTreesModule written;
    written.AddXPBonus({2.0f, 3});
    written.AddPowerXPForCategory(5, 900);
    written.EnsurePowerUnlocked(2, 15);
    written.SetPowerCategoryForSlot(5, 1);
    json_spirit::Object document;
    ASSERT_TRUE(written.Save(document, true));
    json_spirit::mValue read;
    // Save fills an Object while Load takes the map form of mValue, so the document is written out
    // and parsed again to get from one to the other, as a saved file would be.
    ASSERT_TRUE(json_spirit::read(json_spirit::write(json_spirit::Value(document)), read));

    CPowerTreesModule loaded;
    ASSERT_TRUE(loaded.Load(read.get_obj()));
    EXPECT_EQ(loaded.Serialize(), written.Serialize());
    EXPECT_EQ(loaded.GetVersion(), 5);
    // Versions 4 and 5 share a key and version 3 has another, so the version stored with a record
    // matters for reading it back.
    EXPECT_NE(loaded.GetDataKey(3), loaded.GetDataKey(4));
    EXPECT_EQ(loaded.GetDataKey(4), loaded.GetDataKey(5));
}

TEST(PowerTreesModuleLoadTest, RefusedTexts_LeaveTheModuleAndAreWrittenBack)
{
    struct Case
    {
        const char *name;
        std::string text;
        const char *logged;
    };
    // Every text holds "universal_xp" 999, read before the member that fails.
    const std::string read = TextWith("universal_xp", "999");
    // The codes in the messages can be read off the rows: 0 is null or missing, 1 an integer, 2 an
    // unsigned integer, 3 a real number, 4 a string, 6 a list and 7 an object. For text that does
    // not parse, the log gives only its length, 17 bytes here, and a digest, so that a player's
    // data stays out of it.
    const Case cases[] = {
        {"not JSON", "secret progress {", "Failed to parse power trees text of 17 bytes, MD5 "},
        {"not an object", "[1,2]\n", "Failed to read power_trees, expected 7, got 6"},
        {"signed text", TextWith("tower_power_xp", "\"x\"", read), "Failed to read tower_power_xp, expected 1, got 4"},
        {"real XP", TextWith("zorb_power_xp", "1.5", read), "Failed to read zorb_power_xp, expected 1, got 3"},
        {"missing selection", TextWith("economy_power_selected", "null", read),
         "Failed to read economy_power_selected, expected 2, got 0"},
        {"negative unlock", TextWith("track_power_unlocks", "[10,-1]", read),
         "Failed to read track_power_unlocks, expected 2, got 1"},
        {"unlocks not a list", TextWith("sabotage_power_unlocks", "51", read),
         "Failed to read sabotage_power_unlocks, expected 6, got 1"},
        {"bonus without wins", TextWith("power_xp_multipliers", R"([{"multiplier":2}])", read),
         "Failed to read remaining_wins, expected 1, got 0"},
        {"slots not a list", TextWith("selected_power_categories", "{}", read),
         "Failed to read selected_power_categories, expected 6, got 7"},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CLogCapture log;
        CPowerTreesModule module;
        // 50 differs from both the default 0 and the 999 in the texts, so finding 50 after the
        // failure proves that nothing read before the bad member was applied.
        module.AddXP(50);
        const std::string before = module.Serialize();

        EXPECT_FALSE(module.InternalLoad(entry.text, 5));
        EXPECT_TRUE(log.Contains(entry.logged)) << log.Text();
        EXPECT_EQ(module.GetUniversalXP(), 50);
        EXPECT_TRUE(module.IsHoldingUnreadRecord());
        // While a record is held, Serialize returns the refused text itself and not the module's
        // state, so saving does not overwrite progress that could not be read.
        EXPECT_EQ(module.Serialize(), entry.text);
        EXPECT_FALSE(log.Contains("secret progress"));

        // A good load ends the holding, and from then on the text comes from the module's state
        // again.
        EXPECT_TRUE(module.InternalLoad(before, 5));
        EXPECT_FALSE(module.IsHoldingUnreadRecord());
        EXPECT_EQ(module.Serialize(), before);
    }
}

TEST(PowerTreesModuleLoadTest, ResetDropsAHeldRecord)
{
    CPowerTreesModule module;
    EXPECT_FALSE(module.InternalLoad("{", 3));
    // The held text is enciphered again under its own version's key.
    EXPECT_EQ(module.GetVersion(), 3);
    // The reset gives up the held text, so nothing ties the module to the old version and it
    // returns to the current one.
    module.ResetPowerTrees();
    EXPECT_FALSE(module.IsHoldingUnreadRecord());
    EXPECT_EQ(module.GetVersion(), 5);
}

TEST(PowerTreesModuleLoadTest, OlderVersionsReadLess)
{
    struct Case
    {
        std::int32_t version;
        std::int64_t universalXP;
        std::int64_t converted;
        std::string slots;
    };
    // Each version adds to what is read: nothing at 2, universal XP from 3, the XP being converted
    // from 4 and the slots from 5. Members that a version does not cover keep the values of a new
    // module, even when the text has them.
    const Case cases[] = {{2, 0, 0, "[2,3,4]"}, {3, 40, 0, "[2,3,4]"}, {4, 40, 70, "[2,3,4]"}, {5, 40, 70, "[5,6,2]"}};
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.version);
        std::string source = kNewModuleText;
        // 16 is the length of the searched text with its quotes, colon and 0. The quote before the
        // colon in the next search keeps it from finding xp_being_converted_category.
        source.replace(source.find("\"universal_xp\":0"), 16, "\"universal_xp\":40");
        source.replace(source.find("\"xp_being_converted\":0"), 22, "\"xp_being_converted\":70");
        source.replace(source.find("[2,3,4]"), 7, "[5,6,2]");
        CPowerTreesModule module;
        ASSERT_TRUE(module.InternalLoad(source, entry.version));
        EXPECT_EQ(module.GetUniversalXP(), entry.universalXP);
        EXPECT_EQ(module.GetXPBeingConverted(), entry.converted);
        EXPECT_EQ(SlotsText(module), entry.slots);
    }
}

TEST(PowerTreesModuleLoadTest, SelectionsOutsideTheUnlockedListsAreReplaced)
{
    CPowerTreesModule module;
    // A version 2 record reads nothing; only the checks run.
    module.SetPowerSelectedForCategory(2, 15);
    module.SetPowersUnlockedForCategory(5, {});
    module.SetPowerSelectedForCategory(5, 52);
    ASSERT_TRUE(module.InternalLoad("{}", 2));
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 10u);
    EXPECT_EQ(module.GetPowerSelectedForCategory(5), 51u);
    // An empty list gets the category's default power back, and the selection of 52 then falls to
    // it.
    EXPECT_EQ(module.GetPowersUnlockedForCategory(5), std::vector<std::uint64_t>({51}));

    ASSERT_TRUE(module.InternalLoad(TextWith("track_power_unlocks", "[11,10]"), 5));
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 10u);
    // The text still selects 10. While the list holds it, as in [11,10], it stays selected
    // whatever its place; with [11,12] it is missing and the first entry, 11, takes over.
    ASSERT_TRUE(module.InternalLoad(TextWith("track_power_unlocks", "[11,12]"), 5));
    EXPECT_EQ(module.GetPowerSelectedForCategory(2), 11u);
}

TEST(PowerTreesModuleLoadTest, CategoriesOutsideTheTreesAreRefused)
{
    CLogCapture log;
    CPowerTreesModule module;
    const std::string before = module.Serialize();
    module.AddPowerXPForCategory(7, 10);
    module.SetPowersUnlockedForCategory(1, {3});
    module.EnsurePowerUnlocked(9, 3);
    module.SetPowerSelectedForCategory(2, 0);
    EXPECT_EQ(module.GetPowerXPForCategory(7), 0);
    EXPECT_TRUE(module.GetPowersUnlockedForCategory(0).empty());
    EXPECT_EQ(module.GetPowerCategoryForSlot(5), 0u);
    EXPECT_EQ(module.Serialize(), before);
    // Five calls name a category without a tree: 7 twice and 1, 9 and 0 once each. The getters
    // among them answer with 0 or an empty list. Slot 5 also gives 0 but adds no line of this
    // kind.
    EXPECT_EQ(log.Count("Unhandled power category"), 5u);
    EXPECT_EQ(log.Count("Bad power type"), 1u);

    log.Clear();
    // Asking for the selection of category 0 is answered with 0 and, unlike the other calls with a
    // bad category, without a log line.
    EXPECT_EQ(module.GetPowerSelectedForCategory(0), 0u);
    EXPECT_TRUE(log.Empty());
    EXPECT_EQ(module.FindSlotForCategory(3), std::optional<std::uint32_t>(1));
    EXPECT_FALSE(module.FindSlotForCategory(6).has_value());
    // The sum stops at the largest value instead of wrapping round to a negative one.
    module.AddXP(std::numeric_limits<std::int64_t>::max());
    module.AddXP(1);
    EXPECT_EQ(module.GetUniversalXP(), std::numeric_limits<std::int64_t>::max());
}

TEST_F(CPowerTreesModuleTest, CostsAndListsOnTheProgramsPowers)
{
    // Fixes the two settings that the price depends on, so the figures below hold whatever values
    // the settings had before.
    const CPowerSettingsScope settings(100.0f, 0.5f);
    CPowerTreesModule module;
    const SPowerInfo *melons = m_powers.GetInfoForType(PowerName::kTrackPower_ExplodingMegaMelons);
    const SPowerInfo *spikes = m_powers.GetInfoForType(PowerName::kTrackPower_RedHotSpikes);
    ASSERT_NE(melons, nullptr);
    ASSERT_NE(spikes, nullptr);
    ASSERT_EQ(melons->unlockCost, 1000u);

    // The default power does not raise the price: a new module already has it and still pays the
    // base of 1000.
    EXPECT_EQ(module.GetPowerUnlockCost(*melons, m_powers), 1000);
    EXPECT_EQ(module.GetUnlockablePowers(m_powers, 2),
              std::vector<std::uint64_t>({PowerName::kTrackPower_BetterBundles, PowerName::kTrackPower_RedHotSpikes}));
    module.EnsurePowerUnlocked(2, PowerName::kTrackPower_BetterBundles);
    module.EnsurePowerUnlocked(2, PowerName::kTrackPower_RaziriGlue);
    // The price has risen from 1000 to 2200 with the two unlocks, while a power with no cost stays
    // free. The same unlocks open further powers, so the list of unlockable ones grows from two to
    // four.
    EXPECT_EQ(module.GetPowerUnlockCost(*melons, m_powers), 2200);
    EXPECT_EQ(module.GetPowerUnlockCost(*spikes, m_powers), 0);
    EXPECT_EQ(module.GetUnlockablePowers(m_powers, 2).size(), 4u);

    // Without any XP only the free power is within reach.
    EXPECT_TRUE(module.GetAffordablePowers(m_powers, 2) ==
                std::vector<std::uint64_t>({PowerName::kTrackPower_RedHotSpikes}));
    // The XP of the category and the universal XP are added together: 1200 + 1000 is exactly the
    // 2200 asked for the melons, and an amount equal to the price is enough.
    module.AddPowerXPForCategory(2, 1200);
    module.AddXP(1000);
    EXPECT_EQ(module.GetAffordablePowers(m_powers, 2).size(), 4u);

    EXPECT_FALSE(module.AreAllPowersUnlocked(m_powers));
    module.EnsurePowerUnlocked(2, PowerName::kTrackPower_ExplodingMegaMelons);
    module.EnsurePowerUnlocked(6, PowerName::kEconomyPower_CashInjection);
    // The answer turns true after these two unlocks although RedHotSpikes was not unlocked in this
    // test, so the check does not ask for every definition in the factory.
    EXPECT_TRUE(module.AreAllPowersUnlocked(m_powers));
}

TEST_F(CPowerTreesModuleTest, TheDefaultPowersAreThePrograms)
{
    // Ties the module's table of defaults to the power definitions: each default must exist,
    // belong to the category it is listed under and cost nothing, since a new module holds it
    // without paying. A missing definition ends the test at once, as the checks after it use the
    // pointer.
    for (const auto &[category, power] : CPowerTreesModule::GetDefaultPowers())
    {
        SCOPED_TRACE(power);
        const SPowerInfo *info = m_powers.GetInfoForType(power);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->category, category);
        EXPECT_EQ(info->unlockCost, 0u);
    }
}
