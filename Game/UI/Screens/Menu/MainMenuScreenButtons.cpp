/*
 * Routes the names of pressed menu buttons to what they open or change: the store, the spotlight
 * and challenge popups, rewarded adverts, push notification settings, sign-in to the game service,
 * the change log and the support mail. HandleOfferButton compares the name step by step and
 * returns as soon as one step takes it. Confirmation dialogs opened here come back the same way:
 * the suffix given to the dialog reappears in the name of the answer. Answers about adverts also
 * set m_bResumeAfterAd, which the CAdWillNotShow handler reads before it carries on with the
 * button that was held up.
 */
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuButtonRules.h"
#include "Game/UI/Screens/Menu/MainMenuMatchEvents.h"
#include "Game/UI/Screens/Menu/MainMenuNoticeRules.h"
#include "Game/UI/Screens/Menu/MenuScreenData.h"
#include "Game/UI/Screens/Menu/SupportEmail.h"
#include "Game/App/WebPopupInterface.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameCenterInterface.h"
#include "Platform/Shared/LogBuffer.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <array>
#include <cstdint>
#include <optional>

namespace
{
constexpr float kButtonsPopupPriority = -10.0f;
constexpr float kButtonsBlockerPriority = -20.0f;
// Shared by the card spotlight and the challenge popup, so a change moves both.
constexpr std::int32_t kSpotlightPopupDepth = -10;
// The environment the change log is read from without a session.
constexpr int kChangeLogDefaultEnvironment = 3;
constexpr const char *kChangeLogPlatform = "iphoneos";
} // namespace

// True means the name was recognised, not that something happened: a known button still returns
// true when the menu is moving or a needed system is null. Only an unknown name yields false, so
// the caller can try elsewhere.
bool CMainMenuScreen::HandleOfferButton(const std::string &name, const std::string &parameter)
{
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    const bool atRest = m_eState == eSubScreenInPlace || m_eState == eIdle;
    if (name == "ConfirmYes_RenewXPMult" || name == "ConfirmYes_BuyChatPack")
    {
        // Only while nothing else moves the menu.
        if (const std::optional<std::uint64_t> category = MainMenuButtonRules::OfferStoreCategory(name, atRest))
        {
            auto data = std::make_unique<SStoreScreenData>();
            // Only the first of the three category slots is filled; the other two stay 0.
            data->category = {*category, 0, 0};
            OpenStore(std::move(data));
        }
        return true;
    }
    if (name == "ConfirmNo_RenewXPMult" || name == "ConfirmNo_BuyChatPack")
        return true;
    // Asked after the two store offers and before the names below, so a name it accepts never
    // reaches the later branches.
    if (m_pTournamentEvents && m_pTournamentEvents->HandleAnswer(name))
        return true;
    if (name == "BattleCardSpotlight")
    {
        // The spotlight of the day is only known once the server's clock is.
        if (profile != nullptr && MainMenuButtonRules::ShowsSpotlight(profile->IsServerTimeSynced()) &&
            m_pEventManager != nullptr)
            m_pEventManager->SendEvent(
                new COpenMenuPopupEvent("CardPromotionPopup", kSpotlightPopupDepth, nullptr, true, true));
        return true;
    }
    if (name == "ConfirmYesNotifications" || name == "ConfirmNoNotifications")
    {
        // Without a profile the answer has nowhere to be kept, so the player is not registered
        // either.
        if (profile == nullptr)
            return true;
        const bool yes = name == "ConfirmYesNotifications";
        if (yes)
            RegisterPushNotifications();
        // Both new values are worked out from the old prompt count, so the count must be read
        // before it is overwritten.
        const MainMenuNoticeRules::SPushAnswer answer =
            MainMenuNoticeRules::PushPromptAnswer(yes, profile->m_device.PushNotePromptCount);
        profile->m_device.PushNotePromptCount = answer.promptCount;
        profile->m_items.PushNoteSettingInt = answer.setting;
        profile->MarkDirty();
        if (m_pFileIO != nullptr)
            profile->Save(m_pFileIO, nullptr);
        return true;
    }
    if (name == "RaziriChallenge")
    {
        if (atRest)
            OpenChallengePopup();
        return true;
    }
    if (name == "ConfirmYesVideoMedallions" || name == "ConfirmYesVideoEnergy")
    {
        if (ads != nullptr)
            ads->ShowRewardedAdPopup(name == "ConfirmYesVideoEnergy" ? "energy" : "medallions", "SelectMode");
        // The CAdWillNotShow handler continues the held-up button only if this is set and the
        // advert prompt was shown.
        m_bResumeAfterAd = true;
        return true;
    }
    if (name == "ConfirmNoVideoMedallions" || name == "ConfirmNoVideoEnergy")
    {
        AnalyticsEventBuilder event("videoDeclined");
        event.AddAnalyticsString("video_provider", "");
        event.AddAnalyticsString("reward_type", name == "ConfirmNoVideoEnergy" ? "energy" : "medallions");
        QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
        // Declining leaves no advert to wait for, so the held-up button is acted on at once, with
        // the same call the CAdWillNotShow handler uses.
        ActOnHitButton(eSubScreenOverMenu);
        m_bResumeAfterAd = true;
        return true;
    }
    if (name == "WatchAd")
    {
        const bool energy = parameter == "Energy";
        if (ads == nullptr || !ads->IsAdAllowed("medallions") || (!energy && parameter != "Medallions"))
            return true;
        OpenAdvertOffer(energy, energy ? "Do you want to watch an AD to earn free energy?"
                                       : "Do you want to watch an AD to earn free medallions?");
        return true;
    }
    if (name == "TPServices")
    {
        if (m_pGameCenterInterface == nullptr)
            return true;
        // A player who is already signed in only causes a debug line; no second sign-in is
        // started.
        if (MainMenuButtonRules::AsksServiceSignIn(m_pGameCenterInterface->IsAuthenticated()))
            m_pGameCenterInterface->Authenticate(true);
        else
            QX_PRINT("The game service offers no view of its own here");
        return true;
    }
    if (name == "ChangeLog")
    {
        if (IsConnected())
            ShowChangeLog();
        return true;
    }
    if (name == "email_support")
    {
        SendSupportEmail();
        return true;
    }
    return false;
}

