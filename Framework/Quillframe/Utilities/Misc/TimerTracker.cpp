/*
 * Adds up seconds by name in a two-level tree, creating entries on first use. Listeners get a
 * reference to the live map, not a snapshot.
 */
#include "Utilities/Misc/TimerTracker.h"

namespace
{
STimingEntry &FindOrCreate(TimingMap &map, const std::string &name)
{
    // A new name yields a null pointer here, which is filled before it is dereferenced.
    std::unique_ptr<STimingEntry> &entry = map[name];
    if (!entry)
        entry = std::make_unique<STimingEntry>();
    return *entry;
}
}

CTimerTracker::CTimerTracker() = default;

void CTimerTracker::AddListener(ITimerTrackerListener *listener)
{
    m_listeners.push_back(listener);
}

void CTimerTracker::NotifyListeners() const
{
    for (ITimerTrackerListener *listener : m_listeners)
        listener->OnTimings(m_timings, m_samplePeriod);
}

void CTimerTracker::AddTime(const std::string &name, const STimerSample &sample)
{
    FindOrCreate(m_timings, name).total += sample.seconds;
}

void CTimerTracker::AddChildTime(const std::string &name, const std::string &childName, const STimerSample &sample)
{
    // A parent not timed yet is created with a total of 0.
    STimingEntry &parent = FindOrCreate(m_timings, name);
    FindOrCreate(parent.children, childName).total += sample.seconds;
}
