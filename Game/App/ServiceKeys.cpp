/*
 * Builds the service keys from the defaults: a non-empty salt replaces the sign-in key even
 * without a reader, and the reader is then asked for the other four settings.
 */
#include "Game/App/ServiceKeys.h"

#include "Utilities/Config/ConfigReader.h"

SGameServiceKeys LoadGameServiceKeys(const IConfigReader *reader, const std::string &confirmationSalt)
{
    SGameServiceKeys keys;
    if (!confirmationSalt.empty())
        keys.signInKey = confirmationSalt;
    if (reader == nullptr)
        return keys;
    reader->GetString(keys.analyticsKey, "keys.analytics_key");
    reader->GetString(keys.adApplicationKey, "keys.ad_application_key");
    reader->GetString(keys.consentKey, "keys.consent_key");
    reader->GetString(keys.analyticsEndpoint, "keys.analytics_endpoint");
    return keys;
}
