/*
 * Hands the save request to QXModule's Send as text from WriteSpirit, together with the ReadSpirit
 * reader for its answer type.
 */
#include "Networking/QXAPI/Modules/QXModuleStorage.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

void QXModuleStorage::SaveBuffer(const QXMessageStorageSaveBuffer &request,
                                 QXResponseCallback<QXResponseStorageSaveBuffer> callback)
{
    Send(QXEndpoints::kPathStorageSaveBuffer, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseStorageSaveBuffer>);
}
