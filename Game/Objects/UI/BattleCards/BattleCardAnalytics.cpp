/*
 * Builds the "usedBattleCard" event and passes it to the analytics instance. The usage code is
 * first turned into a name and the game time into a whole number that fits 32 bits. When there is
 * no instance, the finished event is dropped.
 */
#include "Game/Objects/UI/BattleCards/BattleCardAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kCardAnalyticsGameplayGroup = 2;
constexpr std::uint32_t kCardAnalyticsBackEnds = 2;

const char *CardUsageName(std::int32_t usage)
{
    switch (usage)
    {
    case 0:
        return "tower";
    case 1:
        return "zorb";
    case 2:
        return "trash";
    default:
        return "Unknown";
    }
}

// Toward zero, held inside the signed 32-bit range (a clock that is not a number counts as 0).
std::int32_t CardAnalyticsWholeSeconds(double seconds)
{
    // Infinities count as 0 too, rather than being held at an end of the range.
    if (!std::isfinite(seconds))
        return 0;
    const double whole = std::trunc(seconds);
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // The clamp comes before the cast because converting an out-of-range double to an integer is
    // undefined. So 12.9 gives 12, -3.7 gives -3 and 3000000000.0 gives 2147483647.
    return static_cast<std::int32_t>(whole < low ? low : whole > high ? high : whole);
}
} // namespace

void SendUsedBattleCardAnalytics(const std::string &cardId, std::int32_t usage, const std::string &ruleSet,
                                 std::uint64_t round, double gameTime)
{
    AnalyticsEventBuilder event("usedBattleCard");
    event.AddAnalyticsString("card_id", cardId)
        .AddAnalyticsString("usage", CardUsageName(usage))
        .AddAnalyticsString("ruleset", ruleSet)
        .AddAnalyticsInt("round", static_cast<std::int32_t>(round))
        .AddAnalyticsInt("game_time", CardAnalyticsWholeSeconds(gameTime));
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(event, true, kCardAnalyticsGameplayGroup, kCardAnalyticsBackEnds);
}
