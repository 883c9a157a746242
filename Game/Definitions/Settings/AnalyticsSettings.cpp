/*
 * Reads the analytics section into static values shared by the whole program and reports whether
 * any of them changed.
 */
#include "Game/Definitions/Settings/AnalyticsSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

namespace Analytics
{
bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        // Unlike a short-circuiting ||, |= runs the second read even after the first reported a
        // change.
        changed |= SettingsReader::Read(reader, "round_started_event_cutoff", round_started_event_cutoff);
        changed |= SettingsReader::Read(reader, "round_time_check", round_time_check);
    });
}
} // namespace Analytics
