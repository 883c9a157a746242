// Feeds arbitrary text as a whole command-list file to its reader: a malformed list or entry is left out,
// never an exception, and what is read comes earliest first with records of types that travel in game events.
#include "Game/Match/Events/CommandList.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static CDebugStream *const log = CDebugStream::Instance();
    (void)log;
    json_spirit::mValue value;
    if (!json_spirit::read(std::string(reinterpret_cast<const char *>(data), size), value) ||
        value.type() != json_spirit::obj_type)
        return 0;
    const std::vector<SRecordedCommand> commands = ReadCommandList(value.get_obj());
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        const SRecordedCommand &command = commands[i];
        if (command.record == nullptr || !IsNetworkEventType(command.record->Type) ||
            command.record->Type == eNET_GameNetTick || !std::isfinite(command.time) ||
            (i > 0 && commands[i - 1].time > command.time))
            std::abort();
    }
    return 0;
}
