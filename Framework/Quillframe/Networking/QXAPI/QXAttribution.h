#pragma once

#include <string>

// Install attribution reported through the analytics hub.
class QXAttribution
{
public:
    static constexpr const char *kEventName = "veloAttribution";

    // Sends the event that attributes this install to the provider ("attribution_id" the device id,
    // "provider_id", "appid", "skuid", "ad_id" the platform's advertising identifier). An empty device id is
    // a programming error: asserted, nothing sent.
    static bool send_velo_attribution_event(const std::string &deviceID, int appID, int skuID,
                                            const std::string &providerID);
};
