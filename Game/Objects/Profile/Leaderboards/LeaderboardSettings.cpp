/*
 * Keeps the leaderboard settings as process-wide statics that start at built-in defaults.
 * ReadFromSKU lays the keys it finds in a JSON section over the present values, passing the button
 * and screen formats through ReadFormats, which checks each text before it replaces a setting.
 * Reset goes back to the defaults. Since the values are shared, a read affects every user of the
 * settings at once.
 */
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"

#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <array>
#include <limits>
#include <utility>

namespace NLeaderboard
{
// These starting values are repeated in Reset, so a changed default or a new setting has to be
// entered in both places.
std::int64_t SSettings::iMinimumScore = 1;
std::string SSettings::sDefaultButtonFormat = kDefaultButtonFormat;
std::string SSettings::sDelayButtonFormat = kDelayButtonFormat;
std::string SSettings::sDelayScreenFormat = kDelayScreenFormat;
std::string SSettings::sDefaultButtonFormatShort = kDefaultButtonFormatShort;
std::string SSettings::sDelayButtonFormatShort = kDelayButtonFormatShort;
std::string SSettings::sLeaderboardTemplate = kLeaderboardTemplate;
std::int64_t SSettings::iStartDelay = 0;
std::string SSettings::sCountryCodeOverride;
bool SSettings::bInitialised = false;

namespace
{
// Ties a JSON key to the setting it fills and to the text used when the supplied one is refused.
// The value pointer leads to the live setting, which ReadFormats both reads and overwrites.
struct SFormatKey
{
    const char *key;
    std::string *value;
    const char *defaultValue;
};

// Reads the formats into copies and stores them together; a text that does not take exactly one text
// argument is refused for its default with one log line. Whether one changed.
template <std::size_t tCount>
bool ReadFormats(JSON_PropertyReader &reader, const std::array<SFormatKey, tCount> &keys)
{
    // Collected here and stored only after the loop, so an exception from a read part-way through
    // leaves every format of the group as it was.
    std::array<std::string, tCount> read;
    for (std::size_t i = 0; i < tCount; ++i)
    {
        // Starts from the present value, so an absent key keeps the setting instead of falling
        // back to the default.
        read[i] = *keys[i].value;
        std::string text;
        if (!reader.TryRead(keys[i].key, text))
            continue;
        // The separate search for '%' turns down a text without any placeholder, such as "Ends
        // soon", which would never show its argument.
        if (LocFormat::FitsArguments(text, {LocFormat::SArgument(std::string())}) && text.find('%') != std::string::npos)
            read[i] = std::move(text);
        else
        {
            QX_PRINT("Leaderboard settings: \"%s\" is not a text with one %%s; the default is used", keys[i].key);
            read[i] = keys[i].defaultValue;
        }
    }
    bool changed = false;
    for (std::size_t i = 0; i < tCount; ++i)
    {
        // Compared before the move on the next line replaces the old text. Gathering with |= lets
        // the loop go on and store the remaining formats after a change is found.
        changed |= read[i] != *keys[i].value;
        *keys[i].value = std::move(read[i]);
    }
    return changed;
}
} // namespace

bool SSettings::ReadFromSKU(json_spirit::mObject section)
{
    JSON_PropertyReader reader;
    // The reader holds only a pointer to the section, which is this function's own copy and lives
    // until it returns.
    reader.properties = &section;
    bool changed = false;
    try
    {
        // The old value is saved first because TryRead writes straight into the setting.
        const std::int64_t minimum = iMinimumScore;
        reader.TryRead("minimum_score", iMinimumScore);
        changed |= minimum != iMinimumScore;
        changed |= ReadFormats(reader, std::array<SFormatKey, 3> {{
                                           {"string_format_default_button", &sDefaultButtonFormat, kDefaultButtonFormat},
                                           {"string_format_delay_button", &sDelayButtonFormat, kDelayButtonFormat},
                                           {"string_format_delay_screen", &sDelayScreenFormat, kDelayScreenFormat},
                                       }});
        changed |= ReadFormats(reader, std::array<SFormatKey, 2> {{
                                           {"string_format_default_button_short", &sDefaultButtonFormatShort,
                                            kDefaultButtonFormatShort},
                                           {"string_format_delay_button_short", &sDelayButtonFormatShort,
                                            kDelayButtonFormatShort},
                                       }});
        std::string leaderboardTemplate = sLeaderboardTemplate;
        reader.TryRead("leaderboard_template", leaderboardTemplate);
        changed |= leaderboardTemplate != sLeaderboardTemplate;
        sLeaderboardTemplate = std::move(leaderboardTemplate);
        std::int64_t hours = iStartDelay / kMSPerHour;
        if (reader.TryRead("start_delay_hours", hours))
        {
            // The key counts hours; the week's times are milliseconds. Out of range: no delay.
            constexpr std::int64_t kMaxHours = std::numeric_limits<std::int64_t>::max() / kMSPerHour;
            // Tested before the multiplication: kMaxHours is the largest count whose milliseconds
            // still fit in 64 bits, so the product below cannot overflow.
            if (hours < 0 || hours > kMaxHours)
            {
                QX_PRINT("Leaderboard settings: \"start_delay_hours\" %lld is out of range; no delay",
                         static_cast<long long>(hours));
                hours = 0;
            }
            // 48 hours become 172,800,000 ms; a refused value has become 0 by now and is stored as
            // no delay.
            const std::int64_t delay = hours * kMSPerHour;
            changed |= delay != iStartDelay;
            iStartDelay = delay;
        }
        reader.TryRead("countryCodeOverride", sCountryCodeOverride);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("Game/Objects/Profile/Leaderboards/LeaderboardSettings: static bool "
                 "NLeaderboard::SSettings::ReadFromSKU(json_spirit::mObject): %s",
                 error.what());
        // Settings stored before the exception keep their new values, and bInitialised stays as it
        // was.
        return false;
    }
    // Reached after any read that ran to its end, even one that found no keys or changed nothing.
    bInitialised = true;
    return changed;
}

// Also clears bInitialised, so the settings count as unread again and the next section is laid
// over defaults rather than over values from an earlier one.
void SSettings::Reset()
{
    iMinimumScore = 1;
    sDefaultButtonFormat = kDefaultButtonFormat;
    sDelayButtonFormat = kDelayButtonFormat;
    sDelayScreenFormat = kDelayScreenFormat;
    sDefaultButtonFormatShort = kDefaultButtonFormatShort;
    sDelayButtonFormatShort = kDelayButtonFormatShort;
    sLeaderboardTemplate = kLeaderboardTemplate;
    iStartDelay = 0;
    sCountryCodeOverride.clear();
    bInitialised = false;
}
} // namespace NLeaderboard
