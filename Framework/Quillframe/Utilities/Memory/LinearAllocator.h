#pragma once

#include "Utilities/Memory/Allocator.h"

#include <cstdint>

// Carves aligned pieces off one caller-owned block by moving a single offset
// forward; everything comes back at once with Reset. No record per
// allocation. Not locked.
class CLinearAllocator : public IAllocator
{
public:
    // The block stays the caller's; the allocator never frees it.
    CLinearAllocator(void *blockStart, uint64_t capacity);

    // Null, with nothing changed, when the aligned piece does not fit in what
    // is left; a piece that ends exactly at the capacity fits.
    void *Allocate(size_t size, size_t alignment) override;
    // Nothing: memory returns only through Reset.
    void Free(void *pointer) override;
    // Every earlier allocation is invalid afterwards.
    void Reset();

    uint64_t GetCapacity() const { return m_capacity; }
    uint64_t GetUsed() const { return m_used; }

private:
    uint8_t *m_blockStart;
    uint64_t m_capacity;
    uint64_t m_used = 0;
};
