/*
 * Builds the two attribution events and hands them to the analytics hub. Both senders first check
 * that there is a device id, then put a digest made from it into the event in place of the id. The
 * attribution digest depends on the device id alone, so it is equal in both events for one device
 * and links them. Both events go out with the same group and flags.
 */
#include "Networking/Services/attribution/QXAttribution.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Checksum/Digest.h"

namespace
{
// The analytics group "velo" and the back ends the attribution events go to.
constexpr int kAttributionGroup = 7;
constexpr unsigned kAttributionFlags = 2;

const char *CrossPromoActionText(QXAttribution::CrossPromoAction action)
{
    // The returned words are what the event carries, so they are data and not just log text. The
    // default also covers integers cast to the enum: a value of 5 gives "unknown".
    switch (action)
    {
    case QXAttribution::Viewed:
        return "viewed";
    case QXAttribution::Clicked:
        return "clicked";
    default:
        return "unknown";
    }
}
} // namespace

std::string QXAttribution::MakeAdID(int32_t appID, const std::string &deviceID)
{
    // Without the empty check, every device lacking an id would share the digest of the prefix and
    // number. For application 42 and device id "ab" the hashed text is "AD42ab"; changing the
    // prefix, the order or the letter case of the device id gives a different ad id.
    return deviceID.empty() ? std::string() : Md5Hex("AD" + std::to_string(appID) + deviceID);
}

std::string QXAttribution::MakeAttributionID(const std::string &deviceID)
{
    // No application id goes in, so titles that pass the same device id get the same value, while
    // MakeAdID gives a different one per title.
    return deviceID.empty() ? std::string() : Md5Hex("ATTR" + deviceID);
}

void QXAttribution::send_velo_attribution_event(const std::string &deviceID, int32_t appID, int32_t skuID,
                                                const std::string &providerID)
{
    if (!QXAssert(!deviceID.empty(), "UDID invalid for velo attribution"))
        return;
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder(kAttributionEvent)
                                          .AddAnalyticsString("ad_id", MakeAdID(appID, deviceID))
                                          .AddAnalyticsString("attribution_id", MakeAttributionID(deviceID))
                                          .AddAnalyticsString("provider_id", providerID)
                                          .AddAnalyticsInt("appid", appID)
                                          .AddAnalyticsInt("skuid", skuID),
                                      false, kAttributionGroup, kAttributionFlags);
}

void QXAttribution::send_cross_promo_velo_attribution_event(const std::string &deviceID, CrossPromoAction action,
                                                            const std::string &type, int32_t sourceAppID,
                                                            int32_t sourceSkuID, int32_t targetAppID)
{
    if (!QXAssert(!deviceID.empty(), "UDID invalid for cross promo attribution"))
        return;
    // There is no ad_id here: the source and target titles travel as plain numbers beside the
    // attribution id.
    QFAnalytics::Instance()->LogEvent(AnalyticsEventBuilder(kCrossPromoEvent)
                                          .AddAnalyticsString("attribution_id", MakeAttributionID(deviceID))
                                          .AddAnalyticsString("action", CrossPromoActionText(action))
                                          .AddAnalyticsString("type", type)
                                          .AddAnalyticsInt("source_appid", sourceAppID)
                                          .AddAnalyticsInt("source_skuid", sourceSkuID)
                                          .AddAnalyticsString("platform", "ios")
                                          .AddAnalyticsInt("target_appid", targetAppID),
                                      false, kAttributionGroup, kAttributionFlags);
}
