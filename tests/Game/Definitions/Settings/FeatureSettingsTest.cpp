/*
 * Checks how the settings of five features take their values from a JSON section. ReadFromSKU
 * returns whether a value changed, not whether the section was well formed, so the tests check the
 * loaded flag and the log separately. The settings are static and keep their values from one test
 * to the next, which is why the tests first set most of the values they depend on.
 */
#include "Game/Definitions/Settings/AnalyticsSettings.h"
#include "Game/Definitions/Settings/BankSettings.h"
#include "Game/Definitions/Settings/GameSettings.h"
#include "Game/Definitions/Settings/PowersSettings.h"
#include "Game/Definitions/Settings/Vorn2CrossPromoSettings.h"

#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A text that does not parse fails the test but does not stop it. The caller then goes on with an
// empty object, because get_obj must only be called on an object.
json_spirit::mObject Section(const std::string &text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value.type() == json_spirit::obj_type ? value.get_obj() : json_spirit::mObject();
}

TEST(FeatureSettings, ReadsTrueOnChangeThenFalseAfterATypeError)
{
    Game::Settings::spam_zorbs_on_hold = false;
    Game::Settings::loaded = false;

    EXPECT_TRUE(Game::Settings::ReadFromSKU(Section(R"({"spam_zorbs_on_hold": true})"), nullptr));
    EXPECT_TRUE(Game::Settings::spam_zorbs_on_hold);
    EXPECT_TRUE(Game::Settings::loaded);
    // The same value again is no change, hence false, although the read itself succeeds.
    EXPECT_FALSE(Game::Settings::ReadFromSKU(Section(R"({"spam_zorbs_on_hold": true})"), nullptr));

    // Cleared so that the failing pass below can be seen not to set it again.
    Game::Settings::loaded = false;
    CLogCapture log;
    EXPECT_FALSE(Game::Settings::ReadFromSKU(Section(R"({"spam_zorbs_on_hold": "yes"})"), nullptr));
    EXPECT_TRUE(Game::Settings::spam_zorbs_on_hold);
    EXPECT_FALSE(Game::Settings::loaded);
    EXPECT_TRUE(log.Contains("spam_zorbs_on_hold"));
}

TEST(FeatureSettings, GainKeysAreOptionalOneByOne)
{
    Powers::Settings::universal_xp_gain = SPowerXPGain(5, 1, 5);

    // Only add_max is given, so base and add_min keep their values and 5, 1, 5 becomes 5, 1, 8.
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(Section(R"({"universal_xp_gain": {"add_max": 8}})"), nullptr));
    EXPECT_EQ(Powers::Settings::universal_xp_gain, SPowerXPGain(5, 1, 8));
    // The base already is 5, so nothing changes.
    EXPECT_FALSE(Powers::Settings::ReadFromSKU(Section(R"({"universal_xp_gain": {"base": 5}})"), nullptr));
}

TEST(FeatureSettings, TypeErrorEndsThePassKeepingEarlierKeys)
{
    Powers::Settings::xp_unlock_increase = 0.0f;
    Powers::Settings::xp_ad_enabled = true;
    Powers::Settings::xp_ad_multiplier = 0.5f;
    Powers::Settings::loaded = false;

    CLogCapture log;
    // True in spite of the type error, because xp_unlock_increase had already gone from 0 to 2.5.
    // The pass ends at xp_ad_enabled, so the multiplier of 3 is not reached and loaded stays
    // false.
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(
        Section(R"({"xp_unlock_increase": 2.5, "xp_ad_enabled": "yes", "xp_ad_multiplier": 3.0})"), nullptr));
    EXPECT_EQ(Powers::Settings::xp_unlock_increase, 2.5f);
    EXPECT_TRUE(Powers::Settings::xp_ad_enabled);
    EXPECT_EQ(Powers::Settings::xp_ad_multiplier, 0.5f);
    EXPECT_FALSE(Powers::Settings::loaded);
    EXPECT_TRUE(log.Contains("xp_ad_enabled"));
}

