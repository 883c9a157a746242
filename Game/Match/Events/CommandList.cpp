/*
 * Turns the parsed JSON of a recorded command list into records ordered by time. Each array entry
 * passes a shape check, has its time read, and hands its data object to the network event
 * translator. An entry that fails a step is skipped, so one bad entry does not cost the others.
 */
#include "Game/Match/Events/CommandList.h"

#include "Game/Match/Events/NetworkEvents.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// False for a "Time" that is there but no finite number a float can hold.
bool ReadTime(const json_spirit::mObject &command, float &time)
{
    const auto found = command.find("Time");
    // A missing time is accepted and leaves the caller's value alone, which is 0 for a fresh
    // command.
    if (found == command.end())
        return true;
    const json_spirit::mValue &value = found->second;
    if (value.type() != json_spirit::int_type && value.type() != json_spirit::real_type)
        return false;
    const double seconds = value.get_real();
    // The range test must precede the narrowing cast: 1e39 is finite as a double but beyond
    // float's largest value, about 3.4e38.
    if (!std::isfinite(seconds) || std::fabs(seconds) > std::numeric_limits<float>::max())
        return false;
    time = static_cast<float>(seconds);
    return true;
}
} // namespace

std::vector<SRecordedCommand> ReadCommandList(const json_spirit::mObject &file)
{
    std::vector<SRecordedCommand> commands;
    const auto list = file.find("Commands");
    if (list == file.end() || list->second.type() != json_spirit::array_type)
        return commands;
    const json_spirit::mArray &entries = list->second.get_array();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].type() != json_spirit::obj_type)
        {
            QX_PRINT("Recorded command %zu left out: not an object", i);
            continue;
        }
        const json_spirit::mObject &entry = entries[i].get_obj();
        SRecordedCommand command;
        const auto data = entry.find("Data");
        if (!ReadTime(entry, command.time) || data == entry.end() || data->second.type() != json_spirit::obj_type)
        {
            QX_PRINT("Recorded command %zu left out: bad \"Time\" or no \"Data\"", i);
            continue;
        }
        JSON_PropertyReader reader;
        // The reader points into the caller's JSON instead of copying it.
        reader.properties = &data->second.get_obj();
        command.record = NetworkMessageTranslator(reader);
        if (command.record == nullptr)
            continue;
        commands.push_back(std::move(command));
    }
    // Times 5, 2, 5 come out as 2, 5, 5 with the fives in file order. The comparison is a valid
    // ordering only because ReadTime refuses NaN.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const SRecordedCommand &a, const SRecordedCommand &b) { return a.time < b.time; });
    return commands;
}
