#pragma once

#include <cstddef>

// Hands out raw memory. Implementations decide whether Free gives anything back.
class IAllocator
{
public:
    virtual ~IAllocator() = default;
    // alignment must be a power of two. Null when the memory is exhausted.
    virtual void *Allocate(size_t size, size_t alignment) = 0;
    virtual void Free(void *pointer) = 0;
};
