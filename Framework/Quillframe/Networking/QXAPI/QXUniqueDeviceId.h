#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

class CBaseFileIO;

// The device's own identifier for the web API: a random UUID made once and kept in the "Document" storage.
// Retrieve reads (or makes) it on a worker thread and queues the result as an event.
class QXUniqueDeviceId
{
public:
    static constexpr const char *kFileName = "device_id.txt";
    static constexpr const char *kTemporaryName = "Tempdevice_id.txt";
    // A stored file that is not a UUID is kept aside under this name (a number appended when taken).
    static constexpr const char *kDamagedName = "Damageddevice_id.txt";

    // The result of Retrieve; queued from the worker thread.
    class CQXUniqueDeviceIdEvent : public IEvent
    {
    public:
        CQXUniqueDeviceIdEvent(std::string identifier, bool success)
            : m_identifier(std::move(identifier)), m_success(success)
        {
        }
        std::string m_identifier;
        bool m_success;
    };

    // Starts the retrieval through the web-API manager's file access; main thread. A retrieval still running is
    // waited for first. Without an event manager nothing starts.
    static void Retrieve(CEventManager *eventManager);
    static void Retrieve(CEventManager *eventManager, CBaseFileIO *fileIO);
    // Waits for a retrieval in flight (its event is queued by then); the owner of the event manager calls it
    // before destroying it.
    static void Wait();

    // What the worker runs: the stored identifier, or a new one stored first. False (out empty) when none
    // could be read or stored.
    static bool ReadOrCreate(CBaseFileIO &fileIO, std::string &out);
    // 8-4-4-4-12 hexadecimal digits.
    static bool IsWellFormed(const std::string &identifier);
    // A random version-4 UUID in lower case.
    static std::string MakeIdentifier();
};
