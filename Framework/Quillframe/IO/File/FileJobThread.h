#pragma once

// File work run off the caller's thread, one job at a time, on a thread of its own started with the first job.
// The job must touch nothing the caller uses meanwhile; the caller takes its results once IsDone. The destructor
// waits for the job that runs, then ends the thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CFileJobThread
{
public:
    explicit CFileJobThread(std::string threadName);
    ~CFileJobThread();
    CFileJobThread(const CFileJobThread &) = delete;
    CFileJobThread &operator=(const CFileJobThread &) = delete;

    // Hands the job over; false, and nothing started, while another one runs.
    bool Start(std::function<void()> job);
    // No job runs (true before the first one).
    bool IsDone() const;
    // Blocks until no job runs.
    void Wait() const;

private:
    // The job thread.
    void Run();

    const std::string m_threadName;
    mutable std::mutex m_lock;
    std::condition_variable m_started;
    mutable std::condition_variable m_finished;
    std::function<void()> m_job;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};
