/*
 * Answers the menu buttons that lead to offers, prompts, the change log and the support mail.
 * HandleOfferButton tries the name against one branch after another and returns true once a branch
 * owns it, even when a precondition kept it from acting; false means the name belongs to none of
 * them. The helpers below it build the data and pass it on: the challenge goes out as a popup
 * request event, while the advert offer and the change log's blocker open directly on the root.
 * The advert offer's answers are handled by the same chain of branches that opened it.
 */
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/AppClass.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/AdHandler.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuMatchEvents.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/SupportEmail.h"
#include "Game/WebPopupInterface.h"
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

namespace
{
constexpr float kButtonsPopupPriority = -10.0f;
constexpr float kButtonsBlockerPriority = -20.0f;
constexpr std::int32_t kSpotlightPopupDepth = -10;
// Store categories of the two offers the menu answers.
constexpr std::uint64_t kXPBoosterCategory = 0x20000;
constexpr std::uint64_t kChatPackCategory = 0x4000;
constexpr std::size_t kSupportLogLines = 200;
// The push prompt's answers: no more prompts after a yes; the setting 1 on, 2 declined.
constexpr std::int32_t kPushPromptsAnswered = 3;
constexpr std::int32_t kPushNotesOn = 1;
constexpr std::int32_t kPushNotesDeclined = 2;
constexpr const char *kSupportSubject = "ZWQY Vital Data";
constexpr const char *kSupportBodyIntro = "Log output included below, please leave this as-is to help us help you!\n\n";
// The environment the change log is read from without a session.
constexpr int kChangeLogDefaultEnvironment = 3;
constexpr const char *kChangeLogPlatform = "iphoneos";
} // namespace

