#include "Networking/Services/attribution/QXUniqueDeviceId.h"

#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/attribution/VendorIdentifier.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>

namespace
{
// Stands between a worker and one event manager: subscribed to the manager, it hears of its destruction, after
// which nothing is queued there. lock order: target -> the manager's queue.
class CDeviceIdTarget : public IObserver
{
public:
    explicit CDeviceIdTarget(CEventManager *events) : m_events(events)
    {
        m_events->Subscribe(this, typeid(QXUniqueDeviceId::CQXUniqueDeviceIdEvent));
    }
    ~CDeviceIdTarget() override
    {
        std::lock_guard lock(m_mutex);
        if (m_events != nullptr)
            m_events->Unsubscribe(this, typeid(QXUniqueDeviceId::CQXUniqueDeviceIdEvent));
    }
    CDeviceIdTarget(const CDeviceIdTarget &) = delete;
    CDeviceIdTarget &operator=(const CDeviceIdTarget &) = delete;

    void OnEvent(IEvent *, bool &) override {}
    // Main thread, from the manager's destructor; waits for a queueing in progress.
    void OnManagerDestroyed() override
    {
        std::lock_guard lock(m_mutex);
        m_events = nullptr;
    }

    bool IsAlive()
    {
        std::lock_guard lock(m_mutex);
        return m_events != nullptr;
    }

    // Worker thread. False (the event deleted) once the manager has gone.
    bool Queue(std::unique_ptr<IEvent> event)
    {
        std::lock_guard lock(m_mutex);
        if (m_events == nullptr)
            return false;
        m_events->QueueEvent(event.release());
        return true;
    }

private:
    std::mutex m_mutex;
    CEventManager *m_events;
};

ResultOrError<std::string> ReadDesktopVendorId(CBaseFileIO *fileIO)
{
    if (fileIO == nullptr)
        return ResultOrError<std::string>::Error("no file access for the device id");
    return QXVendorIdentifier::ReadOrCreate(*fileIO);
}

// The one worker and what it reaches. Destroyed at exit: the worker is joined before the targets go.
struct SDeviceIdState
{
    std::mutex mutex;
    QXUniqueDeviceId::tVendorSource source;
    // Looked up by address only; a manager destroyed and another made at its address gets a new target.
    std::map<CEventManager *, std::shared_ptr<CDeviceIdTarget>> targets;
    std::thread worker;

    ~SDeviceIdState()
    {
        if (worker.joinable())
            worker.join();
    }

    // The source a retrieval started now uses, bound on the main thread.
    QXUniqueDeviceId::tVendorSource CurrentSource()
    {
        if (source)
            return source;
        CBaseFileIO *fileIO = QXManager::Instance()->GetFileIO();
        return [fileIO] { return ReadDesktopVendorId(fileIO); };
    }
};

SDeviceIdState &DeviceIdState()
{
    static SDeviceIdState state;
    return state;
}

ResultOrError<std::string> RetrieveDeviceId(const QXUniqueDeviceId::tVendorSource &source)
{
    ResultOrError<std::string> vendor = source();
    if (vendor.HasError())
    {
        const std::string message = "Failed to get unique device id: " + vendor.ErrorLine();
        QX_PRINT("%s", message.c_str());
        return ResultOrError<std::string>::Error(message);
    }
    if (vendor.result.empty())
    {
        QX_PRINT("unique device id is blank");
        return ResultOrError<std::string>::Error("unique device id is blank");
    }
    return vendor;
}
} // namespace

ResultOrError<std::string> qx_unique_device_id()
{
    QXUniqueDeviceId::tVendorSource source;
    {
        SDeviceIdState &state = DeviceIdState();
        std::lock_guard lock(state.mutex);
        source = state.CurrentSource();
    }
    return RetrieveDeviceId(source);
}

void QXUniqueDeviceId::retrieve_qx_udid(CEventManager *events)
{
    if (events == nullptr)
        return;
    SDeviceIdState &state = DeviceIdState();
    std::lock_guard lock(state.mutex);
    if (state.worker.joinable())
        state.worker.join();
    std::shared_ptr<CDeviceIdTarget> &target = state.targets[events];
    if (!target || !target->IsAlive())
        target = std::make_shared<CDeviceIdTarget>(events);
    state.worker = std::thread(
        [target, source = state.CurrentSource()]
        {
            // Runs on the "Device Id" thread.
            CCore::SetThreadName("Device Id");
            ResultOrError<std::string> retrieved = RetrieveDeviceId(source);
            if (retrieved.HasError())
                QX_PRINT("%s", retrieved.ErrorLine().c_str());
            const bool valid = !retrieved.HasError();
            if (!target->Queue(std::make_unique<CQXUniqueDeviceIdEvent>(valid ? retrieved.result : std::string(),
                                                                        valid)))
                QX_PRINT("The device id result was dropped: its event manager is gone");
        });
}

void QXUniqueDeviceId::Wait()
{
    SDeviceIdState &state = DeviceIdState();
    std::lock_guard lock(state.mutex);
    if (state.worker.joinable())
        state.worker.join();
}

void QXUniqueDeviceId::SetVendorSource(tVendorSource source)
{
    SDeviceIdState &state = DeviceIdState();
    std::lock_guard lock(state.mutex);
    state.source = std::move(source);
}
