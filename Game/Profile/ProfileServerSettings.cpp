/*
 * Transfers energy, allowance and clan settings from JSON objects into a CPlayerProfileV1. Each
 * function returns early when its input is not an object, and prints a std::exception raised while
 * reading instead of passing it on. Energy and clan values reach the profile as soon as they are
 * read, while allowances are gathered in a local copy and stored together.
 */
#include "Game/Profile/ProfileServerSettings.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <cstdint>
#include <exception>
#include <limits>

void ReadProfileEnergySettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile)
{
    // Must precede get_obj below, which throws on a non-object and sits outside the try block.
    if (settings.type() != json_spirit::obj_type)
        return;
    JSON_PropertyReader reader;
    reader.properties = &settings.get_obj();
    try
    {
        std::uint64_t value = 0;
        if (reader.TryRead("energy_recharge", value))
            profile.SetEnergyRechargeInterval(value);
        // If this read throws, a recharge interval set above stays in the profile.
        if (reader.TryRead("powercell_mult", value))
            profile.SetPowerCellDivisor(value);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error reading the energy settings: %s", error.what());
    }
}

void ReadProfileAllowanceSettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile)
{
    if (settings.type() != json_spirit::obj_type)
        return;
    constexpr std::uint64_t kHourMS = 3600000;
    // Starting from the current settings means fields not assigned below are written back
    // unchanged.
    SAllowanceSettings allowances = profile.GetAllowanceSettings();
    JSON_PropertyReader reader;
    reader.properties = &settings.get_obj();
    try
    {
        std::uint64_t hours = 0;
        // Saturates instead of wrapping: 24 hours gives 86400000 ms, but anything above
        // 5124095576030 hours becomes the uint64 maximum.
        if (reader.TryRead("freeClubEntryResetHours", hours))
            allowances.freeClubEntryPeriodMS = hours > std::numeric_limits<std::uint64_t>::max() / kHourMS
                                                   ? std::numeric_limits<std::uint64_t>::max()
                                                   : hours * kHourMS;
        const auto spinner = settings.get_obj().find("DailySpinner");
        if (spinner != settings.get_obj().end() && spinner->second.type() == json_spirit::obj_type)
        {
            JSON_PropertyReader section;
            section.properties = &spinner->second.get_obj();
            section.TryRead("SpinResetDurationMS", allowances.spinIntervalMS);
            section.TryRead("AdTokenResetDurationMS", allowances.adTokenIntervalMS);
            section.TryRead("MaxAdTokens", allowances.maxAdTokens);
            section.TryRead("AdHurryMS", allowances.adHurryMS);
            section.TryRead("Enabled", allowances.spinnerEnabled);
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error reading the allowance settings: %s", error.what());
    }
    // Runs even after a caught exception, so values read before the failure are still stored.
    profile.SetAllowanceSettings(allowances);
}

void ReadProfileClanSettings(const json_spirit::mValue &settings, CPlayerProfileV1 &profile)
{
    if (settings.type() != json_spirit::obj_type)
        return;
    const auto clan = settings.get_obj().find("guildSettings");
    // The end test comes first because the iterator may not be dereferenced when the key is
    // absent.
    if (clan == settings.get_obj().end() || clan->second.type() != json_spirit::obj_type)
        return;
    JSON_PropertyReader reader;
    reader.properties = &clan->second.get_obj();
    try
    {
        std::uint64_t cents = 0;
        if (reader.TryRead("USCentToMultiplier", cents))
            profile.SetUSCentToMultiplier(cents);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Error reading the clan settings: %s", error.what());
    }
}
