/*
 * Holds the tournament settings in static fields: Reset fills in defaults before main, and
 * ReadFromSKU overwrites those whose keys are present. Role rates, interval tables and service
 * senders have helpers that build a local result and then replace the field as a whole. Periods
 * must not drop to zero, so ClampPeriod raises them both when they are read and when GetUpdateRate
 * or GetIntervalValue hands them out, while three polling periods are corrected at the end of
 * ReadFromSKU. Reset depends on the constants and containers defined above kDefaultsSet, so their
 * order matters.
 */
#include "Game/Definitions/Settings/TournamentSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Tournament
{
namespace
{
// Periods in seconds, not frequencies: a player's 10 means more frequent updates than a viewer's
// 30. GetUpdateRate falls back to this map with at(), which throws for a role without an entry, so
// a role added to ERole needs one here too.
const std::map<ERole, float> kDefaultRates {{ERole::Viewer, 30.0f}, {ERole::Player, 10.0f}, {ERole::Creator, 5.0f}};
// The keys ReadRates looks for in an element; other names there are ignored.
const std::array<std::pair<const char *, ERole>, 3> kRoleNames {
    {{"Viewer", ERole::Viewer}, {"Player", ERole::Player}, {"Creator", ERole::Creator}}};
const std::string kDefaultUnavailableTitle = "Tournaments Unavailable";
const std::string kDefaultUnavailableMessage = "Tournaments are undergoing maintenance. Please check back soon.";
constexpr std::size_t kMaxSenderLength = 64;

// Accepts 1 to 64 characters from letters, digits and the four marks. The ranges are spelled out
// because isalnum depends on the locale and is undefined for negative char values. "qx-gifting"
// passes, "qx gifting" fails on the space.
bool IsSenderId(const std::string &id)
{
    return !id.empty() && id.size() <= kMaxSenderLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == ':' || c == '-';
    });
}

// A period of at least one second: a smaller (or not finite) one would ask the server every frame.
float ClampPeriod(float seconds)
{
    // The comparison alone would let positive infinity through; it ends up as the least period,
    // not as a very long one.
    return std::isfinite(seconds) && seconds >= Settings::kLeastUpdateSeconds ? seconds : Settings::kLeastUpdateSeconds;
}

// The role rates named by the array's elements, a later element overriding an earlier one. A role no element
// names keeps its default rate.
bool ReadRates(JSON_PropertyReader &reader)
{
    json_spirit::mArray elements;
    if (!reader.TryRead("pubsub_update_rates", elements))
        return false;
    // Starts from the defaults, not from the rates in use. If an earlier section set Viewer to 20
    // and this one names only Player, Viewer goes back to 30.
    std::map<ERole, float> rates = kDefaultRates;
    for (const json_spirit::mValue &value : elements)
    {
        if (value.type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException("pubsub_update_rates", "an element is not an object");
        JSON_PropertyReader element;
        element.properties = &value.get_obj();
        // One element may name several roles. For [{"Viewer": 20, "Player": 5}, {"Viewer": 40}]
        // the result is Viewer 40, Player 5 and Creator at its default of 5.
        for (const auto &[name, role] : kRoleNames)
        {
            float rate = 0.0f;
            if (element.TryRead(name, rate))
                rates[role] = ClampPeriod(rate);
        }
    }
    const bool changed = rates != Settings::pubsub_update_rates;
    Settings::pubsub_update_rates = std::move(rates);
    return changed;
}

// An interval table, held largest interval first; an empty array keeps the table it had.
bool ReadIntervals(JSON_PropertyReader &reader, const char *key, tUpdateIntervals &table)
{
    // The table is built in a local and moved over at the end, so an element of the wrong type,
    // which throws, leaves the old table whole.
    json_spirit::mArray elements;
    if (!reader.TryRead(key, elements))
        return false;
    tUpdateIntervals read;
    for (const json_spirit::mValue &value : elements)
    {
        if (value.type() != json_spirit::obj_type)
            throw JSON_IncompatibleTypeException(key, "an element is not an object");
        JSON_PropertyReader element;
        element.properties = &value.get_obj();
        // Either key may be missing from an element; the entry then keeps what SUpdateInterval
        // starts with, and the value is still clamped.
        SUpdateInterval entry;
        element.TryRead("interval", entry.interval);
        element.TryRead("value", entry.value);
        entry.value = ClampPeriod(entry.value);
        read.push_back(entry);
    }
    // Storing an empty table would make GetIntervalValue answer with the least period for any
    // remaining time, the most frequent polling there is.
    if (read.empty())
    {
        QX_PRINT("Tournament setting '%s' is empty: the table is kept", key);
        return false;
    }
    // GetIntervalValue takes the first entry whose interval is reached, so it needs this
    // descending order whatever order the server sends. The sort is stable: of two entries with
    // the same interval, the one listed first is met first.
    std::stable_sort(read.begin(), read.end(),
                     [](const SUpdateInterval &a, const SUpdateInterval &b) { return a.interval > b.interval; });
    const bool changed = read != table;
    table = std::move(read);
    return changed;
}

// The service identities; ids outside the allowed form are dropped with a log line.
bool ReadSenders(JSON_PropertyReader &reader)
{
    std::vector<std::string> read;
    // An absent key keeps the current senders, but a key that is present replaces them, even with
    // an empty list when none of its ids has the allowed form.
    if (!reader.TryRead("service_senders", read))
        return false;
    std::vector<std::string> senders;
    for (const std::string &id : read)
    {
        // A bad id costs only itself, not the rest of the list. The log line gives its length and
        // not its text, which may hold any bytes.
        if (IsSenderId(id))
            senders.push_back(id);
        else
            QX_PRINT("Tournament setting 'service_senders': an id of %zu bytes is not a sender id and is dropped",
                     id.size());
    }
    const bool changed = senders != Settings::service_senders;
    Settings::service_senders = std::move(senders);
    return changed;
}

bool loaded = false;
} // namespace

