#pragma once

// Stand-in: signs in to no game service yet; only the suspended state is kept.
class CGameCenterInterface
{
public:
    virtual ~CGameCenterInterface() = default;
    virtual void Suspend() { m_suspended = true; }
    virtual void Resume() { m_suspended = false; }
    bool IsSuspended() const { return m_suspended; }

private:
    bool m_suspended = false;
};
