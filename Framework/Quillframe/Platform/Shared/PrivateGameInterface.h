#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

// A platform's private-game service as the game sees it: whether its local player is signed in, and the
// invitations the platform announced, oldest first. The desktop has no such service; tests and the platform
// glue fill the queue. Main thread only.
class CPrivateGameInterface
{
public:
    virtual ~CPrivateGameInterface() = default;

    bool IsLocalPlayerAuthenticated() const { return m_authenticated; }
    void SetLocalPlayerAuthenticated(bool authenticated) { m_authenticated = authenticated; }

    void AddPendingInvite(std::string invite) { m_pending.push_back(std::move(invite)); }
    bool HasPendingInvites() const { return !m_pending.empty(); }
    std::size_t GetPendingInviteCount() const { return m_pending.size(); }
    // Drops the oldest announced invitation; nothing when none is pending.
    void DropOldestPendingInvite()
    {
        if (!m_pending.empty())
            m_pending.pop_front();
    }

private:
    bool m_authenticated = false;
    std::deque<std::string> m_pending;
};
