/*
 * Compares the ring buffer with a simple queue that is easy to verify by reading. Long random runs
 * apply the same operation to both and check results, length and cursor after every step, once
 * directly and once through the view that Locked passes to its callback. Shorter tests then spell
 * out single rules with small numbers: partial writes, reads at the end, searches, discards and
 * frames as elements. The last test walks through every combination of head and cursor position in
 * a small buffer, so that spans and matches cross the end of the storage.
 */
#include "Networking/Core/Buffering/RingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace
{
// The plain queue the ring buffer must behave like: elements from the head, a cursor offset into them.
struct SModel
{
    size_t capacity;
    std::deque<unsigned char> elements;
    // Next element to read, counted from the head. It stays between 0 and the number of elements.
    size_t cursor = 0;

    // Stores the leading bytes that fit and drops the rest. The subtraction cannot wrap, because
    // the queue never grows beyond its capacity.
    size_t Write(const std::vector<unsigned char> &bytes)
    {
        const size_t stored = std::min(bytes.size(), capacity - elements.size());
        elements.insert(elements.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(stored));
        return stored;
    }
    // At the end it returns false and leaves the value as it was, a rule the comparison relies on.
    bool Read(unsigned char &value)
    {
        if (cursor == elements.size())
            return false;
        value = elements[cursor++];
        return true;
    }
    void Seek(size_t offset) { cursor = std::min(offset, elements.size()); }
    // Removes from the head, read or unread. The cursor moves down with the elements so that it
    // stays on the same one: at 5, a discard of 3 leaves 2. If its element was removed, it goes to
    // the new head.
    size_t Discard(size_t count)
    {
        const size_t removed = std::min(count, elements.size());
        elements.erase(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(removed));
        cursor = cursor > removed ? cursor - removed : 0;
        return removed;
    }
    // Starts at the cursor but returns an offset from the head; the length means not found. Adding
    // the pattern size to the position, rather than subtracting it from the length, keeps the
    // unsigned arithmetic from wrapping when the pattern is longer than the data.
    size_t Search(const std::vector<unsigned char> &pattern) const
    {
        for (size_t at = cursor; at + pattern.size() <= elements.size(); ++at)
        {
            if (std::equal(pattern.begin(), pattern.end(), elements.begin() + static_cast<std::ptrdiff_t>(at)))
                return at;
        }
        return elements.size();
    }
};

// throughView: the consumer's operations go through the view Locked hands out, one operation a lock.
template <size_t Capacity>
void CompareWithModel(uint32_t seed, int steps, size_t maxWrite, bool throughView = false)
{
    auto buffer = std::make_unique<CRingBuffer<unsigned char, Capacity>>();
    // Runs an operation on the buffer itself or on the locked view. The operations take auto &
    // because the two may have different types.
    const auto consume = [&buffer, throughView](auto operation) {
        return throughView ? buffer->Locked(operation) : operation(*buffer);
    };
    SModel model {Capacity, {}, 0};
    // The standard fixes the output of this engine, and plain remainders are used instead of
    // distributions, so a failing step can be repeated on any platform.
    std::mt19937 random(seed);
    // A small alphabet so that searches find something.
    const auto byte = [&random] { return static_cast<unsigned char>('a' + random() % 3); };
    for (int step = 0; step < steps; ++step)
    {
        SCOPED_TRACE(step);
        // Two of the seven cases write, which helps to bring the buffer to its capacity; a clear
        // happens in about one step of 140.
        switch (random() % 7)
        {
        case 0:
        case 1:
        {
            // The length can be 0 and, with capacity 7 and a maximum of 9, also more than an empty
            // buffer holds.
            std::vector<unsigned char> bytes(random() % (maxWrite + 1));
            std::generate(bytes.begin(), bytes.end(), byte);
            const SRingBufferResult result = buffer->Write(bytes.data(), bytes.size());
            const size_t stored = model.Write(bytes);
            EXPECT_EQ(result.status, stored == bytes.size() ? eRingBufferResult_Success : eRingBufferResult_Full);
            EXPECT_EQ(result.lengthAfter, model.elements.size());
            break;
        }
        case 2:
        {
            // Both targets start with the same marker, so a failed read that still wrote something
            // shows up as a difference.
            unsigned char actual = 0xEE;
            unsigned char expected = 0xEE;
            const bool read = model.Read(expected);
            EXPECT_EQ(consume([&actual](auto &reader) { return reader.Read(actual).status; }),
                      read ? eRingBufferResult_Success : eRingBufferResult_EndOfData);
            EXPECT_EQ(actual, expected);
            break;
        }
        case 3:
        {
            // Reaches up to two past the end, to test that the cursor is clamped there.
            const size_t offset = random() % (model.elements.size() + 3);
            consume([offset](auto &reader) {
                reader.Seek(offset);
                // Gives this operation a result like the others passed to consume.
                return 0;
            });
            model.Seek(offset);
            break;
        }
        case 4:
        {
            const size_t count = random() % (maxWrite + 1);
            EXPECT_EQ(consume([count](auto &reader) { return reader.Discard(count); }), model.Discard(count));
            break;
        }
        case 5:
        {
            std::vector<unsigned char> pattern(1 + random() % 4);
            std::generate(pattern.begin(), pattern.end(), byte);
            EXPECT_EQ(consume([&pattern](auto &reader) { return reader.Search(pattern.data(), pattern.size()); }),
                      model.Search(pattern));
            break;
        }
        default:
            if (random() % 20 == 0)
            {
                buffer->Clear();
                model = SModel {Capacity, {}, 0};
            }
            break;
        }
        // Checked after every step and fatal, since once the two have drifted apart every later
        // step would fail as well.
        ASSERT_EQ(consume([](auto &reader) { return reader.GetLength(); }), model.elements.size());
        ASSERT_EQ(consume([](auto &reader) { return reader.GetOffset(); }), model.cursor);
    }
}
}