bool Settings::enabled;
bool Settings::creation_enabled;
bool Settings::creation_club_only;
std::uint64_t Settings::expiry;
std::uint64_t Settings::inactive_expiry;
std::uint64_t Settings::time_to_start_public;
std::uint64_t Settings::time_to_start_private;
std::uint64_t Settings::join_cutoff;
std::uint64_t Settings::match_window;
std::uint64_t Settings::match_delay;
std::uint64_t Settings::match_grace;
std::uint64_t Settings::wait_for_relay_result;
std::int32_t Settings::initial_lives_min;
// Constant initialisers take effect before any constructor runs, so start-up code of other files
// that runs ahead of Reset sees 150 here and 25 below, where the numbers without one are still 0.
std::int32_t Settings::initial_lives_max = 150;
std::int32_t Settings::map_round_limit_min = 25;
std::int32_t Settings::map_round_limit_max;
std::int32_t Settings::item_search_count;
std::int32_t Settings::item_additional_search_count;
std::int32_t Settings::item_search_max_visible_results;
std::uint64_t Settings::max_age_default_ms;
std::uint64_t Settings::max_age_live_ms;
std::uint64_t Settings::max_age_trending_ms;
std::uint64_t Settings::max_age_popular_ms;
std::vector<std::string> Settings::service_senders;
std::map<ERole, float> Settings::pubsub_update_rates;
std::string Settings::creation_disabled_title;
std::string Settings::creation_disabled_message;
std::string Settings::tournaments_disabled_title;
std::string Settings::tournaments_disabled_message;
float Settings::server_time_update_interval;
float Settings::inbox_update_interval;
float Settings::open_leaderboard_update_interval;
std::uint64_t Settings::qxopen_show_countdown_time_seconds;
tUpdateIntervals Settings::qxopen_staging_area_update_interval;
tUpdateIntervals Settings::qxopen_live_area_update_interval;
tUpdateIntervals Settings::qxopen_background_update_interval;
tUpdateIntervals Settings::qxopen_staging_area_update_interval_low_prio;
tUpdateIntervals Settings::qxopen_live_area_update_interval_low_prio;
tUpdateIntervals Settings::qxopen_background_update_interval_low_prio;
std::uint64_t Settings::time_to_force_open_tournament;
std::uint64_t Settings::time_to_prevent_new_tournament;
// Has no value until a section brings "Prizes". Reset touches neither this nor prizes.
std::optional<json_spirit::mArray> Settings::prize_definitions;
std::shared_ptr<CPrizeDataList> Settings::prizes;

