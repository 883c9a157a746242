#pragma once

#include "Events/EventManager.h"

class CZorb;

// Stand-in: the Zorb events as far as the path modifiers read them; each sent at once on the side's event
// manager.

// A Zorb joined the side; the Zorb is not owned.
class CZorbSpawnedEvent : public IEvent
{
public:
    CZorbSpawnedEvent(CZorb *zorb, bool sent, bool ownDecal) : m_zorb(zorb), m_sent(sent), m_ownDecal(ownDecal) {}
    CZorb *m_zorb;
    bool m_sent;
    bool m_ownDecal;
};

// A Zorb reached the end of its path; the Zorb is not owned.
class CZorbEscapedEvent : public IEvent
{
public:
    explicit CZorbEscapedEvent(CZorb *zorb) : m_zorb(zorb) {}
    CZorb *m_zorb;
};
