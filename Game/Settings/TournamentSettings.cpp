#include "Game/Settings/TournamentSettings.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <exception>
#include <optional>

namespace Tournament
{
bool Settings::enabled = false;
std::string Settings::disabledTitle;
std::string Settings::disabledMessage;

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    JSON_PropertyReader reader;
    reader.properties = &section;
    // Read whole before anything changes: a value of the wrong type refuses the section.
    bool on = false;
    std::optional<std::string> title;
    std::optional<std::string> message;
    try
    {
        if (!reader.TryRead("enabled", on))
            return false;
        std::string text;
        if (reader.TryRead("tournaments_disabled_title", text))
            title = text;
        if (reader.TryRead("tournaments_disabled_message", text))
            message = text;
    }
    catch (const std::exception &error)
    {
        QX_PRINT("The tournament settings are refused: %s", error.what());
        return false;
    }
    enabled = on;
    if (title)
        disabledTitle = *title;
    if (message)
        disabledMessage = *message;
    return true;
}
} // namespace Tournament