void CMainMenuScreen::OpenChallengePopup()
{
    // The popup keeps its own copy of the event: the event list may be refreshed while it is open.
    CSpecialEvents *events = CSpecialEvents::Instance();
    // A missing event list, no running event or an event of another type all end as null here, and
    // the popup then opens with default data.
    const auto *challenge =
        events != nullptr ? dynamic_cast<const CVornSpecialEvents::QXRaziriChallenge *>(events->FindActiveEvent(
                                CVornSpecialEvents::QXRaziriChallenge::kType, QXManager::Instance()->GetServerTime()))
                          : nullptr;
    auto *data = challenge != nullptr ? new SChallengePopUpScreenData(*challenge) : new SChallengePopUpScreenData();
    // Once handed to the event the data is no longer freed here; without an event manager nobody
    // takes it, so it is deleted.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(new COpenMenuPopupEvent(CChallengePopup::kName, kSpotlightPopupDepth, data, true, true));
    else
        delete data;
}

void CMainMenuScreen::OpenAdvertOffer(bool energy, const std::string &text)
{
    auto data = std::make_unique<SConfirmationScreenData>();
    data->pButtonDelegate = this;
    data->sTitle = energy ? "FREE ENERGY" : "FREE MEDALLIONS";
    data->sText = text;
    // Must match the names HandleOfferButton tests: "VideoEnergy" comes back as
    // "ConfirmYesVideoEnergy" or "ConfirmNoVideoEnergy".
    data->sButtonNameSuffix = energy ? "VideoEnergy" : "VideoMedallions";
    OpenOnRoot(CConfirmationScreen::kName, std::move(data), kButtonsPopupPriority);
}

void CMainMenuScreen::ShowChangeLog()
{
    // Created on first use and kept for later; a failed creation is tried again on the next press.
    if (!m_pWebPopup)
        m_pWebPopup = C_WebPopupInterface::Create();
    if (!m_pWebPopup)
    {
        QX_PRINT("The change log needs a web popup, which this platform does not offer");
        return;
    }
    int version = 0;
    if (m_pApp != nullptr)
    {
        const SVersionNumber &number = m_pApp->GetVersion();
        // Two decimal digits each for minor and patch: 2.5.13 gives 20000 + 500 + 13 = 20513. Both
        // must stay below 100, or two versions could share a number.
        version = number.major * 10000 + number.minor * 100 + number.patch;
    }
    QXSession *session = QXSession::Instance();
    const int environment = session != nullptr ? session->GetEnvironment() : kChangeLogDefaultEnvironment;
    const std::string file = "changelog?version=" + std::to_string(version) + "&platform=" + kChangeLogPlatform;
    const std::string url = QXEndpoints::BuildStorageURL(environment, "appdocs/2", "appdocs", file);
    // Opened only once the popup is known to exist; any earlier, and the return above would leave
    // the blocker up with nothing to show.
    OpenOnRoot("QXLoginInputBlockingScreen", nullptr, kButtonsBlockerPriority);
    const SScreenMetrics *metrics = GetScreenMetrics();
    // The centre of the screen in logical units; dividing as float keeps the half, so a width of
    // 375 gives 187.5.
    m_pWebPopup->Show(url, static_cast<float>(metrics->logicalWidth) / 2.0f,
                      static_cast<float>(metrics->logicalHeight) / 2.0f);
}

void CMainMenuScreen::SendSupportEmail()
{
    // The log buffer is looked up by its type among the debug stream's components; if there is
    // none, no mail is composed.
    const auto *buffer = dynamic_cast<const CLogBuffer *>(CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)));
    if (buffer == nullptr)
        return;
    std::string newestFirst;
    buffer->GetContents(newestFirst);
    // Nothing that signs the player in or names them or their device leaves in the mail.
    QXSession *session = QXSession::Instance();
    std::vector<std::string> secrets;
    if (session != nullptr)
    {
        secrets.push_back(session->GetSessionID());
        secrets.push_back(session->GetUserID().qxapiID);
    }
    secrets.push_back(QXManager::Instance()->deviceID);
    const std::optional<SupportEmail::SMail> mail = SupportEmail::Compose(s_sSupportAddress, newestFirst, secrets);
    // An empty result means there is no address to write to, so the mail program is not opened.
    if (!mail)
    {
        QX_PRINT("No support address is set; the support e-mail is not composed");
        return;
    }
    CCore::SendEmail(mail->to, mail->subject, mail->body);
}
