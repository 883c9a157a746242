#pragma once

#include <string>

class CGameSystemPointers;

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
    // A played match ended (won or lost; a tutorial's or another's); counted, nothing is shown on the desktop.
    void OnGameFinished(bool won, bool tutorial)
    {
        ++m_gamesFinished;
        m_lastGameWon = won;
        m_lastGameTutorial = tutorial;
    }
    int GetGamesFinished() const { return m_gamesFinished; }
    bool GetLastGameWon() const { return m_lastGameWon; }
    bool GetLastGameTutorial() const { return m_lastGameTutorial; }

private:
    [[maybe_unused]] CGameSystemPointers *m_systems;
    int m_settingsLoads = 0;
    std::string m_starterPackForSale;
    bool m_attemptCreateAccount = false;
    int m_gamesFinished = 0;
    bool m_lastGameWon = false;
    bool m_lastGameTutorial = false;
};
