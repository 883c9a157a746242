#pragma once

#include "Events/EventManager.h"
#include "Networking/QXAPI/QXError.h"

// A login of the web-API session has completed; it waits in the queue until an observer takes it.
class LoginCompleted : public IEvent
{
public:
    // state: the session state (0 opening ... 7 closed after a failed login).
    explicit LoginCompleted(int state, const QXError &error = QXError()) : m_State(state), m_Error(error) {}
    bool RequiresObserver() const override { return true; }
    int m_State;
    // A copy of the session's error record (code 0 when there was none).
    QXError m_Error;
};

namespace QXLinearTasks
{
// The device's identifier for advertising has been read.
class CQXRetrievedUDIDEvent : public IEvent
{
};
}
