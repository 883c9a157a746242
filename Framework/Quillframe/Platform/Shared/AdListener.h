#pragma once

#include <list>

// Told when an advertisement starts and ends (main thread).
class IAdListener
{
public:
    typedef std::list<IAdListener *> tListenerList;

    IAdListener() = default;
    explicit IAdListener(tListenerList *listeners) { Register(listeners); }
    virtual ~IAdListener()
    {
        if (m_listeners)
            m_listeners->remove(this);
    }

    virtual void AdStarted() {}
    // failed: the advertisement could not be shown (false when it was closed).
    virtual void AdFinished(bool /*failed*/) {}

    void Register(tListenerList *listeners)
    {
        if (m_listeners)
            m_listeners->remove(this);
        m_listeners = listeners;
        if (m_listeners)
            m_listeners->push_back(this);
    }

private:
    tListenerList *m_listeners = nullptr;
};
