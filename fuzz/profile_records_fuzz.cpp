// Feeds arbitrary text to the player profile's small readers: a clan membership entry of the profile document
// and the energy values of the server settings. A bad entry ends with a property exception, never with another
// exception or a bad read, and whatever is read survives its own writer unchanged.
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Profile/ProfileServerSettings.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;

    CPlayerProfileV1 profile;
    ReadProfileEnergySettings(value, profile);
    ReadProfileAllowanceSettings(value, profile);
    ReadProfileClanSettings(value, profile);
    if (value.type() != json_spirit::obj_type)
        return 0;
    SGuildMembership entry;
    try
    {
        entry = SGuildMembership::FromJSON(value.get_obj());
    }
    catch (const JSON_PropertyException &)
    {
        return 0;
    }
    json_spirit::mValue written;
    if (!json_spirit::read(json_spirit::write(json_spirit::Value(entry.ToJSON())), written) ||
        written.type() != json_spirit::obj_type || !(SGuildMembership::FromJSON(written.get_obj()) == entry))
        std::abort();
    return 0;
}
