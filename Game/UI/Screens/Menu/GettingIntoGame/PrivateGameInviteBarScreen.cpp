/*
 * Puts up an invitation bar through the screen manager and supplies the sentence it shows. OpenFor
 * passes on just the inviter's id, and BarText turns the name it is later given into the censored
 * text.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/PrivateGameInviteBarScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Online/Matchmaking/PrivateMatchInvite.h"
#include "Game/UI/Screens/Screens.h"
#include "Utilities/ProfanityFilter/ProfanityFilter.h"

CPrivateGameInviteBarScreen::CPrivateGameInviteBarScreen(CGameSystemPointers *bundle)
    : CTournamentGamePendingScreen(kName, bundle)
{
}

bool CPrivateGameInviteBarScreen::OpenFor(CGameSystemPointers *bundle, const CPrivateMatchInvite &invite,
                                          float priority)
{
    CScreenManager *screens = bundle != nullptr ? bundle->m_pScreenManager : nullptr;
    // Checked before anything is created: an invitation that arrives while a bar is up gets false
    // and no bar of its own.
    if (screens == nullptr || screens->FindChildScreen(kName) != nullptr)
        return false;
    CZorbsBaseScreen *bar = GetScreenForParadigm(kName, GetDeviceUserInterfaceParadigm(), bundle);
    if (bar == nullptr)
        return false;
    // The inviter's avatar and name come with its public statistics.
    TournamentGamePendingScreenData data;
    // The data is a local object passed by pointer, so the bar must not keep that pointer after
    // AddScreen returns.
    data.opponent = invite.inviterIDs.QXID;
    screens->AddScreen(bar, &data, 0, priority);
    return true;
}

std::string CPrivateGameInviteBarScreen::BarText(const std::string &name) const
{
    // Another player's text: censored, shown as it is.
    return CProfanityFilter::GetCensored(
               m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfanityFilterConfig.get() : nullptr, name) +
           " invites you!";
}
