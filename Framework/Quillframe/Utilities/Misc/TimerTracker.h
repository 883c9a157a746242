#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

// One measured interval; only the elapsed seconds are read by the trackers.
struct STimerSample
{
    uint64_t start = 0;
    uint64_t end = 0;
    double seconds = 0.0;
};

// A named running total with named child totals.
struct STimingEntry
{
    double total = 0.0; // seconds
    std::map<std::string, std::unique_ptr<STimingEntry>> children;
};

typedef std::map<std::string, std::unique_ptr<STimingEntry>> TimingMap;

// Receives timings.
class ITimer
{
public:
    virtual ~ITimer() = default;
    virtual void AddTime(const std::string &name, const STimerSample &sample) = 0;
    virtual void AddChildTime(const std::string &name, const std::string &childName, const STimerSample &sample) = 0;
};

// Displays the accumulated timings.
class ITimerTrackerListener
{
public:
    virtual ~ITimerTrackerListener() = default;
    virtual void OnTimings(const TimingMap &timings, float samplePeriod) = 0;
};

// Accumulates named timings and hands them to its listeners. Main thread only.
class CTimerTracker : public ITimer
{
public:
    static constexpr float kDefaultSamplePeriod = 0.1f;

    CTimerTracker();

    // Listeners are not owned.
    void AddListener(ITimerTrackerListener *listener);
    // Hands the timings and the sample period to every listener.
    void NotifyListeners() const;

    void AddTime(const std::string &name, const STimerSample &sample) override;
    // Adds to the child's total only; the parent's own total stays.
    void AddChildTime(const std::string &name, const std::string &childName, const STimerSample &sample) override;

    const TimingMap &GetTimings() const { return m_timings; }

private:
    std::list<ITimerTrackerListener *> m_listeners;
    TimingMap m_timings;
    float m_samplePeriod = kDefaultSamplePeriod;
};
