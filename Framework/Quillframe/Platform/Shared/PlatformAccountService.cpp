/*
 * Answers account queries from the game-service interface; GetUserID goes through IsSignedIn, so a
 * null interface gives an empty id.
 */
#include "Platform/Shared/PlatformAccountService.h"

#include "Platform/Shared/GameCenterInterface.h"

bool CGameCenterAccountService::IsSignedIn() const
{
    return m_gameCenter != nullptr && m_gameCenter->IsAuthenticated();
}

std::string CGameCenterAccountService::GetUserID() const
{
    return IsSignedIn() ? m_gameCenter->GetLocalPlayer().playerID : std::string();
}
