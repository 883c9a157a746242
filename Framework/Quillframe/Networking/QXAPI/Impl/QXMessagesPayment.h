#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

// "/payment/verify/ios": one App Store purchase. The receipt is the buyer's: it goes to the service only.
struct QXMessagePaymentVerifyIos
{
    std::string itemid;
    bool isRestore = false;
    bool isSubscription = false;
    std::string identifier;
    std::string receipt;
    std::string currency;
    uint64_t price = 0;
    std::string quelpCreator;
};

// The service's verdict, read from "receipt"."valid".
struct QXResponsePaymentVerifyIos
{
    bool valid = false;
};

// "/payment/apple/attribution": nothing of the answer is read.
struct QXPaymentAppleAttributionResponse
{
};

namespace QXJSON
{
void Write(const QXMessagePaymentVerifyIos &request, json_spirit::mObject &out);
bool TryParse(QXResponsePaymentVerifyIos &response, const json_spirit::mObject &object);
}
