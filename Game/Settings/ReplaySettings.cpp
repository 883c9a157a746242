/*
 * Loads the replay section of the server settings into static values, through a lambda handed to
 * SettingsReader::ReadSection. Numbers pass through ReadChecked, which refuses those out of range,
 * while switches and strings have no further check here. Each field is handled by itself, so a
 * number refused for its range does not stop the fields after it.
 */
#include "Game/Settings/ReplaySettings.h"

#include "Game/Settings/SettingsReader.h"

#include <cmath>

namespace Replays
{
namespace
{
// The key into value when it is finite and at least least; else logged and kept.
bool ReadChecked(JSON_PropertyReader &reader, const char *key, float &value, float least)
{
    // Reading goes into a copy, so a refused number never reaches the live setting. With a least
    // of 1, a max_speed of 0.5 is logged and the old speed stays.
    float read = value;
    if (!SettingsReader::Read(reader, key, read))
        return false;
    if (!std::isfinite(read) || read < least)
    {
        QX_PRINT("Replay setting '%s' refused: %f is not a finite value of at least %f", key, read, least);
        return false;
    }
    value = read;
    return true;
}
} // namespace

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        // The |= operator does not short-circuit, so later keys are still read once changed is
        // true; with || they would be skipped.
        changed |= ReadChecked(reader, "fast_threshold", fast_threshold, 0.0f);
        changed |= ReadChecked(reader, "slow_threshold", slow_threshold, 0.0f);
        changed |= ReadChecked(reader, "stall_fraction", stall_fraction, 0.0f);
        changed |= ReadChecked(reader, "spectate_lead_time", spectate_lead_time, 0.0f);
        changed |= ReadChecked(reader, "game_end_lead_time", game_end_lead_time, 0.0f);
        changed |= ReadChecked(reader, "catching_up_fudge", catching_up_fudge, 0.0f);
        changed |= ReadChecked(reader, "max_speed", max_speed, 1.0f);
        changed |= ReadChecked(reader, "max_delta_time", max_delta_time, 0.0f);
        changed |= SettingsReader::Read(reader, "sharing_clan_enabled", sharing_clan_enabled);
        changed |= SettingsReader::Read(reader, "sharing_select_enabled", sharing_select_enabled);
        changed |= SettingsReader::Read(reader, "sharing_copy_enabled", sharing_copy_enabled);
        changed |= SettingsReader::Read(reader, "sharing_uri_base", sharing_uri_base);
        changed |= SettingsReader::Read(reader, "sharing_text", sharing_text);
        changed |= SettingsReader::Read(reader, "replay_kit_enabled", replay_kit_enabled);
        changed |= SettingsReader::Read(reader, "frontend_enabled", frontend_enabled);
    });
}
} // namespace Replays
