/*
 * Runs a rewarded advert behind an alert and pays its reward when the player closes it. Show
 * checks that an advert is ready and hands its description to Init, which fixes the amount, uses
 * the advert and reports its start. OnAnswer then grants the reward, queues the events and reports
 * the finish, in that order. m_started and m_ended record how far the advert got, so the
 * destructor can report an end that no answer reported.
 */
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Screens.h"
#include "Platform/Shared/AdManager.h"
#include "Platform/Shared/DebugStream.h"

#include <memory>

namespace
{
constexpr PopupParts::SLocalText kAdvertTitle = {"LOC_ID_126", "ADVERT"};
constexpr PopupParts::SLocalText kAdvertMessage = {"LOC_ID_127", "Thanks for watching! Close the advert when it ends."};
constexpr PopupParts::SLocalText kAdvertClose = {"LOC_ID_128", "CLOSE"};
} // namespace

CRewardedAdPopup *CRewardedAdPopup::s_open = nullptr;

bool CRewardedAdPopup::Show(CGameSystemPointers *bundle, const std::string &adType, const std::string &reward,
                            const std::string &placement)
{
    // Unlike a popup that replaces its predecessor, a second request is refused while one is open,
    // and no event is posted for it.
    if (s_open != nullptr || bundle == nullptr || bundle->m_pScreenManager == nullptr)
        return false;
    C_AdManager *ads = bundle->m_pAdManager;
    if (ads == nullptr || !ads->IsAdvertReady(adType))
    {
        QX_PRINT("No advert of this type is ready; none will show");
        // A requester waiting on the advert learns from this event that none will come; the return
        // value tells only the direct caller.
        if (bundle->m_pEventManager != nullptr)
            bundle->m_pEventManager->QueueEvent(new CAdWillNotShow());
        return false;
    }
    CZorbsBaseScreen *screen = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (screen == nullptr)
        return false;
    // A stack record, which is why Init copies it whole into m_advert.
    SRewardedAdPopupData data;
    data.sAdType = adType;
    data.sReward = reward;
    data.sPlacement = placement;
    bundle->m_pScreenManager->AddScreen(screen, &data, 0, kPriority);
    return true;
}

std::int64_t CRewardedAdPopup::RewardAmount(const std::string &reward, std::int64_t offered)
{
    // The match is exact: "none" pays 0 whatever is offered, and "energy" with 5 offered pays 5.
    return reward == "none" ? 0 : offered;
}

CRewardedAdPopup::CRewardedAdPopup(CGameSystemPointers *bundle) : CAlertScreen(kName, bundle) {}

CRewardedAdPopup::~CRewardedAdPopup()
{
    // A popup closed without its CLOSE still ends the advert (without a reward).
    if (m_started && !m_ended && m_pSystemPointers != nullptr)
    {
        // The listeners get true here and false from OnAnswer, which tells an advert cut short
        // from one that was closed normally.
        if (m_pSystemPointers->m_pAdHandler != nullptr)
            m_pSystemPointers->m_pAdHandler->SetShowingAd(false);
        if (m_pSystemPointers->m_pAdManager != nullptr)
            m_pSystemPointers->m_pAdManager->NotifyAdFinished(true);
    }
    if (s_open == this)
        s_open = nullptr;
}

void CRewardedAdPopup::Init(IScreenData *data)
{
    if (auto *record = dynamic_cast<SRewardedAdPopupData *>(data))
        m_advert = *record;
    SAlertScreenData alert(nullptr, PopupParts::LocalText(m_pLoc, kAdvertTitle), PopupParts::LocalText(m_pLoc, kAdvertMessage));
    alert.sButtonText = PopupParts::LocalText(m_pLoc, kAdvertClose);
    alert.sButtonNameSuffix = "Advert";
    CAlertScreen::Init(&alert);
    // An entry already held by another popup is left to it.
    if (s_open == nullptr)
        s_open = this;
    C_AdManager *ads = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pAdManager : nullptr;
    // With no advert manager the alert still shows, but m_started stays false and the amount 0, so
    // closing it pays nothing and the destructor reports nothing.
    if (ads == nullptr)
        return;
    // The amount is read before UseAdvert spends the advert, and kept for the answer.
    m_amount = RewardAmount(m_advert.sReward, ads->GetAdvertRewardAmount(m_advert.sAdType));
    ads->UseAdvert(m_advert.sAdType);
    // Set before the listeners are told, so from here on the destructor owes them a finish.
    m_started = true;
    if (m_pSystemPointers->m_pAdHandler != nullptr)
        m_pSystemPointers->m_pAdHandler->SetShowingAd(true);
    ads->NotifyAdStarted();
}

void CRewardedAdPopup::OnAnswer()
{
    // A second answer stops here, which keeps the reward from being paid twice.
    if (m_ended)
        return;
    m_ended = true;
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdHandler != nullptr)
        m_pSystemPointers->m_pAdHandler->SetShowingAd(false);
    CEventManager *events = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
    // GrantReward stands first in the condition, so the profile is paid even without an event
    // manager. The reward event is queued before the ended event.
    if (GrantReward() && events != nullptr)
        events->QueueEvent(new CAdRewardEvent(m_advert.sReward, m_advert.sPlacement, m_amount));
    if (events != nullptr)
        events->QueueEvent(new CAdEndedEvent());
    if (m_pSystemPointers != nullptr && m_pSystemPointers->m_pAdManager != nullptr)
        m_pSystemPointers->m_pAdManager->NotifyAdFinished(false);
}

bool CRewardedAdPopup::GrantReward()
{
    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    // Nothing is announced for an amount of 0, which covers "none", nor without a profile. The
    // test also rules out negative amounts before the unsigned cast.
    if (profile == nullptr || m_amount <= 0)
        return false;
    const auto amount = static_cast<std::uint64_t>(m_amount);
    // The second argument names the source, for example "Advert ChampBracketPrompt".
    if (m_advert.sReward == "energy")
        profile->AddEnergy(amount, "Advert " + m_advert.sPlacement, false);
    else if (m_advert.sReward == "medallions")
        profile->AddMedallions(amount, "Advert " + m_advert.sPlacement, false);
    else
        // Another reward ("arenawinnings", "freeplay", ...) is granted by the screen that asked for the advert.
        return true;
    // Saved before anyone hears of it, past the one-save-a-second limit: a restart finds the reward and no second
    // one is paid. A failed write leaves the saved file as it was and the reward marked for the next save.
    profile->RequestUpload(CPlayerProfileV1::kUploadPriority);
    // A failed write does not change the result: the profile in memory already holds the reward,
    // so it is still announced.
    if (!profile->Save(m_pSystemPointers->m_pFileIO, nullptr))
        QX_PRINT("The profile holding the advert's reward could not be saved yet; it stays marked for saving");
    return true;
}
