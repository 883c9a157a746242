#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Lines that callbacks on the network thread record, for the test thread to wait on.
class CRecorder
{
public:
    void Add(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        m_changed.notify_all();
    }

    size_t Count(const std::string &line) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t count = 0;
        for (const std::string &entry : m_lines)
            count += entry == line ? 1 : 0;
        return count;
    }

    // Waits until line has been recorded at least count times.
    bool WaitFor(const std::string &line, size_t count, std::chrono::milliseconds timeout) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&]() {
            size_t seen = 0;
            for (const std::string &entry : m_lines)
                seen += entry == line ? 1 : 0;
            return seen >= count;
        });
    }

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};
