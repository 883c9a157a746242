/*
 * Checks how CEventManager hands events to its CObserver subscribers, mostly by letting handlers
 * append to a trace string and comparing the whole trace. An event goes out at once through
 * SendEvent, or waits after QueueEvent until ProcessQueuedEvents runs a frame; the manager owns it
 * from either call, and g_eventsAlive shows when it is deleted. Many cases change subscriptions
 * inside a handler, and the trace shows from which event the change counts. The last two tests
 * queue from worker threads, while delivery stays on the thread that runs the frame.
 */
#include "Events/EventManager.h"
#include "Events/Observer.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Events carry a tag so a trace shows which one arrived; every destructor is counted.
std::atomic<int> g_eventsAlive {0};

// The counter is atomic because workers construct events while the main thread deletes others.
struct TracedEvent : IEvent
{
    explicit TracedEvent(std::string t) : tag(std::move(t)) { ++g_eventsAlive; }
    ~TracedEvent() override { --g_eventsAlive; }
    std::string tag;
};
struct EventA : TracedEvent
{
    using TracedEvent::TracedEvent;
};
struct EventB : TracedEvent
{
    using TracedEvent::TracedEvent;
};
// Has EventA as its base to show that an observer of EventA is not given a subclass.
struct DerivedA : EventA
{
    using EventA::EventA;
};
struct KeptEvent : TracedEvent
{
    using TracedEvent::TracedEvent;
    // True makes a queued event stay with the manager from frame to frame until an observer
    // receives it.
    bool RequiresObserver() const override { return true; }
};

// Appends "name:tag" to a shared trace and runs an optional action inside the handler.
template <typename T>
struct Recorder : CObserver<T>
{
    // The trace is held by reference, so it must be declared before the recorder and outlive it.
    Recorder(std::string n, std::string &t) : name(std::move(n)), trace(t) {}
    void HandleEvent(T *event, bool &stop) override
    {
        if (!trace.empty())
            trace += ' ';
        // Written before the action runs, so an action can already see its own event in the trace.
        trace += name + ":" + event->tag;
        if (action)
            action(stop);
    }
    std::string name;
    std::string &trace;
    std::function<void(bool &)> action;
};

// Records the names of analytics events (the assertions) while it lives.
struct AssertCapture
{
    // The sink captures this, so the object must stay where it is, and the destructor must detach
    // it before messages is gone. Setting nullptr does not bring back an earlier sink, so two
    // captures must not overlap.
    AssertCapture()
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            for (const auto &[key, value] : event.GetValues())
            {
                if (key == "message")
                    messages.push_back(value);
            }
        });
    }
    ~AssertCapture() { QFAnalytics::Instance()->SetEventSink(nullptr); }
    std::vector<std::string> messages;
};

struct Case
{
    const char *name;
    std::function<std::string()> run; // returns the trace
    const char *expectedTrace;
};
}

