#pragma once

#include "Networking/QXAPI/Impl/QXMessagesPubSub.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"
#include "Serialization/oArchiveRef.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseFileIO;

// One captured publication, as the queue file stores it.
struct QXPubSubQueueEntry
{
    std::string url; // the request's endpoint text: a path for this module's requests
    bool isFullUrl = false;
    std::string data; // the request's data text, not the signed envelope
    int32_t retries = 0;

    template <class Archive> void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("url", url) & oArchiveRef("isFullUrl", isFullUrl) & oArchiveRef("data", data) &
            oArchiveRef("retries", retries);
    }
};

// The publish/subscribe service: publishing to channels and reading a channel of the user's own or a global
// one. Beside the requests it keeps a queue of failed publications, captured and saved only while persistence
// is on; persistence is off after creation and the program never switches it on, so "pubsub.queue" is then
// neither written nor read. Main thread only.
class QXModulePubSub : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::PubSub;
    static constexpr int32_t kDefaultRetryBudget = 10;
    // While persistence is on the queue never shrinks by itself: past this the oldest entries go.
    static constexpr size_t kMaxQueueEntries = 100;
    static constexpr const char *kQueueFileName = "pubsub.queue";
    static constexpr float kQueueVersion = 1.0f;

    explicit QXModulePubSub(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    // With queueOnFailure a failed publication is captured while persistence is on; the callback gets the
    // error either way.
    void GlobalSend(const QXMessagePubsubGlobalSend &request, QXResponseCallback<QXResponsePubsubUserSend> callback,
                    bool queueOnFailure);
    void UserRead(const QXMessagePubsubRead &request, QXResponseCallback<QXResponsePubsubUserRead> callback);
    void GlobalRead(const QXMessagePubsubRead &request, QXResponseCallback<QXResponsePubsubUserRead> callback);

    // Persistence needs a file access (not owned, outliving the module); on without one it stays off.
    void SetPersistence(bool on, CBaseFileIO *fileIO);
    bool IsPersistent() const { return m_persistent; }
    void SetDefaultRetryBudget(int32_t budget) { m_defaultRetryBudget = budget; }
    // A budget below 1 keeps the endpoint's failures out of the queue.
    void SetRetryBudget(const std::string &endpoint, int32_t budget) { m_retryBudgets[endpoint] = budget; }
    const std::vector<QXPubSubQueueEntry> &GetQueue() const { return m_queue; }

    // The queue file in the "Document" location: the cache-key prefix, then kQueueFileName.
    static std::string GetQueueFileName();
    // The file's text before it is put in its container: {"version":1.0,"":[entries]}; false when the
    // archive failed.
    static bool WriteQueueText(const std::vector<QXPubSubQueueEntry> &queue, std::string &text);

private:
    void Read(const char *path, const QXMessagePubsubRead &request,
              QXResponseCallback<QXResponsePubsubUserRead> callback);
    void Capture(const RequestContext &context);
    // Replaces the file through a temporary copy; on any failure the last file stays as it was.
    void Save();

    bool m_persistent = false;
    int32_t m_defaultRetryBudget = kDefaultRetryBudget;
    CBaseFileIO *m_fileIO = nullptr;
    std::map<std::string, int32_t> m_retryBudgets;
    // In capture order.
    std::vector<QXPubSubQueueEntry> m_queue;
};
