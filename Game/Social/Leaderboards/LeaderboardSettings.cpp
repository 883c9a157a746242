/*
 * Holds the leaderboard values a server settings section can change, as static members that start
 * from built-in defaults. ReadFromSKU copies the current values, lets the section overwrite the
 * copy and writes it back in one go, so a section that throws halfway leaves no trace. The five
 * display texts run through parallel arrays of keys, defaults and members, which must keep the
 * same order. Until a first successful read bInitialised is false, and neither the week's id nor a
 * score is sent to the server.
 */
#include "Game/Social/Leaderboards/LeaderboardSettings.h"

#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <array>
#include <limits>
#include <utility>

namespace NLeaderboard
{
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
// Every value the section sets, read whole before any is applied.
struct SValues
{
    std::int64_t minimumScore;
    std::array<std::string, 5> formats;
    std::string leaderboardTemplate;
    std::int64_t startDelay;
    std::string countryCodeOverride;

    // Everything but the country override, which nothing reads.
    bool Differs(const SValues &other) const
    {
        return minimumScore != other.minimumScore || formats != other.formats ||
               leaderboardTemplate != other.leaderboardTemplate || startDelay != other.startDelay;
    }
};

constexpr std::array<const char *, 5> kFormatKeys = {
    "string_format_default_button", "string_format_delay_button", "string_format_delay_screen",
    "string_format_default_button_short", "string_format_delay_button_short"};
constexpr std::array<const char *, 5> kFormatDefaults = {
    SSettings::kDefaultButtonFormat, SSettings::kDelayButtonFormat, SSettings::kDelayScreenFormat,
    SSettings::kDefaultButtonFormatShort, SSettings::kDelayButtonFormatShort};

// Index 2, for example, is the delay screen text here, in kFormatKeys and in kFormatDefaults. A
// text moved in just one of them would be stored in the wrong member.
std::array<std::string *, 5> FormatMembers()
{
    return {&SSettings::sDefaultButtonFormat, &SSettings::sDelayButtonFormat, &SSettings::sDelayScreenFormat,
            &SSettings::sDefaultButtonFormatShort, &SSettings::sDelayButtonFormatShort};
}

SValues Current()
{
    SValues values;
    values.minimumScore = SSettings::iMinimumScore;
    const std::array<std::string *, 5> members = FormatMembers();
    for (std::size_t i = 0; i < members.size(); ++i)
        values.formats[i] = *members[i];
    values.leaderboardTemplate = SSettings::sLeaderboardTemplate;
    values.startDelay = SSettings::iStartDelay;
    values.countryCodeOverride = SSettings::sCountryCodeOverride;
    return values;
}

// Moves the strings out of its own copy. Nothing is checked here, so it must be given values that
// were read completely.
void Apply(SValues values)
{
    SSettings::iMinimumScore = values.minimumScore;
    const std::array<std::string *, 5> members = FormatMembers();
    for (std::size_t i = 0; i < members.size(); ++i)
        *members[i] = std::move(values.formats[i]);
    SSettings::sLeaderboardTemplate = std::move(values.leaderboardTemplate);
    SSettings::iStartDelay = values.startDelay;
    SSettings::sCountryCodeOverride = std::move(values.countryCodeOverride);
}

// A text that does not take exactly one text argument is refused for its default with one log line.
void ReadFormats(JSON_PropertyReader &reader, SValues &values)
{
    // A missing key keeps the current text, but a bad one falls back to the default and not to the
    // current text: with "Ends %s" in use, a new "Ends %d" leads to "Ends in %s".
    for (std::size_t i = 0; i < kFormatKeys.size(); ++i)
    {
        std::string text;
        if (!reader.TryRead(kFormatKeys[i], text))
            continue;
        if (LocFormat::FitsArguments(text, {LocFormat::SArgument(std::string())}) && text.find('%') != std::string::npos)
            values.formats[i] = std::move(text);
        else
        {
            QX_PRINT("Leaderboard settings: \"%s\" is not a text with one %%s; the default is used", kFormatKeys[i]);
            values.formats[i] = kFormatDefaults[i];
        }
    }
}
} // namespace

bool SSettings::ReadFromSKU(json_spirit::mObject section)
{
    JSON_PropertyReader reader;
    // The reader points at the by-value parameter, which lives until the function returns.
    reader.properties = &section;
    // Two copies are needed: one collects the section's values, the other stays untouched so that
    // Differs can compare them.
    const SValues before = Current();
    SValues read = before;
    try
    {
        reader.TryRead("minimum_score", read.minimumScore);
        ReadFormats(reader, read);
        reader.TryRead("leaderboard_template", read.leaderboardTemplate);
        std::int64_t hours = read.startDelay / kMSPerHour;
        if (reader.TryRead("start_delay_hours", hours))
        {
            // The key counts hours; the week's times are milliseconds. Out of range: no delay.
            constexpr std::int64_t kMaxHours = std::numeric_limits<std::int64_t>::max() / kMSPerHour;
            // Checked before the multiplication, because signed overflow is undefined. 5 hours
            // become 18000000 ms.
            if (hours < 0 || hours > kMaxHours)
            {
                QX_PRINT("Leaderboard settings: \"start_delay_hours\" %lld is out of range; no delay",
                         static_cast<long long>(hours));
                hours = 0;
            }
            read.startDelay = hours * kMSPerHour;
        }
        reader.TryRead("countryCodeOverride", read.countryCodeOverride);
    }
    catch (const JSON_PropertyException &error)
    {
        // Applied whole or not at all: a value read before the bad one would change the boards unannounced.
        QX_PRINT("Leaderboard settings refused, nothing changed: %s", error.what());
        return false;
    }
    // Has to come before Apply, which is given the strings of read by move.
    const bool changed = read.Differs(before);
    Apply(std::move(read));
    // Set even when no value changed: a section that repeats the defaults counts as read.
    bInitialised = true;
    return changed;
}

// Repeats the initial values of the definitions above, so a new setting needs a line in both
// places. With bInitialised false again, requests are refused until the next successful read.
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
