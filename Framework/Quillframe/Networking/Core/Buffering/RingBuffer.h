#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <type_traits>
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
// elements. Offsets are counted from the head. Each operation is atomic; a sequence of them is not (Locked runs
// one under one lock), so only one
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
        const size_t free = uCapacity - LengthLocked();
        const size_t stored = std::min(count, free);
        result.status = stored < count ? eRingBufferResult_Full : eRingBufferResult_Success;
        // At most two spans: up to the end of the storage, then from its start.
        const size_t first = std::min(stored, kSlots - m_write);
        std::copy(elements, elements + first, m_storage.begin() + m_write);
        std::copy(elements + first, elements + stored, m_storage.begin());
        m_write = (m_write + stored) % kSlots;
        return End(result);
    }

    SRingBufferResult Write(const T &element) { return Write(&element, 1); }

    // Copies the element at the cursor and advances the cursor; consumes nothing.
    SRingBufferResult Read(T &element)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return ReadLocked(element);
    }

    // Copies up to count elements from the cursor on and advances the cursor past them, under one lock;
    // consumes nothing. Returns how many were there.
    size_t ReadSpan(T *elements, size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return ReadSpanLocked(elements, count);
    }

    // Puts the cursor at head + min(offset, length).
    void Seek(size_t offset)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        SeekLocked(offset);
    }

    // Removes up to count elements from the head; the cursor is never left behind the head.
    size_t Discard(size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return DiscardLocked(count);
    }

    // Offset of the first match at or after the cursor, or the length when there is none. The cursor stays.
    size_t Search(const T *pattern, size_t count)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return SearchLocked(pattern, count);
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
        ClearLocked();
    }

    // The consumer's operations above, without their locks: what Locked hands its work.
    class CView
    {
    public:
        explicit CView(CRingBuffer &buffer) : m_buffer(buffer) {}
        SRingBufferResult Read(T &element) { return m_buffer.ReadLocked(element); }
        size_t ReadSpan(T *elements, size_t count) { return m_buffer.ReadSpanLocked(elements, count); }
        void Seek(size_t offset) { m_buffer.SeekLocked(offset); }
        size_t Discard(size_t count) { return m_buffer.DiscardLocked(count); }
        size_t Search(const T *pattern, size_t count) { return m_buffer.SearchLocked(pattern, count); }
        size_t GetLength() const { return m_buffer.LengthLocked(); }
        size_t GetOffset() const { return m_buffer.OffsetLocked(); }
        void Clear() { m_buffer.ClearLocked(); }

    private:
        CRingBuffer &m_buffer;
    };

    // Runs work(view) under one lock: a decoder's many small reads of one frame then lock once, and no write
    // comes between them. The view is valid during the call only.
    template <typename Work>
    decltype(auto) Locked(Work &&work)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        CView view(*this);
        return work(view);
    }

private:
    static constexpr size_t kSlots = uCapacity + 1;
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    SRingBufferResult ReadLocked(T &element)
    {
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

    size_t ReadSpanLocked(T *elements, size_t count)
    {
        const size_t taken = std::min(count, (m_write + kSlots - m_cursor) % kSlots);
        const size_t first = std::min(taken, kSlots - m_cursor);
        std::copy(m_storage.begin() + m_cursor, m_storage.begin() + m_cursor + first, elements);
        std::copy(m_storage.begin(), m_storage.begin() + (taken - first), elements + first);
        m_cursor = (m_cursor + taken) % kSlots;
        return taken;
    }

    void SeekLocked(size_t offset) { m_cursor = (m_read + std::min(offset, LengthLocked())) % kSlots; }

    size_t DiscardLocked(size_t count)
    {
        const size_t removed = std::min(count, LengthLocked());
        const bool cursorPassed = OffsetLocked() < removed;
        const size_t first = std::min(removed, kSlots - m_read);
        std::fill(m_storage.begin() + m_read, m_storage.begin() + m_read + first, T {});
        std::fill(m_storage.begin(), m_storage.begin() + (removed - first), T {});
        m_read = (m_read + removed) % kSlots;
        if (cursorPassed)
            m_cursor = m_read;
        return removed;
    }

    size_t SearchLocked(const T *pattern, size_t count)
    {
        const size_t length = LengthLocked();
        const size_t start = OffsetLocked();
        if (count == 0)
            return start;
        if (count > length || start > length - count)
            return length;
        const size_t end = length - count + 1; // one past the last offset a match can start at
        // Windows before the end of the storage and after it are plain spans; those across it are
        // compared one by one.
        const size_t wrap = kSlots - m_read;
        const size_t straddle = wrap >= count - 1 ? wrap - (count - 1) : 0;
        const size_t beforeEnd = std::min(end, straddle);
        if (start < beforeEnd)
        {
            const size_t found = FindInSpan(m_read + start, beforeEnd - start + count - 1, pattern, count);
            if (found != kNotFound)
                return start + found;
        }
        for (size_t offset = std::max(start, straddle); offset < std::min(end, wrap); ++offset)
        {
            size_t i = 0;
            while (i < count && m_storage[(m_read + offset + i) % kSlots] == pattern[i])
                ++i;
            if (i == count)
                return offset;
        }
        const size_t afterWrap = std::max(start, wrap);
        if (afterWrap < end)
        {
            const size_t found = FindInSpan(afterWrap - wrap, end - afterWrap + count - 1, pattern, count);
            if (found != kNotFound)
                return afterWrap + found;
        }
        return length;
    }

    void ClearLocked()
    {
        m_write = 0;
        m_read = 0;
        m_cursor = 0;
    }

    // Position of the first whole match within storage [first, first + span), or kNotFound. Bytes go
    // through the string search, which scans with memchr.
    size_t FindInSpan(size_t first, size_t span, const T *pattern, size_t count) const
    {
        if constexpr (std::is_same_v<T, unsigned char>)
        {
            const std::string_view haystack(reinterpret_cast<const char *>(m_storage.data() + first), span);
            const size_t found = haystack.find(std::string_view(reinterpret_cast<const char *>(pattern), count));
            return found == std::string_view::npos ? kNotFound : found;
        }
        const auto begin = m_storage.begin() + first;
        const auto found = std::search(begin, begin + span, pattern, pattern + count);
        return found == begin + span ? kNotFound : static_cast<size_t>(found - begin);
    }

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
