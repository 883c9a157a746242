#include "Graphics/Render/BlockRecycler.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
// Each test has a block size of its own: the recyclers are process-wide.
template <std::size_t kSize>
std::vector<void *> TakeBlocks(size_t count)
{
    std::vector<void *> blocks;
    for (size_t i = 0; i < count; ++i)
        blocks.push_back(CBlockRecycler<kSize>::Take());
    return blocks;
}

TEST(BlockRecyclerTest, GivenBlocksAreTakenAgain)
{
    using tRecycler = CBlockRecycler<40>;
    const std::vector<void *> first = TakeBlocks<40>(3 * tRecycler::kChunkBlocks);
    for (void *block : first)
        tRecycler::Give(block);
    tRecycler::Give(nullptr);
    const std::vector<void *> second = TakeBlocks<40>(first.size());
    EXPECT_EQ(std::set<void *>(first.begin(), first.end()), std::set<void *>(second.begin(), second.end()));
    for (void *block : second)
        tRecycler::Give(block);
}

// The render thread gives back what the main thread took: whole chunks on
// the way, and the rest when the thread ends.
TEST(BlockRecyclerTest, BlocksGivenOnAnotherThreadReachTheTaker)
{
    using tRecycler = CBlockRecycler<48>;
    const size_t count = 2 * tRecycler::kChunkBlocks + 5;
    const std::vector<void *> taken = TakeBlocks<48>(count);
    std::thread render([&] {
        for (void *block : taken)
            tRecycler::Give(block);
    });
    render.join();
    const std::vector<void *> again = TakeBlocks<48>(count);
    EXPECT_EQ(std::set<void *>(taken.begin(), taken.end()), std::set<void *>(again.begin(), again.end()));
    for (void *block : again)
        tRecycler::Give(block);
}

// Blocks a thread took from the shared stack and never used go back with it.
TEST(BlockRecyclerTest, AThreadsUnusedBlocksReturnWhenItEnds)
{
    using tRecycler = CBlockRecycler<56>;
    const std::vector<void *> given = TakeBlocks<56>(tRecycler::kChunkBlocks);
    for (void *block : given)
        tRecycler::Give(block); // one chunk: on the shared stack
    std::thread other([] { tRecycler::Give(tRecycler::Take()); });
    other.join();
    const std::vector<void *> again = TakeBlocks<56>(given.size());
    EXPECT_EQ(std::set<void *>(given.begin(), given.end()), std::set<void *>(again.begin(), again.end()));
    for (void *block : again)
        tRecycler::Give(block);
}
}
