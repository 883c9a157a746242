/*
 * Feeds JSON sections to the guild settings and checks what is stored, what is refused and whether
 * a change is reported. The settings are static, so the tests in a process share them and the
 * fixture puts changed values back after each one. A text goes through Section() into ReadFromSKU,
 * whose result says whether a compared setting changed; the tests then read the static members or
 * look up war chest tiers by key count. One test runs the section that the local servers publish
 * through the same path.
 */
#include "Game/Profile/GuildSettings.h"

#include "Game/Definitions/Factories/PrizeDataList.h"

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/GameDocuments.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using NGuild::SSettings;
using NGuild::SWarChestTier;

// EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. A text that
// fails to parse, or whose root is no object, is passed on as an empty section.
json_spirit::mObject Section(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

// Puts the values a test changes back to their defaults.
class GuildSettings : public testing::Test
{
protected:
    // Runs even after a failed assertion, so one failing test does not hand its settings to the
    // next. The prize list is not undone here and outlives the test that first read it.
    void TearDown() override
    {
        SSettings::Enabled = false;
        SSettings::GuildCreationEnabled = false;
        SSettings::USCentToMultiplier = 300;
        SSettings::MaxMembers = 40;
        SSettings::MedallionsPerKey = 100;
        SSettings::RandGuildDigits = 1;
        SSettings::WarChestTiers.clear();
    }
};

// The mask before any read (when this test is the first reader in its process) and after one.
TEST_F(GuildSettings, HeroBonusTypesChangeOnTheFirstRead)
{
    // A missing prize list shows that nothing was read in this process yet. Test order and filters
    // decide that, so the starting mask of 6 can be checked only in this case.
    if (SSettings::GetPrizeList() == nullptr)
    {
        EXPECT_EQ(SSettings::HeroBonusPrizeTypes, 6u);
    }
    // The result is false although this read may create the prize list and move the mask from 6 to
    // 2: neither counts as a changed setting.
    EXPECT_FALSE(SSettings::ReadFromSKU(Section("{}"), nullptr));
    EXPECT_EQ(SSettings::HeroBonusPrizeTypes, 2u);
    ASSERT_NE(SSettings::GetPrizeList(), nullptr);
    // New prizes are stored without being reported as a change either.
    EXPECT_FALSE(SSettings::ReadFromSKU(
        Section(R"({"Prizes":[{"Name":"chest_gold","Type":"Medallions","Quantity":500}]})"), nullptr));
    EXPECT_TRUE(SSettings::GetPrizeList()->HasInfo("chest_gold"));
}

TEST_F(GuildSettings, AMistypedValueChangesNothing)
{
    // Each text opens with a valid Enabled, and some add a valid multiplier of 7. Neither may
    // stick when a later value is bad, so the whole section has to be checked before anything is
    // stored.
    for (const char *text : {R"({"Enabled":true,"USCentToMultiplier":7,"MaxMembers":"40"})",
                             R"({"Enabled":true,"USCentToMultiplier":7,"MaxMembers":-1})",
                             R"({"Enabled":true,"RandGuildDigits":10})",
                             R"({"Enabled":true,"MedallionsPerKey":1000001})",
                             // Out of range: no members, a fetch limit that wraps, a page refetched every frame.
                             R"({"Enabled":true,"MaxMembers":0})",
                             R"({"Enabled":true,"MaxApplicants":18446744073709551615})",
                             R"({"Enabled":true,"InfoPollMS":0})",
                             R"({"Enabled":true,"WarChestTiers":[{"Keys":10},5]})",
                             R"({"Enabled":true,"WarChestTiers":[{"Keys":"10"}]})"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SSettings::ReadFromSKU(Section(text), nullptr));
        EXPECT_FALSE(SSettings::Enabled);
        EXPECT_EQ(SSettings::USCentToMultiplier, 300u);
        EXPECT_EQ(SSettings::MaxMembers, 40u);
        EXPECT_EQ(SSettings::RandGuildDigits, 1);
        EXPECT_TRUE(SSettings::WarChestTiers.empty());
    }
    // 0 is a valid kick limit, although it is refused for MaxMembers.
    EXPECT_TRUE(SSettings::ReadFromSKU(Section(R"({"Enabled":true,"MaxMembers":45,"KickControl_MaxPerTimer":0})"),
                                       nullptr));
    EXPECT_TRUE(SSettings::Enabled);
    EXPECT_EQ(SSettings::MaxMembers, 45u);
    EXPECT_EQ(SSettings::KickControl_MaxPerTimer, 0);
    // TearDown does not cover this field, so the test puts it back itself.
    SSettings::KickControl_MaxPerTimer = -1;
}

// The clan section the local servers publish: every key one the reader takes, read whole; clans on, their
// creation off until the founding screens are built, no clan chat, the limits and prices the game's own.
TEST_F(GuildSettings, TheLocalServersSectionTurnsClansOn)
{
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(GameDocuments::kSettings, document));
    // at() throws when a level is missing, which fails the test. The reference points into
    // document, which therefore has to stay alive until the last read below.
    const json_spirit::mObject &section =
        document.get_obj().at("settings").get_obj().at("settings").get_obj().at("guildSettings").get_obj();
    // Kept by hand: a key newly added to the published section must be added here too, and a
    // misspelt one fails the loop below.
    const std::set<std::string> known = {"Enabled", "GuildCreationEnabled", "ChatEnabled",
                                         "ClubAccessRequiredToCreateGuild", "CostToCreateGuild", "USCentToMultiplier",
                                         "MaxMembers", "MaxApplicants", "InfoPollMS", "CreateGuildTimeoutMS",
                                         "JoinGuildTimeoutMS", "KickGuildTimeoutMS", "KickControl_TimerMS",
                                         "KickControl_MaxPerTimer", "KickControl_MaxPerTimer_Leader",
                                         "MedallionsPerKey", "RandGuildDigits", "WarChestTiers", "Prizes"};
    for (const auto &[key, value] : section)
        EXPECT_EQ(known.count(key), 1u) << key;

    // The result is true because the section differs from the defaults, for one by turning Enabled
    // on.
    ASSERT_TRUE(SSettings::ReadFromSKU(section, nullptr));
    EXPECT_TRUE(SSettings::IsEnabled());
    EXPECT_TRUE(SSettings::GuildCreationEnabled);
    // The local servers turn chat on with the section of the chat service they run.
    EXPECT_FALSE(SSettings::ChatEnabled);
    EXPECT_TRUE(SSettings::ClubAccessRequiredToCreateGuild);
    EXPECT_EQ(SSettings::CostToCreateGuild, 100000u);
    EXPECT_EQ(SSettings::MaxMembers, 40u);
    EXPECT_EQ(SSettings::MaxApplicants, 50u);
    EXPECT_EQ(SSettings::KickControl_MaxPerTimer, -1);
    EXPECT_EQ(SSettings::GetMedallionsPerKey(), 100u);
    EXPECT_EQ(SSettings::RandGuildDigits, 1);
    // The tiers rise with their keys, each chest one the game draws and each prize one the clan prize list holds.
    ASSERT_EQ(SSettings::WarChestTiers.size(), 4u);
    // With a start of 0 and a strict comparison, the first tier needs more than 0 keys, and no two
    // tiers may ask for the same number.
    std::uint64_t previousKeys = 0;
    for (const SWarChestTier &tier : SSettings::WarChestTiers)
    {
        SCOPED_TRACE(tier.sName);
        EXPECT_GT(tier.iKeys, previousKeys);
        previousKeys = tier.iKeys;
        // A refused graphic name falls back to the default one, so a different name shows that the
        // published one was accepted.
        EXPECT_NE(tier.sGraphic, SWarChestTier().sGraphic);
        EXPECT_FALSE(tier.sPrizes.empty());
        for (const std::string &prize : tier.sPrizes)
            EXPECT_NE(SSettings::GetPrizeList()->GetInfo(prize, false), nullptr) << prize;
    }
    // 900 keys reach no tier, which is reported as level -1 and not as an error.
    EXPECT_EQ(SSettings::GetWarChestTier(900).iLevel, -1);
    EXPECT_EQ(SSettings::GetWarChestTier(4200).sName, "Wood Chest");
    EXPECT_EQ(SSettings::GetWarChestTier(7600).sGraphic, "bronze.json");
    // Read again: nothing changes.
    EXPECT_FALSE(SSettings::ReadFromSKU(section, nullptr));
}

