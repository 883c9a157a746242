#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>

// Work the service modules put off to a later frame: a failure that must not be delivered from inside the
// call that caused it, and the paused re-send of a request the server declared unavailable. Each task is
// guarded by a weak reference to its owner and dropped when the owner has gone. Main thread only.
class QXModuleScheduler
{
public:
    // Milliseconds of a monotonic clock.
    using tClock = std::function<int64_t()>;
    using tTask = std::function<void()>;

    // Pumped by the module registry once per frame; its jitter generator is seeded from the device.
    static QXModuleScheduler &Instance();

    // A null clock means the steady clock.
    QXModuleScheduler(tClock clock, uint32_t jitterSeed);
    QXModuleScheduler(const QXModuleScheduler &) = delete;
    QXModuleScheduler &operator=(const QXModuleScheduler &) = delete;

    // Runs task at the first Update at least delayMS after now, never inside the caller's call, and only
    // while guard is alive. Tasks due together run in the order they were posted.
    void Post(int64_t delayMS, std::weak_ptr<void> guard, tTask task);
    // Runs the tasks that are due; tasks they post wait for a later Update.
    void Update();

    int64_t Now() const { return m_clock(); }
    size_t GetTaskCount() const { return m_tasks.size(); }
    // The due time of the earliest task; false when none waits.
    bool GetNextDueMS(int64_t &dueMS) const;

    // The pause before re-send number resend (1 for the first): 0.5 s doubling per re-send up to 8 s, plus
    // up to a quarter more of jitter, so that devices turned away together do not come back together.
    int64_t ResendPauseMS(int32_t resend);

    static constexpr int64_t kFirstResendPauseMS = 500;
    static constexpr int64_t kLongestResendPauseMS = 8000;

private:
    struct STask
    {
        std::weak_ptr<void> guard;
        tTask task;
    };

    tClock m_clock;
    std::mt19937 m_jitter;
    // By due time; equal times keep their posting order.
    std::multimap<int64_t, STask> m_tasks;
};
