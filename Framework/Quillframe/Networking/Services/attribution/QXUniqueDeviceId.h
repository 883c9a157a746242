#pragma once

#include "Events/EventManager.h"
#include "Networking/Services/attribution/ResultOrError.h"

#include <functional>
#include <string>
#include <utility>

// The device identifier for the web API, read off the main thread and reported as a queued event.
class QXUniqueDeviceId
{
public:
    // The result of retrieve_qx_udid.
    class CQXUniqueDeviceIdEvent : public IEvent
    {
    public:
        CQXUniqueDeviceIdEvent(std::string identifier, bool success) : udid(std::move(identifier)), valid(success) {}

        std::string udid; // empty when the retrieval failed
        bool valid;
    };

    // The platform's identifier for the vendor: an id (empty when the platform gives none) or the platform's
    // error. Called on the worker thread.
    using tVendorSource = std::function<ResultOrError<std::string>()>;

    // Main thread. Starts one retrieval on the "Device Id" worker and returns at once; every call queues one
    // event on events. A retrieval still running is waited for first. An event manager destroyed before the
    // worker queues simply never gets the event. Without an event manager nothing starts.
    static void retrieve_qx_udid(CEventManager *events);
    // Main thread: waits for a retrieval in flight (its event is queued or dropped by then). Also done at exit.
    static void Wait();
    // Main thread, while no retrieval runs. An empty source restores the desktop's: the identifier kept in the
    // "Document" storage of the web-API manager's file access.
    static void SetVendorSource(tVendorSource source);
};

// The retrieval itself, from any thread: the vendor identifier, or an error record (logged) when the platform
// failed or gave an empty id. The id itself is never logged.
ResultOrError<std::string> qx_unique_device_id();
