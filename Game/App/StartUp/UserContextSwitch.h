#pragma once

#include "Events/Observer.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Platform/Shared/GameTime.h"

#include <deque>
#include <memory>

class CEventManager;
class CGameSystemPointers;

// One step of the user-context switch: started once, then updated once per frame until it reports done.
class IContextSwitch_Task
{
public:
    virtual ~IContextSwitch_Task() = default;
    virtual void Start() = 0;
    // True once the step has finished.
    virtual bool Update(const GameTime &time) = 0;
};

// What the main menu runs before anything else: waits until the web-API session is set up or a login completed,
// takes the profile download the sign-in started, then loads, applies and announces the profile. Steps that are
// finished at once let the next one start and run in the same frame. Main thread only.
class UserContextSwitch : public IContextSwitch_Task
{
public:
    explicit UserContextSwitch(CGameSystemPointers *pointers);

    void Start() override;
    // True when every step is done (at once for an empty chain).
    bool Update(const GameTime &time) override;
    size_t GetRemainingTaskCount() const { return m_tasks.size(); }

private:
    std::deque<std::shared_ptr<IContextSwitch_Task>> m_tasks;
};

// Done once the session's state is not "opening" at Start, or on LoginCompleted (also one that came earlier:
// it subscribes when constructed).
class WaitForSignIn : public IContextSwitch_Task, public CObserver<LoginCompleted>
{
public:
    explicit WaitForSignIn(CEventManager *eventManager);
    void Start() override;
    bool Update(const GameTime &time) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;

private:
    bool m_done = false;
};

// Waits for the profile download the sign-in started, when one runs; the answer is taken through the cloud
// sync's verified path (ProfileCloudSync::TakeDownload), so a damaged copy never replaces the local profile.
// Gives up after kTimeOutSeconds of frames and goes on with the local profile. Without a local profile file
// there is nothing to go on with: a download that fails is asked for again, after kFirstRetrySeconds doubling
// up to kLongestRetrySeconds, one that is not under way at the start is asked for at once, and the wait has no
// time-out.
class WaitForDownload : public IContextSwitch_Task, public CObserver<ProfileDownloadCompleted>
{
public:
    static constexpr float kTimeOutSeconds = 30.0f;
    static constexpr float kFirstRetrySeconds = 2.0f;
    static constexpr float kLongestRetrySeconds = 30.0f;

    explicit WaitForDownload(CGameSystemPointers *pointers);
    void Start() override;
    bool Update(const GameTime &time) override;
    void HandleEvent(ProfileDownloadCompleted *event, bool &stop) override;

private:
    CGameSystemPointers *m_pointers;
    bool m_done = false;
    float m_waited = 0.0f;
    // Seconds until the download is asked for again; 0 while none is due.
    float m_retryIn = 0.0f;
    float m_nextRetryDelay = kFirstRetrySeconds;
};

// Loads the profile of the current folder, applies it when valid, ends the load and sends
// CInitialProfileLoadEvent at once.
class LoadPlayerProfile : public IContextSwitch_Task
{
public:
    explicit LoadPlayerProfile(CGameSystemPointers *pointers) : m_pointers(pointers) {}
    void Start() override;
    bool Update(const GameTime &) override { return true; }

private:
    CGameSystemPointers *m_pointers;
};
