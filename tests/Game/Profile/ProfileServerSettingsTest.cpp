/*
 * Feeds small JSON texts to the readers of energy, allowance and clan settings and checks the
 * result through the profile's getters. The tests reuse one profile for several reads in a row, so
 * the order matters: each later read shows what is kept from the earlier ones. Logs are captured
 * just before a mistyped or out-of-range value is read.
 */
#include "Game/Profile/ProfileServerSettings.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <limits>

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
    // Neither energy key is present, so the recharge rate stays at 900, its value in a new
    // profile.
    ReadProfileEnergySettings(SettingsFromText(R"({"other": 1})"), profile);
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 900u);

    ReadProfileEnergySettings(SettingsFromText(R"({"energy_recharge": 600, "powercell_mult": 4})"), profile);
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 600u);
    // The multiplier read above counts only once the premium is on: 600 / 4 = 150.
    profile.SetPremium("PowerCell", true);
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 150u);

    // A mistyped value is logged and keeps what the profile had.
    CLogCapture log;
    ReadProfileEnergySettings(SettingsFromText(R"({"energy_recharge": "x"})"), profile);
    // Still 600 / 4, so neither the rate nor the multiplier was reset by the bad value.
    EXPECT_EQ(profile.GetEnergyRechargeRate(), 150u);
    EXPECT_FALSE(log.Empty());
}
TEST(ProfileServerSettings, AllowanceSettingsReachTheProfile)
{
    CPlayerProfileV1 profile;
    // Hours are converted to milliseconds: 24 * 3,600,000 = 86,400,000. The DailySpinner values
    // are in milliseconds already and arrive unchanged.
    ReadProfileAllowanceSettings(SettingsFromText(R"({"freeClubEntryResetHours": 24, "DailySpinner":
        {"SpinResetDurationMS": 86400000, "AdTokenResetDurationMS": 3600000, "MaxAdTokens": 3}})"),
                                 profile);
    EXPECT_EQ(profile.GetAllowanceSettings().freeClubEntryPeriodMS, 86400000u);
    EXPECT_EQ(profile.GetAllowanceSettings().spinIntervalMS, 86400000u);
    EXPECT_EQ(profile.GetAllowanceSettings().adTokenIntervalMS, 3600000u);
    EXPECT_EQ(profile.GetAllowanceSettings().maxAdTokens, 3u);

    // A mistyped value is logged and keeps what the profile had; a huge period stops at the largest time.
    CLogCapture log;
    ReadProfileAllowanceSettings(SettingsFromText(R"({"DailySpinner": {"MaxAdTokens": "x"}})"), profile);
    EXPECT_EQ(profile.GetAllowanceSettings().maxAdTokens, 3u);
    EXPECT_FALSE(log.Empty());
    // 10^13 hours would be 3.6 * 10^19 ms, above the 64-bit maximum of about 1.8 * 10^19, so the
    // product has to be capped rather than wrap to a short period.
    ReadProfileAllowanceSettings(SettingsFromText(R"({"freeClubEntryResetHours": 10000000000000})"), profile);
    EXPECT_EQ(profile.GetAllowanceSettings().freeClubEntryPeriodMS, std::numeric_limits<std::uint64_t>::max());
}

TEST(ProfileServerSettings, TheClanSpendThresholdReachesTheProfile)
{
    CPlayerProfileV1 profile;
    // The key counts only inside guildSettings; the 900 at the top level is ignored and the
    // threshold stays 0.
    ReadProfileClanSettings(SettingsFromText(R"({"USCentToMultiplier": 900, "guildSettings": {}})"), profile);
    EXPECT_EQ(profile.GetUSCentToMultiplier(), 0u);

    ReadProfileClanSettings(SettingsFromText(R"({"guildSettings": {"USCentToMultiplier": 500}})"), profile);
    EXPECT_EQ(profile.GetUSCentToMultiplier(), 500u);
    // Spend adds up across calls: 300 is below the threshold of 500, while 300 + 300 = 600 passes
    // it.
    EXPECT_FALSE(profile.AddWarChestHeroSpend(300));
    EXPECT_TRUE(profile.AddWarChestHeroSpend(300));

    CLogCapture log;
    // A negative number is refused like a mistyped one: it is logged and the 500 stays.
    ReadProfileClanSettings(SettingsFromText(R"({"guildSettings": {"USCentToMultiplier": -1}})"), profile);
    EXPECT_EQ(profile.GetUSCentToMultiplier(), 500u);
    EXPECT_FALSE(log.Empty());
}
} // namespace ProfileServerSettingsTests
