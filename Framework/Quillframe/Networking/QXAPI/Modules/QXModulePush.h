#pragma once

#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

// The push service: registers the device's push token with the player's cohort values. The request is
// jsoncpp's compact text (one line feed at the end); the answer's "success" is read with jsoncpp. Main thread
// only.
class QXModulePush : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::Push;

    explicit QXModulePush(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void Register(const QXMessagePushRegister &request, QXResponseCallback<QXResponsePushRegister> callback);
};
