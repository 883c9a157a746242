#pragma once

#include "Networking/QXAPI/QXLoginService.h"
#include "Platform/Shared/GameCenterInterface.h"

#include <string>

// Login service 2: the game service's local player. Registers itself as a delegate of the interface for
// its lifetime.
class A_QXLoginViaGameCenter : public I_QXLoginService, public CAchievementScoreDelegate
{
public:
    // salt: the confirmation salt of the web-API settings; never logged or sent.
    A_QXLoginViaGameCenter(CGameCenterInterface *gameCenter, CEventManager *eventManager, const std::string &salt);
    ~A_QXLoginViaGameCenter() override;

    bool IsAuthenticated() const override;
    void Authenticate(const int &canShowUI) override;
    eQXLoginService GetServiceType() const override { return eQXLoginService_GameCenter; }
    std::string GetRequestBody(const eQXServiceActionType &action) const override;
    std::string GetEndpointPath(const eQXServiceActionType &action) const override;
    std::string GetServiceUserID() const override;
    std::string GetDisplayName() const override;
    std::string GetIDPrefix() const override { return "gc"; }

    void OnPlayerAuthenticated() override;
    void OnPlayerAuthenticationFailed() override;

private:
    CGameCenterInterface *m_GameCenter;
    std::string m_Salt;
};
