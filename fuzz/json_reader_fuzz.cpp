// The JSON reader on arbitrary bytes: both value flavours must parse or fail
// cleanly, and whatever parses must write to text that parses again.

#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace
{
// Map objects hold their names in std::string's order, which written texts depend on.
void CheckNameOrder(const json_spirit::mValue &value)
{
    if (value.type() == json_spirit::array_type)
    {
        for (const json_spirit::mValue &item : value.get_array())
            CheckNameOrder(item);
        return;
    }
    if (value.type() != json_spirit::obj_type)
        return;
    const std::string *previous = nullptr;
    for (const auto &[name, member] : value.get_obj())
    {
        if (previous != nullptr && !(*previous < name))
            std::abort();
        previous = &name;
        CheckNameOrder(member);
    }
}

template <class ValueT>
void CheckFlavour(const char *data, std::size_t size)
{
    ValueT value;
    if (!json_spirit::read(data, size, value))
    {
        if (!value.is_null())
            std::abort();
        return;
    }
    if constexpr (std::is_same_v<ValueT, json_spirit::mValue>)
        CheckNameOrder(value);
    for (unsigned int options : {0u, static_cast<unsigned int>(json_spirit::remove_trailing_zeros),
                                 static_cast<unsigned int>(json_spirit::pretty_print)})
    {
        const std::string text = json_spirit::write(value, options);
        ValueT again;
        if (!json_spirit::read(text, again) || again.type() != value.type())
            std::abort();
        if (options == 0 && json_spirit::write(again, options).size() == 0)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    CheckFlavour<json_spirit::Value>(text, size);
    CheckFlavour<json_spirit::mValue>(text, size);
    return 0;
}
