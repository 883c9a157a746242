/*
 * Formats log lines in shared member buffers and hands them to the attached outputs in the order
 * they were added. Both print methods hold one mutex from formatting until the last output has its
 * line, which keeps the buffers and lines whole. The component list is changed and searched
 * without that mutex.
 */
#include "Platform/Shared/DebugStream.h"

#include "Analytics/QFAnalytics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

CDebugStream *CDebugStream::Instance()
{
    // Never destroyed: threads may still log while the process exits.
    static CDebugStream *instance = new CDebugStream();
    return instance;
}

void CDebugStream::AddComponent(ILoggingComponent *component)
{
    if (component == nullptr)
        return;
    // Runs before the component joins the list, so it is told of the attachment before any line
    // reaches it.
    component->OnAttach();
    m_components.push_back(component);
}

void CDebugStream::RemoveComponent(ILoggingComponent *component)
{
    m_components.erase(std::remove(m_components.begin(), m_components.end(), component), m_components.end());
}

ILoggingComponent *CDebugStream::FindComponent(const std::type_info &type) const
{
    for (ILoggingComponent *component : m_components)
    {
        // Dereferencing gives the object's dynamic type. The match is exact: asking for a base
        // class does not find a derived one.
        if (typeid(*component) == type)
            return component;
    }
    return nullptr;
}

void CDebugStream::Print(const char *file, const char *function, int line, const char *format, ...)
{
    if (format == nullptr)
        return;
    // The mutex is not recursive, so an output's Write must not print through this stream.
    std::lock_guard<std::mutex> lock(m_mutex);

    va_list args;
    va_start(args, format);
    std::vsnprintf(m_message, kMaxMessageLength + 1, format, args);
    va_end(args);

    const char *baseName = file ? file : "";
    if (const char *slash = std::strrchr(baseName, '/'))
        baseName = slash + 1;
    if (function == nullptr)
        function = "";

    // m_line has 512 bytes more than a message buffer to hold the location; snprintf cuts whatever
    // goes beyond that.
    std::snprintf(m_line, sizeof(m_line), ">> %s:%d %s %s", baseName, line, function, m_message);
    for (ILoggingComponent *component : m_components)
        component->Write(m_line);

    QFAnalytics::Instance()->LogFormatted("ERROR: %s(%d) %s %s", baseName, line, function, m_message);
}

void CDebugStream::PrintRaw(const char *format, ...)
{
    if (format == nullptr || format[0] == '\0')
        return;
    std::lock_guard<std::mutex> lock(m_mutex);

    const std::time_t now = std::time(nullptr);
    // The local time is converted at most once per second of logging. The stored second starts at
    // -1, so the first call fills the prefix.
    if (now != m_timePrefixSecond)
    {
        std::tm local {};
        localtime_r(&now, &local);
        std::strftime(m_timePrefix, sizeof(m_timePrefix), "%d/%m/%y %H:%M:%S > ", &local);
        m_timePrefixSecond = now;
    }

    // The prefix takes 20 characters, which leaves 20480 - 20 - 1 = 20459 for the message before
    // it is cut.
    const size_t prefixLength = std::strlen(m_timePrefix);
    std::memcpy(m_raw, m_timePrefix, prefixLength + 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_raw + prefixLength, kBufferSize - prefixLength, format, args);
    va_end(args);

    for (ILoggingComponent *component : m_components)
        component->Write(m_raw);
}
