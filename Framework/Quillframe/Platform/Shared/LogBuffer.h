#pragma once

#include "Platform/Shared/DebugStream.h"

#include <array>
#include <mutex>
#include <string>

// Keeps the newest 1000 log lines, for support e-mails. Any thread.
class CLogBuffer : public ILoggingComponent
{
public:
    static constexpr int kLineCount = 1000;

    void Write(const char *line) override;
    // Appends the stored lines, newest first, each followed by "\n"; returns out's length.
    size_t GetContents(std::string &out) const;

private:
    // Guards the lines: the debug stream writes from any thread while the game reads them.
    mutable std::mutex m_mutex;
    std::array<std::string, kLineCount> m_lines;
    int m_next = 0;
    bool m_wrapped = false;
};