TEST(EventManager, DeliveryEdgeCases)
{
    const Case cases[] = {
        {"subscribing twice leaves one entry",
         [] {
             std::string trace;
             // Subscribed through the manager directly, so the observer does not know it: the manager goes first.
             Recorder<EventA> o1("o1", trace);
             CEventManager manager;
             manager.Subscribe(&o1, typeid(EventA));
             manager.Subscribe(&o1, typeid(EventA));
             manager.SendEvent(new EventA("a"));
             return trace;
         },
         "o1:a"},
        {"delivery matches the exact dynamic type only",
         [] {
             std::string trace;
             // Declared before the observers and so destroyed after them: they can still leave the
             // manager in their destructors.
             CEventManager manager;
             Recorder<EventA> o1("o1", trace);
             Recorder<DerivedA> o2("o2", trace);
             o1.Subscribe(&manager);
             o2.Subscribe(&manager);
             manager.SendEvent(new DerivedA("d"));
             manager.SendEvent(new EventA("a"));
             return trace;
         },
         "o2:d o1:a"},
        {"stop flag keeps the event from later observers",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace), o2("o2", trace);
             o1.action = [](bool &stop) { stop = true; };
             o1.Subscribe(&manager);
             o2.Subscribe(&manager);
             manager.SendEvent(new EventA("a"));
             return trace;
         },
         "o1:a"},
        {"a stopped kept event still counts as received",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<KeptEvent> o1("o1", trace), o2("o2", trace);
             o1.action = [](bool &stop) { stop = true; };
             o1.Subscribe(&manager);
             o2.Subscribe(&manager);
             manager.QueueEvent(new KeptEvent("k"));
             // The first frame delivers to o1 and deletes the event although o2 never saw it; the
             // second would add another "o1:k" if it had been kept. The count is read while the
             // manager still exists, so the manager's destructor cannot be what deleted it.
             manager.ProcessQueuedEvents();
             manager.ProcessQueuedEvents();
             return trace + (g_eventsAlive == 0 ? " deleted" : " alive");
         },
         "o1:k deleted"},
        {"kept event waits for an observer, then is delivered once",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<KeptEvent> late("late", trace);
             Recorder<EventA> subscriber("s", trace);
             manager.QueueEvent(new KeptEvent("k"));
             subscriber.Subscribe(&manager);
             // Subscribes "late" during the same delivery that offers the kept event: it waits one more frame.
             subscriber.action = [&](bool &) { late.Subscribe(&manager); };
             manager.QueueEvent(new EventA("a"));
             // Frame one delivers "s:a" and leaves k waiting, frame two delivers "late:k" and
             // deletes it, and frame three shows that it does not come again.
             for (int frame = 0; frame < 3; ++frame)
                 manager.ProcessQueuedEvents();
             return trace + (g_eventsAlive == 0 ? " deleted" : " alive");
         },
         "s:a late:k deleted"},
        {"a kept event sent directly is deleted unreceived",
         [] {
             CEventManager manager;
             manager.SendEvent(new KeptEvent("k"));
             return std::string(g_eventsAlive == 0 ? "deleted" : "alive");
         },
         "deleted"},
        {"unsubscribed during delivery receives nothing more that frame",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace), o2("o2", trace);
             // Runs while event 1 is still being delivered, before o2's turn, so o2 misses event 1
             // as well as event 2.
             o1.action = [&](bool &) { o2.Unsubscribe(&manager); };
             o1.Subscribe(&manager);
             o2.Subscribe(&manager);
             manager.QueueEvent(new EventA("1"));
             manager.QueueEvent(new EventA("2"));
             manager.ProcessQueuedEvents();
             o1.action = nullptr;
             manager.SendEvent(new EventA("3"));
             return trace;
         },
         "o1:1 o1:2 o1:3"},
        {"unsubscribe and subscribe again in one delivery keeps the place",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace), o2("o2", trace), o3("o3", trace);
             // Unlike a first subscription made during delivery, this one still gets the current
             // event, and o2 stays between o1 and o3 instead of moving to the end.
             o1.action = [&](bool &) {
                 o2.Unsubscribe(&manager);
                 o2.Subscribe(&manager);
             };
             o1.Subscribe(&manager);
             o2.Subscribe(&manager);
             o3.Subscribe(&manager);
             manager.SendEvent(new EventA("1"));
             o1.action = nullptr;
             manager.SendEvent(new EventA("2"));
             return trace;
         },
         "o1:1 o2:1 o3:1 o1:2 o2:2 o3:2"},
        {"a subscription made during delivery misses the rest of that frame's queue",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace), o2("o2", trace);
             // Runs for event 1 and again for event 2. The new entry counts from the next frame,
             // and the single "o2:3" shows that the repeated call added no second one.
             o1.action = [&](bool &) { o2.Subscribe(&manager); };
             o1.Subscribe(&manager);
             manager.QueueEvent(new EventA("1"));
             manager.QueueEvent(new EventA("2"));
             manager.ProcessQueuedEvents();
             o1.action = nullptr;
             manager.QueueEvent(new EventA("3"));
             manager.ProcessQueuedEvents();
             return trace;
         },
         "o1:1 o1:2 o1:3 o2:3"},
        {"subscribe then unsubscribe in one delivery leaves nothing behind",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace), o2("o2", trace);
             // Event 2 is sent after the delivery has ended, so it would reach o2 if the cancelled
             // subscription were still pending.
             o1.action = [&](bool &) {
                 o2.Subscribe(&manager);
                 o2.Unsubscribe(&manager);
             };
             o1.Subscribe(&manager);
             manager.SendEvent(new EventA("1"));
             o1.action = nullptr;
             manager.SendEvent(new EventA("2"));
             return trace;
         },
         "o1:1 o1:2"},
        {"events queued by an observer wait for the next frame, after kept ones stay in order",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace);
             // The comparison holds for the first event alone; without it each delivery would
             // queue another event. The " |" added between the two frames shows which one
             // delivered what.
             o1.action = [&](bool &) {
                 if (trace == "o1:1")
                     manager.QueueEvent(new EventA("queued-in-delivery"));
             };
             o1.Subscribe(&manager);
             manager.QueueEvent(new EventA("1"));
             manager.ProcessQueuedEvents();
             trace += " |";
             manager.ProcessQueuedEvents();
             return trace;
         },
         "o1:1 | o1:queued-in-delivery"},
        {"an observer destroyed during delivery is skipped",
         [] {
             std::string trace;
             CEventManager manager;
             Recorder<EventA> o1("o1", trace);
             auto o2 = std::make_unique<Recorder<EventA>>("o2", trace);
             // Destroys o2 while it is next in line for the same event, so the manager must not
             // touch its entry for the rest of that delivery.
             o1.action = [&](bool &) { o2.reset(); };
             o1.Subscribe(&manager);
             o2->Subscribe(&manager);
             manager.SendEvent(new EventA("1"));
             o1.action = nullptr;
             manager.SendEvent(new EventA("2"));
             return trace;
         },
         "o1:1 o1:2"},
        {"destroying the manager makes its observers forget it",
         [] {
             std::string trace;
             Recorder<EventA> o1("o1", trace);
             {
                 auto manager = std::make_unique<CEventManager>();
                 o1.Subscribe(manager.get());
                 // No frame runs, so this event is still queued when the manager goes at the end
                 // of the block, and the manager's destructor has to delete it.
                 manager->QueueEvent(new EventA("never"));
             }
             return std::string(o1.GetSubscribedManager() == nullptr ? "forgotten" : "remembered") +
                    (g_eventsAlive == 0 ? " deleted" : " alive");
         },
         "forgotten deleted"},
    };

    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset here so that a leak in one case does not fail the following ones.
        g_eventsAlive = 0;
        EXPECT_EQ(c.run(), c.expectedTrace);
        // The case's manager and observers are gone by now, so an event still alive was leaked.
        EXPECT_EQ(g_eventsAlive, 0);
    }
}

