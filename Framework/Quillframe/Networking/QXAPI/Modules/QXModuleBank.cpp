#include "Networking/QXAPI/Modules/QXModuleBank.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

#include <utility>

void QXModuleBank::Balances(const QXMessageBankBalances &request, QXResponseCallback<QXResponseBankBalances> callback)
{
    Send(QXEndpoints::kPathBankBalances, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseBankBalances>);
}

void QXModuleBank::Update(const QXMessageBankUpdate &request, QXResponseCallback<QXResponseBankUpdate> callback)
{
    Send(QXEndpoints::kPathBankUpdate, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseBankUpdate>);
}

void QXModuleBank::GlobalUpdate(const QXMessageBankGlobalUpdate &request,
                                QXResponseCallback<QXResponseBankGlobalUpdate> callback)
{
    Send(QXEndpoints::kPathBankGlobalUpdate, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponseBankGlobalUpdate>);
}
