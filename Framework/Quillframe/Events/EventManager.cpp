/*
 * Routes events to subscribed observers, either at once through SendEvent or in batches through
 * two queues that ProcessQueuedEvents swaps. Both paths go through Deliver, which counts its
 * nesting in m_deliveryDepth. While that count is above zero, Subscribe and Unsubscribe neither
 * add nor erase table entries but record such changes, and ApplyPending carries the records out
 * once the count is back at zero.
 */
#include "Events/EventManager.h"

#include "Platform/Shared/Assert.h"

#include <algorithm>

CEventManager::CEventManager() = default;

CEventManager::~CEventManager()
{
    // An observer must not unsubscribe from inside OnManagerDestroyed: with no delivery running,
    // its entry would be erased from the vector being walked here. An observer with several
    // subscribed types is told once for each active entry.
    for (auto &[type, entries] : m_subscriptions)
    {
        for (const SEntry &entry : entries)
        {
            if (entry.active)
                entry.observer->OnManagerDestroyed();
        }
    }
    m_subscriptions.clear();
    // Events still queued are deleted with the queues, undelivered.
}

// The pointer leads into a vector of the table and is good only until that vector changes.
CEventManager::SEntry *CEventManager::FindEntry(IObserver *observer, const std::type_info &type)
{
    auto found = m_subscriptions.find(&type);
    if (found == m_subscriptions.end())
        return nullptr;
    for (SEntry &entry : found->second)
    {
        if (entry.observer == observer)
            return &entry;
    }
    return nullptr;
}

void CEventManager::Subscribe(IObserver *observer, const std::type_info &type)
{
    if (observer == nullptr)
        return;
    if (m_dummy)
        _QXAssert(false, "Something has tried to subscribe to a dummy event manager", __FILE__,
                  "void CEventManager::Subscribe(IObserver *, const std::type_info &)", __LINE__);

    if (m_deliveryDepth > 0)
    {
        // Types are compared by value, because the address of a type_info need not be unique for
        // its type.
        auto isThis = [&](const SPending &p) { return p.observer == observer && *p.type == type; };
        auto unsubscription = std::find_if(m_pendingUnsubscriptions.begin(), m_pendingUnsubscriptions.end(), isThis);
        if (unsubscription != m_pendingUnsubscriptions.end())
        {
            m_pendingUnsubscriptions.erase(unsubscription);
            // Unsubscribed and subscribed again within one delivery: keep the old place in the order.
            if (SEntry *entry = FindEntry(observer, type))
            {
                entry->active = true;
                return;
            }
        }
        if (std::none_of(m_pendingSubscriptions.begin(), m_pendingSubscriptions.end(), isThis))
            m_pendingSubscriptions.push_back({observer, &type});
        return;
    }

    // Creates the list for a type's first subscriber; Unsubscribe removes it again when it runs
    // empty.
    std::vector<SEntry> &entries = m_subscriptions[&type];
    for (const SEntry &entry : entries)
    {
        if (entry.observer == observer)
            return;
    }
    entries.push_back({true, observer});
}

void CEventManager::Unsubscribe(IObserver *observer, const std::type_info &type)
{
    if (observer == nullptr)
        return;

    if (m_deliveryDepth > 0)
    {
        // Deferred: the entry goes quiet now and leaves the table when the outermost delivery ends.
        SEntry *entry = FindEntry(observer, type);
        // Erasing here instead would shift the entries under the index that Deliver may be using.
        if (entry != nullptr)
            entry->active = false;
        auto isThis = [&](const SPending &p) { return p.observer == observer && *p.type == type; };
        const size_t before = m_pendingSubscriptions.size();
        std::erase_if(m_pendingSubscriptions, isThis);
        const bool cancelledSubscription = m_pendingSubscriptions.size() != before;
        if (entry != nullptr && !cancelledSubscription &&
            std::none_of(m_pendingUnsubscriptions.begin(), m_pendingUnsubscriptions.end(), isThis))
            m_pendingUnsubscriptions.push_back({observer, &type});
        return;
    }

    auto found = m_subscriptions.find(&type);
    if (found == m_subscriptions.end())
        return;
    std::vector<SEntry> &entries = found->second;
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const SEntry &e) { return e.observer == observer; });
    if (entry != entries.end())
        entries.erase(entry);
    if (entries.empty())
        m_subscriptions.erase(found);
}

bool CEventManager::Deliver(IEvent *event, bool fromQueue)
{
    // Observers that send events themselves raise the count further, so table changes wait for the
    // outermost delivery.
    ++m_deliveryDepth;
    bool received = false;
    auto found = m_subscriptions.find(&typeid(*event));
    if (found != m_subscriptions.end())
    {
        // Subscriptions made during a delivery are deferred, so this vector keeps its size; index it anyway,
        // an observer may run arbitrary code.
        std::vector<SEntry> &entries = found->second;
        bool stop = false;
        for (size_t i = 0; i < entries.size() && !stop; ++i)
        {
            if (!entries[i].active)
                continue;
            entries[i].observer->OnEvent(event, stop);
            // An observer that sets stop still counts as having received the event.
            received = true;
        }
    }
    --m_deliveryDepth;
    return fromQueue && !received && event->RequiresObserver();
}

void CEventManager::ApplyPending()
{
    // Needs a delivery depth of zero; otherwise Unsubscribe and Subscribe would take their
    // deferring branches again instead of changing the table.
    for (const SPending &pending : m_pendingUnsubscriptions)
        Unsubscribe(pending.observer, *pending.type);
    m_pendingUnsubscriptions.clear();

    // Subscribe may not add to the list while it is walked (depth is 0 here), but take it out first anyway.
    std::vector<SPending> subscriptions;
    subscriptions.swap(m_pendingSubscriptions);
    for (const SPending &pending : subscriptions)
        Subscribe(pending.observer, *pending.type);
}

void CEventManager::SendEvent(IEvent *event)
{
    if (event == nullptr)
        return;
    std::unique_ptr<IEvent> owned(event);
    Deliver(owned.get(), false);
    // A nested call finds the depth still above zero and leaves the pending changes to the outer
    // one.
    if (m_deliveryDepth == 0)
        ApplyPending();
}

void CEventManager::QueueEvent(IEvent *event)
{
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    m_queues[m_currentQueue].emplace_back(event);
}

void CEventManager::ProcessQueuedEvents()
{
    // Held through the whole delivery, so QueueEvent on another thread waits until the batch is
    // done.
    std::lock_guard<std::recursive_mutex> lock(m_queueLock);
    const unsigned short delivering = m_currentQueue;
    // Switched before delivery, so events that observers queue land in the other queue and do not
    // prolong this loop.
    m_currentQueue = static_cast<unsigned short>(1 - m_currentQueue);

    tEventQueue kept;
    tEventQueue &queue = m_queues[delivering];
    while (!queue.empty())
    {
        std::unique_ptr<IEvent> event = std::move(queue.front());
        queue.pop_front();
        if (event && Deliver(event.get(), true))
            kept.push_back(std::move(event));
    }

    // Kept events go behind those queued during this run: if K was kept and N was queued
    // meanwhile, the next call offers N, then K.
    tEventQueue &next = m_queues[m_currentQueue];
    for (std::unique_ptr<IEvent> &event : kept)
        next.push_back(std::move(event));

    // Changes recorded during the batch take effect only here, so an observer that first
    // subscribes during one queued event misses the later ones of the same batch. If an observer
    // called this method, the outer delivery applies them.
    if (m_deliveryDepth == 0)
        ApplyPending();
}
