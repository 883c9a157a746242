#pragma once

#include "Networking/QXAPI/Impl/QXMessagesJsonCpp.h"
#include "Networking/QXAPI/Impl/QXMessagesPayment.h"
#include "Networking/QXAPI/Modules/QXModule.h"

// The payment service: the verdict on an App Store purchase and the install-attribution token. The module
// only reports the verdict, which rests on the verified TLS connection (its signature uses the secret every
// client holds); granting is the store's business. Receipts are never logged. Main thread only.
class QXModuleIAPVerification : public QXModule
{
public:
    explicit QXModuleIAPVerification(QXModuleScheduler *scheduler = nullptr) : QXModule(scheduler) {}

    void VerifyIos(const QXMessagePaymentVerifyIos &request, QXResponseCallback<QXResponsePaymentVerifyIos> callback);
    // The caller learns only whether the request failed: nothing of the answer is read.
    void AppleAttribution(const QXMessagePaymentAppleAttribution &request,
                          QXResponseCallback<QXPaymentAppleAttributionResponse> callback);
};
