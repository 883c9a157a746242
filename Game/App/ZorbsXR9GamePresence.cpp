// Online presence of the game application: the online check, the mark and the reactions around them.
#include "Game/App/ZorbsXR9Game.h"
#include "Game/App/AdHandler.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/GiftingManager.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleUser.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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
        m_fOnlineTimer = m_fOnlineInterval * 0.5f;
        return;
    }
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
    if (error != nullptr || !response.online.hasSession)
    {
        m_fOnlineTimer = m_fOnlineInterval * 0.5f;
    }
    else
    {
        m_fOnlineTimer = m_fOnlineInterval;
        CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
        // This device holds the account: a profile held back while that was in doubt may be saved again (a copy
        // another device stored meanwhile meets this one as an upload conflict).
        if (profile != nullptr)
            profile->ConfirmPresence();
        if (profile != nullptr && !profile->IsMarkedOnline())
        {
            profile->SetMarkedOnline();
            if (m_pFileIO != nullptr && profile->IsValid() && profile->IsSavingEnabled())
                profile->Save(m_pFileIO, nullptr);
            CBankData *userBank = m_pSystemPointers->m_pBankData[0];
            if (userBank != nullptr && !m_bUserBankReady)
            {
                userBank->AddWallet(kOpenTournamentWallet);
                userBank->AddWallet("replay_stats");
            }
            CBankData *deviceBank = m_pSystemPointers->m_pBankData[1];
            if (deviceBank != nullptr && !m_bAdBankReady)
                deviceBank->AddWallet(kOfferwallWallet);
        }
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new CMarkOnlineCompleteEvent(error, response.online.hasSession,
                                                                response.online.sessionID,
                                                                static_cast<std::int64_t>(response.online.expiresIn)));
}

void CZorbsXR9Game::HandleScreenChange(CEvent_ScreenChange *event)
{
    if (event == nullptr)
        return;
    const std::string previous = m_sCurrentScreenName;
    m_sCurrentScreenName = event->m_screenName;
    if (m_bUpdateGameStateOnChange && previous != m_sCurrentScreenName &&
        QXManager::Instance()->GetSession()->GetState() == QXSessionStateOpen)
        MarkOnline();
}

namespace PresenceDetail
{
// A sign-in's shortcode becomes a settings branch name: letters, digits, "_", "-" and "." only, at most 64.
bool IsPlainBranchName(const std::string &name)
{
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
           });
}
} // namespace PresenceDetail

void CZorbsXR9Game::HandleLoginCompleted(LoginCompleted *event)
{
    QXSession *session = QXManager::Instance()->GetSession();
    if (session->GetState() == QXSessionStateOpen)
    {
        const QXResponseUser &user = session->GetUserID();
        QFAnalytics::Instance()->SetUserID(user.qxapiID);
        m_bUserBankReady = false;
        m_bAdBankReady = false;
        if (m_adHandler)
            m_adHandler->SetOfferProvider(false);
        QXSKUSettings &client = QXSKUSettings::Instance();
        if (PresenceDetail::IsPlainBranchName(user.shortcode))
        {
            std::vector<std::string> branches = client.GetBuildList();
            branches.erase(std::remove(branches.begin(), branches.end(), user.shortcode), branches.end());
            branches.insert(branches.begin(), user.shortcode);
            client.SetBuildList(std::move(branches));
        }
        else if (!user.shortcode.empty())
        {
            QX_PRINT("The signed-in user's shortcode is not a plain branch name; the settings branches stay");
        }
        client.Refresh(0);
        if (m_giftingManager != nullptr)
            m_giftingManager->EnsureInboxStamp();
    }
    if (event != nullptr && event->m_State == 2)
    {
        AnalyticsEventBuilder merged("accountmerged");
        merged.AddAnalyticsString("deprecated_userId", QFAnalytics::Instance()->GetUnlinkedUserID())
            .AddAnalyticsString("persisting_userId", session->GetUserID().qxapiID);
        QFAnalytics::Instance()->LogEvent(merged, true, 1, 2);
    }
    // The first completed sign-in lets engine analytics through.
    m_bFrameworkAnalyticsReady = true;
    CBankData *userBank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[0] : nullptr;
    if (userBank != nullptr)
    {
        userBank->AddWallet(kOpenTournamentWallet);
        userBank->AddWallet("replay_stats");
        userBank->Refresh(m_pEventManager);
    }
}

