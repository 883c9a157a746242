// Feeds arbitrary text as the sending panel's set list: only plain set names come out, never more than the
// list holds, and a malformed list gives none, without an exception or a bad read.
#include "Game/Screens/Phone/Game/ZorbSpawningScreen_Phone.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cctype>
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
    const std::vector<std::string> names = CZorbSpawningScreen_Phone::ReadSetList(value.get_obj());
    const auto sets = value.get_obj().find("Sets");
    const std::size_t listed =
        sets != value.get_obj().end() && sets->second.type() == json_spirit::array_type ? sets->second.get_array().size()
                                                                                       : 0;
    if (names.size() > listed)
        std::abort();
    for (const std::string &name : names)
        for (unsigned char c : name)
            if (std::isalnum(c) == 0 && c != '_')
                std::abort();
    return 0;
}
