/*
 * Checks how the process-wide analytics hub registers back ends, routes events to them and lets
 * them go. CRecordingBackEnd turns what it receives into short strings, so a test can compare a
 * whole sequence at once. The back ends are locals of the tests, which therefore call
 * FlushAndClear before returning; the fixture repeats the call afterwards.
 */
#include "Analytics/QFAnalytics.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "Analytics/QFAnalytics_Batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QFAnalyticsTestDetail
{
// Takes a flag and an enabled state chosen by the test, so routing can be checked without sending
// anything.
class CRecordingBackEnd : public QFAnalyticsBackEnd
{
public:
    CRecordingBackEnd(unsigned flag, bool enabled) : m_flag(flag), m_enabled(enabled) {}
    unsigned GetBackEndFlag() const override { return m_flag; }
    bool IsEnabled() const override { return m_enabled; }
    // Stays empty when the hub never calls this, which is how a skipped initialisation shows.
    void Initialise(const std::string &key, const std::string &version) override { initialised = key + "/" + version; }
    void LogEvent(const AnalyticsEventBuilder &event, bool, int group) override
    {
        // Event "b" in group 5 is stored as "b@5"; the unnamed bool is not recorded.
        events.push_back(event.GetName() + "@" + std::to_string(group));
    }
    void SetCustomValue(const std::string &key, const std::string &value) override { values.push_back(key + "=" + value); }
    void SetUserID(const std::string &userID) override { user = userID; }
    void Flush() override { ++flushes; }

    std::string initialised;
    std::vector<std::string> events;
    std::vector<std::string> values;
    std::string user;
    int flushes = 0;

private:
    unsigned m_flag;
    bool m_enabled;
};

// The hub is process-wide: each test lets go of its back ends before they go; TearDown only makes sure.
class CQFAnalyticsHubTest : public ::testing::Test
{
protected:
    void TearDown() override { QFAnalytics::Instance()->FlushAndClear(); }
};

TEST_F(CQFAnalyticsHubTest, EventsReachTheEnabledBackEndsTheirFlagsSelect)
{
    QFAnalytics &hub = *QFAnalytics::Instance();
    CRecordingBackEnd batch(2, true);
    CRecordingBackEnd other(4, true);
    // Shares flag 2 with `batch`, so any difference between the two comes from being disabled.
    CRecordingBackEnd disabled(2, false);
    hub.AddBackEnd(&batch, "batch", "1.2.3", true);
    // The last argument decides whether the hub initialises the back end while adding it: `other`
    // passes false and its `initialised` stays empty.
    hub.AddBackEnd(&other, "other", "1.2.3", false);
    hub.AddBackEnd(&disabled, "off", "1.2.3", true);
    EXPECT_EQ(batch.initialised, "batch/1.2.3");
    EXPECT_EQ(other.initialised, "");
    EXPECT_EQ(hub.GetBackEndCount(), 3u);
    EXPECT_EQ(hub.FindBackEnd("other"), &other);
    EXPECT_EQ(hub.FindBackEnd("nobody"), nullptr);

    // The last argument is a mask of back-end flags. 2 selects `batch` alone; the 6 below is 2 | 4
    // and selects `other` too.
    hub.LogEvent(AnalyticsEventBuilder("a"), true, 0, 2);
    hub.LogEvent(AnalyticsEventBuilder("b"), true, 5, 6);
    // Custom values and the user ID carry no mask, so they go to enabled back ends whatever their
    // flag.
    hub.SetCustomValue("Build", "0");
    hub.SetUserID("u1");
    EXPECT_EQ(batch.events, (std::vector<std::string> {"a@0", "b@5"}));
    EXPECT_EQ(other.events, (std::vector<std::string> {"b@5"}));
    EXPECT_TRUE(disabled.events.empty());
    EXPECT_EQ(batch.values, (std::vector<std::string> {"Build=0"}));
    EXPECT_TRUE(disabled.values.empty());
    EXPECT_EQ(other.user, "u1");

    hub.FlushAndClear();
    EXPECT_EQ(batch.flushes, 1);
    EXPECT_EQ(other.flushes, 1);
    // A disabled back end is dropped from the hub without being flushed.
    EXPECT_EQ(disabled.flushes, 0);
    EXPECT_EQ(hub.GetBackEndCount(), 0u);
    // With no back ends left the event goes nowhere, and `batch` stays at two events.
    hub.LogEvent(AnalyticsEventBuilder("c"), true, 0, 2);
    EXPECT_EQ(batch.events.size(), 2u);
}

TEST_F(CQFAnalyticsHubTest, SendingAllGroupsIsOffUntilSet)
{
    QFAnalytics &hub = *QFAnalytics::Instance();
    EXPECT_FALSE(hub.IsSendingAllGroups());
    hub.SetSendAllGroups(true);
    EXPECT_TRUE(hub.IsSendingAllGroups());
    // The hub outlives the test, so the setting is put back for whatever runs next.
    hub.SetSendAllGroups(false);
}

TEST_F(CQFAnalyticsHubTest, ASecondBackEndUnderTheSameKeyReplacesTheFirst)
{
    QFAnalytics &hub = *QFAnalytics::Instance();
    QFAnalytics_Batch first;
    QFAnalytics_Batch second;
    hub.AddBackEnd(&first, "key", "1.0", true);
    hub.AddBackEnd(&second, "key", "1.0", true);
    EXPECT_EQ(hub.GetBackEndCount(), 1u);
    EXPECT_EQ(hub.FindBackEnd("key"), &second);
    // Both back ends have this flag, so only the replacement under "key" explains why `first`
    // receives nothing.
    hub.LogEvent(AnalyticsEventBuilder("x"), true, 0, QFAnalytics_Batch::kBackEndFlag);
    EXPECT_EQ(first.GetReceivedEventCount(), 0u);
    EXPECT_EQ(second.GetReceivedEventCount(), 1u);
    EXPECT_TRUE(second.IsInitialised());
    // A null back end is ignored: no entry is made and the count stays at 1.
    hub.AddBackEnd(nullptr, "null", "1.0", true);
    EXPECT_EQ(hub.GetBackEndCount(), 1u);
    // The back ends are not the hub's: it lets go of them before they go.
    hub.FlushAndClear();
    EXPECT_EQ(second.GetFlushCount(), 1);
}
} // namespace QFAnalyticsTestDetail
