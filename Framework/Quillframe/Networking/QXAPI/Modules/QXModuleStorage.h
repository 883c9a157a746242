#pragma once

#include "Networking/QXAPI/Impl/QXMessagesUtility.h"
#include "Networking/QXAPI/Modules/QXModule.h"

// The storage service: saves a named file of the player's with its storage options. Main thread only.
class QXModuleStorage : public QXModule
{
public:
    explicit QXModuleStorage(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void SaveBuffer(const QXMessageStorageSaveBuffer &request, QXResponseCallback<QXResponseStorageSaveBuffer> callback);
};
