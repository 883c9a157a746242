// Stand-in: keeps the identity and the environment; opens no session and runs no tasks yet.
#pragma once

#include "Networking/QXAPI/QXSDKApp.h"

#include <functional>
#include <memory>
#include <string>

class CEventManager;
class QXSession;
struct QXError;
struct QXMessageSession;
struct QXResponseUser;

enum eQXSessionState
{
    QXSessionStateOpening = 0,
    QXSessionStateOpen = 1,
    QXSessionStateOpenNewUser = 2,
    QXSessionStateNoChange = 3,
    QXSessionStateSwitched = 4,
    QXSessionStateSwitchedNewUser = 5,
    QXSessionStateClosed = 6,
    QXSessionStateClosedLoginFailed = 7,
};

// Told the outcome of every session task; the error is never null.
using QXSessionCallback_t = std::function<void(QXSession *, eQXSessionState, const QXError *)>;

// The web-API session as the program sees it (main thread only).
class QXSession
{
public:
    // No environment: the base URLs are empty.
    static constexpr int kNoEnvironment = 4;

    // The web-API manager's session.
    static QXSession *Instance();

    QXSession();
    ~QXSession();
    QXSession(const QXSession &) = delete;
    QXSession &operator=(const QXSession &) = delete;

    void Init(int appID, int skuID, const std::string &appSecret, CEventManager *eventManager, int environment,
              QXSessionCallback_t callback);
    void Update(float timeStep);
    // The session owns the adaptor.
    void SetApplication(I_QXSDKApp *application) { m_application.reset(application); }
    I_QXSDKApp *GetApplication() const { return m_application.get(); }

    // Usable credentials arrived: app id and SKU id above 0 and a secret.
    bool IsInitialised() const { return m_initialised; }
    eQXSessionState GetState() const { return m_state; }
    // Empty when no session is open.
    const std::string &GetSessionID() const { return m_sessionID; }
    // The signed-in user; its first member is the user id. Empty when no session is open.
    const QXResponseUser &GetUserID() const { return *m_user; }
    int GetEnvironment() const { return m_environment; }
    int GetAppID() const { return m_appID; }
    int GetSkuID() const { return m_skuID; }
    const std::string &GetAppSecret() const { return m_appSecret; }

    // Stand-in for the end of a session task: stores an opened session and its user, state open.
    void StoreOpenSession(const QXMessageSession &session, const QXResponseUser &user);

private:
    std::unique_ptr<I_QXSDKApp> m_application;
    bool m_initialised = false;
    int m_appID = -1;
    int m_skuID = -1;
    std::string m_appSecret;
    int m_environment = kNoEnvironment;
    CEventManager *m_eventManager = nullptr;
    QXSessionCallback_t m_callback;
    eQXSessionState m_state = QXSessionStateClosed;
    std::string m_sessionID;
    std::unique_ptr<QXResponseUser> m_user;
};