TEST(RingBuffer, MatchesModelAtCapacity7)
{
    CompareWithModel<7>(7u, 20000, 9);
}

TEST(RingBuffer, MatchesModelThroughTheLockedView)
{
    CompareWithModel<7>(11u, 20000, 9, true);
}

TEST(RingBuffer, MatchesModelAtCapacity65535)
{
    // Two writes can already exceed the capacity, so large blocks get cut off at the full mark.
    CompareWithModel<65535>(65535u, 4000, 40000);
}

TEST(RingBuffer, HoldsExactlyItsCapacity)
{
    auto buffer = std::make_unique<tPacketReceiveBuffer>();
    std::vector<unsigned char> bytes(65535, 0x5a);
    EXPECT_EQ(buffer->Write(bytes.data(), bytes.size()).status, eRingBufferResult_Success);
    const unsigned char extra = 1;
    // One element more is refused, while all 65535 were accepted: no slot is given up to tell a
    // full buffer from an empty one.
    EXPECT_EQ(buffer->Write(extra).status, eRingBufferResult_Full);
    EXPECT_EQ(buffer->GetLength(), 65535u);
}

TEST(RingBuffer, PartialWriteKeepsWhatFits)
{
    CRingBuffer<unsigned char, 7> buffer;
    const unsigned char first[3] = {1, 2, 3};
    buffer.Write(first, 3);
    const unsigned char ten[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // Three elements are held and four places are free, so 10 to 13 are stored and offset 6 holds
    // 13.
    const SRingBufferResult result = buffer.Write(ten, 10);
    EXPECT_EQ(result.status, eRingBufferResult_Full);
    EXPECT_EQ(result.lengthBefore, 3u);
    EXPECT_EQ(result.lengthAfter, 7u);
    buffer.Seek(6);
    unsigned char last = 0;
    buffer.Read(last);
    EXPECT_EQ(last, 13);
}

TEST(RingBuffer, ReadAtEndLeavesTargetUntouched)
{
    CRingBuffer<unsigned char, 7> buffer;
    unsigned char target = 42;
    EXPECT_EQ(buffer.Read(target).status, eRingBufferResult_EndOfData);
    EXPECT_EQ(target, 42);
}

TEST(RingBuffer, SearchWaitsForTheWholePatternAndNeverLooksBehindTheCursor)
{
    CRingBuffer<unsigned char, 64> buffer;
    const unsigned char start[] = {'x', 'Q', 'X', 'M', 'l'};
    buffer.Write(start, sizeof(start));
    const unsigned char pattern[] = {'Q', 'X', 'M', 'l', 't'};
    // The data ends with the first four bytes of the pattern. That is not a match yet, so the
    // result is the length 5, and searching again after more data arrives finds it.
    EXPECT_EQ(buffer.Search(pattern, 5), 5u);
    const unsigned char rest[] = {'t', 'Q', 'X', 'M', 'l', 't'};
    buffer.Write(rest, sizeof(rest));
    // The match at 1 began in the first write and was completed by the second. The search leaves
    // the cursor where it was.
    EXPECT_EQ(buffer.Search(pattern, 5), 1u);
    EXPECT_EQ(buffer.GetOffset(), 0u);
    buffer.Seek(2);
    // The cursor is past the start of the first match, so the next one is found, still counted
    // from the head.
    EXPECT_EQ(buffer.Search(pattern, 5), 6u);
    EXPECT_EQ(buffer.GetOffset(), 2u);
}

TEST(RingBuffer, DiscardSeekAndClearAtTheEdges)
{
    CRingBuffer<unsigned char, 7> buffer;
    const unsigned char bytes[] = {1, 2, 3, 4};
    buffer.Write(bytes, 4);
    buffer.Seek(100);
    EXPECT_EQ(buffer.GetOffset(), 4u);
    // Asking for more than is held returns the number removed, and the cursor falls from 4 to 0
    // with it.
    EXPECT_EQ(buffer.Discard(10), 4u);
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetOffset(), 0u);
    buffer.Write(bytes, 4);
    buffer.Seek(3);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0u);
    EXPECT_EQ(buffer.GetOffset(), 0u);
}