TEST(EventManager, UnsubscribeFromOtherManagerReportsAndKeepsTheRealOne)
{
    AssertCapture asserts;
    std::string trace;
    // Both managers live outside the inner block, so the observer is destroyed while its real
    // manager still exists.
    CEventManager real, other;
    {
        Recorder<EventA> observer("o", trace);
        observer.Subscribe(&real);
        observer.Unsubscribe(&other);
        ASSERT_EQ(asserts.messages.size(), 1u);
        EXPECT_EQ(asserts.messages[0], "Trying to unsubscribe from a different manager to our subscribed one");
        EXPECT_EQ(observer.GetSubscribedManager(), &real);
        real.SendEvent(new EventA("a"));
    }
    // The observer's destructor left the real manager: sending again reaches nobody (ASan would flag a stale entry).
    real.SendEvent(new EventA("b"));
    EXPECT_EQ(trace, "o:a");
}

TEST(EventManager, DummyManagerReportsSubscriptions)
{
    AssertCapture asserts;
    std::string trace;
    CEventManager manager;
    // The report does not end the program: the test goes on and reads its message.
    manager.SetDummy(true);
    Recorder<EventA> observer("o", trace);
    observer.Subscribe(&manager);
    ASSERT_EQ(asserts.messages.size(), 1u);
    EXPECT_EQ(asserts.messages[0], "Something has tried to subscribe to a dummy event manager");
}

