/*
 * Checks how prize records are read from JSON into CPrizeDataList, above all what becomes of
 * faulty ones: RebuildCache still succeeds and the record stays, with default values and a log
 * entry. The last steps go through the tournament settings, whose static members hold the array
 * read from a section and the list built from it by RebuildTournamentPrizes.
 */
#include "Game/Definitions/Factories/PrizeDataList.h"

#include "Game/Definitions/Settings/TournamentSettings.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// Throws on text that does not parse, so a typing error in a test's JSON shows up as such and not
// as a wrong prize.
json_spirit::mArray PrizeArray(const std::string &text)
{
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        throw std::invalid_argument(text);
    return value.get_array();
}

TEST(PrizeDataList, AMedallionsPrize)
{
    CPrizeDataList list;
    ASSERT_TRUE(list.RebuildCache(PrizeArray(R"([{"Name": "Medallions", "Type": "Medallions", "Quantity": 50}])"),
                                  false));

    const SPrizeInfo *prize = list.GetInfo("Medallions", true);
    ASSERT_NE(prize, nullptr);
    // Prize types are single bits: Medallions is 2, Spins 128 and Badge 4096. That leaves 0 for a
    // type that is missing or unknown, lower-case spelling included.
    EXPECT_EQ(prize->type, 2u);
    EXPECT_EQ(prize->quantity, 50);
    EXPECT_EQ(prize->maxStacks, -1);
    EXPECT_EQ(prize->maxOnWheel, -1);
    EXPECT_EQ(list.GetListName(), "Prizes");
}

TEST(PrizeDataList, ATypeOutsideTheTableAssertsAndGivesZero)
{
    for (const char *text : {R"([{"Name": "A"}])", R"([{"Name": "A", "Type": "medallions"}])"})
    {
        SCOPED_TRACE(text);
        CPrizeDataList list;
        CLogCapture log;
        ASSERT_TRUE(list.RebuildCache(PrizeArray(text), false));
        EXPECT_EQ(list.GetInfo("A", true)->type, 0u);
        EXPECT_TRUE(log.Contains("Failed to load Prize for type")) << log.Text();
    }
}

TEST(PrizeDataList, AQuantityGivenAsTextTruncatesTheRecord)
{
    CPrizeDataList list;
    CLogCapture log;
    // Reading ends at the faulty Quantity: what the reader takes before it is kept, and MaxStacks
    // stays at -1 instead of 3. The order is the reader's own, since a parsed mObject is a map
    // sorted by key and does not keep the order of the text.
    ASSERT_TRUE(list.RebuildCache(PrizeArray(R"([{"Name": "Spin", "Type": "Spins", "SubType": "Gold", "ID": "s1",
        "Description": "A spin", "Icon": "spin_icon", "Quantity": "5", "MaxStacks": 3, "WheelGraphic": "wheel",
        "MaxOnWheel": 2}])"),
                                  false));

    const SPrizeInfo *prize = list.GetInfo("Spin", true);
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->type, 128u);
    EXPECT_EQ(prize->subType, "Gold");
    EXPECT_EQ(prize->id, "s1");
    EXPECT_EQ(prize->description, "A spin");
    EXPECT_EQ(prize->icon, "spin_icon");
    EXPECT_EQ(prize->quantity, 0);
    EXPECT_EQ(prize->maxStacks, -1);
    EXPECT_EQ(prize->wheelGraphic, "");
    EXPECT_EQ(prize->maxOnWheel, -1);
    EXPECT_TRUE(log.Contains("Quantity")) << log.Text();
}

TEST(PrizeDataList, TheLaterOfTwoSameNamedPrizesTakesTheName)
{
    CPrizeDataList list;
    CLogCapture log;
    ASSERT_TRUE(list.RebuildCache(
        PrizeArray(R"([{"Name": "P", "Type": "Energy"}, {"Name": "P", "Type": "Badge"}])"), false));

    EXPECT_EQ(list.GetInfo("P", true)->type, 4096u);
    // The earlier prize is still counted, but its name now leads to the later one.
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(log.Contains("A entry already exists in list (Prizes) with that name (P)!")) << log.Text();
}

TEST(PrizeDataList, TheTournamentSettingsPrizesRebuildOnlyWhenTheyChange)
{
    const auto read = [](const std::string &text) {
        json_spirit::mValue value;
        EXPECT_TRUE(json_spirit::read(text, value));
        return Tournament::Settings::ReadFromSKU(value.get_obj(), nullptr);
    };
    // These statics outlive a test, so leftovers are cleared here and again at the end.
    Tournament::Settings::prize_definitions.reset();
    EXPECT_FALSE(RebuildTournamentPrizes()) << "no section carried prizes yet";
    CLogCapture log;
    const std::string section =
        R"({"Prizes": [{"Name": "Gold", "Type": "Medallions", "Quantity": 1}, {"Name": "Gold", "Type": "Spins"}]})";
    read(section);
    EXPECT_TRUE(RebuildTournamentPrizes());
    EXPECT_TRUE(log.Contains("A entry already exists in list (Prizes) with that name (Gold)!"));
    // Parsed anew from the same text, so this is an equal array and not the same object; the
    // comparison must go by content.
    read(section);
    EXPECT_FALSE(RebuildTournamentPrizes()) << "the same array rebuilds once";
    read(R"({"enabled": true})");
    EXPECT_FALSE(RebuildTournamentPrizes()) << "a section without prizes keeps the list";
    CPrizeDataList &prizes = *Tournament::Settings::prizes;
    EXPECT_EQ(prizes.GetCount(), 2u);
    EXPECT_EQ(prizes.GetInfo("Gold", true)->type, 128u) << "the later prize takes the name";
    Tournament::Settings::Reset();
    Tournament::Settings::prize_definitions.reset();
    Tournament::Settings::prizes.reset();
}
}

namespace
{
// Icons are asset names from the server: a path or an odd character gives the default icon.
TEST(PrizeDataList, AnIconMustBeAPlainFileName)
{
    struct SCase
    {
        const char *icon;
        const char *kept;
    };
    for (const SCase &c : {SCase {"spin_icon", "spin_icon"}, SCase {"Gold chest-2.png", "Gold chest-2.png"},
                           SCase {"../../save.dat", ""}, SCase {"sub/icon", ""}, SCase {"a\\b", ""},
                           SCase {"icon%s", ""}})
    {
        SCOPED_TRACE(c.icon);
        // Built directly instead of parsed, so the backslash case needs no JSON escaping.
        json_spirit::mArray array(1, json_spirit::mObject {{"Name", "A"}, {"Type", "Spins"}, {"Icon", c.icon}});
        CPrizeDataList list;
        CLogCapture log;
        ASSERT_TRUE(list.RebuildCache(array, false));
        EXPECT_EQ(list.GetInfo("A", true)->icon, c.kept);
        // The refusal must be logged exactly when the icon was emptied.
        EXPECT_EQ(log.Contains("icon refused"), std::string(c.kept).empty()) << log.Text();
    }
}
} // namespace
