#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CApp;
// The local player as the game service knows it.
struct SGameCenterPlayer
{
    std::string playerID;
    std::string teamPlayerID;
    std::string alias;
};

// The progress of one achievement, as reported.
struct SAchievementProgress
{
    bool operator==(const SAchievementProgress &) const = default;

    std::string id;
    float progress = 0.0f;   // percent
    std::int32_t value = -1; // the count behind it; -1 when the achievement has no count
};

// One achievement as the game describes it to the service.
struct SAchievementDescription
{
    bool operator==(const SAchievementDescription &) const = default;

    std::string name;
    std::string description;
    std::uint64_t progress = 0;
    std::uint64_t target = 0;
    std::string icon; // file name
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

    CGameCenterInterface();
    virtual ~CGameCenterInterface() = default;
    // The desktop's own player: interfaces made later accept their sign-ins with it (the shell sets it where a
    // server is set). An empty player id keeps the refusal.
    static void SetDevicePlayer(const SGameCenterPlayer &player);
    // True once the shell has set a device player.
    static bool HasDevicePlayer();
    // Starts the service's glue once; the desktop has no service to start.
    virtual void Start() { m_started = true; }
    bool IsStarted() const { return m_started; }
    // The application the service reports to; not owned.
    void SetApplication(CApp *app) { m_app = app; }
    CApp *GetApplication() const { return m_app; }
    bool HasDelegate(const CAchievementScoreDelegate *delegate) const;
    virtual void Suspend() { m_suspended = true; }
    virtual void Resume() { m_suspended = false; }
    bool IsSuspended() const { return m_suspended; }
    // The per-frame step; the desktop interface has nothing to step.
    virtual void Update(float frameTime) { static_cast<void>(frameTime); }

    // Not owned; added once. Delegates may remove themselves while they are told.
    void AddDelegate(CAchievementScoreDelegate *delegate);
    void RemoveDelegate(CAchievementScoreDelegate *delegate);

    // Already signed in: the delegates are told at once. Otherwise a sign-in, answered as scripted.
    void Authenticate(bool canShowUI);
    bool IsAuthenticated() const { return m_authenticated; }
    // Empty texts while nobody is signed in.
    SGameCenterPlayer GetLocalPlayer() const;

    // The desktop sends nothing anywhere: reports are recorded, in order, for tests to read. Like the service,
    // it keeps a progress report only when it changes what the achievement last showed.
    void ReportAchievementProgress(const SAchievementProgress &progress);
    void ReportAchievementList(const std::vector<SAchievementDescription> &list) { m_reportedLists.push_back(list); }
    const std::vector<SAchievementProgress> &GetReportedProgress() const { return m_reportedProgress; }
    const std::vector<std::vector<SAchievementDescription>> &GetReportedLists() const { return m_reportedLists; }
    // A score for a named leaderboard of the service; recorded in order like the other reports.
    void ReportScore(const std::string &leaderboard, std::int64_t score)
    {
        m_reportedScores.emplace_back(leaderboard, score);
    }
    const std::vector<std::pair<std::string, std::int64_t>> &GetReportedScores() const { return m_reportedScores; }

    // Drops the loaded friends and, when signed in, asks for them again. On the desktop the scripted friends
    // arrive at once unless the script holds them back.
    void LoadFriends();
    bool AreFriendsLoaded() const { return m_friendsLoaded; }
    // By player id; empty until loaded.
    const std::map<std::string, SGameCenterPlayer> &GetFriends() const { return m_friends; }
    // Empty texts when the friends are not loaded or the id is not among them.
    SGameCenterPlayer GetFriend(const std::string &playerID) const;

    // Desktop and tests: the answer of later sign-ins.
    void ScriptSignIn(eSignInScript script, const SGameCenterPlayer &player = SGameCenterPlayer());
    // Desktop and tests: the friends later loads deliver; without answer a load never completes.
    void ScriptFriends(const std::vector<SGameCenterPlayer> &friends, bool answer = true);
    int GetFriendLoads() const { return m_friendLoads; }
    int GetSignInAttempts() const { return m_signInAttempts; }

private:
    void NotifyDelegates(bool authenticated);

    bool m_suspended = false;
    bool m_started = false;
    CApp *m_app = nullptr;
    bool m_authenticated = false;
    eSignInScript m_script = eSignInScript::Refuse;
    SGameCenterPlayer m_player;
    int m_signInAttempts = 0;
    std::vector<CAchievementScoreDelegate *> m_delegates;
    std::vector<SGameCenterPlayer> m_scriptedFriends;
    bool m_friendsAnswer = true;
    bool m_friendsLoaded = false;
    int m_friendLoads = 0;
    std::map<std::string, SGameCenterPlayer> m_friends;
    std::vector<SAchievementProgress> m_reportedProgress;
    std::vector<std::pair<std::string, std::int64_t>> m_reportedScores;
    std::vector<std::vector<SAchievementDescription>> m_reportedLists;
};
