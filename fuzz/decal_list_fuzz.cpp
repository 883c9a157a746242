// The decal list on arbitrary text: it reads or stops with its log line; every name it keeps is a plain word,
// so no entry can become another path.
#include "Game/UI/Widgets/Decals/DecalList.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void CheckNames(const std::vector<DecalList::SDecalEntry> &entries)
{
    for (const DecalList::SDecalEntry &entry : entries)
    {
        if (!DecalList::IsSafeName(entry.Name))
            std::abort();
        CheckNames(entry.Decals);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;
    std::vector<DecalList::SDecalEntry> entries;
    DecalList::Parse(value, entries);
    CheckNames(entries);
    return 0;
}
