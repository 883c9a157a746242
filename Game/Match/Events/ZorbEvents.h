#pragma once

#include "Events/EventManager.h"

class CZorb;

// The Zorb events of a side, each sent at once on the side's event manager. No Zorb is owned by an event.

// The base of the events about one Zorb.
class CBaseZorbEvent : public IEvent
{
public:
    explicit CBaseZorbEvent(CZorb *zorb) : m_zorb(zorb) {}
    CZorb *m_zorb;
};

// A Zorb joined the side.
class CZorbSpawnedEvent : public CBaseZorbEvent
{
public:
    CZorbSpawnedEvent(CZorb *zorb, bool sent, bool ownDecal) : CBaseZorbEvent(zorb), m_sent(sent), m_ownDecal(ownDecal)
    {
    }
    bool m_sent;
    bool m_ownDecal;
};

// A Zorb reached the end of its path.
class CZorbEscapedEvent : public CBaseZorbEvent
{
public:
    explicit CZorbEscapedEvent(CZorb *zorb) : CBaseZorbEvent(zorb) {}
};

// A Zorb popped, before its children are placed; destroyed when no children came of it on purpose.
class CZorbPoppedEvent : public CBaseZorbEvent
{
public:
    CZorbPoppedEvent(CZorb *zorb, CZorb *firstChild, bool destroyed)
          : CBaseZorbEvent(zorb), m_firstChild(firstChild), m_destroyed(destroyed)
    {
    }
    CZorb *m_firstChild; // null without children
    bool m_destroyed;
};

// A Zorb was replaced by a stronger one.
class CZorbUpgradedEvent : public CBaseZorbEvent
{
public:
    CZorbUpgradedEvent(CZorb *oldZorb, CZorb *newZorb) : CBaseZorbEvent(oldZorb), m_newZorb(newZorb) {}
    CZorb *m_newZorb;
};

// A Zorb was let go by whatever held it for a Zorb store.
class CZorbLeftStoreEvent : public CBaseZorbEvent
{
public:
    explicit CZorbLeftStoreEvent(CZorb *zorb) : CBaseZorbEvent(zorb) {}
};

// A Zorb is being carried over to the other side: whoever targets it lets it go.
class CZorbMisdirectedEvent : public CBaseZorbEvent
{
public:
    explicit CZorbMisdirectedEvent(CZorb *zorb) : CBaseZorbEvent(zorb) {}
};

// A spawn modifier was added, or one or more ended.
class CZorbSpawnModifiersChanged : public IEvent
{
};
