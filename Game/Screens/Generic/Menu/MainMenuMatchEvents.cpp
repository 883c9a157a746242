/*
 * Carries one watch request from the event that brings it to the menu state change that opens the
 * replay browser. HandleEvent stores the match and its owner; Process looks at the menu's state
 * and the open screens anew each frame, and returns with the request still pending while they
 * stand in the way. The hand-over itself runs through the menu's public fields, which must be
 * filled before the state change that uses them.
 */
#include "Game/Screens/Generic/Menu/MainMenuMatchEvents.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Screens/Screens.h"
#include "Platform/Shared/DebugStream.h"

#include <functional>
#include <memory>

namespace
{
constexpr const char *kReplaySelect = "ReplaySelectScreen";
constexpr const char *kSpectateWait = "SpectateWaitScreen";
constexpr const char *kGuildInfo = "GuildInfoScreen";
constexpr const char *kGuildList = "GuildListScreen";
constexpr const char *kLobby = "LobbyScreen";

// Every sub-screen under the screen, at any depth, other than the menu.
void TransitionOutSubScreens(CBaseScreen *screen, const CBaseScreen *menu)
{
    if (screen == nullptr)
        return;
    for (CBaseScreen *child : screen->GetChildren())
    {
        // Skips the menu's whole subtree too, since the recursion below is not reached for it.
        if (child == menu)
            continue;
        if (auto *sub = dynamic_cast<CMainMenuSubScreen *>(child))
            sub->TransitionOut();
        // Also descends into screens that are not sub-screens, as one may be nested under them.
        TransitionOutSubScreens(child, menu);
    }
}
} // namespace

CMainMenuWatchRequests::CMainMenuWatchRequests(CMainMenuScreen &menu) : m_menu(menu) {}

bool CMainMenuWatchRequests::IsOpen(const char *name) const
{
    CScreenManager *root = m_menu.m_pScreenManager;
    return root != nullptr && root->FindChildScreen(GetRegisteredScreenName(name)) != nullptr;
}

void CMainMenuWatchRequests::HandleEvent(CWatchMatchEvent *event, bool &stop)
{
    if (event == nullptr)
        return;
    if (IsOpen(kReplaySelect) || IsOpen(kSpectateWait))
    {
        // The open replay screen takes it.
        stop = false;
        return;
    }
    m_pending = true;
    m_match = event->m_match;
    m_owner = event->m_source;
    stop = true;
}

void CMainMenuWatchRequests::Process()
{
    if (!m_pending)
        return;
    const CMainMenuScreen::eState state = m_menu.GetMenuState();
    if (state != CMainMenuScreen::eSubScreenInPlace && state != CMainMenuScreen::eIdle &&
        state != CMainMenuScreen::eSubScreenOverMenu && state != CMainMenuScreen::eSwitchToPending)
        return;
    CScreenManager *root = m_menu.m_pScreenManager;
    for (const char *name : {kGuildInfo, kGuildList})
    {
        // A clan screen still found after this mark makes the check further down wait for another
        // frame.
        if (CBaseScreen *screen = root != nullptr ? root->FindChildScreen(GetRegisteredScreenName(name)) : nullptr)
            CBaseScreen::MarkForClose(screen);
    }
    // A replay screen may have opened since the request was stored; the request is then dropped,
    // not kept.
    if (IsOpen(kReplaySelect) || IsOpen(kSpectateWait))
    {
        QX_PRINT("Watch request for %s left: a replay screen is open", m_match.c_str());
        m_pending = false;
        return;
    }
    if (IsOpen(kGuildInfo) || IsOpen(kGuildList) || IsOpen(kLobby) || m_menu.HasQueuedPopups() ||
        m_menu.IsMenuPopupOpen())
        return;
    m_pending = false;
    TransitionOutSubScreens(m_menu.GetParent(), &m_menu);
    auto data = std::make_unique<Replays::CReplaySelectScreenData>();
    data->matchText = m_match;
    data->ownerText = m_owner;
    m_menu.m_sHitButton = "VornTV";
    m_menu.m_pSubScreenData = std::move(data);
    // Uses the state read at the top: over the menu the screen opens at once, otherwise the slide
    // down comes first.
    if (state == CMainMenuScreen::eSubScreenOverMenu)
        m_menu.ActOnHitButton(CMainMenuScreen::eSubScreenOverMenu);
    else
        m_menu.ChangeState(CMainMenuScreen::eSlideDownToSubScreen);
}
