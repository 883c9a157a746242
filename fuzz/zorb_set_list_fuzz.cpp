// Feeds arbitrary text as the sending panel's set list: each column keeps one cell per entry, every cell is
// empty or a plain set name, and a malformed list gives none, without an exception or a bad read.
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
std::size_t ZorbSetListLength(const json_spirit::mObject &list, const char *key)
{
    const auto column = list.find(key);
    return column != list.end() && column->second.type() == json_spirit::array_type ? column->second.get_array().size()
                                                                                     : 0;
}

void CheckZorbSetColumn(const std::vector<std::string> &cells, std::size_t listed)
{
    if (cells.size() != listed)
        std::abort();
    for (const std::string &name : cells)
        for (unsigned char c : name)
            if (std::isalnum(c) == 0 && c != '_')
                std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    const CZorbSpawningScreen::SSetColumns columns = CZorbSpawningScreen::ReadSetColumns(value.get_obj());
    CheckZorbSetColumn(columns.top, ZorbSetListLength(value.get_obj(), "Top"));
    CheckZorbSetColumn(columns.bottom, ZorbSetListLength(value.get_obj(), "Bottom"));
    return 0;
}
