#pragma once

#include <cstdint>
#include <string>

// Install attribution for the online account service, logged through the analytics hub. The events carry
// only ids derived from the device id, never the device id itself. Main thread only.
class QXAttribution
{
public:
    enum CrossPromoAction : int32_t
    {
        Viewed = 0,
        Clicked = 1,
    };

    static constexpr const char *kAttributionEvent = "attribution";
    static constexpr const char *kCrossPromoEvent = "crosspromotion";

    // The MD5 hex digest of "AD" + the application id in decimal + the device id; empty without a device id.
    static std::string MakeAdID(int32_t appID, const std::string &deviceID);
    // The MD5 hex digest of "ATTR" + the device id; empty without a device id.
    static std::string MakeAttributionID(const std::string &deviceID);

    // Attributes this install to the provider. An empty device id is a programming error: asserted, nothing
    // logged.
    static void send_velo_attribution_event(const std::string &deviceID, int32_t appID, int32_t skuID,
                                            const std::string &providerID);
    // A view or click of a promotion of another title; an action other than viewed or clicked is logged as
    // "unknown". An empty device id is asserted and nothing logged.
    static void send_cross_promo_velo_attribution_event(const std::string &deviceID, CrossPromoAction action,
                                                        const std::string &type, int32_t sourceAppID,
                                                        int32_t sourceSkuID, int32_t targetAppID);
};
