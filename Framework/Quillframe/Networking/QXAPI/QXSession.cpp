#include "Networking/QXAPI/QXSession.h"

#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"

QXSession *QXSession::Instance()
{
    return QXManager::Instance()->GetSession();
}

QXSession::QXSession() : m_user(std::make_unique<QXResponseUser>()) {}

QXSession::~QXSession() = default;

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
    *m_user = QXResponseUser();
    m_initialised = appID > 0 && skuID > 0 && !appSecret.empty();
}

void QXSession::Update(float timeStep)
{
    (void)timeStep;
}

void QXSession::StoreOpenSession(const QXMessageSession &session, const QXResponseUser &user)
{
    m_sessionID = session.sessionID;
    *m_user = user;
    m_state = QXSessionStateOpen;
}
