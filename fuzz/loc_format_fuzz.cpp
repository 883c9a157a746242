// A translated pattern that passes the check must format three ints safely.
#include "Loc/LocFormat.h"
#include "Utilities/Strings/StringHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t count = data[0] % 4;
    // The formatter reads up to the first NUL, as printf does.
    std::string pattern(reinterpret_cast<const char *>(data + 1), size - 1);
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
