#include "Networking/QXAPI/Modules/QXModulePubSub.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Networking/QXAPI/Modules/QXModuleData.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/JSONArchive.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace
{
constexpr const char *kPubSubTemporarySuffix = ".tmp";
}

void QXModulePubSub::GlobalSend(const QXMessagePubsubGlobalSend &request,
                                QXResponseCallback<QXResponsePubsubUserSend> callback, bool queueOnFailure)
{
    auto shared = std::make_shared<QXResponseCallback<QXResponsePubsubUserSend>>(std::move(callback));
    // The handler runs only while this module lives: the base disarms every request when it goes.
    Request(QXEndpoints::Endpoint {QXEndpoints::kPathPubsubGlobalSend, false}, QXModuleData::WriteSpirit(request),
            HTTP_POST,
            [this, shared, queueOnFailure](const QXError *error, const QXMessageResponse &response,
                                           const RequestContext &context)
            {
                // Captured before the callback runs: the callback may destroy this module.
                if (error != nullptr && m_persistent && queueOnFailure)
                    Capture(context);
                if (*shared)
                {
                    QXResponsePubsubUserSend record;
                    if (error == nullptr && !response.data.empty() &&
                        !QXModuleData::ReadSpirit(record, response.data))
                        LogPartialAnswer(context);
                    (*shared)(error, std::move(record));
                }
            },
            kDefaultTimeout, 0);
}

void QXModulePubSub::UserRead(const QXMessagePubsubRead &request, QXResponseCallback<QXResponsePubsubUserRead> callback)
{
    Read(QXEndpoints::kPathPubsubUserRead, request, std::move(callback));
}

void QXModulePubSub::GlobalRead(const QXMessagePubsubRead &request,
                                QXResponseCallback<QXResponsePubsubUserRead> callback)
{
    Read(QXEndpoints::kPathPubsubGlobalRead, request, std::move(callback));
}

void QXModulePubSub::Read(const char *path, const QXMessagePubsubRead &request,
                          QXResponseCallback<QXResponsePubsubUserRead> callback)
{
    Send(path, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponsePubsubUserRead>);
}

void QXModulePubSub::SetPersistence(bool on, CBaseFileIO *fileIO)
{
    if (on && fileIO == nullptr)
    {
        QX_PRINT("Pub/sub persistence needs a file access; it stays off");
        on = false;
    }
    m_persistent = on;
    m_fileIO = fileIO;
}

std::string QXModulePubSub::GetQueueFileName()
{
    return QXEndpoints::GetCacheKeyPrefix() + kQueueFileName;
}

bool QXModulePubSub::WriteQueueText(const std::vector<QXPubSubQueueEntry> &queue, std::string &text)
{
    JSONArchive archive;
    return archive.serialize_to_string(queue, kQueueVersion, text);
}

void QXModulePubSub::Capture(const RequestContext &context)
{
    int32_t budget = m_defaultRetryBudget;
    const auto found = m_retryBudgets.find(context.endpoint.url);
    if (found != m_retryBudgets.end())
        budget = found->second;
    if (budget < 1)
        return;

    m_queue.push_back(QXPubSubQueueEntry {context.endpoint.url, context.endpoint.isFullURL, context.payload, budget});
    if (m_queue.size() > kMaxQueueEntries)
    {
        const size_t dropped = m_queue.size() - kMaxQueueEntries;
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(dropped));
        QX_PRINT("The pub/sub queue is full: dropped its %zu oldest entries", dropped);
    }
    Save();
}

void QXModulePubSub::Save()
{
    if (!m_persistent || m_fileIO == nullptr)
        return;
    std::string text;
    if (!WriteQueueText(m_queue, text))
    {
        QX_PRINT("The pub/sub queue could not be written as text; the last saved file stays");
        return;
    }
    const std::string name = GetQueueFileName();
    const SFileIOResult result = ReplaceFileContent(*m_fileIO, name, name + kPubSubTemporarySuffix,
                                                    m_fileIO->m_documentPolicy, QFDataContainer::Wrap(text));
    if (result.code != 0)
        QX_PRINT("The pub/sub queue was not saved (%s); the last saved file stays", result.message.c_str());
}