namespace
{
// The defaults, set before main runs so that records made at start-up see them.
[[maybe_unused]] const bool kDefaultsSet = [] {
    // Has to run after the definitions above: Reset assigns to the strings, maps and tables and
    // copies kDefaultRates and the default texts, all of which must be constructed first.
    Settings::Reset();
    return true;
}();
} // namespace

// Writes the fields directly, without the clamping and sorting done on server values, so defaults
// entered here must already satisfy those rules.
void Settings::Reset()
{
    enabled = false;
    creation_enabled = false;
    creation_club_only = true;
    expiry = 604800000;
    inactive_expiry = 3600000;
    time_to_start_public = 1200000;
    time_to_start_private = 60000;
    join_cutoff = 5000;
    match_window = 300000;
    match_delay = 60000;
    match_grace = 60000;
    wait_for_relay_result = 120000;
    initial_lives_min = 2;
    initial_lives_max = 150;
    map_round_limit_min = 25;
    map_round_limit_max = 35;
    item_search_count = 30;
    item_additional_search_count = 30;
    item_search_max_visible_results = 150;
    // In milliseconds: 28 days, then 1 day for live and trending and 7 days for popular.
    max_age_default_ms = 2419200000;
    max_age_live_ms = 86400000;
    max_age_trending_ms = 86400000;
    max_age_popular_ms = 604800000;
    service_senders.clear();
    pubsub_update_rates = kDefaultRates;
    creation_disabled_title = kDefaultUnavailableTitle;
    creation_disabled_message = kDefaultUnavailableMessage;
    tournaments_disabled_title = kDefaultUnavailableTitle;
    tournaments_disabled_message = kDefaultUnavailableMessage;
    server_time_update_interval = 30.0f;
    inbox_update_interval = 60.0f;
    open_leaderboard_update_interval = 20.0f;
    // Six hours.
    qxopen_show_countdown_time_seconds = 21600;
    // Entries must be written largest interval first, since only ReadIntervals sorts.
    qxopen_staging_area_update_interval = {{3600000, 60.0f}, {1800000, 50.0f}, {1200000, 40.0f}, {600000, 30.0f}};
    qxopen_live_area_update_interval = {{3600000, 60.0f}, {600000, 30.0f}};
    // With a single entry the answer is 120 seconds for every remaining time: at or above the
    // interval it matches, below it the last entry applies, which is the same one.
    qxopen_background_update_interval = {{3600000, 120.0f}};
    qxopen_staging_area_update_interval_low_prio = {{3600000, 60.0f}};
    qxopen_live_area_update_interval_low_prio = {{3600000, 60.0f}};
    qxopen_background_update_interval_low_prio = {{3600000, 120.0f}};
    time_to_force_open_tournament = 900000;
    time_to_prevent_new_tournament = 3600000;
}

float Settings::GetUpdateRate(ERole role)
{
    const auto found = pubsub_update_rates.find(role);
    // Clamped again because the map can be written without going through ReadRates. The default
    // rate serves a role that the map lacks, for instance before Reset has filled it.
    return ClampPeriod(found != pubsub_update_rates.end() ? found->second : kDefaultRates.at(role));
}

