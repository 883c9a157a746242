#include "IO/File/FileJobThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

// One job at a time: another is refused while one runs; Wait and the destructor wait for it, and its captures
// are gone once it counts as done.
TEST(FileJobThread, RunsOneJobAtATimeAndWaitsForIt)
{
    std::mutex lock;
    std::condition_variable released;
    bool held = true;
    int runs = 0;
    auto capture = std::make_shared<int>(7);
    std::weak_ptr<int> watched = capture;
    {
        CFileJobThread thread("Test Jobs");
        EXPECT_TRUE(thread.IsDone());
        ASSERT_TRUE(thread.Start([&, capture] {
            std::unique_lock<std::mutex> waiting(lock);
            released.wait(waiting, [&] { return !held; });
            runs += *capture;
        }));
        capture.reset();
        EXPECT_FALSE(thread.IsDone());
        EXPECT_FALSE(thread.Start([&] { runs += 100; }));
        {
            std::lock_guard<std::mutex> guard(lock);
            held = false;
        }
        released.notify_all();
        thread.Wait();
        EXPECT_TRUE(thread.IsDone());
        EXPECT_EQ(runs, 7);
        EXPECT_TRUE(watched.expired());
        ASSERT_TRUE(thread.Start([&] { runs += 1; }));
    }
    EXPECT_EQ(runs, 8);
}
