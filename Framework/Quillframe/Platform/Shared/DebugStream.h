#pragma once

#include <ctime>
#include <mutex>
#include <typeinfo>
#include <vector>

// An output of the debug stream (a log buffer, a console, a file).
class ILoggingComponent
{
public:
    virtual ~ILoggingComponent() = default;
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual void Write(const char *line) = 0;
};

// The process-wide log: formats a line and hands it to every attached output.
// Any thread may print; lines never interleave.
class CDebugStream
{
public:
    static constexpr size_t kBufferSize = 20480;
    static constexpr size_t kMaxMessageLength = 20477;

    static CDebugStream *Instance();

    // Attaching and detaching are start-up operations on the main thread.
    void AddComponent(ILoggingComponent *component);
    void RemoveComponent(ILoggingComponent *component);
    ILoggingComponent *FindComponent(const std::type_info &type) const;

    // ">> file:line function message"; also passed to the analytics log.
    void Print(const char *file, const char *function, int line, const char *format, ...)
        __attribute__((format(printf, 5, 6)));
    // "dd/mm/yy HH:MM:SS > message".
    void PrintRaw(const char *format, ...) __attribute__((format(printf, 2, 3)));

private:
    CDebugStream() = default;

    std::vector<ILoggingComponent *> m_components;
    std::mutex m_mutex;
    char m_message[kBufferSize] = {};
    char m_line[kBufferSize + 512] = {};
    char m_raw[kBufferSize] = {};
    char m_timePrefix[64] = {};
    std::time_t m_timePrefixSecond = -1;
};

// Logs a located line from the calling function.
#define QX_PRINT(...) CDebugStream::Instance()->Print(__FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
