/*
 * Manages the I/O record that methods share through one slot, and runs periodic timers and the
 * completion loop on it. The first method on a slot creates the record and the last one destroyed
 * frees it. A timer is held both by the map, as the caller's reference, and by its pending wait,
 * so stopping it takes the active flag as well as the erase. An active timer keeps arming waits
 * and so keeps Run from running out of work.
 */
#include "Networking/Core/Transport/Methods/AsioMethodBase.h"

#include "Networking/Core/Transport/Methods/AsioIORecord.h"

#include <chrono>
#include <limits>

namespace Transport::Method
{
struct AsioMethodBase::STimerRecord : SRecord
{
    explicit STimerRecord(boost::asio::io_context &io) : timer(io) {}

    uint64_t handle = 0;
    TimerCallback callback;
    std::chrono::milliseconds period {0};
    bool active = true;
    boost::asio::steady_timer timer;
};

namespace
{
// The lambda holds the record, so a timer stopped from its own callback survives until the
// callback returns. The error code goes unread because a wait that had already expired when cancel
// was called completes without one; the active flag covers both cases.
template <typename tRecord>
void ArmTimer(const std::shared_ptr<tRecord> &record)
{
    record->timer.expires_after(record->period);
    record->timer.async_wait([record](const boost::system::error_code &) {
        if (!record->active)
            return;
        InvokeGuarded(record->callback);
        // The callback may have stopped the timer.
        if (record->active)
            ArmTimer(record);
    });
}
}

AsioMethodBase::AsioMethodBase(SIORecord **ioRecordSlot) : m_ioRecordSlot(ioRecordSlot)
{
    if (*m_ioRecordSlot == nullptr)
        *m_ioRecordSlot = new SIORecord();
    m_io = *m_ioRecordSlot;
    ++m_io->users;
}

AsioMethodBase::~AsioMethodBase()
{
    for (auto &entry : m_timers)
    {
        // When another method still uses the record, the cancelled wait's handler runs later; the
        // cleared flag makes it return at once.
        entry.second->active = false;
        entry.second->callback.clear();
        entry.second->timer.cancel();
    }
    m_timers.clear();
    if (--m_io->users == 0)
    {
        // Destroying the service destroys the handlers still queued, and with them the records they hold.
        delete m_io;
        *m_ioRecordSlot = nullptr;
    }
}

uint64_t AsioMethodBase::NewConnectionHandle()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return ++m_io->connectionHandles;
}

uint64_t AsioMethodBase::NewListenerHandle()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return ++m_io->listenerHandles;
}

Timer AsioMethodBase::StartTimer(TimerCallback callback, double periodSeconds)
{
    auto record = std::make_shared<STimerRecord>(m_io->io);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        record->handle = ++m_io->timerHandles;
    }
    record->callback = callback;
    record->period = std::chrono::milliseconds(static_cast<int64_t>(periodSeconds * 1000.0));
    m_timers[record->handle] = record;
    ArmTimer(record);
    return Timer {record->handle, record.get()};
}

void AsioMethodBase::StopTimer(Timer &timer)
{
    auto found = m_timers.find(timer.handle);
    const SRecord *record = timer.record;
    timer.record = nullptr;
    if (found == m_timers.end() || found->second.get() != record)
        return;
    found->second->active = false;
    found->second->timer.cancel();
    m_timers.erase(found);
}

bool AsioMethodBase::IsTimerActive(const Timer &timer)
{
    auto found = m_timers.find(timer.handle);
    return timer.record != nullptr && found != m_timers.end() && found->second.get() == timer.record &&
           found->second->IsValid() && found->second->active;
}

size_t AsioMethodBase::Run()
{
    // A context that has run out of work stays stopped, and run would return 0 at once without the
    // restart.
    if (m_io->io.stopped())
        m_io->io.restart();
    size_t total = 0;
    for (;;)
    {
        try
        {
            const size_t count = m_io->io.run();
            // Saturates instead of wrapping. Handlers run in a pass that threw are not counted,
            // because run returned no value.
            total = count > std::numeric_limits<size_t>::max() - total ? std::numeric_limits<size_t>::max()
                                                                        : total + count;
            return total;
        }
        catch (const std::exception &exception)
        {
            // Running again goes on with the remaining work.
            QX_PRINT("## Transport - A completion handler threw: %s", exception.what());
        }
    }
}
}
