#pragma once

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AnalyticsEventBuilder;
class QFAnalyticsBackEnd;

// The analytics hub: events and custom values go to the back ends added to it (not owned) and to an optional
// sink, so callers and tests can see what is sent.
class QFAnalytics
{
public:
    using tEventSink = std::function<void(const AnalyticsEventBuilder &event, bool named, int group, unsigned backEndFlags)>;
    using tLogSink = std::function<void(const std::string &line)>;

    // The event groups by index: "global", "alwaysSend", "gameplay", "network", "account", "framework",
    // "assert", "velo". Group 1 always passes the group filter; the others while selected (all are at first)
    // or while every group is sent. An index outside the table is not filtered.
    static constexpr int kEventGroupCount = 8;
    static constexpr int kAlwaysSendGroup = 1;
    // Index of the group of that name; -1 for a name not in the table.
    static int FindEventGroup(const std::string &name);
    // The server's sampling of one group: selected when enabled and the install's sample value is at most the
    // percentage.
    struct SEventGroupSettings
    {
        std::string name;
        int throttlePercentage = 100;
        bool enabled = true;
    };

    static QFAnalytics *Instance();

    // To the sink and to every enabled back end whose flag is in backEndFlags, when the group filter passes it.
    void LogEvent(const AnalyticsEventBuilder &event, bool named, int group, unsigned backEndFlags);
    // A crash-report value: kept by key, the last one set wins; every enabled back end is given it.
    void SetCustomValue(const std::string &key, const std::string &value);
    // Empty when the key was never set.
    std::string GetCustomValue(const std::string &key);
    // The debug stream's located lines ("ERROR: ...") arrive here.
    void LogFormatted(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // The device-based user id: "NO_VELO" followed by the device's vendor identifier; empty without one.
    std::string GetUnlinkedUserID();
    // The platform hands in the vendor identifier once it knows it (the desktop has none).
    void SetVendorIdentifier(const std::string &identifier);

    // Not owned: it stays in the hub until FlushAndClear, so its owner clears the hub before deleting it. A key
    // already in use replaces that back end. With initialise, it is initialised at once with the key.
    void AddBackEnd(QFAnalyticsBackEnd *backEnd, const std::string &key, const std::string &version, bool initialise);
    // Null when no back end was added under the key.
    QFAnalyticsBackEnd *FindBackEnd(const std::string &key);
    size_t GetBackEndCount();
    // Every enabled back end flushes; then the hub forgets them all.
    void FlushAndClear();
    // Kept, and given to every enabled back end.
    void SetUserID(const std::string &userID);
    // The signed-in user's id, or the device-based id while none was set.
    std::string GetUserID();
    void OnMemoryWarning();
    // Kept, and given to every enabled back end.
    void SetDoNotTrack(int value);
    int GetDoNotTrack();
    // Starts the back ends that wait for the server settings; counted for tests.
    void InitDeferredBackends();
    int GetDeferredInitCount();
    void SetSessionID(int sessionID);
    int GetSessionID();

    // Every event group is sent whatever its sampling (set for chosen players by the server settings).
    void SetSendAllGroups(bool all);
    bool IsSendingAllGroups();
    void SetEventGroupSelected(bool selected, int group);
    bool IsEventGroupSelected(int group);
    // Selects or deselects each named group by its settings (sample value 1 to 100); a name not in the table is
    // logged and skipped; groups not named keep their selection.
    void LoadEventGroupSettings(int sampleValue, const std::vector<SEventGroupSettings> &groups);
    // Every group selected again, as at start.
    void ResetEventGroups();

    void SetEventSink(tEventSink sink);
    void SetLogSink(tLogSink sink);

private:
    QFAnalytics() = default;

    std::mutex m_mutex;
    bool PassesGroupFilter(int group) const;

    bool m_sendAllGroups = false;
    std::array<bool, kEventGroupCount> m_groupSelected {true, true, true, true, true, true, true, true};
    tEventSink m_eventSink;
    tLogSink m_logSink;
    std::string m_vendorIdentifier;
    std::map<std::string, std::string> m_customValues;
    std::vector<std::pair<std::string, QFAnalyticsBackEnd *>> m_backEnds;
    int m_sessionID = 0;
    int m_doNotTrack = 0;
    int m_deferredInits = 0;
    std::string m_userID;
};
