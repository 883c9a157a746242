/*
 * Checks that nine clan event types reach their observers within the send itself, and that
 * detached observers receive nothing. A counting observer template is instantiated once per event
 * type and bundled in one struct; a helper sends one event of each type through a local event
 * manager, and the tests then read the counts. No queue is pumped between sending and counting, so
 * delivery that was put off would fail the first test.
 */
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace NGuild;

template <typename T>
class CWatch : public CObserver<T>
{
public:
    // Only the delivery is counted; the event is not kept, so nothing here points at it after the
    // send.
    void HandleEvent(T *, bool &) override { ++count; }
    int count = 0;
};

// An observer of each of the nine, as a clan popup holds them.
struct SPopupObservers
{
    // One pointer goes to all nine, so the set attaches together, and a null pointer detaches it
    // together.
    void Subscribe(CEventManager *events)
    {
        updated.Subscribe(events);
        modified.Subscribe(events);
        invalidated.Subscribe(events);
        spinner.Subscribe(events);
        error.Subscribe(events);
        notification.Subscribe(events);
        selected.Subscribe(events);
        loaded.Subscribe(events);
        closed.Subscribe(events);
    }
    int Total() const
    {
        return updated.count + modified.count + invalidated.count + spinner.count + error.count + notification.count +
               selected.count + loaded.count + closed.count;
    }
    CWatch<CLocalGuildInfoUpdatedEvent> updated;
    CWatch<CLocalGuildInfoModifiedEvent> modified;
    CWatch<CLocalGuildInfoInvalidatedEvent> invalidated;
    CWatch<CLocalGuildSpinnerEvent> spinner;
    CWatch<CLocalGuildErrorEvent> error;
    CWatch<CLocalGuildNotificationEvent> notification;
    CWatch<CRemoteGuildSelectedEvent> selected;
    CWatch<CRemoteGuildLoadedEvent> loaded;
    CWatch<CRemoteGuildClosedEvent> closed;
};

// Sends one of each; the updated event's records live only during the send.
void SendAll(CEventManager &events)
{
    {
        const SGuildInfo previous;
        const SGuildInfo current;
        // The event is given the addresses of two locals, so an observer must read them during the
        // send; after this block they dangle.
        events.SendEvent(new CLocalGuildInfoUpdatedEvent(&previous, &current));
    }
    events.SendEvent(new CLocalGuildInfoModifiedEvent("g1"));
    events.SendEvent(new CLocalGuildInfoInvalidatedEvent());
    events.SendEvent(new CLocalGuildSpinnerEvent(true, "Loading..."));
    events.SendEvent(new CLocalGuildErrorEvent("Full", EError::ERR_GUILD_FULL, "_Close"));
    events.SendEvent(new CLocalGuildNotificationEvent("T", "t"));
    events.SendEvent(new CRemoteGuildSelectedEvent());
    SGuildInfo remote;
    remote.eStatus = EStatus::DISBANDED;
    events.SendEvent(new CRemoteGuildLoadedEvent(remote));
    events.SendEvent(new CRemoteGuildClosedEvent());
}

TEST(GuildScreenEvents, EachReachesItsOwnObserversBeforeTheSendReturns)
{
    CEventManager events;
    // Declared after the manager, so the observers are destroyed first, while the manager they are
    // subscribed to still exists.
    SPopupObservers popup;
    popup.Subscribe(&events);
    SendAll(events);
    EXPECT_EQ(popup.Total(), 9);
    // A total of nine could hide one event counted twice and another lost, so two types are also
    // checked alone.
    EXPECT_EQ(popup.error.count, 1);
    EXPECT_EQ(popup.loaded.count, 1);
}

TEST(GuildScreenEvents, WithNoPopupOpenEachIsDeliveredToNobody)
{
    CEventManager events;
    SPopupObservers popup;
    popup.Subscribe(&events);
    // Subscribing to null replaces the earlier subscription. If null were ignored, the total below
    // would be 9, not 0.
    popup.Subscribe(nullptr);
    // Deleted after the send either way (the leak check sees any left).
    SendAll(events);
    EXPECT_EQ(popup.Total(), 0);
}

TEST(GuildScreenEvents, TheErrorEventCarriesItsTextCodeAndAlertId)
{
    // Built on the stack and read directly: this event must not be passed to SendEvent, which
    // takes over events made with new.
    const CLocalGuildErrorEvent error("This clan is full.", EError::ERR_GUILD_FULL, "_Close");
    EXPECT_EQ(error.sMessage, "This clan is full.");
    EXPECT_EQ(error.eError, EError::ERR_GUILD_FULL);
    EXPECT_EQ(error.sAlertID, "_Close");
    const CLocalGuildSpinnerEvent spinner(false, "");
    EXPECT_FALSE(spinner.bShow);
}
} // namespace
