#pragma once

#include "Events/EventManager.h"
#include "Platform/Shared/Assert.h"

#include <typeinfo>

// An observer of one event type T. A class that wants several types derives from several CObserver<...>;
// each base is its own IObserver, subscribed for its own type. Subscribed observers must be destroyed on
// the main thread.
template <typename T>
class CObserver : public IObserver
{
public:
    CObserver() = default;
    CObserver(const CObserver &) = delete;
    CObserver &operator=(const CObserver &) = delete;

    ~CObserver() override
    {
        if (m_manager != nullptr)
            m_manager->Unsubscribe(this, typeid(T));
    }

    void OnEvent(IEvent *event, bool &stop) override
    {
        if (event != nullptr && typeid(*event) == typeid(T))
            ForwardEvent(static_cast<T *>(event), stop);
    }

    void OnManagerDestroyed() override { m_manager = nullptr; }

    // Leaves the current manager first; a null manager only leaves.
    void Subscribe(CEventManager *manager)
    {
        if (m_manager != nullptr)
            Unsubscribe(m_manager);
        if (manager != nullptr)
        {
            manager->Subscribe(this, typeid(T));
            m_manager = manager;
        }
    }

    void Unsubscribe(CEventManager *manager)
    {
        if (manager == nullptr)
            return;
        if (m_manager != nullptr && m_manager != manager)
        {
            QXAssert(false, "Trying to unsubscribe from a different manager to our subscribed one");
            // Still subscribed with m_manager: remember it, or our destructor would leave a dangling entry there.
            manager->Unsubscribe(this, typeid(T));
            return;
        }
        manager->Unsubscribe(this, typeid(T));
        m_manager = nullptr;
    }

    CEventManager *GetSubscribedManager() const { return m_manager; }

    // Override to receive the events. Setting stop keeps the event from later observers.
    virtual void HandleEvent(T *event, bool &stop)
    {
        (void)event;
        (void)stop;
    }

protected:
    virtual void ForwardEvent(T *event, bool &stop) { HandleEvent(event, stop); }

private:
    CEventManager *m_manager = nullptr;
};
