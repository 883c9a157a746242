#include "Game/App/AdHandler.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/Store/StarterPackPopup.h"

void C_AdHandler::ShowRewardedAdPopup(const std::string &reward, const std::string &source)
{
    m_rewardedAdRequests.emplace_back(reward, source);
    if (m_systems != nullptr)
        CRewardedAdPopup::Show(m_systems, "medallions", reward, source);
}

bool C_AdHandler::CheckStarterPackPrompt(CPlayerProfileV1 *profile, bool timeSynced, std::int64_t nowSeconds)
{
    constexpr std::int64_t kWindow = 604800;
    constexpr std::int64_t kLastDay = 86400;
    constexpr std::int64_t kTooLate = 120;
    const std::string &item = m_starterPackForSale;
    if (profile == nullptr || !timeSynced || item.empty() || profile->HasPremium(item))
        return false;
    if (!profile->HasSeenOfferInitial(item))
    {
        if (profile->GetBattleScore() < kStarterPackBattleScore)
            return false;
        profile->SetOfferSeenInitial(item, true);
    }
    else
    {
        const auto firstSeen = static_cast<std::int64_t>(profile->GetTimeLimitItemFirstSeen(item));
        const std::int64_t remaining = firstSeen + kWindow - nowSeconds;
        if (profile->HasSeenOffer24HRemain(item) || firstSeen == 0 || remaining > kLastDay || remaining <= kTooLate)
            return false;
        profile->SetOfferSeen24HRemain(item, true);
    }
    profile->MarkDirty();
    profile->Save(m_systems != nullptr ? m_systems->m_pFileIO : nullptr, nullptr);
    ShowStarterPackPopup(item);
    return true;
}

void C_AdHandler::ShowStarterPackPopup(const std::string &item)
{
    if (m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return;
    auto *data = new SStarterPackPopupData(SStarterPackPopupData::ForItem(item));
    m_systems->m_pEventManager->SendEvent(new COpenMenuPopupEvent(CStarterPackPopup::kName, -10, data, true, false));
}

void C_AdHandler::ShowBackupNag()
{
    ++m_backupNagRequests;
    if (m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return;
    auto *data = new SLinkPromptPopupData();
    data->pHandler = m_menuScreen;
    m_systems->m_pEventManager->SendEvent(new COpenMenuPopupEvent(LinkPromptPopup::kName, -10, data, true, false));
}