TEST(RingBuffer, DiscardResetsFrameSlots)
{
    tPacketSendBuffer buffer;
    buffer.Write(std::vector<uint8_t> {1, 2, 3});
    buffer.Write(std::vector<uint8_t> {4});
    // An element here is a whole frame, so this drops {1, 2, 3} and not a single byte.
    EXPECT_EQ(buffer.Discard(1), 1u);
    std::vector<uint8_t> frame;
    EXPECT_EQ(buffer.Read(frame).status, eRingBufferResult_Success);
    EXPECT_EQ(frame, std::vector<uint8_t>({4}));
}

// Span reads and searches work on whole stretches of storage: check them at
// every head position, so that each stretch and match meets the wrap, for bytes
// (string search) and for other element types.
template <typename T>
void CheckSpansAtEveryWrap()
{
    // Small enough to try each of the 8 head and 8 cursor positions.
    constexpr size_t kCapacity = 7;
    for (size_t head = 0; head <= kCapacity; ++head)
    {
        for (size_t cursor = 0; cursor <= kCapacity; ++cursor)
        {
            SCOPED_TRACE(testing::Message() << "head " << head << ", cursor " << cursor);
            CRingBuffer<T, kCapacity> buffer;
            // Writing and then discarding filler moves the head through the storage and leaves the
            // buffer empty.
            const std::vector<T> filler(head, T {});
            buffer.Write(filler.data(), filler.size());
            buffer.Discard(head);
            std::vector<T> elements;
            for (size_t i = 0; i < kCapacity; ++i)
                elements.push_back(static_cast<T>('a' + (i * 5 + head) % 3));
            ASSERT_EQ(buffer.Write(elements.data(), elements.size()).status, eRingBufferResult_Success);

            // The model stores bytes; the elements are the letters a to c, so converting them from
            // a wider type loses nothing.
            SModel model {kCapacity, {elements.begin(), elements.end()}, 0};
            for (size_t length = 1; length <= 3; ++length)
            {
                // Takes every stretch of one to three elements as the pattern. The data repeats
                // with period 3, such as a c b a c b a, so a pattern that begins before the cursor
                // may be found again later or not at all.
                for (size_t first = 0; first + length <= kCapacity; ++first)
                {
                    const std::vector<T> pattern(elements.begin() + first, elements.begin() + first + length);
                    buffer.Seek(cursor);
                    model.Seek(cursor);
                    const std::vector<unsigned char> bytes(pattern.begin(), pattern.end());
                    EXPECT_EQ(buffer.Search(pattern.data(), pattern.size()), model.Search(bytes));
                    EXPECT_EQ(buffer.GetOffset(), model.cursor);
                }
            }

            buffer.Seek(cursor);
            // Asks for two more than the buffer can hold, so the read must stop at the end of the
            // data.
            std::vector<T> read(kCapacity + 2, T {});
            const size_t taken = buffer.ReadSpan(read.data(), read.size());
            // From cursor 2 it takes 5 elements, and from cursor 7 none.
            EXPECT_EQ(taken, kCapacity - std::min(cursor, kCapacity));
            EXPECT_TRUE(std::equal(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(taken),
                                   elements.begin() + static_cast<std::ptrdiff_t>(std::min(cursor, kCapacity))));
            EXPECT_EQ(buffer.GetOffset(), kCapacity);
        }
    }
}

TEST(RingBuffer, SpanReadsAndSearchesMatchAtEveryWrap)
{
    CheckSpansAtEveryWrap<unsigned char>();
    CheckSpansAtEveryWrap<int>();
}
