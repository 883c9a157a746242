/*
 * Checks how the network configuration picks between built-in defaults and the values in the
 * settings document. A test places JSON text in the shared settings instance, builds a config on
 * the fixture's event manager and reads the getters. Settings can also arrive after construction,
 * in which case an event makes the config load again.
 */
#include "Networking/Core/NetworkConfig.h"

#include "Events/EventManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class NetworkConfig : public ::testing::Test
{
protected:
    // The settings instance is shared by the whole process, so a document left behind would leak
    // into the next test.
    void TearDown() override { QXSKUSettings::Instance().Reset(); }

    static void SetDocument(const std::string &text)
    {
        json_spirit::mValue value;
        ASSERT_TRUE(json_spirit::read(text, value));
        QXSKUSettings::Instance().SetDocument(value.get_obj());
    }

    // Both arguments are pasted in as raw JSON, so "12.0" becomes a real number instead of an
    // integer. An empty orange leaves that key out altogether.
    static std::string FullConfig(const std::string &maxFailed, const std::string &orange)
    {
        std::string text = R"({"network_config":{"minimum_slowdown_time_scale":0.5,"inactive_connection_timeout":9,)"
                           R"("max_failed_send_attempts":)" + maxFailed +
                           R"(,"max_flush_attempts_before_shutdown":4,"assert_on_authority_timeout":false,)"
                           R"("assert_on_operations_timeout":false,"drop_timed_out_queued_operations":false,)"
                           R"("authority_request_timeout":1.5,"queued_operations_timeout":2,)"
                           R"("green_connection_max_latency":100,"yellow_connection_max_latency":300)";
        if (!orange.empty())
            text += R"(,"orange_connection_max_latency":)" + orange;
        return text + "}}";
    }

    CEventManager m_events;
};
}

TEST_F(NetworkConfig, DefaultsWithoutSettings)
{
    CNetworkConfig config(&m_events);
    EXPECT_TRUE(config.IsLoaded());
    EXPECT_EQ(config.GetMaxFailedSendAttempts(), 30u);
    EXPECT_EQ(config.GetGreenConnectionMaxLatency(), 200u);
    EXPECT_EQ(config.GetYellowConnectionMaxLatency(), 500u);
    EXPECT_EQ(config.GetOrangeConnectionMaxLatency(), 1000u);
    EXPECT_DOUBLE_EQ(config.GetMinimumSlowdownTimeScale(), 0.75);
}

TEST_F(NetworkConfig, ServerValuesOnlyWhenEveryKeyIsUsable)
{
    struct Case
    {
        const char *name;
        std::string document;
        uint32_t maxFailed;
        uint32_t orange;
        bool logged;
    };
    // Loading is all or nothing: one missing or wrongly typed key brings back every default
    // checked here, with an error in the log. A null section also gives the defaults, but
    // silently.
    const Case cases[] = {
        {"all keys", FullConfig("12", "900"), 12, 900, false},
        {"one key missing", FullConfig("12", ""), 30, 1000, true},
        {"integer given as real", FullConfig("12.0", "900"), 30, 1000, true},
        {"not an object", R"({"network_config":[1,2]})", 30, 1000, true},
        {"null", R"({"network_config":null})", 30, 1000, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetDocument(c.document);
        CLogCapture log;
        CNetworkConfig config(&m_events);
        EXPECT_TRUE(config.IsLoaded());
        EXPECT_EQ(config.GetMaxFailedSendAttempts(), c.maxFailed);
        EXPECT_EQ(config.GetOrangeConnectionMaxLatency(), c.orange);
        EXPECT_EQ(log.Count("Error loading network config") > 0, c.logged);
        // 30 marks the cases that fell back. The document says 0.5 for this scale, so 0.75 shows
        // that usable keys were not applied either.
        if (c.maxFailed == 30)
        {
            EXPECT_DOUBLE_EQ(config.GetMinimumSlowdownTimeScale(), 0.75);
        }
    }
}

TEST_F(NetworkConfig, ReloadsOnSettingsUpdate)
{
    CNetworkConfig config(&m_events);
    SetDocument(FullConfig("7", "800"));
    // The config was built before the document was set, so the new values can only come from
    // handling this event.
    m_events.SendEvent(new QXSKUSettingsUpdatedEvent());
    EXPECT_EQ(config.GetMaxFailedSendAttempts(), 7u);
    EXPECT_DOUBLE_EQ(config.GetInactiveConnectionTimeout(), 9.0);
}

TEST_F(NetworkConfig, MissingEventManagerIsReported)
{
    CLogCapture log;
    CNetworkConfig config(nullptr);
    EXPECT_EQ(log.Count("No EventManager set"), 1u);
    // A missing event manager is logged once but does not prevent loading.
    EXPECT_TRUE(config.IsLoaded());
}
