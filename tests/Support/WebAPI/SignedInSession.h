#pragma once

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXSession.h"

#include <cstdint>
#include <string>
#include <vector>

// The session a finished sign-in leaves for user ("session-<user>", the account's age and providers), as the
// loopback services know it; "" signs out.
inline void StoreSignedInSession(const std::string &user, std::int64_t age = 0,
                                 const std::vector<std::string> &providers = {})
{
    QXSessionBlackboard opened;
    if (!user.empty())
    {
        opened.m_Session.sessionID = "session-" + user;
        opened.m_Session.expires = 1;
        opened.m_User.qxapiID = user;
        opened.m_User.age = age;
        opened.m_User.providersAvailable = providers;
    }
    QXSession::Instance()->GetImpl()->StoreState(&opened);
}
