#pragma once

#include "Networking/Core/Transport/TransportInterface.h"

#include <map>
#include <memory>
#include <mutex>

namespace Transport::Method
{
// What both asio methods share: the I/O record, the handle counters, periodic timers and the run loop.
// Network thread only.
class AsioMethodBase : public Interface
{
public:
    explicit AsioMethodBase(SIORecord **ioRecordSlot);
    ~AsioMethodBase() override;
    AsioMethodBase(const AsioMethodBase &) = delete;
    AsioMethodBase &operator=(const AsioMethodBase &) = delete;

    uint64_t NewConnectionHandle() override;
    // Fires every period (truncated to whole milliseconds), counted from the end of the previous callback.
    Timer StartTimer(TimerCallback callback, double periodSeconds) override;
    void StopTimer(Timer &timer) override;
    bool IsTimerActive(const Timer &timer) override;
    size_t Run() override;

protected:
    SIORecord &IO() { return *m_io; }
    uint64_t NewListenerHandle();

private:
    struct STimerRecord;

    SIORecord **m_ioRecordSlot;
    SIORecord *m_io;
    // The callers' references to their timers.
    std::map<uint64_t, std::shared_ptr<STimerRecord>> m_timers;
    std::recursive_mutex m_mutex;
};
}
