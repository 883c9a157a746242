#include "Loc/LocFormat.h"

#include <cstring>
#include <vector>

namespace
{
constexpr size_t kMaxDigits = 3;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads up to kMaxDigits digits; false when there are more.
bool ReadNumber(const std::string &pattern, size_t &i, size_t &value, size_t &digits)
{
    value = 0;
    digits = 0;
    while (i < pattern.size() && IsDigit(pattern[i]))
    {
        if (++digits > kMaxDigits)
            return false;
        value = value * 10 + static_cast<size_t>(pattern[i] - '0');
        ++i;
    }
    return true;
}
}

namespace LocFormat
{
bool FitsIntArguments(const std::string &pattern, size_t argumentCount)
{
    size_t conversions = 0;
    std::vector<bool> positionsUsed(argumentCount, false);
    bool anyPositional = false;

    for (size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern[i] != '%')
            continue;
        if (++i >= pattern.size())
            return false;
        if (pattern[i] == '%')
            continue;

        // "%n$": a number followed by "$" is a position, otherwise it was the width.
        size_t number = 0;
        size_t digits = 0;
        const size_t start = i;
        if (!ReadNumber(pattern, i, number, digits))
            return false;
        bool positional = false;
        if (digits > 0 && i < pattern.size() && pattern[i] == '$')
        {
            if (number == 0 || number > argumentCount)
                return false;
            positionsUsed[number - 1] = true;
            positional = true;
            ++i;
        }
        else
        {
            i = start;
        }
        // printf does not allow numbered and plain conversions in one format.
        if (conversions > 0 && positional != anyPositional)
            return false;
        anyPositional = positional;

        while (i < pattern.size() && pattern[i] != '\0' && std::strchr("-+ #0'", pattern[i]) != nullptr)
            ++i;
        if (!ReadNumber(pattern, i, number, digits))
            return false;
        if (i < pattern.size() && pattern[i] == '.')
        {
            ++i;
            if (!ReadNumber(pattern, i, number, digits))
                return false;
        }
        if (i >= pattern.size() || pattern[i] == '\0' || std::strchr("diouxXc", pattern[i]) == nullptr)
            return false;
        if (++conversions > argumentCount && !positional)
            return false;
    }

    if (anyPositional)
    {
        // Positions must cover 1..highest: printf cannot skip an argument it does not know.
        bool gap = false;
        for (const bool used : positionsUsed)
        {
            if (used && gap)
                return false;
            gap = gap || !used;
        }
    }
    return true;
}
}
