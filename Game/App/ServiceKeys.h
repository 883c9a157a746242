#pragma once

#include <string>

class IConfigReader;

// The keys and the address the game hands its analytics, advertising and sign-in services, over these defaults;
// never logged. The sign-in key is the web API's confirmation salt ("webapi.confirmation_salt") when that is set;
// the others are settings of the "keys" section ("keys.analytics_key", "keys.ad_application_key",
// "keys.consent_key", "keys.analytics_endpoint").
struct SGameServiceKeys
{
    std::string analyticsKey = "M7TR2KVN9QDZ";
    std::string adApplicationKey = "8d41b7e2-5c09-4f6a-9e13-2b7c6a0d95f4";
    std::string consentKey = "Tz5mQp9Lr2XbVs";
    std::string signInKey = "Wm8kHt3PqzRx6YnLcB2dVs";
    std::string analyticsEndpoint = "https://analytics.invalid/collect";
};

// The defaults, then the reader's "keys" section (a null reader adds nothing), then a non-empty confirmation salt
// as the sign-in key.
SGameServiceKeys LoadGameServiceKeys(const IConfigReader *reader, const std::string &confirmationSalt);
