#pragma once

#include "Game/Profile/FriendService.h"
#include "Platform/Shared/GameCenterInterface.h"

class CEventManager;

// The Game Center friends of the signed-in local player. As a delegate of the Game Center interface it queues
// CServiceAuthenticateUserResult for every sign-in outcome. Main thread only.
class CFriendServiceGamecenter : public IFriendService, public CAchievementScoreDelegate
{
public:
    static constexpr const char *kIdPrefix = "gc";

    // Neither is owned; both outlive the service. Registers itself as a delegate of gameCenter.
    CFriendServiceGamecenter(CEventManager *eventManager, CGameCenterInterface *gameCenter);
    ~CFriendServiceGamecenter() override;
    CFriendServiceGamecenter(const CFriendServiceGamecenter &) = delete;
    CFriendServiceGamecenter &operator=(const CFriendServiceGamecenter &) = delete;

    bool IsAuthenticated() const override;
    void Authenticate() override;
    std::string GetLocalPlayerID() const override;
    void RequestFriends() override;
    bool IsFriendListLoaded() const override;
    std::vector<std::string> GetFriendIDs() const override;
    SFriendRecord GetFriendInfo(const std::string &id) const override;

    void OnPlayerAuthenticated() override;
    void OnPlayerAuthenticationFailed() override;

private:
    void Queue(int result);

    CEventManager *m_eventManager;
    CGameCenterInterface *m_gameCenter;
};
