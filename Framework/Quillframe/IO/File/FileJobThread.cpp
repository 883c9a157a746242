/*
 * Runs jobs one after another on a thread that is created by the first Start and then reused.
 * m_lock guards the job and both flags: Start sets m_running and wakes Run, which clears it after
 * the job and wakes those who wait. A job must not call Wait, which would block forever, nor let
 * an exception escape, which would end the process.
 */
#include "IO/File/FileJobThread.h"

#include "Platform/Shared/Core.h"

#include <utility>

CFileJobThread::CFileJobThread(std::string threadName) : m_threadName(std::move(threadName)) {}

CFileJobThread::~CFileJobThread()
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_finished.wait(lock, [this] { return !m_running; });
        m_stop = true;
    }
    m_started.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

bool CFileJobThread::Start(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running)
            return false;
        m_job = std::move(job);
        m_running = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&CFileJobThread::Run, this);
    }
    m_started.notify_one();
    return true;
}

bool CFileJobThread::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_running;
}

void CFileJobThread::Wait() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_finished.wait(lock, [this] { return !m_running; });
}

void CFileJobThread::Run()
{
    CCore::SetThreadName(m_threadName);
    std::unique_lock<std::mutex> lock(m_lock);
    while (true)
    {
        // The condition also covers a notification sent before this thread began to wait.
        m_started.wait(lock, [this] { return m_running || m_stop; });
        if (!m_running)
            break;
        std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        // Unlocked during the job so that IsDone and Start can answer meanwhile.
        lock.unlock();
        job();
        // The job's captures go before it counts as done: the caller may then free what they point at.
        job = nullptr;
        lock.lock();
        m_running = false;
        m_finished.notify_all();
    }
}
