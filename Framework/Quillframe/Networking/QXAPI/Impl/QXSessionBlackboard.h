#pragma once

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXBlackboards.h"
#include "Networking/QXAPI/QXLoginService.h"

#include <list>
#include <memory>
#include <string>

class C_QXLoginWebView;
class QXSessionImpl;

// What one session task's tree reads and writes; the session makes a fresh one when the task starts and
// takes the outcome from it when the tree has finished.
struct QXSessionBlackboard : public SQXErrorBlackboard
{
    QXSessionImpl *m_SessionImpl = nullptr;
    int m_AppID = -1;
    int m_SkuID = -1;
    std::string m_AppSecret;
    int m_Environment = 4;
    std::list<std::string> m_LinkedServiceIDs;
    std::shared_ptr<C_QXLoginWebView> m_WebView;
    // Written by the page listener; none until then.
    eQXServiceActionType m_ActionType = eQXServiceActionType_None;
    eQXLoginService m_LoginService = eQXLoginService_None;
    // A web-view close counts as the user's cancel only while set.
    bool m_CloseCancels = true;
    QXMessageSession m_Session;
    QXResponseUser m_User;
    bool m_NewUser = false;
    bool m_UIWasShown = false;
    // The service that put the session here; none until then.
    eQXLoginService m_SessionService = eQXLoginService_None;
    // Trace lines of the actions. Never holds a session id or a token.
    std::list<std::string> m_Log;
};
