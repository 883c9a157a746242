#pragma once

#include "Networking/QXAPI/QXSession.h"

class CGameSystemPointers;
struct QXError;

namespace ProfileCloudSync
{
// The name of a session state ("QXSessionStateOpening" ... "QXSessionStateClosedLoginFailed"); "" outside 0..7.
const char *GetSessionStateName(int state);

// The web-API session's state callback, bound to the bundle. Least form: it records the state's name as the
// crash-report value "Last LoginCallback state" and queues LoginCompleted with the state and a copy of the error;
// the profile's folders and downloads do not follow the session yet.
struct LoginCallback
{
    explicit LoginCallback(CGameSystemPointers *pointers) : m_Pointers(pointers) {}
    void operator()(QXSession *session, eQXSessionState state, const QXError *error) const;

    CGameSystemPointers *m_Pointers;
};
} // namespace ProfileCloudSync
