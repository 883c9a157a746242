/*
 * Checks that message numbers rise by one per constructed message and stay unique when several
 * threads construct messages together.
 */
#include "Networking/Core/Message/NetworkMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
TEST(NetworkMessage, NumbersStepByOne)
{
    const CNetworkMessage first;
    const CNetworkMessage second;
    EXPECT_EQ(second.GetMessageNumber(), first.GetMessageNumber() + 1);
}

// Messages are made on the main thread and the network thread alike: no number is handed out twice.
TEST(NetworkMessage, NumbersAreUniqueAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // Sized before the threads start, and a thread appends only to its own inner vector, so no
    // lock is needed.
    std::vector<std::vector<uint64_t>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&numbers, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                    numbers[static_cast<size_t>(t)].push_back(CNetworkMessage().GetMessageNumber());
            });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::vector<uint64_t> all;
    for (const std::vector<uint64_t> &some : numbers)
        all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // Beyond being unique, the numbers have no gaps: 4 threads times 2000 messages must span
    // exactly 8000 values.
    EXPECT_EQ(all.back() - all.front() + 1, all.size());
}
}
