#pragma once

#include "Platform/Shared/DebugStream.h"

#include <mutex>
#include <string>
#include <vector>

// Collects debug-stream lines while it lives. Attach and detach only while no other thread logs.
class CLogCapture : public ILoggingComponent
{
public:
    CLogCapture() { CDebugStream::Instance()->AddComponent(this); }
    ~CLogCapture() override { CDebugStream::Instance()->RemoveComponent(this); }

    void Write(const char *line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(line);
    }

    size_t Count(const std::string &text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t count = 0;
        for (const std::string &line : m_lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
