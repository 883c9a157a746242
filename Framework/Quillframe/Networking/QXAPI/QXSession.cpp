/*
 * Passes the session's calls on to the QXSessionImpl that it owns and keeps no other state itself.
 * The constructor hands the implementation a pointer back to this object, which is why the class
 * is neither copied nor assigned. Init supplies the credentials and the callback, and Update then
 * has to be called repeatedly, since the queued requests advance from there.
 */
#include "Networking/QXAPI/QXSession.h"

#include "Networking/QXAPI/Impl/QXSessionImpl.h"
#include "Networking/QXAPI/QXManager.h"

QXSession *QXSession::Instance() { return QXManager::Instance()->GetSession(); }

QXSession::QXSession() : m_impl(std::make_unique<QXSessionImpl>(this)) {}

// Defined here, where QXSessionImpl is a complete type; unique_ptr cannot delete the type that the
// header only forward-declares.
QXSession::~QXSession() = default;

void QXSession::Init(int appID, int skuID, const std::string &appSecret, CEventManager *eventManager, int environment,
                     QXSessionCallback_t callback)
{
    // The callback came by value, so moving it on spares a second copy of whatever it captured.
    m_impl->Init(appID, skuID, appSecret, eventManager, environment, std::move(callback));
}

void QXSession::Update(float timeStep) { m_impl->Update(timeStep); }

void QXSession::SetApplication(I_QXSDKApp *application) { m_impl->SetApplication(application); }

I_QXSDKApp *QXSession::GetApplication() const { return m_impl->GetApplication(); }

void QXSession::AddLoginService(eQXLoginService type, I_QXLoginService *service)
{
    m_impl->AddLoginService(type, service);
}

bool QXSession::HasLoginService(eQXLoginService type) const { return m_impl->HasLoginService(type); }

bool QXSession::IsInitialised() const { return m_impl->IsInitialised(); }

QXSessionState QXSession::GetState() const { return m_impl->GetState(); }

// A reference into the implementation's session record, not a copy: take a copy to keep the id
// beyond a change of session.
const std::string &QXSession::GetSessionID() const { return m_impl->GetSession().sessionID; }

const QXResponseUser &QXSession::GetUserID() const { return m_impl->GetUser(); }

int QXSession::GetEnvironment() const { return m_impl->GetEnvironment(); }

int QXSession::GetAppID() const { return m_impl->GetAppID(); }

int QXSession::GetSkuID() const { return m_impl->GetSkuID(); }

const std::string &QXSession::GetAppSecret() const { return m_impl->GetAppSecret(); }

void QXSession::Open(bool useWebView, bool allowCreate, bool createFirst)
{
    m_impl->Open(useWebView, allowCreate, createFirst);
}

void QXSession::OpenWithService(eQXLoginService service, int canShowUI, bool loginFirst, bool allowCreate)
{
    m_impl->OpenWithService(service, canShowUI, loginFirst, allowCreate);
}

void QXSession::Link(eQXLoginService service, int canShowUI) { m_impl->Link(service, canShowUI); }

void QXSession::ShowUI() { m_impl->ShowUI(); }

void QXSession::SetUIOrigin(uint16_t x, uint16_t y) { m_impl->SetUIOrigin(x, y); }

std::list<std::string> QXSession::GetLinkedServiceIDs() const { return m_impl->GetLinkedServiceIDs(); }
