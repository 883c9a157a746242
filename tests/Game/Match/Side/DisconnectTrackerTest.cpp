/*
 * Feeds connection reports to a CDisconnectTracker and checks its counts, its states and the
 * analytics events it sends. The fixture hooks the process-wide analytics sink and stores the
 * values of each "connectioninfo" event in order, so a test can compare both how many were sent
 * and what they held.
 */
#include "Game/Match/Side/DisconnectTracker.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using tValues = std::vector<std::pair<std::string, std::string>>;

class CDisconnectTrackerTest : public testing::Test
{
protected:
    CDisconnectTrackerTest()
    {
        QFAnalytics::Instance()->SetEventSink(
            [this](const AnalyticsEventBuilder &event, bool, int group, unsigned flags)
            {
                // Other events may pass through the shared sink; the checks below hold for this
                // one kind.
                if (event.GetName() != "connectioninfo")
                    return;
                EXPECT_EQ(group, 3);
                EXPECT_EQ(flags, 2u);
                m_events.push_back(event.GetValues());
            });
        m_tracker.SetMatchId("m1");
    }
    // The sink captures this fixture, so it has to be removed before the fixture is gone.
    ~CDisconnectTrackerTest() override { QFAnalytics::Instance()->SetEventSink(nullptr); }

    CDisconnectTracker m_tracker;
    std::vector<tValues> m_events;
};

TEST_F(CDisconnectTrackerTest, AReconnectionIsAConnectionAfterADisconnection)
{
    m_tracker.OnPlayerConnected("start");
    // The first connection follows no disconnection, so it is not a reconnect.
    EXPECT_EQ(m_tracker.GetLocalReconnects(), 0u);
    m_tracker.OnPlayerDisconnected("drop");
    m_tracker.OnPlayerConnected("back");
    EXPECT_EQ(m_tracker.GetLocalDisconnects(), 1u);
    EXPECT_EQ(m_tracker.GetLocalReconnects(), 1u);

    ASSERT_EQ(m_events.size(), 3u);
    // The pairs are compared in order, and the counts already include the report that caused the
    // event.
    const tValues expected = {{"match_id", "m1"},
                              {"connection_state", "Connected"},
                              {"disconnects", "1"},
                              {"reconnects", "1"},
                              {"outcome", "back"},
                              {"reason", "Player Connected"},
                              {"opponent_connection_state", "Not Set"},
                              {"opponent_disconnects", "0"},
                              {"opponent_reconnects", "0"}};
    EXPECT_EQ(m_events[2], expected);
}

TEST_F(CDisconnectTrackerTest, RepeatedReportsCountOnlyWithANewOutcome)
{
    m_tracker.OnOpponentDisconnected("lost");
    m_tracker.OnOpponentDisconnected("lost");
    // An empty outcome is no new outcome, so it neither counts nor sends an event.
    m_tracker.OnOpponentDisconnected("");
    EXPECT_EQ(m_tracker.GetOpponentDisconnects(), 1u);
    m_tracker.OnOpponentDisconnected("timeout");
    EXPECT_EQ(m_tracker.GetOpponentDisconnects(), 2u);
    EXPECT_EQ(m_events.size(), 2u);
    // A change of state counts even with an empty outcome.
    m_tracker.OnOpponentConnected("");
    EXPECT_EQ(m_tracker.GetOpponentReconnects(), 1u);
    EXPECT_EQ(m_tracker.GetOpponentState(), CDisconnectTracker::eState_Connected);

    m_tracker.Reset();
    EXPECT_EQ(m_tracker.GetOpponentDisconnects(), 0u);
    EXPECT_EQ(m_tracker.GetOpponentState(), CDisconnectTracker::eState_NotSet);
    // A number that is no state gives an empty name, not a null pointer.
    EXPECT_STREQ(CDisconnectTracker::GetStateName(7), "");
}
} // namespace
