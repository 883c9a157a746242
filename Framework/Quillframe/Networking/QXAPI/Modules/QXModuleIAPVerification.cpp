#include "Networking/QXAPI/Modules/QXModuleIAPVerification.h"

#include "Networking/QXAPI/Modules/QXModuleData.h"

namespace
{
bool IgnoreAttributionAnswer(QXPaymentAppleAttributionResponse &, const std::string &)
{
    return true;
}
}

void QXModuleIAPVerification::VerifyIos(const QXMessagePaymentVerifyIos &request,
                                        QXResponseCallback<QXResponsePaymentVerifyIos> callback)
{
    Send(QXEndpoints::kPathPaymentVerifyIos, QXModuleData::WriteSpirit(request), std::move(callback),
         &QXModuleData::ReadSpirit<QXResponsePaymentVerifyIos>);
}

void QXModuleIAPVerification::AppleAttribution(const QXMessagePaymentAppleAttribution &request,
                                               QXResponseCallback<QXPaymentAppleAttributionResponse> callback)
{
    Send(QXEndpoints::kPathPaymentAppleAttribution, QXModuleData::WriteJsonCpp(request), std::move(callback),
         &IgnoreAttributionAnswer);
}
