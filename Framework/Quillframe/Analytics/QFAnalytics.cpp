/*
 * Routes analytics from the game to an optional sink and to the registered back ends, and
 * remembers ids, custom values and group selections. One non-recursive mutex guards the shared
 * state, and sinks and back ends are called while it is held, so none of them may call back into a
 * method that locks. Disabled back ends stay registered but are passed over when calls are handed
 * on. Values set before a back end is added are stored here but not replayed to it.
 */
#include "Analytics/QFAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

QFAnalytics *QFAnalytics::Instance()
{
    // Created on first use and never deleted, so the hub can still be called while other static
    // objects are being destroyed.
    static QFAnalytics *instance = new QFAnalytics();
    return instance;
}

namespace QFAnalyticsGroups
{
// The position is the group index used by callers and by m_groupSelected, so "alwaysSend" has to
// stay at kAlwaysSendGroup, 1.
constexpr const char *kNames[QFAnalytics::kEventGroupCount] = {"global",    "alwaysSend", "gameplay", "network",
                                                               "account",   "framework",  "assert",   "velo"};
}

int QFAnalytics::FindEventGroup(const std::string &name)
{
    for (int group = 0; group < kEventGroupCount; ++group)
    {
        // An exact, case-sensitive match: "gameplay" gives 2, "Gameplay" gives -1.
        if (name == QFAnalyticsGroups::kNames[group])
            return group;
    }
    return -1;
}

// Takes no lock itself; the caller must already hold m_mutex, as LogEvent does.
bool QFAnalytics::PassesGroupFilter(int group) const
{
    if (group < 0 || group >= kEventGroupCount || group == kAlwaysSendGroup || m_sendAllGroups)
        return true;
    return m_groupSelected[static_cast<std::size_t>(group)];
}

void QFAnalytics::SetEventGroupSelected(bool selected, int group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (group >= 0 && group < kEventGroupCount)
        m_groupSelected[static_cast<std::size_t>(group)] = selected;
}

// Reports the stored selection, not whether an event would be sent: group 1 can read false here
// and still pass the filter, and an index such as -1 reads false although the filter lets it
// through.
bool QFAnalytics::IsEventGroupSelected(int group)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return group >= 0 && group < kEventGroupCount && m_groupSelected[static_cast<std::size_t>(group)];
}

// Does not hold m_mutex around the loop, because SetEventGroupSelected locks it for each group and
// a second lock on the same thread would hang. An event logged meanwhile can therefore see some
// groups updated and others not yet.
void QFAnalytics::LoadEventGroupSettings(int sampleValue, const std::vector<SEventGroupSettings> &groups)
{
    for (const SEventGroupSettings &settings : groups)
    {
        const int group = FindEventGroup(settings.name);
        if (group < 0)
        {
            QX_PRINT("Analytics: no event group named \"%s\"; skipped", settings.name.c_str());
            continue;
        }
        // With a sample value of 30, a throttle of 50 selects the group (30 <= 50) and a throttle
        // of 25 deselects it. A disabled group is deselected whatever its percentage.
        SetEventGroupSelected(settings.enabled && sampleValue <= settings.throttlePercentage, group);
    }
}

void QFAnalytics::ResetEventGroups()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groupSelected.fill(true);
}

void QFAnalytics::LogEvent(const AnalyticsEventBuilder &event, bool named, int group, unsigned backEndFlags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!PassesGroupFilter(group))
        return;
    // The sink sees each event that passes the group filter, even when backEndFlags matches no
    // back end.
    if (m_eventSink)
        m_eventSink(event, named, group, backEndFlags);
    for (const auto &[key, backEnd] : m_backEnds)
    {
        // The flags are a bit mask: a back end whose flag is 2 receives an event sent with flags 3
        // (3 & 2 = 2), but not one sent with flags 1.
        if (backEnd->IsEnabled() && (backEnd->GetBackEndFlag() & backEndFlags) != 0)
            backEnd->LogEvent(event, named, group);
    }
}

