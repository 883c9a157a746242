/*
 * Reads energy settings from JSON into a player profile and checks the recharge rate that results,
 * with keys absent, present and mistyped.
 */
#include "Game/Objects/Profile/ProfileServerSettings.h"

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace ProfileServerSettingsTests
{
json_spirit::mValue SettingsFromText(const char *text)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read(text, value)) << text;
    return value;
}

TEST(ProfileServerSettings, EnergySettingsReachTheProfile)
{
    CPlayerProfileV1 profile;
    ReadProfileEnergySettings(SettingsFromText(R"({"other": 1})"), profile);
    // Neither key is present, so the profile keeps its default rate.
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 900u);

    ReadProfileEnergySettings(SettingsFromText(R"({"energy_recharge": 600, "powercell_mult": 4})"), profile);
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 600u);
    profile.SetPremium("PowerCell", true);
    // With the premium item the rate is divided by the multiplier: 600 / 4 = 150.
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 150u);

    // A mistyped value is logged and keeps what the profile had.
    CLogCapture log;
    ReadProfileEnergySettings(SettingsFromText(R"({"energy_recharge": "x"})"), profile);
    // Still 150, so both the base of 600 and the multiplier of 4 outlived the bad value.
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 150u);
    EXPECT_FALSE(log.Empty());
}
} // namespace ProfileServerSettingsTests
