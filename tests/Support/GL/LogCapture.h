/*
 * Adds itself to the debug stream when constructed and stores the lines handed to Write until
 * Clear or destruction. The lock lets one thread write while another counts.
 */
#pragma once

#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// Collects the debug stream's lines while it lives.
class CLogLines : public ILoggingComponent
{
public:
    CLogLines() { CDebugStream::Instance()->AddComponent(this); }
    ~CLogLines() override { CDebugStream::Instance()->RemoveComponent(this); }
    // The stream is given this object's address, so a copy would not be registered itself.
    CLogLines(const CLogLines &) = delete;
    CLogLines &operator=(const CLogLines &) = delete;

    void Write(const char *line) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    }

    // Lines that contain the text.
    size_t Count(const std::string &text) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string &line) {
            return line.find(text) != std::string::npos;
        }));
    }
    // Takes no lock here, as Count locks the mutex and std::mutex is not recursive.
    bool Contains(const std::string &text) const { return Count(text) != 0; }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
