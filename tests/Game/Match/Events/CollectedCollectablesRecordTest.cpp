/*
 * Feeds hand-built bytes to the collected-collectables record to check how a count from a peer is
 * handled. A helper writes the announced count apart from the entries present, so the two can
 * disagree.
 */
#include "Game/Match/Events/NetworkEventRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Little-endian words: type, count, then eight bytes per entry. Ids run from 1, which lets a test
// tell which entries were kept.
std::string CollectedBytes(std::uint32_t count, std::uint32_t present)
{
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(eNET_OpponentCollectedCollectable);
    put(count);
    for (std::uint32_t n = 0; n < present; ++n)
    {
        put(n + 1);
        put(0);
    }
    return bytes;
}

// A peer's list longer than a record carries is cut to the limit, its other ids skipped; a count the bytes do
// not back is refused.
TEST(CollectedCollectablesRecord, LongListsAreCutToTheLimit)
{
    struct Case
    {
        std::uint32_t count;
        std::uint32_t present;
        bool read;
        std::size_t kept;
    };
    const Case cases[] = {
        {3, 3, true, 3},
        {NetworkEventLimits::kCollectables, NetworkEventLimits::kCollectables, true, NetworkEventLimits::kCollectables},
        {1000000, 1000000, true, NetworkEventLimits::kCollectables},
        {1000000, 10, false, 0},
        {0xFFFFFFFFu, 4, false, 0},
    };
    for (const Case &c : cases)
    {
        std::istringstream in(CollectedBytes(c.count, c.present));
        SOpponentCollectedCollectable record;
        EXPECT_EQ(record.ReadBinary(in), c.read) << c.count;
        if (!c.read)
            continue;
        ASSERT_EQ(record.CollectableIDs.size(), c.kept) << c.count;
        EXPECT_EQ(record.CollectableIDs.front(), 1u);
        // With ids counted from 1, the last one equals the size only if the first entries were
        // kept in order.
        EXPECT_EQ(record.CollectableIDs.back(), c.kept);
    }
}

TEST(CollectedCollectablesRecord, WritingCutsToTheLimit)
{
    SOpponentCollectedCollectable record;
    record.CollectableIDs.assign(NetworkEventLimits::kCollectables + 5, 7);
    std::ostringstream out;
    record.WriteBinary(out);
    std::istringstream in(out.str());
    SOpponentCollectedCollectable read;
    ASSERT_TRUE(read.ReadBinary(in));
    EXPECT_EQ(read.CollectableIDs.size(), NetworkEventLimits::kCollectables);
}
} // namespace