void QFAnalytics::SetSendAllGroups(bool all)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendAllGroups = all;
}

bool QFAnalytics::IsSendingAllGroups()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sendAllGroups;
}

void QFAnalytics::SetCustomValue(const std::string &key, const std::string &value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_customValues[key] = value;
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->SetCustomValue(key, value);
    }
}

void QFAnalytics::AddBackEnd(QFAnalyticsBackEnd *backEnd, const std::string &key, const std::string &version,
                             bool initialise)
{
    if (backEnd == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto same = std::find_if(m_backEnds.begin(), m_backEnds.end(),
                                   [&key](const auto &entry) { return entry.first == key; });
    // A replaced back end is neither flushed nor deleted here; its owner still has to deal with
    // it. The new one takes over its place in the calling order.
    if (same != m_backEnds.end())
        same->second = backEnd;
    else
        m_backEnds.emplace_back(key, backEnd);
    if (initialise)
        backEnd->Initialise(key, version);
}

QFAnalyticsBackEnd *QFAnalytics::FindBackEnd(const std::string &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &entry : m_backEnds)
    {
        if (entry.first == key)
            return entry.second;
    }
    return nullptr;
}

size_t QFAnalytics::GetBackEndCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_backEnds.size();
}

void QFAnalytics::FlushAndClear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->Flush();
    }
    // Only the pointers are dropped. Back ends that were disabled leave without a flush, and ids,
    // custom values and group selections are kept.
    m_backEnds.clear();
}

std::string QFAnalytics::GetUserID()
{
    {
        // The inner scope releases the lock before GetUnlinkedUserID takes it again; holding it
        // across that call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_userID.empty())
            return m_userID;
    }
    return GetUnlinkedUserID();
}

void QFAnalytics::SetUserID(const std::string &userID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userID = userID;
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->SetUserID(userID);
    }
}

void QFAnalytics::OnMemoryWarning()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->OnMemoryWarning();
    }
}

void QFAnalytics::SetDoNotTrack(int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doNotTrack = value;
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->SetDoNotTrack(value);
    }
}

int QFAnalytics::GetDoNotTrack()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_doNotTrack;
}

void QFAnalytics::InitDeferredBackends()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts the calls, not the back ends started, so it goes up even when the list is empty.
    ++m_deferredInits;
    for (const auto &entry : m_backEnds)
    {
        if (entry.second->IsEnabled())
            entry.second->InitDeferred();
    }
}

int QFAnalytics::GetDeferredInitCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deferredInits;
}

void QFAnalytics::SetSessionID(int sessionID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionID = sessionID;
}

int QFAnalytics::GetSessionID()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionID;
}

std::string QFAnalytics::GetCustomValue(const std::string &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_customValues.find(key);
    return found != m_customValues.end() ? found->second : std::string();
}

void QFAnalytics::LogFormatted(const char *format, ...)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before va_start, so this early return owes no va_end.
    if (!m_logSink || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    // The first vsnprintf consumes the list it is given, so measuring works on a copy and args
    // stays fresh for the real formatting.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length >= 0)
    {
        // One extra char for the terminating zero: a line of 3 characters needs a buffer of 4,
        // while the string passed on has length 3. A negative length means a formatting error, and
        // the line is dropped.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        m_logSink(std::string(buffer.data(), static_cast<size_t>(length)));
    }
    va_end(args);
}

std::string QFAnalytics::GetUnlinkedUserID()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Joined without a separator: identifier "AB12" gives "NO_VELOAB12".
    return m_vendorIdentifier.empty() ? std::string() : "NO_VELO" + m_vendorIdentifier;
}

void QFAnalytics::SetVendorIdentifier(const std::string &identifier)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vendorIdentifier = identifier;
}

void QFAnalytics::SetEventSink(tEventSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_eventSink = std::move(sink);
}

void QFAnalytics::SetLogSink(tLogSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logSink = std::move(sink);
}