float Settings::GetIntervalValue(const tUpdateIntervals &table, std::uint64_t remaining)
{
    if (table.empty())
        return kLeastUpdateSeconds;
    // Finds the largest interval that remaining still reaches. In the default staging table,
    // 1500000 is below 3600000 and 1800000 but reaches 1200000, which gives 40 seconds. The match
    // is inclusive, so exactly 1200000 gives 40 as well.
    for (const SUpdateInterval &entry : table)
        if (remaining >= entry.interval)
            return ClampPeriod(entry.value);
    // Less remains than the smallest interval, so that entry's value goes on applying: 100000 in
    // the same table gives 30 seconds.
    return ClampPeriod(table.back().value);
}

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    // The result is held back instead of returned at once, because the polling periods still have
    // to be corrected below.
    const bool anyChanged = SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        using SettingsReader::Read;
        changed |= Read(reader, "enabled", enabled);
        changed |= Read(reader, "creation_enabled", creation_enabled);
        changed |= Read(reader, "creation_club_only", creation_club_only);
        changed |= Read(reader, "expiry", expiry);
        changed |= Read(reader, "inactive_expiry", inactive_expiry);
        changed |= Read(reader, "time_to_start_public", time_to_start_public);
        changed |= Read(reader, "time_to_start_private", time_to_start_private);
        changed |= Read(reader, "join_cutoff", join_cutoff);
        changed |= Read(reader, "match_window", match_window);
        changed |= Read(reader, "match_delay", match_delay);
        changed |= Read(reader, "match_grace", match_grace);
        changed |= Read(reader, "wait_for_relay_result", wait_for_relay_result);
        changed |= Read(reader, "initial_lives_min", initial_lives_min);
        changed |= Read(reader, "initial_lives_max", initial_lives_max);
        changed |= Read(reader, "map_round_limit_min", map_round_limit_min);
        changed |= Read(reader, "map_round_limit_max", map_round_limit_max);
        changed |= Read(reader, "item_search_count", item_search_count);
        changed |= Read(reader, "item_additional_search_count", item_additional_search_count);
        changed |= Read(reader, "item_search_max_visible_results", item_search_max_visible_results);
        changed |= Read(reader, "max_age_default_ms", max_age_default_ms);
        changed |= Read(reader, "max_age_live_ms", max_age_live_ms);
        changed |= Read(reader, "max_age_trending_ms", max_age_trending_ms);
        changed |= Read(reader, "max_age_popular_ms", max_age_popular_ms);
        // This helper and the ones for rates and intervals store into their fields themselves and
        // return only whether something changed.
        changed |= ReadSenders(reader);
        changed |= ReadRates(reader);
        changed |= Read(reader, "creation_disabled_title", creation_disabled_title);
        changed |= Read(reader, "creation_disabled_message", creation_disabled_message);
        changed |= Read(reader, "tournaments_disabled_title", tournaments_disabled_title);
        changed |= Read(reader, "tournaments_disabled_message", tournaments_disabled_message);
        // Stored as received, like the inbox and leaderboard periods further down; the loop after
        // the read raises values that are too small.
        changed |= Read(reader, "server_time_update_interval", server_time_update_interval);
        // The prize array is kept as raw JSON and does not count towards changed: a section that
        // brings only new prizes makes ReadFromSKU return false.
        json_spirit::mArray definitions;
        if (reader.TryRead("Prizes", definitions))
            prize_definitions = std::move(definitions);
        changed |= Read(reader, "inbox_update_interval", inbox_update_interval);
        changed |= Read(reader, "open_leaderboard_update_interval", open_leaderboard_update_interval);
        changed |= Read(reader, "qxopen_show_countdown_time_seconds", qxopen_show_countdown_time_seconds);
        changed |= ReadIntervals(reader, "qxopen_staging_area_update_interval", qxopen_staging_area_update_interval);
        changed |= ReadIntervals(reader, "qxopen_live_area_update_interval", qxopen_live_area_update_interval);
        changed |= ReadIntervals(reader, "qxopen_background_update_interval", qxopen_background_update_interval);
        changed |= ReadIntervals(reader, "qxopen_staging_area_update_interval_low_prio",
                                 qxopen_staging_area_update_interval_low_prio);
        changed |= ReadIntervals(reader, "qxopen_live_area_update_interval_low_prio",
                                 qxopen_live_area_update_interval_low_prio);
        changed |= ReadIntervals(reader, "qxopen_background_update_interval_low_prio",
                                 qxopen_background_update_interval_low_prio);
        changed |= Read(reader, "time_to_force_open_tournament", time_to_force_open_tournament);
        changed |= Read(reader, "time_to_prevent_new_tournament", time_to_prevent_new_tournament);
    });
    // Also after a read that stopped at a mistyped key: a period of 0 would ask the servers every frame.
    for (float *period : {&server_time_update_interval, &inbox_update_interval, &open_leaderboard_update_interval})
        if (!(*period >= kLeastServicePollSeconds))
            *period = kLeastServicePollSeconds;
    // Decided before the correction above, so a period sent as 0 counts as a change even when the
    // corrected value equals the one held before. The negated >= in that loop also replaces NaN.
    return anyChanged;
}
} // namespace Tournament
