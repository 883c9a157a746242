#pragma once

#include "Platform/Shared/Assert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

enum eRingBufferResult
{
    eRingBufferResult_None = 0,
    eRingBufferResult_EndOfData = 1, // nothing left to take at the cursor (or, for a removal, at the head)
    eRingBufferResult_Full = 2,      // a write stopped because no slot was free
    eRingBufferResult_Success = 3,
};

// Outcome of an element operation; the lengths and offsets only serve logging.
struct SRingBufferResult
{
    eRingBufferResult status = eRingBufferResult_None;
    size_t lengthBefore = 0;
    size_t lengthAfter = 0;
    size_t offsetBefore = 0;
    size_t offsetAfter = 0;
};

// Bounded circular queue with a read-ahead cursor. Decoders read, search and back up with the cursor without
// consuming; elements leave only through Discard. One slot always stays free, so it holds at most uCapacity
// elements. Offsets are counted from the head. Each operation is atomic; a sequence of them is not, so only one
// thread may consume from a buffer.
template <typename T, size_t uCapacity>
class CRingBuffer
{
public:
    static constexpr size_t kCapacity = uCapacity;

    // Appends until everything is stored or the buffer is full; what was stored stays.
    SRingBufferResult Write(const T *elements, size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        SRingBufferResult result = Begin();
        result.status = eRingBufferResult_Success;
        for (size_t i = 0; i < count; ++i)
        {
            if (Next(m_write) == m_read)
            {
                result.status = eRingBufferResult_Full;
                break;
            }
            m_storage[m_write] = elements[i];
            m_write = Next(m_write);
        }
        return End(result);
    }

    SRingBufferResult Write(const T &element) { return Write(&element, 1); }

    // Copies the element at the cursor and advances the cursor; consumes nothing.
    SRingBufferResult Read(T &element)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        SRingBufferResult result = Begin();
        if (m_cursor == m_write)
        {
            result.status = eRingBufferResult_EndOfData;
            return End(result);
        }
        element = m_storage[m_cursor];
        m_cursor = Next(m_cursor);
        result.status = eRingBufferResult_Success;
        return End(result);
    }

    // Puts the cursor at head + min(offset, length).
    void Seek(size_t offset)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_cursor = (m_read + std::min(offset, LengthLocked())) % kSlots;
    }

    // Removes up to count elements from the head; the cursor is never left behind the head.
    size_t Discard(size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        size_t removed = 0;
        while (removed < count && m_read != m_write)
        {
            const bool cursorAtHead = m_cursor == m_read;
            m_storage[m_read] = T {};
            m_read = Next(m_read);
            if (cursorAtHead)
                m_cursor = m_read;
            ++removed;
        }
        return removed;
    }

    // Offset of the first match at or after the cursor, or the length when there is none. The cursor stays.
    size_t Search(const T *pattern, size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const size_t length = LengthLocked();
        const size_t start = OffsetLocked();
        size_t found = length;
        for (size_t offset = start; count <= length && offset <= length - count; ++offset)
        {
            Seek(offset);
            bool match = true;
            for (size_t i = 0; i < count && match; ++i)
            {
                T element {};
                if (Read(element).status != eRingBufferResult_Success)
                {
                    _QXAssert(false, "offset < GetLength() but Read() failed - this shouldn't be possible", __FILE__,
                              __PRETTY_FUNCTION__, __LINE__);
                    match = false;
                }
                else if (!(element == pattern[i]))
                {
                    match = false;
                }
            }
            if (match)
            {
                found = offset;
                break;
            }
        }
        Seek(start);
        return found;
    }

    size_t GetLength() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return LengthLocked();
    }

    size_t GetOffset() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return OffsetLocked();
    }

    // Empties the buffer. Dropped slots keep their old values until overwritten.
    void Clear()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_write = 0;
        m_read = 0;
        m_cursor = 0;
    }

private:
    static constexpr size_t kSlots = uCapacity + 1;

    static size_t Next(size_t index) { return index == uCapacity ? 0 : index + 1; }
    size_t LengthLocked() const { return (m_write + kSlots - m_read) % kSlots; }
    size_t OffsetLocked() const { return (m_cursor + kSlots - m_read) % kSlots; }

    SRingBufferResult Begin() const
    {
        SRingBufferResult result;
        result.lengthBefore = LengthLocked();
        result.offsetBefore = OffsetLocked();
        return result;
    }

    SRingBufferResult End(SRingBufferResult result) const
    {
        result.lengthAfter = LengthLocked();
        result.offsetAfter = OffsetLocked();
        return result;
    }

    std::array<T, kSlots> m_storage {};
    size_t m_write = 0;
    size_t m_read = 0;
    size_t m_cursor = 0;
    mutable std::recursive_mutex m_mutex;
};

// A connection's received bytes, waiting to be framed.
using tPacketReceiveBuffer = CRingBuffer<unsigned char, 65535>;
// A connection's encoded frames, waiting to be written.
using tPacketSendBuffer = CRingBuffer<std::vector<uint8_t>, 1024>;
