/*
 * Keeps deferred tasks sorted by due time: Post adds them, Update takes out and runs those whose
 * time has come, and ResendPauseMS works out delays suited to Post.
 */
#include "Networking/QXAPI/Modules/QXModuleScheduler.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
int64_t SteadyClockMS()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

QXModuleScheduler &QXModuleScheduler::Instance()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static QXModuleScheduler *instance = new QXModuleScheduler(nullptr, std::random_device()());
    return *instance;
}

QXModuleScheduler::QXModuleScheduler(tClock clock, uint32_t jitterSeed)
    : m_clock(clock ? std::move(clock) : tClock(SteadyClockMS)), m_jitter(jitterSeed)
{
}

void QXModuleScheduler::Post(int64_t delayMS, std::weak_ptr<void> guard, tTask task)
{
    m_tasks.emplace(m_clock() + std::max<int64_t>(delayMS, 0), STask {std::move(guard), std::move(task)});
}

void QXModuleScheduler::Update()
{
    // With the clock at 1000, tasks due at 900 and 1000 run and one due at 1001 waits.
    const auto due = m_tasks.upper_bound(m_clock());
    std::vector<STask> running;
    for (auto task = m_tasks.begin(); task != due; ++task)
        running.push_back(std::move(task->second));
    // Taken out before the first one runs, because a task may call Post and change the map.
    m_tasks.erase(m_tasks.begin(), due);
    for (STask &task : running)
    {
        // The locked reference keeps the owner alive until its task returns.
        if (const std::shared_ptr<void> owner = task.guard.lock())
            task.task();
    }
}

bool QXModuleScheduler::GetNextDueMS(int64_t &dueMS) const
{
    if (m_tasks.empty())
        return false;
    dueMS = m_tasks.begin()->first;
    return true;
}

int64_t QXModuleScheduler::ResendPauseMS(int32_t resend)
{
    int64_t pause = kFirstResendPauseMS;
    // Re-sends 1, 2 and 5 give 500, 1000 and 8000 ms before jitter; stopping at the cap keeps a
    // large number from overflowing.
    for (int32_t step = 1; step < resend && pause < kLongestResendPauseMS; ++step)
        pause *= 2;
    pause = std::min(pause, kLongestResendPauseMS);
    std::uniform_int_distribution<int64_t> jitter(0, pause / 4);
    return pause + jitter(m_jitter);
}
