// Feeds arbitrary text as one recorded command's "Data" object to the JSON translator: a malformed command
// gives no record, never an exception, and a record is always of a type that travels in a game event.
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/NetworkEvents.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(reinterpret_cast<const char *>(data), size), value) ||
        value.type() != json_spirit::obj_type)
        return 0;
    JSON_PropertyReader reader;
    reader.properties = &value.get_obj();
    const std::unique_ptr<SNetworkEventData> record = NetworkMessageTranslator(reader);
    if (record != nullptr && (!IsNetworkEventType(record->Type) || record->Type == eNET_GameNetTick))
        std::abort();
    return 0;
}
