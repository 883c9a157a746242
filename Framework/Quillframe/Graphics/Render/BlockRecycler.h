#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

// Heap blocks of one size, kept for reuse instead of freed. Render commands are
// made on the main thread and freed on the render thread every frame; recycling
// their blocks keeps a steady frame off the allocator. Blocks come from and
// return to ::operator new of exactly kBlockSize bytes, so a payload made with
// a plain new of a trivial type of that size may be handed back here. The free
// list keeps as many blocks as were ever in flight at once. Thread-safe.
template <std::size_t kBlockSize>
class CBlockRecycler
{
    static_assert(kBlockSize >= sizeof(void *), "a free block holds the link to the next");

public:
    static void *Take()
    {
        CBlockRecycler &recycler = Get();
        {
            std::lock_guard<std::mutex> lock(recycler.m_lock);
            if (SFreeBlock *block = recycler.m_free)
            {
                recycler.m_free = block->next;
                return block;
            }
        }
        return ::operator new(kBlockSize);
    }

    static void Give(void *block)
    {
        if (block == nullptr)
            return;
        CBlockRecycler &recycler = Get();
        std::lock_guard<std::mutex> lock(recycler.m_lock);
        recycler.m_free = ::new (block) SFreeBlock {recycler.m_free};
    }

private:
    struct SFreeBlock
    {
        SFreeBlock *next;
    };

    static CBlockRecycler &Get()
    {
        // Never destroyed: commands may be freed while the process exits.
        static CBlockRecycler *instance = new CBlockRecycler();
        return *instance;
    }

    std::mutex m_lock;
    SFreeBlock *m_free = nullptr;
};

// An allocator whose blocks of kBlockSize bytes are recycled; any other size
// goes to the heap. For containers that allocate fixed-size nodes, like the
// deque of render commands.
template <typename T, std::size_t kBlockSize>
class CRecyclingAllocator
{
public:
    using value_type = T;

    template <typename U>
    struct rebind
    {
        using other = CRecyclingAllocator<U, kBlockSize>;
    };

    CRecyclingAllocator() = default;
    template <typename U>
    CRecyclingAllocator(const CRecyclingAllocator<U, kBlockSize> &)
    {
    }

    T *allocate(std::size_t count)
    {
        if (count * sizeof(T) == kBlockSize)
            return static_cast<T *>(CBlockRecycler<kBlockSize>::Take());
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T *block, std::size_t count)
    {
        if (count * sizeof(T) == kBlockSize)
            CBlockRecycler<kBlockSize>::Give(block);
        else
            std::allocator<T>().deallocate(block, count);
    }

    template <typename U>
    bool operator==(const CRecyclingAllocator<U, kBlockSize> &) const
    {
        return true;
    }
};
