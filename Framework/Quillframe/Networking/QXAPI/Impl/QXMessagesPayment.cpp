/*
 * Writes the App Store purchase request, where "receipt" is a text, and reads one flag from the
 * answer, where "receipt" is an object.
 */
#include "Networking/QXAPI/Impl/QXMessagesPayment.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

namespace QXJSON
{
void Write(const QXMessagePaymentVerifyIos &request, json_spirit::mObject &out)
{
    out["itemid"] = request.itemid;
    out["isRestore"] = request.isRestore;
    out["isSubscription"] = request.isSubscription;
    out["identifier"] = request.identifier;
    out["receipt"] = request.receipt;
    out["currency"] = request.currency;
    out["price"] = request.price;
    out["quelpCreator"] = request.quelpCreator;
}

bool TryParse(QXResponsePaymentVerifyIos &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // In a new record valid stays false unless this read succeeds, so a malformed answer
            // does not count as a confirmed purchase.
            response.valid = GetBool(QXReading::RequireObject(object, "receipt"), "valid");
            return true;
        });
}
}
