// The main menu's reward steps: the menu lends itself to CMainMenuRewards through this host.
#include "Game/UI/Screens/Menu/MainMenuScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/AdHandler.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/InputBlockScreen.h"
#include "Game/UI/Screens/Menu/MainMenuRewards.h"
#include "Game/UI/Screens/Screens.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"

#include <algorithm>

// Lets CMainMenuRewards work on the main menu without knowing it: each call is passed on to the
// menu's pointers, managers or popups, or to the session. The host is created by GetRewards and
// keeps a reference to the menu, so it must not outlive it. It also owns the data of the input
// block, which has to stay alive while that screen is open.
class CMainMenuRewardsHost : public IMainMenuRewardsHost
{
public:
    explicit CMainMenuRewardsHost(CMainMenuScreen &menu) : m_menu(menu) {}

    CGameSystemPointers *GetPointers() override { return m_menu.m_pSystemPointers; }
    CPlayerProfileV1 *GetProfile() override
    {
        return m_menu.m_pSystemPointers != nullptr ? m_menu.m_pSystemPointers->m_pProfile : nullptr;
    }
    bool IsSessionOpen() override { return QXSession::Instance()->GetState() == QXSessionStateOpen; }
    bool IsInitialProfileLoaded() override { return CMainMenuScreen::IsInitialProfileLoaded(); }
    std::string GetUserID() override { return QXSession::Instance()->GetUserID().qxapiID; }
    // Quiet needs all three: an idle menu, no open popup and none queued. A popup that is merely
    // waiting already makes this false.
    bool IsMenuQuiet() override
    {
        return m_menu.GetMenuState() == CMainMenuScreen::eIdle && !m_menu.IsMenuPopupOpen() &&
               !m_menu.HasQueuedPopups();
    }
    // Ownership passes to the event manager with release. Without a manager the event is not
    // released and is deleted when the pointer goes out of scope.
    void PostPopup(std::unique_ptr<COpenMenuPopupEvent> event) override
    {
        if (m_menu.m_pEventManager != nullptr)
            m_menu.m_pEventManager->SendEvent(event.release());
    }
    CBaseScreen *OpenInputBlock(const std::string &text) override
    {
        CZorbsBaseScreen *screen =
            GetScreenForParadigm(CInputBlockScreen::kName, GetDeviceUserInterfaceParadigm(), m_menu.m_pSystemPointers);
        // The screen exists before the manager is checked, so it is deleted here when it cannot be
        // added; deleting null does nothing. Callers must expect a null result.
        if (screen == nullptr || m_menu.m_pScreenManager == nullptr)
        {
            delete screen;
            return nullptr;
        }
        // Kept while the blocker may read it.
        m_blockData = std::make_unique<SInputBlockScreenData>();
        m_blockData->sText = text;
        m_blockData->bShowLoadingWheel = true;
        m_blockData->bDarkBackdrop = true;
        // The manager gets a plain pointer, so m_blockData must not be replaced while this blocker
        // still reads it. A second call frees the earlier data.
        m_menu.m_pScreenManager->AddScreen(screen, m_blockData.get(), 0, kBlockerPriority);
        return screen;
    }
    void CloseInputBlock(CBaseScreen *blocker) override
    {
        if (m_menu.m_pScreenManager == nullptr || blocker == nullptr)
            return;
        // The blocker may have closed by itself, leaving a dangling pointer. It is therefore
        // looked up by address among the current children and used just when found.
        const std::vector<CBaseScreen *> children = m_menu.m_pScreenManager->GetChildren();
        if (std::find(children.begin(), children.end(), blocker) != children.end())
            blocker->Close();
    }
    // Sent as an event, so no pointer to the blocker is needed.
    void SetInputBlockText(const std::string &text) override
    {
        if (m_menu.m_pEventManager != nullptr)
            m_menu.m_pEventManager->SendEvent(new CInputBlockScreenTextEvent(text));
    }
    void ShowAlert(const std::string &title, const std::string &text) override
    {
        m_menu.OpenOnRoot(CAlertScreen::kName, std::make_unique<SAlertScreenData>(nullptr, title, text),
                          kBlockerPriority);
    }
    // Does nothing when the profile or the file interface is missing, and reports neither case to
    // the caller.
    void SaveProfile() override
    {
        if (CPlayerProfileV1 *profile = GetProfile(); profile != nullptr && m_menu.m_pFileIO != nullptr)
            profile->Save(m_menu.m_pFileIO, nullptr);
    }
    void ShowSignUpNag() override
    {
        if (m_menu.m_pSystemPointers != nullptr && m_menu.m_pSystemPointers->m_pAdHandler != nullptr)
            m_menu.m_pSystemPointers->m_pAdHandler->ShowBackupNag();
    }

private:
    // Shared by the input block and the alert, so both open at the same priority.
    static constexpr float kBlockerPriority = -10.0f;
    CMainMenuScreen &m_menu;
    std::unique_ptr<SInputBlockScreenData> m_blockData;
};

// Created on first use and kept, so the three steps below work on one object and its state carries
// over between calls.
CMainMenuRewards *CMainMenuScreen::GetRewards()
{
    if (!m_pRewards)
        m_pRewards = std::make_unique<CMainMenuRewards>(std::make_unique<CMainMenuRewardsHost>(*this));
    return m_pRewards.get();
}

// Passes the frame time on, as the ladder step does; the sign-up step needs none.
void CMainMenuScreen::ProcessLeaderboardRewards(float dt)
{
    GetRewards()->ProcessLeaderboardRewards(dt);
}

void CMainMenuScreen::ProcessLadderRewards(float dt)
{
    GetRewards()->ProcessLadderRewards(dt);
}

void CMainMenuScreen::ProcessSignupReward()
{
    GetRewards()->ProcessSignupReward();
}
