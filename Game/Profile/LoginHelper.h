#pragma once

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Profile/ProfileSyncEvents.h"
#include "Networking/QXAPI/QXLoginEvents.h"

#include <functional>
#include <vector>

// What happened between the last sign-in and the upload that releases the waiting actions.
struct SPostLoginData
{
    bool m_Conflicted = false;      // a ProfileUploadConflicted arrived
    bool m_ChoseServerSave = false; // the player took the cloud copy
    bool m_Uploaded = false;        // an upload completed with error code 0
};
static_assert(sizeof(SPostLoginData) == 3, "three flag bytes");

// A screen's action that must wait until the profile is reconciled with the cloud after a sign-in.
class QueuePostLoginActionEvent : public IEvent
{
public:
    explicit QueuePostLoginActionEvent(std::function<void(SPostLoginData)> action) : m_Action(std::move(action)) {}
    std::function<void(SPostLoginData)> m_Action;
};

// Holds post-login actions and runs them, once each and in arrival order, in the first frame after an upload
// completed without error. A failed upload leaves them waiting. Main thread only.
class LoginHelper : public CObserver<QueuePostLoginActionEvent>,
                    public CObserver<ProfileUploadCompleted>,
                    public CObserver<ProfileUploadConflicted>,
                    public CObserver<LoginCompleted>,
                    public CObserver<ChoseServerSave>
{
public:
    explicit LoginHelper(CEventManager *eventManager);
    ~LoginHelper() override;
    LoginHelper(const LoginHelper &) = delete;
    LoginHelper &operator=(const LoginHelper &) = delete;

    // Once per frame: after a successful upload, runs the actions and clears the flags.
    void Update();
    void RunActions(SPostLoginData data);
    std::size_t GetActionCount() const { return m_Actions.size(); }

    void HandleEvent(QueuePostLoginActionEvent *event, bool &stop) override;
    void HandleEvent(ProfileUploadCompleted *event, bool &stop) override;
    void HandleEvent(ProfileUploadConflicted *event, bool &stop) override;
    void HandleEvent(LoginCompleted *event, bool &stop) override;
    void HandleEvent(ChoseServerSave *event, bool &stop) override;

private:
    bool m_Conflicted = false;
    bool m_ChoseServerSave = false;
    bool m_Uploaded = false;
    // The manager it subscribed to (not owned); leaving goes through each base's own record of it.
    [[maybe_unused]] CEventManager *m_EventManager;
    std::vector<std::function<void(SPostLoginData)>> m_Actions;
};
