/*
 * Checks in a child process that locked switches keep their values and that a refused change is
 * reported as an analytics event.
 */
#include "BaseApplication/LegacyFeatures.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Locking lasts for the rest of the process, so it is tested in a child process.
TEST(LegacyFeaturesDeathTest, LockedSwitchesReportAndKeepTheirValue)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // so threads of the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int reports = 0;
            QFAnalytics::Instance()->SetEventSink([&](const AnalyticsEventBuilder &event, bool, int, unsigned) {
                // The two refused setters should give two matching messages; other events are not
                // counted. The verdict leaves the child as its exit code.
                for (const auto &[key, value] : event.GetValues())
                    if (key == "message" && value == "Tried to change locked legacy features")
                        ++reports;
            });
            LegacyFeatures::SetUseLegacyNetworking(true);
            LegacyFeatures::SetUseTransitionalNetworking(false);
            LegacyFeatures::Lock();
            LegacyFeatures::SetUseLegacyNetworking(false);
            LegacyFeatures::SetUseTransitionalNetworking(true);
            const bool kept = LegacyFeatures::UseLegacyNetworking() && !LegacyFeatures::UseTransitionalNetworking() &&
                              !LegacyFeatures::UseLegacyScreenBroadcasts();
            std::exit(kept && reports == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
