#pragma once

#include "Networking/QXAPI/QXLoginService.h"
#include "Platform/Shared/AppleSignIn.h"

#include <string>

// Login service 6: Sign in with Apple. While it lives it is the single target of the sign-in sheet.
class A_QXLoginViaAppleSignIn : public I_QXLoginService, public IAppleSignInTarget
{
public:
    // salt: the confirmation salt of the web-API settings; never logged or sent.
    A_QXLoginViaAppleSignIn(CEventManager *eventManager, const std::string &salt);
    ~A_QXLoginViaAppleSignIn() override;

    bool IsAuthenticated() const override { return m_SignedIn; }
    // Shows the sheet only when canShowUI is 1 and the service is available; otherwise nothing is reported.
    void Authenticate(const int &canShowUI) override;
    eQXLoginService GetServiceType() const override { return eQXLoginService_Apple; }
    bool IsAvailable() const override;
    std::string GetRequestBody(const eQXServiceActionType &action) const override;
    std::string GetEndpointPath(const eQXServiceActionType &action) const override;
    std::string GetServiceUserID() const override;
    std::string GetDisplayName() const override;
    std::string GetIDPrefix() const override { return "apl"; }

    void OnSignInSucceeded(const SAppleSignInUserData &data) override;
    void OnSignInFailed() override;

private:
    std::string m_UserID;
    std::string m_FullName;
    bool m_SignedIn = false;
    std::string m_Salt;
};
