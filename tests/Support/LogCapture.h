#pragma once

#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// Collects the debug stream's lines, oldest first, while it lives. Any thread may log into it, also while
// it is created and destroyed.
class CLogCapture : public ILoggingComponent
{
public:
    CLogCapture() { CDebugStream::Instance()->AddComponent(this); }
    ~CLogCapture() override { CDebugStream::Instance()->RemoveComponent(this); }
    CLogCapture(const CLogCapture &) = delete;
    CLogCapture &operator=(const CLogCapture &) = delete;

    void Write(const char *line) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    }

    // A copy of the lines so far.
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    size_t Size() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }
    bool Empty() const { return Size() == 0; }

    // The lines so far, each ended by '\n'.
    std::string Text() const
    {
        std::lock_guard lock(m_mutex);
        std::string text;
        for (const std::string &line : m_lines)
            text += line + "\n";
        return text;
    }

    // Lines that contain the text.
    size_t Count(const std::string &text) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string &line) {
            return line.find(text) != std::string::npos;
        }));
    }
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
