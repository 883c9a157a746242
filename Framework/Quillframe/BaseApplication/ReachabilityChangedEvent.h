#pragma once

#include "Events/EventManager.h"

// Sent at once when the shell reports a new connectivity value (an eREACH_Availability).
class CEvent_ReachabilityChanged_iOSOnly : public IEvent
{
public:
    explicit CEvent_ReachabilityChanged_iOSOnly(int connectivity) : m_connectivity(connectivity) {}
    int GetConnectivity() const { return m_connectivity; }

private:
    int m_connectivity;
};
