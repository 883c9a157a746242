#include "Networking/QXAPI/QXSession.h"

#include "Networking/QXAPI/QXManager.h"

QXSession *QXSession::Instance()
{
    return QXManager::Instance()->GetSession();
}

void QXSession::Init(int appID, int skuID, const std::string &appSecret, CEventManager *eventManager,
                     int environment, QXSessionCallback_t callback)
{
    m_state = QXSessionStateClosed;
    m_appID = appID;
    m_skuID = skuID;
    m_appSecret = appSecret;
    m_eventManager = eventManager;
    m_environment = environment;
    m_callback = std::move(callback);
    m_sessionID.clear();
    m_initialised = appID > 0 && skuID > 0 && !appSecret.empty();
}

void QXSession::Update(float timeStep)
{
    (void)timeStep;
}
