/*
 * Builds one analytics event from the given identifiers and the platform's advertising identifier,
 * and hands it to the analytics hub for every back end.
 */
#include "Networking/QXAPI/QXAttribution.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"

namespace
{
// Every back end.
constexpr unsigned kAttributionBackEnds = 0xFFFFFFFFu;
}

bool QXAttribution::send_velo_attribution_event(const std::string &deviceID, int appID, int skuID,
                                                const std::string &providerID)
{
    // Checked before the event is built, so a missing device id logs nothing and returns false.
    if (!QXAssert(!deviceID.empty(), "attribution without a device id"))
        return false;
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder(kEventName)
                                          .AddAnalyticsString("attribution_id", deviceID)
                                          .AddAnalyticsString("provider_id", providerID)
                                          .AddAnalyticsInt("appid", appID)
                                          .AddAnalyticsInt("skuid", skuID)
                                          .AddAnalyticsString("ad_id", CCore::GetAdvertisingIdentifier()),
                                      true, 1, kAttributionBackEnds);
    // True means the event was handed to the hub; it says nothing about whether it was delivered.
    return true;
}
