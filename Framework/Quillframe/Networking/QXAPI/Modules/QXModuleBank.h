#pragma once

#include "Networking/QXAPI/Impl/QXMessagesBank.h"
#include "Networking/QXAPI/Modules/QXModule.h"
#include "Networking/QXAPI/QXModules.h"

// The bank service: the balances of named wallets, updates of an account holder's wallets and of the
// player's global wallet. Currency objects pass through whole: the module never interprets them. The holder
// and the deltas come from the client, as the service's wire format has it; authority over them is the
// service's. Main thread only.
class QXModuleBank : public QXModule
{
public:
    static constexpr eQXModule kModule = eQXModule::Bank;

    explicit QXModuleBank(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void Balances(const QXMessageBankBalances &request, QXResponseCallback<QXResponseBankBalances> callback);
    void Update(const QXMessageBankUpdate &request, QXResponseCallback<QXResponseBankUpdate> callback);
    void GlobalUpdate(const QXMessageBankGlobalUpdate &request,
                      QXResponseCallback<QXResponseBankGlobalUpdate> callback);
};
