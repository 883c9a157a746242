#pragma once

#include "Networking/QXAPI/QXLoginService.h"
#include "Networking/QXAPI/QXSDKApp.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

class CEventManager;
class QXSession;
class QXSessionImpl;
struct QXError;
struct QXResponseUser;

enum QXSessionState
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
using QXSessionCallback_t = std::function<void(QXSession *, QXSessionState, const QXError *)>;

// The web-API session as the program sees it: who is signed in, the registered login services, and the
// requests to open a session, link a service or show the account page. The work is done by QXSessionImpl;
// requests queue tasks that run one at a time from Update. Main thread only.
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

    // Usable credentials are app id and SKU id above 0 and a secret; without them Open and ShowUI do nothing.
    void Init(int appID, int skuID, const std::string &appSecret, CEventManager *eventManager, int environment,
              QXSessionCallback_t callback);
    void Update(float timeStep);
    // The session owns the adaptor.
    void SetApplication(I_QXSDKApp *application);
    I_QXSDKApp *GetApplication() const;
    // The session owns the service; one registered under the same number before is deleted. Null is ignored.
    void AddLoginService(eQXLoginService type, I_QXLoginService *service);
    bool HasLoginService(eQXLoginService type) const;

    bool IsInitialised() const;
    QXSessionState GetState() const;
    // Empty when no session is open.
    const std::string &GetSessionID() const;
    const QXResponseUser &GetUserID() const;
    int GetEnvironment() const;
    int GetAppID() const;
    int GetSkuID() const;
    const std::string &GetAppSecret() const;

    // Without the web view: silently through Game Center (its own interface not allowed).
    void Open(bool useWebView, bool allowCreate, bool createFirst);
    // canShowUI 1 lets the service show its own interface.
    void OpenWithService(eQXLoginService service, int canShowUI, bool loginFirst, bool allowCreate);
    void Link(eQXLoginService service, int canShowUI);
    void ShowUI();
    // Unscaled screen point from which the next account page opens.
    void SetUIOrigin(uint16_t x, uint16_t y);
    // "prefix_userID" of every authenticated service with a user id, in ascending service number.
    std::list<std::string> GetLinkedServiceIDs() const;

    QXSessionImpl *GetImpl() const { return m_impl.get(); }

private:
    std::unique_ptr<QXSessionImpl> m_impl;
};
