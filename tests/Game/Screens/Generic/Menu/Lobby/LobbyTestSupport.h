/*
 * Stands in for the lobby screen and records what the lobby modules ask of it. The ending flag
 * links the calls: an alert that is shown sets it, and further alerts are refused while it is set.
 * The public fields are there for tests to inspect or preset.
 */
#pragma once

#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreenServices.h"

#include <string>
#include <vector>

namespace lobby_test
{
// The lobby screen's services as the modules see them: alerts shown once, the entry charged once.
class CFakeLobbyScreen : public ILobbyScreenServices
{
public:
    explicit CFakeLobbyScreen(SLobbyData &lobby) : m_lobby(lobby) {}

    bool IsLobbyEnding() const override { return ending; }
    void SetLobbyEnding(bool value) override { ending = value; }
    // The prefix tells quit alerts from disconnect alerts in the shared list; the message body is
    // not recorded.
    bool ShowQuitAlert(const std::string &title, const std::string &, bool) override { return Show("_Quit " + title); }
    bool ShowDisconnectAlert(const std::string &title, const std::string &, bool showServerId) override
    {
        return Show(std::string("_DC ") + title + (showServerId ? " +id" : ""));
    }
    void EnterLobby() override
    {
        // The charged flag looks the same after one call or two, so the counter is what reveals a
        // repeated entry.
        ++entries;
        m_lobby.entryCharged = true;
    }
    void ApplyEarlyEnd(bool opponentLeft) override { earlyEnds.push_back(opponentLeft); }

    bool ending = false;
    std::vector<std::string> alerts;
    int entries = 0;
    std::vector<bool> earlyEnds;

private:
    // Returns whether the alert was shown. A refused alert is not added to the list.
    bool Show(const std::string &alert)
    {
        if (ending)
            return false;
        alerts.push_back(alert);
        ending = true;
        return true;
    }

    // Held by reference, so the lobby data must outlive this object.
    SLobbyData &m_lobby;
};
} // namespace lobby_test
