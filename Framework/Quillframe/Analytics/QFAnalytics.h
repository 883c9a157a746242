#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

class AnalyticsEventBuilder;

// Stand-in for the analytics hub: it has no back ends yet. Events and log lines
// go to an optional sink, so callers and tests can see what would be sent.
class QFAnalytics
{
public:
    using tEventSink = std::function<void(const AnalyticsEventBuilder &event, bool named, int group, unsigned backEndFlags)>;
    using tLogSink = std::function<void(const std::string &line)>;

    static QFAnalytics *Instance();

    void LogEvent(const AnalyticsEventBuilder &event, bool named, int group, unsigned backEndFlags);
    // A crash-report value: kept by key, the last one set wins.
    void SetCustomValue(const std::string &key, const std::string &value);
    // Empty when the key was never set.
    std::string GetCustomValue(const std::string &key);
    // The debug stream's located lines ("ERROR: ...") arrive here.
    void LogFormatted(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // The device-based user id: "NO_VELO" followed by the device's vendor identifier; empty without one.
    std::string GetUnlinkedUserID();
    // The platform hands in the vendor identifier once it knows it (the desktop has none).
    void SetVendorIdentifier(const std::string &identifier);

    void SetEventSink(tEventSink sink);
    void SetLogSink(tLogSink sink);

private:
    QFAnalytics() = default;

    std::mutex m_mutex;
    tEventSink m_eventSink;
    tLogSink m_logSink;
    std::string m_vendorIdentifier;
    std::map<std::string, std::string> m_customValues;
};
