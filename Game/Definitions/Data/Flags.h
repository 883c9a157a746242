#pragma once

#include <cstdint>

// Tests over 64-bit flag words, as the shop filters its items with them.
inline bool FlagsEqual(std::uint64_t flags, std::uint64_t other)
{
    return flags == other;
}

// An empty mask matches every word.
inline bool FlagsHaveAny(std::uint64_t flags, std::uint64_t mask)
{
    return mask == 0 || (flags & mask) != 0;
}

inline bool FlagsHaveNone(std::uint64_t flags, std::uint64_t mask)
{
    return (flags & mask) == 0;
}
