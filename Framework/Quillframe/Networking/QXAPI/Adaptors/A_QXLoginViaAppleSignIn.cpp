#include "Networking/QXAPI/Adaptors/A_QXLoginViaAppleSignIn.h"

#include "Networking/QXAPI/Adaptors/QXLoginBody.h"
#include "Networking/QXAPI/QXEndpoints.h"

#include <array>

namespace
{
// Indexed by the account call.
constexpr std::array<const char *, 3> kEndpointPaths = {
    QXEndpoints::kPathUserLoginApple, QXEndpoints::kPathUserCreateApple, QXEndpoints::kPathUserLinkProviderSession};
// The provider tag of a link through the generic provider call.
constexpr const char *kLinkProvider = "apl";
}

A_QXLoginViaAppleSignIn::A_QXLoginViaAppleSignIn(CEventManager *eventManager, const std::string &salt)
      : I_QXLoginService(eventManager), m_Salt(salt)
{
    ObjC_AppleSignIn::sharedInstance()->SetTarget(this);
}

A_QXLoginViaAppleSignIn::~A_QXLoginViaAppleSignIn() { ObjC_AppleSignIn::sharedInstance()->ClearTarget(this); }

void A_QXLoginViaAppleSignIn::Authenticate(const int &canShowUI)
{
    if (canShowUI == 1 && IsAvailable())
        ObjC_AppleSignIn::sharedInstance()->showLogin();
}

bool A_QXLoginViaAppleSignIn::IsAvailable() const { return ObjC_AppleSignIn::sharedInstance()->IsAvailable(); }

std::string A_QXLoginViaAppleSignIn::GetRequestBody(const eQXServiceActionType &action) const
{
    const std::string identifier = GetServiceUserID();
    switch (action)
    {
    case eQXServiceActionType_Login:
        return WriteLoginBody(QXMessageUserLoginApple{identifier, GetConfirmation(identifier, m_Salt)});
    case eQXServiceActionType_Create:
        return WriteLoginBody(
            QXMessageUserCreateApple{GetDisplayName(), identifier, GetConfirmation(identifier, m_Salt)});
    case eQXServiceActionType_Link:
        return WriteLoginBody(
            QXMessageUserLinkProviderSession{kLinkProvider, identifier, GetConfirmation(identifier, m_Salt)});
    default:
        return "";
    }
}

std::string A_QXLoginViaAppleSignIn::GetEndpointPath(const eQXServiceActionType &action) const
{
    return IsAccountAction(action) ? kEndpointPaths[action] : "";
}

std::string A_QXLoginViaAppleSignIn::GetServiceUserID() const { return m_SignedIn ? m_UserID : std::string(); }

std::string A_QXLoginViaAppleSignIn::GetDisplayName() const { return m_SignedIn ? m_FullName : std::string(); }

void A_QXLoginViaAppleSignIn::OnSignInSucceeded(const SAppleSignInUserData &data)
{
    m_UserID = data.UserID;
    m_FullName = data.FullName;
    m_SignedIn = data.Valid;
    NotifyObservers(kResultSucceeded);
    SendAnalyticsEvent("connectToAppleSignIn");
}

void A_QXLoginViaAppleSignIn::OnSignInFailed()
{
    m_UserID.clear();
    m_FullName.clear();
    m_SignedIn = false;
    NotifyObservers(kResultFailed);
}
