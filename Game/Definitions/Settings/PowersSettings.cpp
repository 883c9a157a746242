/*
 * Fills the power experience settings from one server section, writing key by key into the static
 * fields. ReadGain handles the nested gain objects and ReadNonNegative guards signed counts and
 * the advert multiplier, while the other keys are stored as they come. Because fields are written
 * at once, a value of the wrong type ends the read with the earlier keys already applied.
 */
#include "Game/Definitions/Settings/PowersSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"
#include "Platform/Shared/DebugStream.h"

namespace Powers
{
namespace
{
// A gain object's keys are optional one by one.
bool ReadGain(JSON_PropertyReader &reader, const char *key, SPowerXPGain &gain)
{
    json_spirit::mObject object;
    if (!reader.TryRead(key, object))
        return false;
    // This second reader holds only the address of object, which therefore has to live until the
    // last key is read.
    JSON_PropertyReader keys;
    keys.properties = &object;
    // Keys left out keep their part of the gain: {25, 1, 10} with only a base of 30 becomes {30,
    // 1, 10}.
    bool changed = SettingsReader::Read(keys, "base", gain.base);
    changed |= SettingsReader::Read(keys, "add_min", gain.add_min);
    changed |= SettingsReader::Read(keys, "add_max", gain.add_max);
    return changed;
}

// A count or multiplier of the XP advert: a negative (or not finite) value is refused and the old one kept.
template <typename tValue>
bool ReadNonNegative(JSON_PropertyReader &reader, const char *key, tValue &value)
{
    tValue read = value;
    // False means the key is absent or repeats the current value, so there is nothing to check or
    // store.
    if (!SettingsReader::Read(reader, key, read))
        return false;
    // Negated rather than written as read < 0, because comparisons with NaN are false and NaN
    // would then be stored.
    if (!(read >= 0))
    {
        QX_PRINT("powers_settings: %s must not be negative; kept the old value", key);
        return false;
    }
    value = read;
    return true;
}
} // namespace

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        using SettingsReader::Read;
        changed |= ReadGain(reader, "universal_xp_gain", universal_xp_gain);
        changed |= ReadGain(reader, "track_xp_gain", track_xp_gain);
        changed |= ReadGain(reader, "tower_xp_gain", tower_xp_gain);
        changed |= ReadGain(reader, "zorb_xp_gain", zorb_xp_gain);
        changed |= Read(reader, "xp_unlock_increase", xp_unlock_increase);
        changed |= Read(reader, "xp_unlock_multiplier", xp_unlock_multiplier);
        changed |= Read(reader, "xp_ad_enabled", xp_ad_enabled);
        changed |= ReadNonNegative(reader, "xp_ad_multiplier", xp_ad_multiplier);
        changed |= ReadNonNegative(reader, "xp_ad_inventory_max", xp_ad_inventory_max);
        changed |= ReadNonNegative(reader, "xp_ad_inventory_refresh_count", xp_ad_inventory_refresh_count);
        // The epoch and the time spans are unsigned, so a check for negative values would have no
        // effect on them.
        changed |= Read(reader, "xp_ad_inventory_refresh_epoch", xp_ad_inventory_refresh_epoch);
        changed |= Read(reader, "xp_ad_inventory_refresh_interval", xp_ad_inventory_refresh_interval);
        changed |= ReadNonNegative(reader, "xp_ad_declines_before_hide", xp_ad_declines_before_hide);
        changed |= ReadNonNegative(reader, "xp_ad_show_after_games", xp_ad_show_after_games);
        changed |= Read(reader, "xp_ad_show_after_ms", xp_ad_show_after_ms);
        changed |= Read(reader, "xp_ad_show_after_games_and_time", xp_ad_show_after_games_and_time);
    });
}
} // namespace Powers
