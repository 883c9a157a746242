/*
 * Turns a session state into its name and passes the login result on as an event. The name is
 * recorded first, so that happens even without an event manager to queue to.
 */
#include "Game/LoginCallback.h"

#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXLoginEvents.h"

#include <iterator>

namespace ProfileCloudSync
{
const char *GetSessionStateName(int state)
{
    // The position is the state's number, so the order must follow eQXSessionState.
    static const char *const kNames[] = {"QXSessionStateOpening",  "QXSessionStateOpen",
                                         "QXSessionStateOpenNewUser", "QXSessionStateNoChange",
                                         "QXSessionStateSwitched", "QXSessionStateSwitchedNewUser",
                                         "QXSessionStateClosed",   "QXSessionStateClosedLoginFailed"};
    return state >= 0 && state < static_cast<int>(std::size(kNames)) ? kNames[state] : "";
}

void LoginCallback::operator()(QXSession *, eQXSessionState state, const QXError *error) const
{
    QFAnalytics::Instance()->SetCustomValue("Last LoginCallback state", GetSessionStateName(state));
    if (m_Pointers == nullptr || m_Pointers->m_pEventManager == nullptr)
        return;
    // A null error becomes a default QXError, so the event carries a value either way.
    m_Pointers->m_pEventManager->QueueEvent(new LoginCompleted(state, error != nullptr ? *error : QXError()));
}
} // namespace ProfileCloudSync
