#include "Networking/QXAPI/Modules/QXModulePush.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

#include <utility>

void QXModulePush::Register(const QXMessagePushRegister &request, QXResponseCallback<QXResponsePushRegister> callback)
{
    Send(QXEndpoints::kPathPushRegister, QXModuleData::WriteJsonCpp(request), std::move(callback),
         &QXModuleData::ReadJsonCpp<QXResponsePushRegister>);
}
