// The tournament section of the server settings: any text read as JSON, and any object, must read or refuse
// cleanly; a refused section changes nothing.

#include "Game/Settings/TournamentSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    Tournament::Settings::enabled = true;
    Tournament::Settings::tournaments_disabled_title = "kept";
    Tournament::Settings::tournaments_disabled_message = "kept";
    if (!Tournament::Settings::ReadFromSKU(value.get_obj(), nullptr) &&
        (!Tournament::Settings::enabled || Tournament::Settings::tournaments_disabled_title != "kept" ||
         Tournament::Settings::tournaments_disabled_message != "kept"))
        std::abort();
    return 0;
}