TEST(FeatureSettings, NegativeAdvertCountsAreRefusedAndTheOldValuesKept)
{
    Powers::Settings::xp_ad_inventory_max = 5;
    Powers::Settings::xp_ad_inventory_refresh_count = 5;
    Powers::Settings::xp_ad_multiplier = 0.5f;
    Powers::Settings::xp_ad_show_after_games = 3;
    Powers::Settings::loaded = false;

    CLogCapture log;
    // A refused value differs from a mistyped one: it is logged and skipped, and the pass goes on.
    // The refresh count of 2 is therefore stored after the refused -1, and the result is true.
    EXPECT_TRUE(Powers::Settings::ReadFromSKU(
        Section(R"({"xp_ad_inventory_max": -1, "xp_ad_inventory_refresh_count": 2, "xp_ad_multiplier": -2.0,)"
                R"( "xp_ad_show_after_games": 0})"),
        nullptr));
    EXPECT_EQ(Powers::Settings::xp_ad_inventory_max, 5);
    EXPECT_EQ(Powers::Settings::xp_ad_inventory_refresh_count, 2);
    EXPECT_EQ(Powers::Settings::xp_ad_multiplier, 0.5f);
    // Zero is accepted; only negative counts are refused.
    EXPECT_EQ(Powers::Settings::xp_ad_show_after_games, 0);
    EXPECT_TRUE(log.Contains("xp_ad_inventory_max"));
    EXPECT_TRUE(log.Contains("xp_ad_multiplier"));
}

TEST(FeatureSettings, IntegerListIsReplacedWhole)
{
    Analytics::Settings::round_time_check.clear();

    EXPECT_TRUE(Analytics::Settings::ReadFromSKU(Section(R"({"round_time_check": [5, 10]})"), nullptr));
    EXPECT_FALSE(Analytics::Settings::ReadFromSKU(Section(R"({"round_time_check": [5, 10]})"), nullptr));
    // The new list takes the place of the old one and is not merged into it, so the 10 is gone.
    EXPECT_TRUE(Analytics::Settings::ReadFromSKU(Section(R"({"round_time_check": [5]})"), nullptr));
    EXPECT_EQ(Analytics::Settings::round_time_check, (std::vector<std::int32_t> {5}));
    EXPECT_EQ(Analytics::Settings::round_started_event_cutoff, 16);

    CLogCapture log;
    // One wrong element discards the whole new list: the 1 before "x" is not stored either.
    EXPECT_FALSE(Analytics::Settings::ReadFromSKU(Section(R"({"round_time_check": [1, "x"]})"), nullptr));
    EXPECT_EQ(Analytics::Settings::round_time_check, (std::vector<std::int32_t> {5}));
}

TEST(FeatureSettings, AbsentKeysKeepTheirValues)
{
    Vorn2CrossPromo::Settings::button_text = "Play now";
    // The section has no button_text, so the text set above has to survive the read.
    EXPECT_TRUE(Vorn2CrossPromo::Settings::ReadFromSKU(
        Section(R"({"show_button": true, "promo_link_ios": "https://example.org/app"})"), nullptr));
    EXPECT_EQ(Vorn2CrossPromo::Settings::button_text, "Play now");
    EXPECT_EQ(Vorn2CrossPromo::Settings::GetPromoLink(), "https://example.org/app");
    EXPECT_TRUE(Vorn2CrossPromo::Settings::loaded);

    // Relies on the built-in default, so no earlier test in the same process may have changed it.
    EXPECT_TRUE(Bank::Settings::check_for_ad_rewards_on_startup);
    EXPECT_TRUE(Bank::Settings::ReadFromSKU(Section(R"({"check_for_ad_rewards_on_offer_end": false})"), nullptr));
    EXPECT_FALSE(Bank::Settings::check_for_ad_rewards_on_offer_end);
    EXPECT_TRUE(Bank::Settings::check_for_ad_rewards_on_leaving_store);
}
} // namespace