void CZorbsXR9Game::HandleBankDataAvailable(CBankDataAvailable *event)
{
    if (event == nullptr || event->m_flag || m_pSystemPointers == nullptr)
        return;
    CBankData *userBank = m_pSystemPointers->m_pBankData[0];
    CBankData *deviceBank = m_pSystemPointers->m_pBankData[1];
    if (userBank != nullptr && event->m_accountHolder == userBank->GetAccountHolder())
    {
        if (m_pEventManager != nullptr)
        {
            m_pEventManager->SendEvent(new CRefreshDebugMenu());
            m_bUserBankReady = true;
            m_pEventManager->SendEvent(new CEvent_ScreenChange(m_sCurrentScreenName));
        }
        else
        {
            m_bUserBankReady = true;
        }
        return;
    }
    if (deviceBank == nullptr || event->m_accountHolder.empty() ||
        event->m_accountHolder != deviceBank->GetAccountHolder())
        return;
    m_bAdBankReady = true;
    // The device's "offerwall" wallet is read: offers can be paid out, so the offer provider is ready.
    if (m_adHandler)
        m_adHandler->SetOfferProvider(true);
    if (deviceBank->HasGrantInProgress("offerwall"))
    {
        // The wallet read may predate that debit: it is paid out once, by the grant already under way.
        QX_PRINT("Offerwall payout already under way; the wallet is not paid again");
        return;
    }
    const std::int32_t medallions = deviceBank->GetCurrency("offerwall", "medallions");
    const std::int32_t rewardsPending = deviceBank->GetCurrency("offerwall", "rewards_pending");
    if (medallions <= 0)
        return;
    // Debit first; the reward is granted when the server confirms the debit (DeliverOfferwallGrants).
    deviceBank->AddCurrencyWithGrant("offerwall", "medallions", -medallions, medallions);
    if (rewardsPending != 0)
        deviceBank->AddCurrency("offerwall", "rewards_pending", -rewardsPending, true);
}

void CZorbsXR9Game::DeliverOfferwallGrants()
{
    CBankData *deviceBank = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pBankData[1] : nullptr;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (deviceBank == nullptr || profile == nullptr || m_pFileIO == nullptr || !profile->IsLoaded() ||
        deviceBank->GetConfirmedGrants().empty())
        return;
    const CBankData::SGrant grant = deviceBank->GetConfirmedGrants().front();
    // The grant's change id, recorded with the credit in one profile save: a grant the bank hands out again
    // after a kill before CompleteGrant is credited once.
    const std::string record = std::string(kOfferwallGrantPrefix) + grant.changeId;
    if (!profile->IsPurchaseTransactionGranted(record))
    {
        if (grant.currency == "medallions")
            profile->AddMedallions(static_cast<std::uint64_t>(grant.amount), "Offerwall", false);
        else
            QX_PRINT("Offerwall grant of an unknown currency '%s' recorded without a credit", grant.currency.c_str());
        profile->RecordGrantedPurchaseTransaction(record);
        profile->MarkDirty();
        OfferwallStep("OfferwallCredited");
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(m_pFileIO, nullptr);
    }
    // Completed only once the profile holding the credit is on disk; the once-a-second save retries it.
    if (profile->IsDirty())
        return;
    OfferwallStep("OfferwallSaved");
    deviceBank->CompleteGrant();
    OfferwallStep("OfferwallCompleted");
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->QueueEvent(new CAdRewardEvent("offers", grant.currency, grant.amount));
        m_pEventManager->SendEvent(new CMedallionsUpdated(profile->m_levels.Medallions));
    }
}

void CZorbsXR9Game::HandleAdReward(CAdRewardEvent *)
{
    // Rewards are credited by what grants them (the offerwall's above, an advert's by its popup).
}

std::uint64_t CZorbsXR9Game::RechargeEnergy(CPlayerProfileV1 &profile, std::int64_t nowSeconds)
{
    const std::uint64_t energy = profile.GetEnergy();
    const std::uint64_t maximum = profile.GetMaxEnergy();
    if (energy >= maximum || nowSeconds < 0)
        return 0;
    const auto now = static_cast<std::uint64_t>(nowSeconds);
    std::uint64_t last = profile.GetEnergyRechargeBaseTime();
    if (now < last)
    {
        last = now;
        profile.SetEnergyRechargeBaseTime(last);
    }
    const std::uint64_t interval = profile.GetEnergyRechargeRate();
    if (interval == 0)
        return 0;
    const std::uint64_t units = std::min((now - last) / interval, maximum - energy);
    if (units == 0)
        return 0;
    profile.SetEnergyRechargeBaseTime(last + interval * units);
    profile.AddEnergy(units, "Time Recharge", false);
    return units;
}
