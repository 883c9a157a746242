/*
 * Reads one optional switch into a static field; when the key is absent, the section still counts
 * as loaded and ReadFromSKU returns false.
 */
#include "Game/Definitions/Settings/GameSettings.h"

#include "Game/Definitions/Settings/SettingsReader.h"

namespace Game
{
bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    return SettingsReader::ReadSection(section, loaded, [](JSON_PropertyReader &reader, bool &changed) {
        changed |= SettingsReader::Read(reader, "spam_zorbs_on_hold", spam_zorbs_on_hold);
    });
}
} // namespace Game
