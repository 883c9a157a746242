/*
 * Words a tournament's time either as a countdown or as a local calendar date. GetTimeText works
 * in milliseconds and chooses between the two, handing dates to FormatLocalTime in whole seconds;
 * that function renders through the C++ time facet and treats the zone name separately.
 */
#include "Game/UI/Screens/Menu/Tournaments/TournamentTime.h"

#include "Loc/Loc.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <limits>
#include <locale>
#include <sstream>

namespace TournamentTime
{
namespace
{
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
constexpr std::uint64_t kUnderAMinute = 59999; // milliseconds
constexpr std::uint64_t kSecondsPerMinute = 60;
constexpr int kAllDurationParts = 100;
constexpr std::size_t kLongestZoneName = 5;
constexpr const char *kZoneMarker = "<REPLACE>";

// Writes straight into a stream, so no buffer size has to be guessed for long formats. The stream
// takes the global locale current at the call.
std::string PutTime(const std::tm &calendar, const std::string &format)
{
    std::ostringstream stream;
    const auto &facet = std::use_facet<std::time_put<char>>(stream.getloc());
    facet.put(std::ostreambuf_iterator<char>(stream), stream, ' ', &calendar, format.data(),
              format.data() + format.size());
    return stream.str();
}

// The first "%" followed by "Z"; a "%" in the last place is not looked at.
bool HasZoneConversion(const std::string &format)
{
    // Adding to i avoids size() - 1, which would wrap around for an empty format.
    for (std::size_t i = 0; i + 1 < format.size(); ++i)
        if (format[i] == '%' && format[i + 1] == 'Z')
            return true;
    return false;
}
} // namespace

std::string GetTimeText(const CLoc *loc, std::uint64_t target, std::uint64_t now, std::uint64_t countdownLimit,
                        std::string format, bool shortForm)
{
    const std::string datePrefix = shortForm ? "" : "on ";
    const std::string durationPrefix = shortForm ? "" : "in ";
    const auto date = [&] {
        return datePrefix + FormatLocalTime(static_cast<std::int64_t>(target / kMillisecondsPerSecond), format);
    };
    // Must come before the subtraction below, which is unsigned and would wrap for a past target.
    // A target equal to now counts as less than a minute away.
    if (target < now)
        return date();
    if (target - now <= kUnderAMinute)
        return shortForm ? "< 1 minute" : "in less than a minute";
    const std::uint64_t seconds = (target - now) / kMillisecondsPerSecond;
    // The limit is in seconds, unlike the two times. With 3600, a target exactly an hour away
    // already shows its date.
    if (seconds >= countdownLimit)
        return date();
    // Whole minutes only: the leftover seconds are dropped.
    const std::uint64_t whole = std::min<std::uint64_t>(seconds, std::numeric_limits<int>::max());
    // Still a number of seconds, rounded down to a full minute: 3725 becomes 3720. The cap above
    // keeps the cast to int in range.
    const auto minutes = static_cast<int>(whole / kSecondsPerMinute * kSecondsPerMinute);
    return durationPrefix + (loc != nullptr ? loc->FormatDuration(minutes, false, kAllDurationParts) : std::string());
}

std::string FormatLocalTime(std::int64_t seconds, std::string format)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm calendar {};
    if (localtime_r(&time, &calendar) == nullptr)
        return std::string();
    const bool zone = HasZoneConversion(format);
    // The marker holds the zone's place until its name has been rendered and measured: "CEST" is
    // put in, while a name over five characters is replaced by nothing.
    if (zone)
        format = StringHelper::Replace(format, "%Z", kZoneMarker);
    std::string text = PutTime(calendar, format);
    if (zone)
    {
        std::string zoneName = PutTime(calendar, "%Z");
        if (zoneName.size() > kLongestZoneName)
            zoneName.clear();
        text = StringHelper::Replace(text, kZoneMarker, zoneName);
    }
    return text;
}
} // namespace TournamentTime
