// Feeds arbitrary text as a headless player's scripted side: anything malformed is refused with its line and
// leaves nothing read; what is read holds records within their limits, steps in order.
#include "tools/matchmaking_client/ScriptedStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<SStreamRecord> records;
    std::string error;
    if (!ReadScriptedStream(std::string(reinterpret_cast<const char *>(data), size), records, error))
    {
        if (error.empty() || !records.empty())
            std::abort();
        return 0;
    }
    if (records.size() > kMaxStreamRecords)
        std::abort();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].bytes.empty() || records[i].bytes.size() > kMaxStreamRecordBytes ||
            records[i].step > kMaxStreamStep || (i > 0 && records[i].step < records[i - 1].step))
            std::abort();
    return 0;
}
