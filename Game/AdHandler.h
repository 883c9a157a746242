#pragma once

#include <string>

class CGameSystemPointers;
class CMainMenuScreen;

// Least form of the game's ad handler: no ads are offered on the desktop; it counts its settings loads.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers *systems) : m_systems(systems) {}
    virtual ~C_AdHandler() = default;

    void LoadSettings() { ++m_settingsLoads; }
    int GetSettingsLoadCount() const { return m_settingsLoads; }
    // The premium item of the starter pack offered for sale now; empty while none is (nothing is offered on the
    // desktop unless set).
    const std::string &GetStarterPackForSale() const { return m_starterPackForSale; }
    void SetStarterPackForSale(std::string item) { m_starterPackForSale = std::move(item); }
    // Open a session at once when the back-up prompt comes due; the handler's copy starts false and is set from
    // the profile settings when a read changes them.
    void SetAttemptCreateAccount(bool attempt) { m_attemptCreateAccount = attempt; }
    bool GetAttemptCreateAccount() const { return m_attemptCreateAccount; }
    // Whether an ad of the placement may show now; none on the desktop.
    bool IsAdAllowed(const std::string &placement) const
    {
        (void)placement;
        return false;
    }
    // A rewarded-ad prompt waits for the next battle; cleared when the menu takes it.
    bool HasPendingRewardPrompt() const { return m_pendingRewardPrompt; }
    void SetPendingRewardPrompt(bool pending) { m_pendingRewardPrompt = pending; }
    // Whether an ad is on show now.
    bool IsShowingAd() const { return false; }
    // The main menu while it exists (it clears itself when destroyed); not owned.
    void SetMenuScreen(CMainMenuScreen *menu) { m_menuScreen = menu; }
    CMainMenuScreen *GetMenuScreen() const { return m_menuScreen; }

private:
    [[maybe_unused]] CGameSystemPointers *m_systems;
    int m_settingsLoads = 0;
    std::string m_starterPackForSale;
    bool m_attemptCreateAccount = false;
    CMainMenuScreen *m_menuScreen = nullptr;
    bool m_pendingRewardPrompt = false;
};
