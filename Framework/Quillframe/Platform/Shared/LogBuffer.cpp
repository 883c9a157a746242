/*
 * Keeps log lines in a mutex-guarded ring: once it is full, Write replaces the oldest line, and
 * GetContents walks backwards from m_next.
 */
#include "Platform/Shared/LogBuffer.h"

void CLogBuffer::Write(const char *line)
{
    std::lock_guard lock(m_mutex);
    m_lines[m_next] = line ? line : "";
    if (++m_next == kLineCount)
    {
        m_next = 0;
        m_wrapped = true;
    }
}

size_t CLogBuffer::GetContents(std::string &out) const
{
    std::lock_guard lock(m_mutex);
    const int count = m_wrapped ? kLineCount : m_next;
    for (int i = 1; i <= count; ++i)
    {
        // Adding kLineCount keeps the index non-negative: m_next 0 and i 1 read slot 999.
        out += m_lines[(m_next - i + kLineCount) % kLineCount];
        out += "\n";
    }
    return out.size();
}
