/*
 * Imitates a game service inside the process: sign-ins and friend loads are answered from scripts
 * within the same call, and reports are appended to lists. The device player is one value for the
 * whole process, read by the constructor. An accepted sign-in opens up the local player and the
 * friends, and no method sets m_authenticated back to false.
 */
#include "Platform/Shared/GameCenterInterface.h"

#include <algorithm>

void CGameCenterInterface::AddDelegate(CAchievementScoreDelegate *delegate)
{
    if (delegate != nullptr && std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CGameCenterInterface::RemoveDelegate(CAchievementScoreDelegate *delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool CGameCenterInterface::HasDelegate(const CAchievementScoreDelegate *delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

namespace
{
SGameCenterPlayer &DevicePlayer()
{
    static SGameCenterPlayer player;
    return player;
}
} // namespace

CGameCenterInterface::CGameCenterInterface()
{
    // Without a device player the script keeps its default, Refuse.
    if (!DevicePlayer().playerID.empty())
        ScriptSignIn(eSignInScript::Accept, DevicePlayer());
}

void CGameCenterInterface::SetDevicePlayer(const SGameCenterPlayer &player)
{
    DevicePlayer() = player;
}

bool CGameCenterInterface::HasDevicePlayer()
{
    return !DevicePlayer().playerID.empty();
}

void CGameCenterInterface::Authenticate(bool /*canShowUI*/)
{
    // A repeated request is not counted as an attempt and ignores the script, so scripting a
    // refusal later does not sign the player out.
    if (m_authenticated)
    {
        NotifyDelegates(true);
        return;
    }
    ++m_signInAttempts;
    switch (m_script)
    {
    case eSignInScript::Accept:
        // Set before the delegates are told, so that one asking for the local player in its
        // callback gets the signed-in one.
        m_authenticated = true;
        NotifyDelegates(true);
        break;
    case eSignInScript::Refuse:
        NotifyDelegates(false);
        break;
    case eSignInScript::NoAnswer:
        break;
    }
}

SGameCenterPlayer CGameCenterInterface::GetLocalPlayer() const
{
    return m_authenticated ? m_player : SGameCenterPlayer();
}

void CGameCenterInterface::ScriptSignIn(eSignInScript script, const SGameCenterPlayer &player)
{
    m_script = script;
    m_player = player;
}

void CGameCenterInterface::NotifyDelegates(bool authenticated)
{
    // A copy: a delegate may remove itself, or another, while it is told.
    const std::vector<CAchievementScoreDelegate *> delegates = m_delegates;
    for (CAchievementScoreDelegate *delegate : delegates)
    {
        // A delegate removed since the copy was made may already be destroyed, so its pointer is
        // only compared, not followed. One added meanwhile is not in the copy and hears nothing
        // this time.
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
            continue;
        if (authenticated)
            delegate->OnPlayerAuthenticated();
        else
            delegate->OnPlayerAuthenticationFailed();
    }
}

void CGameCenterInterface::ReportAchievementProgress(const SAchievementProgress &progress)
{
    // Searches from the newest report back, so only the achievement's latest state counts: 50, 50,
    // 60, 50 percent for one id is kept as 50, 60, 50. The comparison covers the count too, so a
    // changed value alone is also recorded.
    const auto last = std::find_if(m_reportedProgress.rbegin(), m_reportedProgress.rend(),
                                   [&progress](const SAchievementProgress &report) { return report.id == progress.id; });
    if (last == m_reportedProgress.rend() || !(*last == progress))
        m_reportedProgress.push_back(progress);
}

void CGameCenterInterface::LoadFriends()
{
    // Cleared first, so a load that is not answered, or is made while signed out, leaves no old
    // friends behind.
    m_friends.clear();
    m_friendsLoaded = false;
    if (!m_authenticated)
        return;
    // Counts loads asked for while signed in, including those the script leaves unanswered.
    ++m_friendLoads;
    if (!m_friendsAnswer)
        return;
    // When the script holds an id twice, the later entry wins.
    for (const SGameCenterPlayer &player : m_scriptedFriends)
        m_friends[player.playerID] = player;
    m_friendsLoaded = true;
}

SGameCenterPlayer CGameCenterInterface::GetFriend(const std::string &playerID) const
{
    const auto found = m_friends.find(playerID);
    return m_friendsLoaded && found != m_friends.end() ? found->second : SGameCenterPlayer();
}

void CGameCenterInterface::ScriptFriends(const std::vector<SGameCenterPlayer> &friends, bool answer)
{
    // Takes effect at the next LoadFriends; friends already loaded stay as they are.
    m_scriptedFriends = friends;
    m_friendsAnswer = answer;
}
