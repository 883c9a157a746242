/*
 * Checks which game events may be dropped when nobody listens and which must wait. The first test
 * asks each event directly through RequiresObserver. The second sends two events through a real
 * CEventManager with no observers, subscribes afterwards and looks at what still arrives.
 */
#include "Game/Events/GameEvents.h"

#include "Events/Observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
TEST(GameEvents, OnlyTheWatchRequestWaitsForAnObserver)
{
    // Held as IEvent pointers, so the question goes through the base class as it would for a
    // queued event.
    std::unique_ptr<IEvent> events[] = {
        std::make_unique<ScreenResizedEvent>(), std::make_unique<CSKUFieldUpdatedEvent>("eventsPanel"),
        std::make_unique<CSKUSettingsProcessed>(true), std::make_unique<CRefreshDebugMenu>(),
        std::make_unique<CEvent_ScreenChange>("MainMenuScreen"), std::make_unique<CAdRewardEvent>("xp", "bonus", 2),
        std::make_unique<CFrameworkAnalyticsEvent>(nullptr, false, false),
        std::make_unique<CMarkOnlineCompleteEvent>(nullptr, true, "s", 60), std::make_unique<CQueuedPurchasesUpdated>(),
        std::make_unique<CEnergyUpdated>(5), std::make_unique<CMedallionsUpdated>(7),
        std::make_unique<CQueuedPurchasesCompleted>(), std::make_unique<CWinsLossesUpdatedEvent>(),
        std::make_unique<CDeckPurchased>(), std::make_unique<CTowerFullUnlockedEvent>(4)};
    for (const std::unique_ptr<IEvent> &event : events)
    {
        // typeid on the dereferenced pointer names the concrete event, which tells the array's
        // entries apart in a failure.
        SCOPED_TRACE(typeid(*event).name());
        EXPECT_FALSE(event->RequiresObserver());
    }
    EXPECT_TRUE(CWatchMatchEvent("ABC", "DeepLink").RequiresObserver());
    EXPECT_EQ(CAdRewardEvent("xp", "bonus", 2).m_reserved, 0);
}

class CWatchObserver : public CObserver<CWatchMatchEvent>
{
public:
    // Appends instead of assigning, so a second delivery would show as a repeated text.
    void HandleEvent(CWatchMatchEvent *event, bool &) override { received += event->m_match + "/" + event->m_source; }
    std::string received;
};

class CEnergyObserver : public CObserver<CEnergyUpdated>
{
public:
    void HandleEvent(CEnergyUpdated *event, bool &) override { energy = event->m_energy; }
    std::uint64_t energy = 0;
};

TEST(GameEvents, WatchRequestStaysQueuedUntilSomeoneObservesIt)
{
    // Declared before the observers and so destroyed after them: they go while the manager they
    // subscribed to still exists.
    CEventManager events;
    events.QueueEvent(new CWatchMatchEvent("ABC", "DeepLink"));
    events.QueueEvent(new CEnergyUpdated(12));
    // Two passes without observers: the energy event is dropped, while the watch request has to
    // survive more than one pass.
    events.ProcessQueuedEvents();
    events.ProcessQueuedEvents();

    CWatchObserver watcher;
    CEnergyObserver energy;
    watcher.Subscribe(&events);
    energy.Subscribe(&events);
    events.ProcessQueuedEvents();

    EXPECT_EQ(watcher.received, "ABC/DeepLink");
    // Still the initial 0 and not 12, as the event was gone before this observer subscribed.
    EXPECT_EQ(energy.energy, 0u);
}
} // namespace
