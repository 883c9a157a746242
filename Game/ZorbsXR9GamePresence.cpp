// Online presence of the game application: the online check, the mark and the reactions around them.
#include "Game/ZorbsXR9Game.h"

#include "Game/Data/BankData.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

// First half of the online cycle: a check whose answer leads to MarkOnline, unless it failed or
// found another session. The answers set m_fOnlineTimer for what follows. The manager must have a
// session by the time this is called.
void CZorbsXR9Game::CheckOnline()
{
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    QXMessageUserOnlineCheck request;
    request.qxapiID = QXManager::Instance()->GetSession()->GetUserID().qxapiID;
    // The module is the game's: its requests end with it, so the callback never outlives the game.
    m_userModule->CheckOnline(request, [this](const QXError *error, const QXResponseUserOnlineCheck &response) {
        OnCheckOnlineCompleted(error, response);
    });
}

void CZorbsXR9Game::OnCheckOnlineCompleted(const QXError *error, const QXResponseUserOnlineCheck &response)
{
    if (error != nullptr)
    {
        QX_PRINT("MARKONLINE: Code: %d\nType: %s\nReason: %s\nFix: %s", error->code, error->type.c_str(),
                 error->reason.c_str(), error->fix.c_str());
        // A failed check halves the wait: with an interval of 60 the timer is set to 30.
        m_fOnlineTimer = m_fOnlineInterval * 0.5f;
        return;
    }
    // The session ids are compared because the game's own earlier mark also shows up as an online
    // session; without that test it would send the player back to the menu.
    if (response.online.hasSession &&
        response.online.sessionID != QXManager::Instance()->GetSession()->GetSessionID())
    {
        // Another device holds the account: no more checks until a mark from elsewhere restarts them.
        QX_PRINT("MARKONLINE: the account is online in another session; back to the main menu");
        m_fOnlineTimer = -1.0f;
        ReturnToMainMenu();
        return;
    }
    MarkOnline();
}

void CZorbsXR9Game::MarkOnline()
{
    // Screen changes can get here without a check before them, so the module is created here as
    // well.
    if (!m_userModule)
        m_userModule = std::make_unique<QXModuleUser>();
    QXMessageUserOnline request;
    request.sessionID = QXManager::Instance()->GetSession()->GetSessionID();
    request.duration = MarkOnlineDurationFromSettings(QXSKUSettings::Instance().GetSettings());
    request.gamestate = m_sCurrentScreenName;
    m_userModule->Online(request, [this](const QXError *error, const QXResponseUserOnline &response) {
        OnMarkOnlineCompleted(error, response);
    });
}

void CZorbsXR9Game::OnMarkOnlineCompleted(const QXError *error, const QXResponseUserOnline &response)
{
    // An answer without a session counts as a failed mark even when no error came with it, and
    // also waits only half the interval.
    if (error != nullptr || !response.online.hasSession)
    {
        m_fOnlineTimer = m_fOnlineInterval * 0.5f;
    }
    else
    {
        m_fOnlineTimer = m_fOnlineInterval;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // The block below runs on the first successful mark of a profile; later marks find the
        // flag set and only renew the timer and send the event.
        if (profile != nullptr && !profile->IsMarkedOnline())
        {
            // Set before the save so that the saved profile carries the mark. A profile that can't
            // be saved is still marked, and the wallets are still added.
            profile->SetMarkedOnline();
            if (m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled())
                profile->Save(m_pFileIO, nullptr);
            // No null test is needed for m_pSystemPointers, as a profile could only have come from
            // it.
            CBankData *userBank = m_pSystemPointers->m_pBankData[0];
            if (userBank != nullptr && !m_bUserBankReady)
            {
                userBank->AddWallet("QX_OPEN");
                userBank->AddWallet("replay_stats");
            }
            CBankData *deviceBank = m_pSystemPointers->m_pBankData[1];
            if (deviceBank != nullptr && !m_bAdBankReady)
                deviceBank->AddWallet("offerwall");
        }
    }
    // Sent for failures as well as successes, after the timer and profile are updated, so a
    // listener has to look at both the error and the session flag.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CMarkOnlineCompleteEvent(error, response.online.hasSession,
                                                                response.online.sessionID,
                                                                static_cast<std::int64_t>(response.online.expiresIn)));
}

void CZorbsXR9Game::HandleScreenChange(CEvent_ScreenChange *event)
{
    if (event == nullptr)
        return;
    // The old name is kept for the comparison, so re-entering the same screen sends nothing. The
    // new one is stored before MarkOnline, which reports it as the game state, and stored even
    // when no mark is sent, so the next one carries it.
    const std::string previous = m_sCurrentScreenName;
    m_sCurrentScreenName = event->m_screenName;
    if (m_bUpdateGameStateOnChange && previous != m_sCurrentScreenName &&
        QXManager::Instance()->GetSession()->GetState() == QXSessionStateOpen)
        MarkOnline();
}
