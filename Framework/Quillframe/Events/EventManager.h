#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

// Base of every event. The manager that receives an event owns it and deletes it after delivery.
class IEvent
{
public:
    virtual ~IEvent() = default;
    // True for events that must wait in the queue, offered again every frame, until an observer takes them.
    virtual bool RequiresObserver() const { return false; }
};

// Receives events of the types it is subscribed for. CObserver<T> is the typed form to derive from.
class IObserver
{
public:
    virtual ~IObserver() = default;
    // Setting stop keeps the event from the observers after this one.
    virtual void OnEvent(IEvent *event, bool &stop) = 0;
    // The manager is being destroyed; the observer must not touch it again.
    virtual void OnManagerDestroyed() = 0;
};

// Typed event delivery. Subscriptions are keyed by the exact dynamic type of the event (no base-class
// matching) and served in subscription order. Subscribing, unsubscribing and SendEvent belong to the main
// thread; QueueEvent may come from any thread and is delivered by the next ProcessQueuedEvents.
class CEventManager
{
public:
    CEventManager();
    ~CEventManager();
    CEventManager(const CEventManager &) = delete;
    CEventManager &operator=(const CEventManager &) = delete;

    void Subscribe(IObserver *observer, const std::type_info &type);
    void Unsubscribe(IObserver *observer, const std::type_info &type);

    // Delivers now and deletes the event, even when it requires an observer that is not there.
    void SendEvent(IEvent *event);
    // Any thread. Delivered, then deleted, during the next ProcessQueuedEvents.
    void QueueEvent(IEvent *event);
    // Main thread, once per frame. Events queued while this runs wait for the next call.
    void ProcessQueuedEvents();

    // A worker's private manager is marked as a dummy: nothing may subscribe to it.
    void SetDummy(bool dummy) { m_dummy = dummy; }
    bool IsDummy() const { return m_dummy; }

private:
    struct SEntry
    {
        bool active;
        IObserver *observer;
    };
    struct SPending
    {
        IObserver *observer;
        const std::type_info *type;
    };
    // Orders types by their mangled names, so walks over the table never depend on addresses.
    struct STypeOrder
    {
        bool operator()(const std::type_info *a, const std::type_info *b) const { return a->before(*b); }
    };
    using tEventQueue = std::deque<std::unique_ptr<IEvent>>;

    // Returns true when a queued event must stay queued (nobody took it and it requires an observer).
    bool Deliver(IEvent *event, bool fromQueue);
    void ApplyPending();
    SEntry *FindEntry(IObserver *observer, const std::type_info &type);

    std::map<const std::type_info *, std::vector<SEntry>, STypeOrder> m_subscriptions;
    std::vector<SPending> m_pendingSubscriptions;
    std::vector<SPending> m_pendingUnsubscriptions;
    int m_deliveryDepth = 0;
    // Recursive: an observer on the main thread may queue while the queue is being delivered.
    std::recursive_mutex m_queueLock;
    tEventQueue m_queues[2];
    unsigned short m_currentQueue = 0;
    bool m_dummy = false;
};
