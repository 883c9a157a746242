#include "Utilities/Memory/LinearAllocator.h"

CLinearAllocator::CLinearAllocator(void *blockStart, uint64_t capacity)
    : m_blockStart(static_cast<uint8_t *>(blockStart)), m_capacity(capacity)
{
}

void *CLinearAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t *const next = m_blockStart + m_used;
    const uint64_t misalignment = reinterpret_cast<uintptr_t>(next) % alignment;
    const uint64_t gap = misalignment == 0 ? 0 : alignment - misalignment;
    // Compared against what is left rather than as used + gap + size, which
    // could wrap around for a huge size and pass the check.
    const uint64_t remaining = m_capacity - m_used;
    if (gap > remaining || size > remaining - gap)
    {
        return nullptr;
    }
    m_used += gap + size;
    return next + gap;
}

void CLinearAllocator::Free(void *)
{
}

void CLinearAllocator::Reset()
{
    m_used = 0;
}
