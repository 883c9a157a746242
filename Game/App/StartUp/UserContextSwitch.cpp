#include "Game/App/StartUp/UserContextSwitch.h"

#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/LoginCallback.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>

UserContextSwitch::UserContextSwitch(CGameSystemPointers *pointers)
{
    m_tasks.push_back(std::make_shared<WaitForSignIn>(pointers != nullptr ? pointers->m_pEventManager : nullptr));
    m_tasks.push_back(std::make_shared<WaitForDownload>(pointers));
    m_tasks.push_back(std::make_shared<LoadPlayerProfile>(pointers));
}

void UserContextSwitch::Start()
{
    if (!m_tasks.empty())
        m_tasks.front()->Start();
}

bool UserContextSwitch::Update(const GameTime &time)
{
    while (!m_tasks.empty())
    {
        if (!m_tasks.front()->Update(time))
            return false;
        m_tasks.pop_front();
        if (m_tasks.empty())
            return true;
        m_tasks.front()->Start();
    }
    return true;
}

WaitForSignIn::WaitForSignIn(CEventManager *eventManager)
{
    Subscribe(eventManager);
}

void WaitForSignIn::Start()
{
    m_done = m_done || QXSession::Instance()->GetState() != QXSessionStateOpening;
}

bool WaitForSignIn::Update(const GameTime &)
{
    return m_done;
}

void WaitForSignIn::HandleEvent(LoginCompleted *, bool &)
{
    m_done = true;
}

WaitForDownload::WaitForDownload(CGameSystemPointers *pointers) : m_pointers(pointers)
{
    Subscribe(pointers != nullptr ? pointers->m_pEventManager : nullptr);
}

void WaitForDownload::Start()
{
    // A failed answer that came before the start has asked for another.
    if (m_done || m_retryIn > 0.0f)
        return;
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    m_done = profile == nullptr || !QXFileClient::Instance().IsDownloading(profile->GetFileName());
    // No download under way, yet the profile waits for the cloud copy (the answer ended before this start and
    // is still queued, or none was asked for): it is asked for again, and the first answer that comes is taken.
    if (m_done && ProfileCloudSync::IsWaitingForCloudCopy(m_pointers) &&
        ProfileCloudSync::AskForCloudCopyAgain(m_pointers))
    {
        QX_PRINT("The profile waits for its cloud copy and no download is under way: it is asked for again");
        m_done = false;
    }
}

bool WaitForDownload::Update(const GameTime &time)
{
    if (m_done)
        return true;
    if (m_retryIn > 0.0f)
    {
        m_retryIn -= time.elapsed;
        if (m_retryIn <= 0.0f)
        {
            m_retryIn = 0.0f;
            m_waited = 0.0f;
            m_done = !ProfileCloudSync::AskForCloudCopyAgain(m_pointers);
        }
        return m_done;
    }
    m_waited += time.elapsed;
    if (m_waited >= kTimeOutSeconds && !ProfileCloudSync::IsWaitingForCloudCopy(m_pointers))
    {
        QX_PRINT("The profile download did not end within %.0f s: going on with the local profile", kTimeOutSeconds);
        m_done = true;
    }
    return m_done;
}

void WaitForDownload::HandleEvent(ProfileDownloadCompleted *event, bool &)
{
    m_done = true;
    if (event == nullptr)
        return;
    const std::string path = event->m_Folder + "/" + event->m_FileName;
    const QXError &error = event->m_Error;
    if (error.code != 0 || !error.type.empty() || !error.reason.empty() || !error.fix.empty())
    {
        QX_PRINT("Failed to download file '%s': %s\n%s\n%s", path.c_str(), error.type.c_str(), error.reason.c_str(),
                 error.fix.c_str());
        // Going on without a local file would leave the profile waiting for a copy nobody asks for.
        if (ProfileCloudSync::IsWaitingForCloudCopy(m_pointers))
        {
            QX_PRINT("No local profile to go on with: the cloud copy is asked for again in %.0f s", m_nextRetryDelay);
            m_done = false;
            m_retryIn = m_nextRetryDelay;
            m_nextRetryDelay = std::min(m_nextRetryDelay * 2.0f, kLongestRetrySeconds);
        }
        return;
    }
    ProfileCloudSync::TakeDownload(m_pointers, *event);
}

void LoadPlayerProfile::Start()
{
    if (m_pointers == nullptr)
        return;
    if (CPlayerProfileV1 *profile = m_pointers->m_pProfile)
    {
        if (profile->LoadFromCurrentDirectory(m_pointers->m_pFileIO, true) && profile->IsValid() &&
            profile->IsSavingEnabled())
            profile->Apply();
        profile->EndLoad("");
        // The sign-in's cloud copy has been waited for and taken: the menu works from this profile. Without this
        // a signed-in player's profile was never marked loaded, and purchases and rewards waited for ever.
        if (profile->IsValid())
            profile->SetLoaded();
    }
    if (m_pointers->m_pEventManager != nullptr)
        m_pointers->m_pEventManager->SendEvent(new CInitialProfileLoadEvent());
}
