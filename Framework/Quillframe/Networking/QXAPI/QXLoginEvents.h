#pragma once

#include "Events/EventManager.h"

// A login of the web-API session has completed; it waits in the queue until an observer takes it.
class LoginCompleted : public IEvent
{
public:
    // The kind of login; 2 when the sign-in merged two accounts.
    explicit LoginCompleted(int kind) : m_kind(kind) {}
    bool RequiresObserver() const override { return true; }
    int m_kind;
};

namespace QXLinearTasks
{
// The device's identifier for advertising has been read.
class CQXRetrievedUDIDEvent : public IEvent
{
};
}