TEST_F(GuildSettings, TiersAreComparedByIndexInEveryField)
{
    const std::string tiers = R"({"WarChestTiers":[{"Keys":0,"Name":"a"},{"Keys":10,"Name":"b","Graphic":"chest_1.json",
        "Prizes":["p1"]},{"Keys":25,"Name":"c"}]})";
    struct SCase
    {
        std::string text;
        bool changed;
    };
    // The cases run in order, each compared with the tiers the one before it left. The third
    // differs from the second in the case of one letter in the middle tier. Two tiers with equal
    // keys do not count as a change when read again, and a section without tiers empties the list,
    // which is a change once.
    const SCase cases[] = {
        {tiers, true},
        {tiers, false},
        {R"({"WarChestTiers":[{"Keys":0,"Name":"a"},{"Keys":10,"Name":"B","Graphic":"chest_1.json","Prizes":["p1"]},
            {"Keys":25,"Name":"c"}]})",
         true},
        {R"({"WarChestTiers":[{"Keys":10},{"Keys":10}]})", true},
        {R"({"WarChestTiers":[{"Keys":10},{"Keys":10}]})", false},
        {"{}", true},
        {"{}", false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SSettings::ReadFromSKU(Section(c.text), nullptr), c.changed);
    }
}

TEST_F(GuildSettings, CurrentAndNextTierOfAKeyCount)
{
    // A tier that asks for 0 keys and two tiers that share 25 are the edge cases here.
    ASSERT_TRUE(SSettings::ReadFromSKU(
        Section(R"({"WarChestTiers":[{"Keys":0},{"Keys":10,"Graphic":"chest_1.json"},{"Keys":25},{"Keys":25}]})"),
        nullptr));
    struct SCase
    {
        std::uint64_t keys;
        std::int32_t current;
        std::int32_t next;
    };
    // The tier at 0 keys is never current: 0 to 9 keys give -1, with tier 1 next. A threshold is
    // inclusive, so 10 gives tier 1. At 25 the first of the two equal tiers is taken, and nothing
    // follows because no tier asks for more.
    for (const SCase &c : {SCase {0, -1, 1}, SCase {9, -1, 1}, SCase {10, 1, 2}, SCase {24, 1, 2},
                           SCase {25, 2, -1}, SCase {1000, 2, -1}})
    {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(SSettings::GetWarChestTier(c.keys).iLevel, c.current);
        EXPECT_EQ(SSettings::GetNextWarChestTier(c.keys).iLevel, c.next);
    }
    // Below the first counted tier the lookup still returns a tier, with the default graphic, so a
    // caller has something to draw.
    EXPECT_EQ(SSettings::GetWarChestTier(9).sGraphic, "no_chest.json");
    EXPECT_EQ(SSettings::GetWarChestTier(10).sGraphic, "chest_1.json");
}

TEST_F(GuildSettings, ATierGraphicMustBeAPlainFileName)
{
    // A name with a slash and an empty name are replaced by the default graphic, while a space is
    // accepted. Unlike a mistyped value, a bad name does not refuse the section: all four tiers
    // are kept.
    ASSERT_TRUE(SSettings::ReadFromSKU(Section(R"({"WarChestTiers":[{"Keys":1,"Graphic":"../../etc/x.json"},
        {"Keys":2,"Graphic":"sub/x.json"},{"Keys":3,"Graphic":"Gold chest_2.json"},{"Keys":4,"Graphic":""}]})"),
                                       nullptr));
    ASSERT_EQ(SSettings::WarChestTiers.size(), 4u);
    EXPECT_EQ(SSettings::WarChestTiers[0].sGraphic, "no_chest.json");
    EXPECT_EQ(SSettings::WarChestTiers[1].sGraphic, "no_chest.json");
    EXPECT_EQ(SSettings::WarChestTiers[2].sGraphic, "Gold chest_2.json");
    EXPECT_EQ(SSettings::WarChestTiers[3].sGraphic, "no_chest.json");
}
} // namespace
