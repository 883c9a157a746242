#include "Networking/QXAPI/Adaptors/A_QXLoginViaGameCenter.h"

#include "Networking/QXAPI/Adaptors/QXLoginBody.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Platform/Shared/GameCenterManager.h"

#include <array>

namespace
{
// Indexed by the account call.
constexpr std::array<const char *, 3> kEndpointPaths = {QXEndpoints::kPathUserLoginGamecenter,
                                                        QXEndpoints::kPathUserCreateGamecenter,
                                                        QXEndpoints::kPathUserLinkGamecenterSession};
}

A_QXLoginViaGameCenter::A_QXLoginViaGameCenter(CGameCenterInterface *gameCenter, CEventManager *eventManager,
                                               const std::string &salt)
      : I_QXLoginService(eventManager), m_GameCenter(gameCenter), m_Salt(salt)
{
    if (m_GameCenter != nullptr)
        m_GameCenter->AddDelegate(this);
}

A_QXLoginViaGameCenter::~A_QXLoginViaGameCenter()
{
    if (m_GameCenter != nullptr)
        m_GameCenter->RemoveDelegate(this);
}

bool A_QXLoginViaGameCenter::IsAuthenticated() const
{
    return m_GameCenter != nullptr && m_GameCenter->IsAuthenticated();
}

void A_QXLoginViaGameCenter::Authenticate(const int &canShowUI)
{
    if (m_GameCenter != nullptr)
        m_GameCenter->Authenticate(canShowUI == 1);
    else
        NotifyObservers(kResultFailed);
}

std::string A_QXLoginViaGameCenter::GetRequestBody(const eQXServiceActionType &action) const
{
    const std::string identifier = GetServiceUserID();
    switch (action)
    {
    case eQXServiceActionType_Login:
        return WriteLoginBody(QXMessageUserLoginGameCenter{identifier, GetConfirmation(identifier, m_Salt)});
    case eQXServiceActionType_Create:
        return WriteLoginBody(
            QXMessageUserCreateGameCenter{GetDisplayName(), identifier, GetConfirmation(identifier, m_Salt)});
    case eQXServiceActionType_Link:
        return WriteLoginBody(QXMessageUserLinkGameCenterSession{identifier, GetConfirmation(identifier, m_Salt)});
    default:
        return "";
    }
}

std::string A_QXLoginViaGameCenter::GetEndpointPath(const eQXServiceActionType &action) const
{
    return IsAccountAction(action) ? kEndpointPaths[action] : "";
}

std::string A_QXLoginViaGameCenter::GetServiceUserID() const
{
    return m_GameCenter != nullptr ? m_GameCenter->GetLocalPlayer().playerID : std::string();
}

std::string A_QXLoginViaGameCenter::GetDisplayName() const
{
    return m_GameCenter != nullptr ? m_GameCenter->GetLocalPlayer().alias : std::string();
}

void A_QXLoginViaGameCenter::OnPlayerAuthenticated()
{
    SendAnalyticsEvent("connectToGameCenter");
    NotifyObservers(kResultSucceeded);
    CGameCenterManager::UserLinkGamecenterMerge(m_GameCenter != nullptr ? m_GameCenter->GetLocalPlayer()
                                                                       : SGameCenterPlayer());
}

void A_QXLoginViaGameCenter::OnPlayerAuthenticationFailed() { NotifyObservers(kResultFailed); }
