#pragma once

#include <cstdint>
#include <string>

class CLoc;

// Short texts the tournament screens put beside entry windows, stages and start times. Main thread only: the
// localisation is the main thread's and the calendar conversion uses the C library's shared buffer.
namespace TournamentTime
{
// How far the target is from now (both server milliseconds): the local date of a moment already past or at least
// countdownLimit seconds away, "< 1 minute" / "in less than a minute" within a minute, else the whole minutes
// until it. The long form puts "on " before a date and "in " before a duration.
std::string GetTimeText(const CLoc *loc, std::uint64_t target, std::uint64_t now, std::uint64_t countdownLimit,
                        std::string format, bool shortForm);
// The time (seconds since the epoch) in the device's zone, formatted by strftime rules; a "%Z" zone name longer
// than five characters is left out.
std::string FormatLocalTime(std::int64_t seconds, std::string format);
} // namespace TournamentTime
