// Feeds outside records to CSaveModule::Load: the input as a whole profile document, and as the "internal"
// text of an otherwise well-formed record. A refused record never reaches the module.
#include "Game/Profile/SaveModule.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Counts what loading hands over; accepts every text.
class CCountingModule : public CSaveModule
{
public:
    CCountingModule() : CSaveModule("power_trees") {}

    bool InternalLoad(const std::string &, std::int32_t) override
    {
        ++loads;
        return true;
    }

    int loads = 0;
};

void LoadChecked(json_spirit::mObject &document)
{
    CCountingModule module;
    const bool loaded = module.Load(document);
    if (loaded != (module.loads == 1) || module.loads > 1)
        __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (json_spirit::read(text, value) && value.type() == json_spirit::obj_type)
        LoadChecked(value.get_obj());

    json_spirit::mArray counter = {json_spirit::mValue(5)};
    for (std::size_t index = 0; index < 16; ++index)
        counter.emplace_back(static_cast<int>(index < size ? data[index] : 0));
    json_spirit::mObject record;
    record["version"] = 1;
    record["data"] = counter;
    record["internal"] = text;
    json_spirit::mObject document;
    document["power_trees"] = record;
    LoadChecked(document);
    return 0;
}
