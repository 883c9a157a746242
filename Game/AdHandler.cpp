/*
 * Records each rewarded advertisement request, then opens the popup if the game systems are
 * present.
 */
#include "Game/AdHandler.h"

#include "Game/Screens/Generic/Menu/RewardedAdPopup.h"

void C_AdHandler::ShowRewardedAdPopup(const std::string &reward, const std::string &source)
{
    m_rewardedAdRequests.emplace_back(reward, source);
    if (m_systems != nullptr)
        CRewardedAdPopup::Show(m_systems, "medallions", reward, source);
}
