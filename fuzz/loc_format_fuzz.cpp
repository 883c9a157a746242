// A translated pattern that passes the check must format three ints safely, and any pattern must format a
// mix of numbers and texts (chosen by the first byte) safely or not at all.
#include "Loc/LocFormat.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t count = data[0] % 4;
    // The formatter reads up to the first NUL, as printf does.
    std::string pattern(reinterpret_cast<const char *>(data + 1), size - 1);
    // Mixed arguments: bit 2 + i of the first byte makes argument i a text, else bit 5 + i an unsigned 64-bit
    // number; the formatter never uses printf on the pattern, so NUL bytes stay in.
    std::vector<LocFormat::SArgument> mixed;
    for (size_t i = 0; i < count; ++i)
    {
        if ((data[0] >> (2 + i)) & 1)
            mixed.emplace_back(std::string("t\xC3\xA9%s%n", 7));
        else if ((data[0] >> (5 + i)) & 1)
            mixed.push_back(LocFormat::SArgument::Unsigned(UINT64_MAX - i));
        else
            mixed.emplace_back(static_cast<int>(i) - 1);
    }
    const std::string formatted = LocFormat::FormatArguments(pattern, mixed);
    if (!formatted.empty() && !LocFormat::FitsArguments(pattern, mixed))
        __builtin_trap();
    pattern = pattern.c_str();
    if (pattern.empty() || !LocFormat::FitsIntArguments(pattern, count))
        return 0;
    switch (count)
    {
    case 1:
        StringHelper::Format(pattern.c_str(), 1);
        break;
    case 2:
        StringHelper::Format(pattern.c_str(), 1, -2);
        break;
    case 3:
        StringHelper::Format(pattern.c_str(), 1, -2, 2024);
        break;
    default:
        StringHelper::Format(pattern.c_str(), 0);
        break;
    }
    return 0;
}
