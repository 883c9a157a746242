#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

// Heap blocks of one size, kept for reuse instead of freed. Render commands are
// made on the main thread and freed on the render thread every frame; recycling
// their blocks keeps a steady frame off the allocator. Blocks come from and
// return to ::operator new of exactly kBlockSize bytes, so a payload made with
// a plain new of a trivial type of that size may be handed back here. The free
// lists keep as many blocks as were ever in flight at once. Thread-safe and
// lock-free: each thread keeps the blocks it gave and took in lists of its
// own, passes given blocks to a shared stack a chunk at a time, and takes the
// whole stack when its lists run dry; so most calls make no atomic operation.
// A thread's lists go back to the shared stack when the thread ends.
template <std::size_t kBlockSize>
class CBlockRecycler
{
    static_assert(kBlockSize >= sizeof(void *), "a free block holds the link to the next");

public:
    // Given blocks a thread keeps before passing them on.
    static constexpr std::size_t kChunkBlocks = 64;

    static void *Take()
    {
        SThreadLists &own = t_own;
        if (own.taken == nullptr)
        {
            if (own.given != nullptr)
            {
                own.taken = own.given;
                own.given = own.givenLast = nullptr;
                own.givenCount = 0;
            }
            else
            {
                own.taken = Shared().exchange(nullptr, std::memory_order_acquire);
            }
        }
        if (SFreeBlock *block = own.taken)
        {
            own.taken = block->next;
            return block;
        }
        return ::operator new(kBlockSize);
    }

    static void Give(void *block)
    {
        if (block == nullptr)
            return;
        SThreadLists &own = t_own;
        own.given = ::new (block) SFreeBlock {own.given};
        if (own.givenLast == nullptr)
            own.givenLast = own.given;
        if (++own.givenCount == kChunkBlocks)
        {
            Push(own.given, own.givenLast);
            own.given = own.givenLast = nullptr;
            own.givenCount = 0;
        }
    }

private:
    struct SFreeBlock
    {
        SFreeBlock *next;
    };

    // The blocks a thread holds: taken from the shared stack, and given.
    struct SThreadLists
    {
        SThreadLists() = default;
        SThreadLists(const SThreadLists &) = delete;
        SThreadLists &operator=(const SThreadLists &) = delete;
        ~SThreadLists()
        {
            if (given != nullptr)
                Push(given, givenLast);
            if (taken == nullptr)
                return;
            SFreeBlock *last = taken;
            while (last->next != nullptr)
                last = last->next;
            Push(taken, last);
        }

        SFreeBlock *taken = nullptr;
        SFreeBlock *given = nullptr;
        SFreeBlock *givenLast = nullptr;
        std::size_t givenCount = 0;
    };

    // Pushes the chain first..last onto the shared stack.
    static void Push(SFreeBlock *first, SFreeBlock *last)
    {
        std::atomic<SFreeBlock *> &shared = Shared();
        last->next = shared.load(std::memory_order_relaxed);
        while (!shared.compare_exchange_weak(last->next, first, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }

    static std::atomic<SFreeBlock *> &Shared()
    {
        // Blocks may be given back while the process exits: never destroyed.
        static std::atomic<SFreeBlock *> stack {nullptr};
        return stack;
    }

    static thread_local SThreadLists t_own;
};

template <std::size_t kBlockSize>
thread_local typename CBlockRecycler<kBlockSize>::SThreadLists CBlockRecycler<kBlockSize>::t_own;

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
