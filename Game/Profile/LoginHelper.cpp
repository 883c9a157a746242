/*
 * Holds callbacks back after a sign-in until the profile upload succeeds, then tells each one how
 * the reconciliation went. The event handlers only append to the action list or set flags. Update
 * polls the flags once per frame, copies them into one SPostLoginData and passes it to the
 * actions, so no action runs inside an event handler.
 */
#include "Game/Profile/LoginHelper.h"

LoginHelper::LoginHelper(CEventManager *eventManager) : m_EventManager(eventManager)
{
    CObserver<QueuePostLoginActionEvent>::Subscribe(eventManager);
    CObserver<ProfileUploadCompleted>::Subscribe(eventManager);
    CObserver<ProfileUploadConflicted>::Subscribe(eventManager);
    CObserver<LoginCompleted>::Subscribe(eventManager);
    CObserver<ChoseServerSave>::Subscribe(eventManager);
}

LoginHelper::~LoginHelper()
{
    CObserver<QueuePostLoginActionEvent>::Unsubscribe(CObserver<QueuePostLoginActionEvent>::GetSubscribedManager());
    CObserver<ProfileUploadCompleted>::Unsubscribe(CObserver<ProfileUploadCompleted>::GetSubscribedManager());
    CObserver<ProfileUploadConflicted>::Unsubscribe(CObserver<ProfileUploadConflicted>::GetSubscribedManager());
    CObserver<LoginCompleted>::Unsubscribe(CObserver<LoginCompleted>::GetSubscribedManager());
    CObserver<ChoseServerSave>::Unsubscribe(CObserver<ChoseServerSave>::GetSubscribedManager());
}

void LoginHelper::Update()
{
    if (!m_Uploaded)
        return;
    SPostLoginData data;
    data.m_Conflicted = m_Conflicted;
    data.m_ChoseServerSave = m_ChoseServerSave;
    data.m_Uploaded = m_Uploaded;
    RunActions(data);
    m_Conflicted = false;
    m_ChoseServerSave = false;
    m_Uploaded = false;
}

void LoginHelper::RunActions(SPostLoginData data)
{
    // An action may queue another: that one waits for the next upload.
    std::vector<std::function<void(SPostLoginData)>> actions;
    // The swap empties m_Actions before the first call, so a push_back from inside an action
    // cannot reallocate the vector being iterated.
    actions.swap(m_Actions);
    for (const auto &action : actions)
    {
        // Calling an empty std::function throws std::bad_function_call, so such an entry is
        // skipped.
        auto copy = action;
        if (copy)
            copy(data);
    }
    while (!actions.empty())
        actions.pop_back();
}

void LoginHelper::HandleEvent(QueuePostLoginActionEvent *event, bool &)
{
    if (event != nullptr)
        m_Actions.push_back(event->m_Action);
}

void LoginHelper::HandleEvent(ProfileUploadCompleted *event, bool &)
{
    // Only the error code counts: the success flag is not consulted.
    if (event != nullptr && event->m_Error.code == 0)
        m_Uploaded = true;
}

// A conflict alone releases nothing: Update still waits for m_Uploaded and then passes this flag
// along.
void LoginHelper::HandleEvent(ProfileUploadConflicted *, bool &) { m_Conflicted = true; }

// Flags from before this sign-in must not release or describe the new one. Actions already queued
// are kept.
void LoginHelper::HandleEvent(LoginCompleted *, bool &)
{
    m_Conflicted = false;
    m_ChoseServerSave = false;
    m_Uploaded = false;
}

void LoginHelper::HandleEvent(ChoseServerSave *, bool &) { m_ChoseServerSave = true; }
