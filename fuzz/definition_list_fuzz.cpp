// Feeds arbitrary text as a settings array to a data list and reads each element's names through the
// flag tables: malformed elements end the build with a log line, never with an exception or a bad read,
// and the list holds only what it reports.
#include "Game/Definitions/Factories/BaseDataList.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/ZorbFactory.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
struct SFuzzRecord
{
    std::uint64_t types = 0;
};

class CFuzzList : public CBaseDataList<SFuzzRecord>
{
public:
    SFuzzRecord *Create(const json_spirit::mObject &definition, int) override
    {
        static const CZorbFactory tables;
        JSON_PropertyReader reader;
        reader.properties = &definition;
        auto *record = new SFuzzRecord;
        try
        {
            reader.TryReadFlags("Types", record->types, &tables, FlagNames::kZorbTable_ZorbType);
        }
        catch (const JSON_PropertyException &)
        {
            delete record;
            return nullptr;
        }
        return record;
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::array_type)
        return 0;
    CFuzzList list;
    const bool rebuilt = list.RebuildCache(value.get_array(), false);
    if (rebuilt != list.IsInitialised())
        std::abort();
    if (list.GetCount() > value.get_array().size())
        std::abort();
    if (rebuilt && list.RebuildCache(value.get_array(), false))
        std::abort();
    return 0;
}
