#pragma once

#include <string>
#include <vector>

// The local player as the game service knows it.
struct SGameCenterPlayer
{
    std::string playerID;
    std::string teamPlayerID;
    std::string alias;
};

// Told of the game service's sign-in; every notification does nothing unless overridden.
class CAchievementScoreDelegate
{
public:
    virtual ~CAchievementScoreDelegate() = default;
    // Whenever the local player becomes authenticated, also when no one asked.
    virtual void OnPlayerAuthenticated() {}
    // Sign-in failed, or would need an interface that may not be shown.
    virtual void OnPlayerAuthenticationFailed() {}
};

// The game-service interface. The desktop has no game service: a sign-in is refused, and nobody is signed
// in, unless a test scripts another answer. Main thread only.
class CGameCenterInterface
{
public:
    // What the next sign-in does on the desktop.
    enum class eSignInScript
    {
        Refuse,   // the delegates are told it failed
        Accept,   // the scripted player signs in and the delegates are told
        NoAnswer, // nobody is told anything
    };

    virtual ~CGameCenterInterface() = default;
    virtual void Suspend() { m_suspended = true; }
    virtual void Resume() { m_suspended = false; }
    bool IsSuspended() const { return m_suspended; }

    // Not owned; added once. Delegates may remove themselves while they are told.
    void AddDelegate(CAchievementScoreDelegate *delegate);
    void RemoveDelegate(CAchievementScoreDelegate *delegate);

    // Already signed in: the delegates are told at once. Otherwise a sign-in, answered as scripted.
    void Authenticate(bool canShowUI);
    bool IsAuthenticated() const { return m_authenticated; }
    // Empty texts while nobody is signed in.
    SGameCenterPlayer GetLocalPlayer() const;

    // Desktop and tests: the answer of later sign-ins.
    void ScriptSignIn(eSignInScript script, const SGameCenterPlayer &player = SGameCenterPlayer());
    void SignOut() { m_authenticated = false; }
    int GetSignInAttempts() const { return m_signInAttempts; }

private:
    void NotifyDelegates(bool authenticated);

    bool m_suspended = false;
    bool m_authenticated = false;
    eSignInScript m_script = eSignInScript::Refuse;
    SGameCenterPlayer m_player;
    int m_signInAttempts = 0;
    std::vector<CAchievementScoreDelegate *> m_delegates;
};
