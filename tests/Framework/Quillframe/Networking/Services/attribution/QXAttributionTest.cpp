/*
 * Checks that attribution events are logged with hashed ids in place of the device id. A sink
 * object hooks into the analytics singleton, the senders run, and the captured events are compared
 * with the expected values. The expected ids are computed with the same digest function, and one
 * fixed digest guards the input text itself.
 */
#include "Networking/Services/attribution/QXAttribution.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Utilities/Checksum/Digest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace attribution_test
{
using tValues = std::vector<std::pair<std::string, std::string>>;

struct SLoggedAttribution
{
    std::string name;
    tValues values;
    bool named;
    int group;
    unsigned flags;
};

// Collects the attribution events (the assertion reports itself too; it is left out).
class CAttributionSink
{
public:
    // The lambda holds this object's address in a singleton that outlives it, so the sink must be
    // destroyed at its place of creation and not be copied or moved.
    CAttributionSink()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool named, int group, unsigned flags)
            {
                if (event.GetName() == QXAttribution::kAttributionEvent ||
                    event.GetName() == QXAttribution::kCrossPromoEvent)
                    logged.push_back({event.GetName(), event.GetValues(), named, group, flags});
            });
    }
    ~CAttributionSink() { QFAnalytics::Instance()->SetEventSink(nullptr); }

    std::vector<SLoggedAttribution> logged;
};

TEST(QXAttribution, DerivedIdsHashTheDeviceIdAndTheApplication)
{
    const std::string device = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // The ad id mixes the application number into the hashed text, "AD" + 42 + device. The
    // attribution id uses the device id alone, so it does not vary with the application.
    EXPECT_EQ(QXAttribution::MakeAdID(42, device), Md5Hex("AD42" + device));
    EXPECT_EQ(QXAttribution::MakeAttributionID(device), Md5Hex("ATTR" + device));
    // Golden digest, so a change of the input text cannot pass.
    EXPECT_EQ(QXAttribution::MakeAttributionID("D"), "af6d38aeae309fe5f8c378ebdcd7aeed");
    // Without a device id no hash is made of the bare prefix, which would give such devices one
    // shared id.
    EXPECT_EQ(QXAttribution::MakeAdID(42, ""), "");
    EXPECT_EQ(QXAttribution::MakeAttributionID(""), "");
}

TEST(QXAttribution, EventsCarryOnlyDerivedIds)
{
    const std::string device = "D";
    const std::string adID = Md5Hex("AD42D");
    const std::string attributionID = Md5Hex("ATTRD");
    // The send functions refer to the ids above, so they have to run before this test returns.
    struct Case
    {
        const char *label;
        std::function<void()> send;
        const char *name;
        tValues values;
    };
    // SKU 5 and SKU 9 expect the same ids, as the SKU is sent as a value of its own and is not
    // hashed.
    const std::vector<Case> cases = {
        {"attribution, SKU 5", [&] { QXAttribution::send_velo_attribution_event(device, 42, 5, "NO_VELOD"); },
         QXAttribution::kAttributionEvent,
         {{"ad_id", adID}, {"attribution_id", attributionID}, {"provider_id", "NO_VELOD"}, {"appid", "42"},
          {"skuid", "5"}}},
        {"attribution, SKU 9: the same ids",
         [&] { QXAttribution::send_velo_attribution_event(device, 42, 9, "P"); }, QXAttribution::kAttributionEvent,
         {{"ad_id", adID}, {"attribution_id", attributionID}, {"provider_id", "P"}, {"appid", "42"}, {"skuid", "9"}}},
        {"a click",
         [&] { QXAttribution::send_cross_promo_velo_attribution_event(device, QXAttribution::Clicked, "news_panel", 42, 5, 77); },
         QXAttribution::kCrossPromoEvent,
         {{"attribution_id", attributionID}, {"action", "clicked"}, {"type", "news_panel"}, {"source_appid", "42"},
          {"source_skuid", "5"}, {"platform", "ios"}, {"target_appid", "77"}}},
        {"action 7",
         [&] {
             // 7 stands for an action without a text of its own, which is logged as "unknown"
             // instead of being dropped. The application number -1 is passed on as it is.
             QXAttribution::send_cross_promo_velo_attribution_event(
                 device, static_cast<QXAttribution::CrossPromoAction>(7), "t", -1, 0, 3);
         },
         QXAttribution::kCrossPromoEvent,
         {{"attribution_id", attributionID}, {"action", "unknown"}, {"type", "t"}, {"source_appid", "-1"},
          {"source_skuid", "0"}, {"platform", "ios"}, {"target_appid", "3"}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        // Created anew for each case, so the count below covers a single send.
        CAttributionSink sink;
        c.send();
        ASSERT_EQ(sink.logged.size(), 1u);
        EXPECT_EQ(sink.logged[0].name, c.name);
        // Compares names, values and order, so an additional value, such as the plain device id,
        // would fail here.
        EXPECT_EQ(sink.logged[0].values, c.values);
        EXPECT_FALSE(sink.logged[0].named);
        EXPECT_EQ(sink.logged[0].group, 7);
        EXPECT_EQ(sink.logged[0].flags, 2u);
    }
}

// Both senders return without logging when the device id is empty, as there is nothing to derive
// the ids from.
TEST(QXAttribution, AnEmptyDeviceIdLogsNothing)
{
    CAttributionSink sink;
    QXAttribution::send_velo_attribution_event("", 42, 5, "NO_VELO");
    QXAttribution::send_cross_promo_velo_attribution_event("", QXAttribution::Viewed, "news_panel", 42, 5, 77);
    EXPECT_TRUE(sink.logged.empty());
}
} // namespace attribution_test
