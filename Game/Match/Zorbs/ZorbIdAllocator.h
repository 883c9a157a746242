#pragma once

#include <cstdint>

// Hands out the Zorb ids of one side of one match, in the order the side's Zorbs join it (0 names no Zorb).
// Side 1's ids start at kSideOneFirst, so a Zorb that crosses to the other side keeps an id no Zorb of that
// side has. Both devices number the sides alike and make a side's Zorbs in the same order, so the ids they
// compare agree; each side's Zorb manager has its own allocator, restarted with every match.
class CZorbIdAllocator
{
public:
    static constexpr std::uint32_t kSideOneFirst = (1u << 31) + 1u;

    // Side indices other than 1 count from 1.
    std::uint32_t Next(std::int32_t sideIndex) { return (sideIndex == 1 ? kSideOneFirst : 1u) + m_count++; }
    void Restart() { m_count = 0; }

private:
    std::uint32_t m_count = 0;
};
