/*
 * Keeps the replay settings in static fields that Reset fills with built-in values and ReadFromSKU
 * overwrites from the server section. A constant in this file calls Reset during static
 * initialisation, so the defaults are there before main. Most keys are stored as they come, but
 * the float values pass through ReadChecked, which refuses those outside their bounds. The list of
 * compatible versions is rebuilt on each complete read instead of being kept when its key is
 * absent.
 */
#include "Game/Definitions/Settings/ReplaySettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

#include <cmath>

namespace Replays
{
// These definitions have to stay above kDefaultsSet: objects in one file are initialised in the
// order they are defined, and Reset assigns to the strings and the vector, which must be
// constructed by then.
bool Settings::frontend_enabled;
bool Settings::show_open_tournaments;
std::int32_t Settings::replay_limit;
std::uint64_t Settings::max_age_live_ms;
std::uint64_t Settings::max_age_trending_ms;
std::uint64_t Settings::max_age_popular_ms;
std::uint64_t Settings::max_age_default_ms;
std::uint64_t Settings::min_live_duration_ms;
std::uint64_t Settings::min_replay_duration_ms;
std::int64_t Settings::min_prestige;
std::uint64_t Settings::min_long_live_duration_ms;
std::uint64_t Settings::min_long_replay_duration_ms;
float Settings::like_cooldown_s;
std::uint64_t Settings::num_watches_per_ad;
bool Settings::replay_kit_enabled;
std::string Settings::sharing_text;
std::string Settings::sharing_uri_base;
bool Settings::sharing_select_enabled;
bool Settings::sharing_clan_enabled;
bool Settings::sharing_copy_enabled;
std::vector<std::string> Settings::compatible_matchmaking_versions;
std::string Settings::vtv_reset_title;
std::string Settings::vtv_reset_description;
std::string Settings::vtv_reset_manual_feature;
float Settings::fast_threshold;
float Settings::slow_threshold;
float Settings::stall_fraction;
float Settings::spectate_lead_time;
float Settings::game_end_lead_time;
float Settings::catching_up_fudge;
float Settings::max_speed;
float Settings::max_delta_time;
bool Settings::loaded;

namespace
{
// Chooses between an inclusive and an exclusive lower bound in ReadChecked.
enum class EBound
{
    AtLeast, // the value may equal the bound
    Above,   // the value must exceed it: a zero would stall playback or divide by zero
};

// The key into value when it is finite and within the bound; else logged and kept.
bool ReadChecked(JSON_PropertyReader &reader, const char *key, float &value, float bound, EBound kind = EBound::AtLeast)
{
    // Read into a copy, so a refused value never reaches the setting, not even for a moment.
    float read = value;
    if (!SettingsReader::Read(reader, key, read))
        return false;
    const bool inBound = kind == EBound::AtLeast ? read >= bound : read > bound;
    // NaN already fails the comparison with the bound; positive infinity passes it and is caught
    // by isfinite.
    if (!std::isfinite(read) || !inBound)
    {
        QX_PRINT("Replay setting '%s' refused: %f is not a finite value %s %f", key, static_cast<double>(read),
                 kind == EBound::AtLeast ? "of at least" : "above", static_cast<double>(bound));
        return false;
    }
    value = read;
    return true;
}

// The list is rebuilt from the key, and empties when the key is absent.
bool ReadVersions(JSON_PropertyReader &reader, std::vector<std::string> &versions)
{
    // Starts empty instead of as a copy of the current list, and the result of TryRead is ignored
    // on purpose: without the key the empty list is stored like any other. If one version was
    // held, the first such read reports a change and the next one does not.
    std::vector<std::string> read;
    reader.TryRead("compatible_matchmaking_versions", read);
    const bool changed = read != versions;
    versions = std::move(read);
    return changed;
}

// Initialising this constant runs the lambda and with it Reset. Its value is never read, hence
// maybe_unused. The language does not fix the order relative to static objects of other files, so
// their constructors cannot count on these defaults.
[[maybe_unused]] const bool kDefaultsSet = []
{
    Settings::Reset();
    return true;
}();
} // namespace

// Assigns every field, loaded included. A new field needs a line here as well, since its
// definition above gives it no default: a number would start at 0 and a string empty.
void Settings::Reset()
{
    frontend_enabled = false;
    show_open_tournaments = true;
    replay_limit = 100;
    // The four age limits are 30 minutes, 1 day, 7 days and 28 days. The last one does not fit a
    // signed 32-bit integer, so these fields need their 64 bits.
    max_age_live_ms = 1800000;
    max_age_trending_ms = 86400000;
    max_age_popular_ms = 604800000;
    max_age_default_ms = 2419200000;
    // One minute for the plain minimum durations; the long ones below are eight minutes.
    min_live_duration_ms = 60000;
    min_replay_duration_ms = 60000;
    min_prestige = 1000;
    min_long_live_duration_ms = 480000;
    min_long_replay_duration_ms = 480000;
    like_cooldown_s = 10.0f;
    num_watches_per_ad = 2;
    replay_kit_enabled = false;
    sharing_text.clear();
    sharing_uri_base = "vorntv://watch/";
    sharing_select_enabled = false;
    sharing_clan_enabled = false;
    sharing_copy_enabled = false;
    compatible_matchmaking_versions.clear();
    vtv_reset_title.clear();
    vtv_reset_description =
        "Due to the changes introduced in the latest version of ZWQ Vorn, replays created in earlier versions can "
        "no longer be viewed. We apologise for any inconvenience this may cause.";
    vtv_reset_manual_feature.clear();
    fast_threshold = 5.0f;
    slow_threshold = 1.0f;
    stall_fraction = 0.5f;
    spectate_lead_time = 5.0f;
    game_end_lead_time = 25.0f;
    // With the fast_threshold of 5.0 above, the "catching up" notice is due beyond a lag of 5.0 *
    // 1.3 = 6.5 seconds.
    catching_up_fudge = 1.3f;
    max_speed = 20.0f;
    max_delta_time = 0.25f;
    loaded = false;
}

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    using SettingsReader::Read;
    return SettingsReader::ReadSection(
        section, loaded,
        [](JSON_PropertyReader &reader, bool &changed)
        {
            // The right side of |= is evaluated even when changed is already true, so an early
            // change does not skip the later keys, as a short-circuiting || would.
            changed |= Read(reader, "frontend_enabled", frontend_enabled);
            changed |= Read(reader, "show_open_tournaments", show_open_tournaments);
            changed |= Read(reader, "replay_limit", replay_limit);
            changed |= Read(reader, "max_age_live_ms", max_age_live_ms);
            changed |= Read(reader, "max_age_trending_ms", max_age_trending_ms);
            changed |= Read(reader, "max_age_popular_ms", max_age_popular_ms);
            changed |= Read(reader, "max_age_default_ms", max_age_default_ms);
            changed |= Read(reader, "min_live_duration_ms", min_live_duration_ms);
            changed |= Read(reader, "min_replay_duration_ms", min_replay_duration_ms);
            changed |= Read(reader, "min_prestige", min_prestige);
            changed |= Read(reader, "min_long_live_duration_ms", min_long_live_duration_ms);
            changed |= Read(reader, "min_long_replay_duration_ms", min_long_replay_duration_ms);
            changed |= ReadChecked(reader, "like_cooldown_s", like_cooldown_s, 0.0f);
            changed |= Read(reader, "num_watches_per_ad", num_watches_per_ad);
            changed |= Read(reader, "replay_kit_enabled", replay_kit_enabled);
            changed |= Read(reader, "sharing_text", sharing_text);
            changed |= Read(reader, "sharing_uri_base", sharing_uri_base);
            changed |= Read(reader, "sharing_select_enabled", sharing_select_enabled);
            changed |= Read(reader, "sharing_clan_enabled", sharing_clan_enabled);
            changed |= Read(reader, "sharing_copy_enabled", sharing_copy_enabled);
            // Reached only if no earlier key threw: a mistyped value higher up leaves the version
            // list as it was instead of emptying it.
            changed |= ReadVersions(reader, compatible_matchmaking_versions);
            changed |= Read(reader, "vtv_reset_title", vtv_reset_title);
            changed |= Read(reader, "vtv_reset_description", vtv_reset_description);
            changed |= Read(reader, "vtv_reset_manual_feature", vtv_reset_manual_feature);
            changed |= ReadChecked(reader, "fast_threshold", fast_threshold, 0.0f);
            changed |= ReadChecked(reader, "slow_threshold", slow_threshold, 0.0f, EBound::Above);
            changed |= ReadChecked(reader, "stall_fraction", stall_fraction, 0.0f);
            changed |= ReadChecked(reader, "spectate_lead_time", spectate_lead_time, 0.0f);
            changed |= ReadChecked(reader, "game_end_lead_time", game_end_lead_time, 0.0f);
            changed |= ReadChecked(reader, "catching_up_fudge", catching_up_fudge, 0.0f);
            // The bound is inclusive: 1.0 is accepted, while 0.9 is refused and the old speed
            // stays.
            changed |= ReadChecked(reader, "max_speed", max_speed, 1.0f);
            changed |= ReadChecked(reader, "max_delta_time", max_delta_time, 0.0f, EBound::Above);
        });
}
} // namespace Replays
