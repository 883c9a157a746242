#pragma once

#include <cstdint>

// Hands out the tower ids of one side of one match, from 1 in creation order (0 names no tower in the
// records that carry ids). Both devices create a side's towers in the same order, so the ids they compare
// agree; each side has its own allocator, restarted with every match.
class CTowerIdAllocator
{
public:
    std::uint32_t Next() { return ++m_next; }
    void Restart() { m_next = 0; }

private:
    std::uint32_t m_next = 0;
};
