/*
 * Drives a notification manager through a fixture whose platform records what it is given and
 * whose clock reads a field the test sets. Requested times go in through
 * ScheduleLocalNotification, may be moved into a daily window, and are then held against a minimum
 * gap to other notifications; the outcome is read back from both manager and platform. Received
 * pushes enter through OnNotificationReceived, which stamps, logs and queues them and starts the
 * same gap. Local times depend on the process time zone, so a zone object is set up before they
 * are computed.
 */
#include "Networking/Services/Notifications/NotificationManager.h"

#include "Framework/Quillframe/Networking/Services/Notifications/NotificationTestSupport.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace notification_manager_test
{
// Four hours in seconds. The cases without a window expect this gap too, so it must equal the gap
// a manager has before SetNotificationWindow is called.
constexpr int64_t kGap = 14400;
// A zone with summer time, so that the window and the moves go through daylight saving.
constexpr const char *kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// None leaves SetNotificationWindow uncalled, so the manager runs on its initial settings.
enum class eWindow
{
    None,
    Day,   // 09:00 to 21:00
    // The end is earlier than the start, so the window runs across midnight: 23:00 and 05:00 are
    // inside, 12:00 is outside.
    Night, // 22:00 to 06:00
};

// The window moves the time first and the gap is checked on the moved time. A request for 07:00 is
// five hours clear of one at 12:00, but the day window moves it to 09:00, three hours away, so it
// is refused. With the other at 14:00 the moved time is five hours clear and is accepted.
TEST(NotificationManager, GapAndWindowDecideEachLocalNotification)
{
    // Has to precede the table below, because NotificationLocalTime uses mktime, which converts in
    // the zone in force at the call.
    CNotificationTimeZone zone(kZone);
    struct Case
    {
        const char *label;
        eWindow window;
        // These are requested under the case's window too, so they must lie inside it or they
        // would be moved themselves.
        std::vector<int64_t> scheduled; // accepted first
        std::optional<int64_t> receivedAt;
        int64_t wanted;
        bool accepted;
        // Expected time after a move; 0 in the refused cases, where it is not compared.
        int64_t firesAt;
    };
    const int64_t ten = NotificationLocalTime(10, 10, 0);
    const int64_t received = NotificationLocalTime(10, 8, 0);
    // The gap works in both directions: next to 10:00, both 07:00 and 12:00 are refused, while
    // 14:00, exactly kGap later, passes. An identical time is exempt. Moves keep the seconds, so
    // 07:30:15 becomes 09:00:15 the same day and 22:10:05 becomes 09:00:05 the next day.
    const Case cases[] = {
        {"within the gap after another", eWindow::None, {ten}, {}, NotificationLocalTime(10, 12, 0), false, 0},
        {"within the gap before another", eWindow::None, {ten}, {}, NotificationLocalTime(10, 7, 0), false, 0},
        {"the gap after another", eWindow::None, {ten}, {}, NotificationLocalTime(10, 14, 0), true,
         NotificationLocalTime(10, 14, 0)},
        {"exactly the time of another", eWindow::None, {ten}, {}, ten, true, ten},
        {"before the day window", eWindow::Day, {}, {}, NotificationLocalTime(10, 7, 30, 15), true,
         NotificationLocalTime(10, 9, 0, 15)},
        {"after the day window", eWindow::Day, {}, {}, NotificationLocalTime(10, 22, 10, 5), true,
         NotificationLocalTime(11, 9, 0, 5)},
        {"inside the day window", eWindow::Day, {}, {}, NotificationLocalTime(10, 15, 0), true,
         NotificationLocalTime(10, 15, 0)},
        {"between a night window's end and start", eWindow::Night, {}, {}, NotificationLocalTime(10, 12, 0), true,
         NotificationLocalTime(10, 22, 0)},
        {"a night window before midnight", eWindow::Night, {}, {}, NotificationLocalTime(10, 23, 0), true,
         NotificationLocalTime(10, 23, 0)},
        {"a night window after midnight", eWindow::Night, {}, {}, NotificationLocalTime(10, 5, 0), true,
         NotificationLocalTime(10, 5, 0)},
        {"within the gap of a received push", eWindow::None, {}, received, received + kGap - 1, false, 0},
        {"the gap after a received push", eWindow::None, {}, received, received + kGap, true, received + kGap},
        {"moved by the window into the gap of another", eWindow::Day, {NotificationLocalTime(10, 12, 0)}, {},
         NotificationLocalTime(10, 7, 0), false, 0},
        {"moved by the window clear of another", eWindow::Day, {NotificationLocalTime(10, 14, 0)}, {},
         NotificationLocalTime(10, 7, 0), true, NotificationLocalTime(10, 9, 0)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        SNotificationFixture run;
        // Midnight lies before the times in the table. The manager's clock reads this field when
        // called, so a later assignment takes effect at once.
        run.now = NotificationLocalTime(10, 0, 0);
        if (c.window == eWindow::Day)
            run.manager.SetNotificationWindow(NotificationTimeOfDay(9, 0), NotificationTimeOfDay(21, 0), kGap);
        else if (c.window == eWindow::Night)
            run.manager.SetNotificationWindow(NotificationTimeOfDay(22, 0), NotificationTimeOfDay(6, 0), kGap);
        for (int64_t time : c.scheduled)
            ASSERT_TRUE(run.manager.ScheduleLocalNotification(SNotificationFixture::At(time, "first")));
        if (c.receivedAt)
        {
            // The push carries time 0 and its gap is counted from the clock, so the clock has to
            // be set before the push is delivered.
            run.now = *c.receivedAt;
            run.manager.OnNotificationReceived(SNotificationFixture::At(0, "push"));
        }
        EXPECT_EQ(run.manager.ScheduleLocalNotification(SNotificationFixture::At(c.wanted, "wanted")), c.accepted);
        const std::vector<SRemoteNotification> &shown = run.Platform().GetScheduled();
        // A refused request must not reach the platform, so the count grows by one just for an
        // accepted case.
        ASSERT_EQ(shown.size(), c.scheduled.size() + (c.accepted ? 1u : 0u));
        ASSERT_EQ(run.manager.GetScheduled().size(), shown.size());
        if (c.accepted)
        {
            // The platform keeps the order of the calls, not of the times: in the last case 09:00
            // is requested after 14:00 and is still at the back.
            EXPECT_EQ(shown.back().time, c.firesAt);
            EXPECT_EQ(run.Platform().GetAlerts().back(), "Title - Body");
        }
    }
}

TEST(NotificationManager, CancellingKeepsTheGapAfterTheLastFiredNotification)
{
    CNotificationTimeZone zone(kZone);
    struct Case
    {
        const char *label;
        std::vector<int64_t> scheduled;
        // Expected from GetEarliestTime after the cancel; 0 means that no gap is in force.
        int64_t earliest;
    };
    const int64_t fired = NotificationLocalTime(10, 10, 0);
    const Case cases[] = {
        {"one fired, one pending", {fired, NotificationLocalTime(10, 20, 0)}, fired + kGap},
        {"none fired", {NotificationLocalTime(10, 20, 0)}, 0},
        {"nothing scheduled", {}, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        SNotificationFixture run;
        for (int64_t time : c.scheduled)
            ASSERT_TRUE(run.manager.ScheduleLocalNotification(SNotificationFixture::At(time)));
        // Noon splits the list: 10:00 counts as fired and 20:00 as pending. The clock stands at 0
        // while they are scheduled, so both are still ahead then.
        run.now = NotificationLocalTime(10, 12, 0);
        run.manager.CancelLocalNotifications();
        EXPECT_EQ(run.manager.GetEarliestTime(), c.earliest);
        EXPECT_TRUE(run.manager.GetScheduled().empty());
        EXPECT_EQ(run.Platform().GetCancelCount(), 1);
        // The fired notification is handed over for cancelling as well, so two scheduled give two
        // cancelled.
        EXPECT_EQ(run.Platform().GetCancelled().size(), c.scheduled.size());
        EXPECT_EQ(run.Platform().GetBadgeNumber(), 0);
        if (c.earliest != 0)
        {
            EXPECT_FALSE(run.manager.ScheduleLocalNotification(SNotificationFixture::At(c.earliest - 1)));
        }
        // The bound itself is allowed: 14:00 after the one fired at 10:00. With a bound of 0, max
        // picks noon, the current time.
        EXPECT_TRUE(run.manager.ScheduleLocalNotification(SNotificationFixture::At(std::max(c.earliest, run.now))));
    }
}

TEST(NotificationManager, WithoutAnInitialisedPlatformNothingIsScheduledOrRegistered)
{
    CNotificationManager manager;
    CLogCapture log;
    EXPECT_FALSE(manager.ScheduleLocalNotification(SNotificationFixture::At(100)));
    manager.RequestRemoteNotifications(70301, {{"medallionsWonThisWeek", 3}});
    EXPECT_NE(log.Text().find("CNotificationManager::RequestRemoteNotifications - PlatformModule is Valid but "
                              "Uninitialised"),
              std::string::npos);
    EXPECT_NE(log.Text().find("CNotificationManager::RequestRemoteNotifications Returning"), std::string::npos);
    EXPECT_TRUE(manager.GetPushProperties().empty());
    // The platform object exists before it is initialised, so it can be asked directly that no
    // registration got through.
    EXPECT_EQ(manager.GetPlatformModule()->GetRegistrationCount(), 0);
    EXPECT_FALSE(manager.IsRegisteredForRemoteNotifications());
    // Comes last because it ends the uninitialised state the checks above need. A second call
    // returns false.
    EXPECT_TRUE(manager.InitialisePlatform());
    EXPECT_FALSE(manager.InitialisePlatform());
}

TEST(NotificationManager, HourOffsetIsTheNegatedZoneOffsetInWholeHours)
{
    struct Case
    {
        const char *zone;
        int64_t offset;
    };
    // POSIX zone strings count hours west of UTC, so "UTC-1" is one hour ahead and gives -1. Part
    // hours round down, not towards zero: "UTC-5:30" is -5.5 and gives -6, "UTC+3:30" is 3.5 and
    // gives 3.
    const Case cases[] = {{"UTC0", 0}, {"UTC-1", -1}, {"UTC-2", -2}, {"UTC+5", 5}, {"UTC-5:30", -6}, {"UTC+3:30", 3},
                          {kZone, -1}};
    // A summer day: the zone with summer time still reports its standard offset.
    const int64_t summer = 1781179200; // 2026-06-11 12:00 UTC
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.zone);
        CNotificationTimeZone zone(c.zone);
        EXPECT_EQ(CNotificationManager::ComputeHourOffset(summer), c.offset);
    }
}

TEST(NotificationManager, ReceivedNotificationsAreLoggedAndLookedUp)
{
    SNotificationFixture run;
    run.now = 5000;
    std::vector<std::vector<std::pair<std::string, std::string>>> logged;
    QFAnalytics::Instance()->SetEventSink(
        [&logged](const AnalyticsEventBuilder &event, bool named, int group, unsigned flags)
        {
            // Events logged with other arguments are left out here, so a wrong group or flag shows
            // up as a wrong count below.
            if (event.GetName() == "pushNoteReceived" && named && group == 0 && flags == 2)
                logged.push_back(event.GetValues());
        });
    SRemoteNotification update = SNotificationFixture::At(0, "Update");
    update.type = -1;
    update.payload["NewVersion"] = "70400";
    update.launched = true;
    run.manager.OnNotificationReceived(update);
    run.manager.OnNotificationReceived(SNotificationFixture::At(0, "EnergyCharged"));
    // The sink refers to a local vector, so it is removed before the first ASSERT, which could
    // leave the test early.
    QFAnalytics::Instance()->SetEventSink(nullptr);

    ASSERT_EQ(logged.size(), 2u);
    // The type -1 is logged as an unsigned 32-bit number, and the payload is not logged.
    const std::vector<std::pair<std::string, std::string>> first = {
        {"type", "4294967295"}, {"title", "Title"}, {"body", "Body"}, {"launched", "1"}};
    EXPECT_EQ(logged[0], first);
    EXPECT_EQ(run.manager.GetReceived()[0].time, 5000);
    EXPECT_EQ(run.manager.GetEarliestTime(), 5000 + kGap);

    EXPECT_FALSE(run.manager.HasReceivedNotification("Missing", true));
    EXPECT_TRUE(run.manager.HasReceivedNotification("EnergyCharged", false));
    // The second argument says whether a match is removed, so the same lookup fails on the next
    // line.
    EXPECT_TRUE(run.manager.HasReceivedNotification("EnergyCharged", true));
    EXPECT_FALSE(run.manager.HasReceivedNotification("EnergyCharged", false));
    EXPECT_EQ(run.manager.GetReceivedPayloadValue("NewVersion", false), "70400");
    EXPECT_EQ(run.manager.GetReceivedPayloadValue("NewVersion", true), "70400");
    EXPECT_EQ(run.manager.GetReceivedPayloadValue("NewVersion", true), "");
    EXPECT_TRUE(run.manager.GetReceived().empty());

    // Taking removes exactly the accepted notifications, in their order, and keeps the rest in theirs.
    for (const int type : {2, 1, 2, 3})
    {
        SRemoteNotification kind = SNotificationFixture::At(0, "Kind" + std::to_string(type));
        kind.type = type;
        // The queue is empty before this loop, so the body holds the position of arrival, 0 to 3,
        // which tells the two entries of type 2 apart.
        kind.body = std::to_string(run.manager.GetReceived().size());
        run.manager.OnNotificationReceived(kind);
    }
    const std::vector<SRemoteNotification> taken =
        run.manager.TakeReceived([](const SRemoteNotification &received) { return received.type == 2; });
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].body, "0");
    EXPECT_EQ(taken[1].body, "2");
    ASSERT_EQ(run.manager.GetReceived().size(), 2u);
    EXPECT_EQ(run.manager.GetReceived()[0].body, "1");
    EXPECT_EQ(run.manager.GetReceived()[1].body, "3");
    EXPECT_TRUE(run.manager.TakeReceived([](const SRemoteNotification &) { return false; }).empty());
    EXPECT_EQ(run.manager.GetReceived().size(), 2u);

    // A window set later keeps the gap after a notification that launched the application.
    SNotificationFixture later;
    later.now = 9000;
    SRemoteNotification launched = SNotificationFixture::At(0);
    launched.launched = true;
    later.manager.OnNotificationReceived(launched);
    later.manager.SetNotificationWindow(NotificationTimeOfDay(0, 0), NotificationTimeOfDay(23, 59), 2 * kGap);
    // The bound is worked out again from the time of arrival when the window is set: 9000 + 28800
    // = 37800, not the 23400 that the first gap gave.
    EXPECT_EQ(later.manager.GetEarliestTime(), 9000 + 2 * kGap);
}
} // namespace notification_manager_test
