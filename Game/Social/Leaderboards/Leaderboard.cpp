/*
 * Turns leaderboard type and period numbers into fixed display names by bounds-checked table
 * lookup, so an out-of-range number never indexes a table.
 */
#include "Game/Social/Leaderboards/Leaderboard.h"

#include <array>
#include <utility>

namespace NLeaderboard
{
std::string GetTypeName(int type)
{
    // The position is the EType value, so the order must match the enum. Raising
    // kLeaderboardKindCount without adding a name leaves a null slot, from which no std::string
    // may be built.
    static constexpr std::array<const char *, kLeaderboardKindCount> kNames = {
        "FRIENDS",       "REGION",         "WORLD",      "LADDER_RATING", "GUILD_WARCHEST_IAP_SPEND",
        "GUILD_OVERALL", "GUILD_STANDARD", "GUILD_CARD", "GUILD_CLUB",    "OPEN_STAGE"};
    return type >= 0 && static_cast<std::size_t>(type) < kNames.size() ? kNames[static_cast<std::size_t>(type)]
                                                                        : "INVALID";
}

std::string GetPeriodName(int period)
{
    static constexpr std::array<const char *, 4> kNames = {"CURRENT", "PREVIOUS", "NEXT", "SPECIFIED"};
    return period >= 0 && static_cast<std::size_t>(period) < kNames.size() ? kNames[static_cast<std::size_t>(period)]
                                                                            : "INVALID";
}
} // namespace NLeaderboard
