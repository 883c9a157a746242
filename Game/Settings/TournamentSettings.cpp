/*
 * Takes the tournament section in two steps: values are read into locals, then copied to the
 * static settings once the reads have succeeded. A section without "enabled" is ignored as a
 * whole, while a missing title or message just leaves the old text in place.
 */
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
std::int32_t Settings::initial_lives_max = 150;
std::int32_t Settings::map_round_limit_min = 25;

bool Settings::ReadFromSKU(json_spirit::mObject section, CGameSystemPointers *)
{
    JSON_PropertyReader reader;
    reader.properties = &section;
    // Read whole before anything changes: a value of the wrong type refuses the section.
    bool on = false;
    // Unset means the key was absent. A plain string could not tell that apart from a title sent
    // as "", which does replace the old one.
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::int32_t lives = initial_lives_max;
    std::int32_t roundLimit = map_round_limit_min;
    try
    {
        if (!reader.TryRead("enabled", on))
            return false;
        std::string text;
        if (reader.TryRead("tournaments_disabled_title", text))
            title = text;
        if (reader.TryRead("tournaments_disabled_message", text))
            message = text;
        reader.TryRead("initial_lives_max", lives);
        reader.TryRead("map_round_limit_min", roundLimit);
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
    initial_lives_max = lives;
    map_round_limit_min = roundLimit;
    return true;
}
} // namespace Tournament
