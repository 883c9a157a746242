/*
 * Adapts the Game Center interface to the friend list's service interface. Queries are passed
 * straight through, and friends are read from what the interface has loaded, so RequestFriends has
 * to come first. Sign-in outcomes come back through the delegate callbacks and leave as queued
 * events. Without an interface each query gives an empty or false answer.
 */
#include "Game/Profile/FriendServiceGamecenter.h"

#include "Events/EventManager.h"

CFriendServiceGamecenter::CFriendServiceGamecenter(CEventManager *eventManager, CGameCenterInterface *gameCenter)
    : m_eventManager(eventManager), m_gameCenter(gameCenter)
{
    if (m_gameCenter != nullptr)
        m_gameCenter->AddDelegate(this);
}

CFriendServiceGamecenter::~CFriendServiceGamecenter()
{
    // The interface holds a plain pointer to this object, so it has to be withdrawn before the
    // object goes away.
    if (m_gameCenter != nullptr)
        m_gameCenter->RemoveDelegate(this);
}

bool CFriendServiceGamecenter::IsAuthenticated() const
{
    return m_gameCenter != nullptr && m_gameCenter->IsAuthenticated();
}

// Returns no outcome; that arrives later through OnPlayerAuthenticated or
// OnPlayerAuthenticationFailed.
void CFriendServiceGamecenter::Authenticate()
{
    if (m_gameCenter != nullptr)
        m_gameCenter->Authenticate(true);
}

std::string CFriendServiceGamecenter::GetLocalPlayerID() const
{
    return m_gameCenter != nullptr ? m_gameCenter->GetLocalPlayer().playerID : std::string();
}

void CFriendServiceGamecenter::RequestFriends()
{
    if (m_gameCenter != nullptr)
        m_gameCenter->LoadFriends();
}

bool CFriendServiceGamecenter::IsFriendListLoaded() const
{
    return m_gameCenter != nullptr && m_gameCenter->AreFriendsLoaded();
}

std::vector<std::string> CFriendServiceGamecenter::GetFriendIDs() const
{
    std::vector<std::string> ids;
    if (m_gameCenter != nullptr)
        for (const auto &[id, player] : m_gameCenter->GetFriends())
            ids.push_back(id);
    return ids;
}

SFriendRecord CFriendServiceGamecenter::GetFriendInfo(const std::string &id) const
{
    // The account id, online and duplicate fields keep their defaults here, as Game Center knows
    // nothing of game accounts.
    SFriendRecord record;
    if (m_gameCenter != nullptr)
        record.m_Name = m_gameCenter->GetFriend(id).alias;
    record.m_ServiceID = kIdPrefix;
    record.m_Identifiers[kIdPrefix] = std::string(kIdPrefix) + "_" + id;
    return record;
}

void CFriendServiceGamecenter::OnPlayerAuthenticated() { Queue(0); }

void CFriendServiceGamecenter::OnPlayerAuthenticationFailed() { Queue(1); }

void CFriendServiceGamecenter::Queue(int result)
{
    if (m_eventManager != nullptr)
        m_eventManager->QueueEvent(new CServiceAuthenticateUserResult(result, eQXLoginService_GameCenter));
}
