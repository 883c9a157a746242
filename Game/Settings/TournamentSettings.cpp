#include "Game/Settings/TournamentSettings.h"

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

namespace Tournament
{
bool Settings::enabled = false;
std::string Settings::disabledTitle;
std::string Settings::disabledMessage;

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    JSON_PropertyReader reader;
    reader.properties = &section;
    bool on = false;
    if (!reader.TryRead("enabled", on))
        return false;
    enabled = on;
    std::string text;
    if (reader.TryRead("tournaments_disabled_title", text))
        disabledTitle = text;
    if (reader.TryRead("tournaments_disabled_message", text))
        disabledMessage = text;
    return true;
}
} // namespace Tournament
