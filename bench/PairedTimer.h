#pragma once

// Thread CPU time of a measured path and of its reference loop, run in turn in
// the same iteration: load from other processes slows both alike, so their
// ratio stays meaningful on a shared machine where wall times do not.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

class CPairedTimer
{
public:
    template <typename Work>
    void Measured(Work &&work)
    {
        m_measured += Time(work);
    }

    template <typename Work>
    void Reference(Work &&work)
    {
        m_reference += Time(work);
    }

    double MeasuredSeconds() const { return m_measured; }
    double ReferenceSeconds() const { return m_reference; }

    // Counters: the ratio, and each side's thread CPU time per item in ns.
    void Report(benchmark::State &state, double itemsPerIteration, const std::string &ratioName = "ratio") const
    {
        const double items = itemsPerIteration * static_cast<double>(state.iterations());
        state.counters[ratioName] = m_reference > 0.0 ? m_measured / m_reference : 0.0;
        state.counters["ns_per_item"] = items > 0.0 ? m_measured * 1e9 / items : 0.0;
        state.counters["reference_ns_per_item"] = items > 0.0 ? m_reference * 1e9 / items : 0.0;
    }

    static double ThreadSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

private:
    template <typename Work>
    static double Time(Work &work)
    {
        const double start = ThreadSeconds();
        work();
        return ThreadSeconds() - start;
    }

    double m_measured = 0.0;
    double m_reference = 0.0;
};