bool CMainMenuScreen::HandleOfferButton(const std::string &name, const std::string &parameter)
{
    // Either pointer may be null, so each branch that uses one tests it first.
    C_AdHandler *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdHandler : nullptr;
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // A sub-screen lying over the menu (eSubScreenOverMenu) does not count as rest, nor does any
    // sliding state.
    const bool atRest = m_eState == eSubScreenInPlace || m_eState == eIdle;
    if (name == "ConfirmYes_RenewXPMult" || name == "ConfirmYes_BuyChatPack")
    {
        // Only while nothing else moves the menu.
        if (atRest)
        {
            auto data = std::make_unique<SStoreScreenData>();
            data->category = {name == "ConfirmYes_RenewXPMult" ? kXPBoosterCategory : kChatPackCategory, 0, 0};
            OpenStore(std::move(data));
        }
        return true;
    }
    // A refusal needs no action, but it is still claimed here so that it does not run on through
    // the later branches.
    if (name == "ConfirmNo_RenewXPMult" || name == "ConfirmNo_BuyChatPack")
        return true;
    // The order matters: names matched above never reach the tournament events, and a name they
    // claim never reaches the branches below.
    if (m_pTournamentEvents && m_pTournamentEvents->HandleAnswer(name))
        return true;
    if (name == "BattleCardSpotlight")
    {
        // The spotlight of the day is only known once the server's clock is.
        if (profile != nullptr && profile->IsServerTimeSynced() && m_pEventManager != nullptr)
            m_pEventManager->SendEvent(
                new COpenMenuPopupEvent("CardPromotionPopup", kSpotlightPopupDepth, nullptr, true, true));
        return true;
    }
    if (name == "ConfirmYesNotifications" || name == "ConfirmNoNotifications")
    {
        if (profile == nullptr)
            return true;
        const bool yes = name == "ConfirmYesNotifications";
        if (yes)
        {
            RegisterPushNotifications();
            // Only a yes raises the count. After a no it keeps its value, and the refusal is
            // recorded in the setting alone.
            profile->m_device.PushNotePromptCount = kPushPromptsAnswered;
        }
        profile->m_items.PushNoteSettingInt = yes ? kPushNotesOn : kPushNotesDeclined;
        // Marked before the save; without file access the new answer stays in the profile object,
        // marked as changed.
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
        // A yes does not open the pending screen here; it only leaves this flag set. A no, below,
        // opens that screen itself.
        m_bResumeAfterAd = true;
        return true;
    }
    if (name == "ConfirmNoVideoMedallions" || name == "ConfirmNoVideoEnergy")
    {
        AnalyticsEventBuilder event("videoDeclined");
        event.AddAnalyticsString("video_provider", "");
        event.AddAnalyticsString("reward_type", name == "ConfirmNoVideoEnergy" ? "energy" : "medallions");
        QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
        // Declining the advert does not cancel what the player had chosen: the screen named by the
        // hit button opens now.
        ActOnHitButton(eSubScreenOverMenu);
        m_bResumeAfterAd = true;
        return true;
    }
    if (name == "WatchAd")
    {
        // The parameter is compared with its capital letter: "Energy" or "Medallions" opens an
        // offer, while "energy" or an empty parameter opens nothing.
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
        // Signing in is requested only while the player is not authenticated; after that the
        // button just writes a log line.
        if (m_pGameCenterInterface->IsAuthenticated())
            QX_PRINT("The game service offers no view of its own here");
        else
            m_pGameCenterInterface->Authenticate(true);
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
    const auto *challenge =
        events != nullptr ? dynamic_cast<const CVornSpecialEvents::QXRaziriChallenge *>(events->FindActiveEvent(
                                CVornSpecialEvents::QXRaziriChallenge::kType, QXManager::Instance()->GetServerTime()))
                          : nullptr;
    // The cast gives null when there is no event list, no active event or one of another type. The
    // popup is requested all the same, then with default data.
    auto *data = challenge != nullptr ? new SChallengePopUpScreenData(*challenge) : new SChallengePopUpScreenData();
    // The raw pointer travels with the request. Without an event manager nobody would take it
    // over, so it is deleted here.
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
    // The suffix must match the names tested in HandleOfferButton: "VideoEnergy" belongs to
    // "ConfirmYesVideoEnergy" and "ConfirmNoVideoEnergy". Changing one side alone leaves the
    // answers unhandled by those branches.
    data->sButtonNameSuffix = energy ? "VideoEnergy" : "VideoMedallions";
    OpenOnRoot(CConfirmationScreen::kName, std::move(data), kButtonsPopupPriority);
}

void CMainMenuScreen::ShowChangeLog()
{
    // Created on first use and kept for later calls. If creation fails, the method returns before
    // the blocking screen is opened, so none is left over a menu that shows no popup.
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
        // Packs the version into one number, two decimal digits each for minor and patch: 2.13.4
        // becomes 20000 + 1300 + 4 = 21304. This stays unambiguous only while minor and patch are
        // below 100. Without an app object the version is sent as 0.
        version = number.major * 10000 + number.minor * 100 + number.patch;
    }
    QXSession *session = QXSession::Instance();
    const int environment = session != nullptr ? session->GetEnvironment() : kChangeLogDefaultEnvironment;
    const std::string file = "changelog?version=" + std::to_string(version) + "&platform=" + kChangeLogPlatform;
    const std::string url = QXEndpoints::BuildStorageURL(environment, "appdocs/2", "appdocs", file);
    OpenOnRoot("QXLoginInputBlockingScreen", nullptr, kButtonsBlockerPriority);
    const SScreenMetrics *metrics = GetScreenMetrics();
    // Passes half the logical size, the middle of the screen. The cast comes before the division,
    // so an odd width keeps its half: 1025 gives 512.5.
    m_pWebPopup->Show(url, static_cast<float>(metrics->logicalWidth) / 2.0f,
                      static_cast<float>(metrics->logicalHeight) / 2.0f);
}

void CMainMenuScreen::SendSupportEmail()
{
    // The log text comes from the buffer attached to the debug stream; if none is attached, no
    // mail is composed.
    const auto *buffer = dynamic_cast<const CLogBuffer *>(CDebugStream::Instance()->FindComponent(typeid(CLogBuffer)));
    if (buffer == nullptr)
        return;
    if (s_sSupportAddress.empty())
    {
        QX_PRINT("No support address is set; the support e-mail is not composed");
        return;
    }
    std::string newestFirst;
    buffer->GetContents(newestFirst);
    // Nothing that signs the player in or names them or their device leaves in the mail.
    QXSession *session = QXSession::Instance();
    // Collects the exact strings to be kept out of the log text. An identifier that newly starts
    // to appear in the log has to be added here as well.
    std::vector<std::string> secrets;
    if (session != nullptr)
    {
        secrets.push_back(session->GetSessionID());
        secrets.push_back(session->GetUserID().qxapiID);
    }
    // Added outside the session check, because the device ID is held by the manager and can be in
    // the log without a session.
    secrets.push_back(QXManager::Instance()->deviceID);
    // The buffer is handed over newest line first, as the helper's parameter expects, together
    // with the limit of 200 lines.
    const std::string log = SupportEmail::BuildLogText(newestFirst, kSupportLogLines, secrets);
    CCore::SendEmail(s_sSupportAddress, kSupportSubject, kSupportBodyIntro + log);
}