TEST(EventManager, KeptEventIsOfferedEveryFrameUntilTaken)
{
    struct Counting : CObserver<KeptEvent>
    {
        // Counts offers apart from handled events. The base call must stay, as it is what leads to
        // HandleEvent.
        void OnEvent(IEvent *event, bool &stop) override
        {
            ++offers;
            CObserver<KeptEvent>::OnEvent(event, stop);
        }
        void HandleEvent(KeptEvent *, bool &) override { ++handled; }
        int offers = 0;
        int handled = 0;
    };

    g_eventsAlive = 0;
    CEventManager manager;
    manager.QueueEvent(new KeptEvent("k"));
    // Five frames without an observer must neither deliver nor delete the event.
    for (int frame = 0; frame < 5; ++frame)
        manager.ProcessQueuedEvents();
    EXPECT_EQ(g_eventsAlive, 1);

    Counting observer;
    observer.Subscribe(&manager);
    manager.ProcessQueuedEvents();
    EXPECT_EQ(observer.offers, 1);
    EXPECT_EQ(observer.handled, 1);
    EXPECT_EQ(g_eventsAlive, 0);
    // The event was taken in the frame before, so offers must stay at 1.
    manager.ProcessQueuedEvents();
    EXPECT_EQ(observer.offers, 1);
}

TEST(EventManager, WorkerQueuedEventReachesTypedObserverOnMainThreadNextFrame)
{
    struct MainThreadCheck : CObserver<EventA>
    {
        void HandleEvent(EventA *event, bool &) override
        {
            threads.push_back(std::this_thread::get_id());
            tags.push_back(event->tag);
        }
        std::vector<std::thread::id> threads;
        std::vector<std::string> tags;
    };

    CEventManager manager;
    MainThreadCheck observer;
    observer.Subscribe(&manager);

    std::thread worker([&] { manager.QueueEvent(new EventA("from worker")); });
    // Joining first means that the event is surely queued, so the empty tags show that QueueEvent
    // itself delivers nothing.
    worker.join();
    EXPECT_TRUE(observer.tags.empty());
    manager.ProcessQueuedEvents();
    ASSERT_EQ(observer.tags.size(), 1u);
    EXPECT_EQ(observer.tags[0], "from worker");
    EXPECT_EQ(observer.threads[0], std::this_thread::get_id());
}

TEST(EventManager, WorkersQueueWhileFramesRun)
{
    struct Counter : CObserver<EventB>
    {
        void HandleEvent(EventB *, bool &) override { ++received; }
        // A plain int is enough, because the handler runs on the thread that calls
        // ProcessQueuedEvents, not on the workers.
        int received = 0;
    };

    constexpr int kWorkers = 3;
    constexpr int kPerWorker = 500;
    CEventManager manager;
    Counter observer;
    observer.Subscribe(&manager);

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < kPerWorker; ++i)
                manager.QueueEvent(new EventB("w"));
        });

    // Bounds the loop, so a lost event ends in a failed count instead of a test that never
    // finishes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (observer.received < kWorkers * kPerWorker && std::chrono::steady_clock::now() < deadline)
    {
        manager.ProcessQueuedEvents();
        std::this_thread::yield();
    }
    // The workers use manager by reference, so they must end before it is destroyed.
    for (std::thread &worker : workers)
        worker.join();
    // Takes in whatever was queued after the loop gave up at the deadline, so it must follow the
    // joins. The total is 3 * 500 = 1500, and an event delivered twice would push it higher.
    manager.ProcessQueuedEvents();
    EXPECT_EQ(observer.received, kWorkers * kPerWorker);
}
