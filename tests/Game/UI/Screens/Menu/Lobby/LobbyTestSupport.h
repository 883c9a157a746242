/*
 * Lets tests of the lobby modules run without a real screen or connection by writing down what the
 * modules ask for. The fake screen keeps alerts, early ends, texts and other calls in public
 * lists, and the recording handler keeps the event kinds; a test sets the inputs, runs a module
 * and reads the lists. Both alert functions go through one gate that shares the ending flag with
 * the setter.
 */
#pragma once

#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyNetHandler.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenServices.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lobby_test
{
// The lobby screen's services as the modules see them: alerts shown once, the entry charged once.
class CFakeLobbyScreen : public ILobbyScreenServices
{
public:
    // Keeps a reference, so the lobby has to outlive this screen.
    explicit CFakeLobbyScreen(SLobbyData &lobby) : m_lobby(lobby) {}

    bool IsLobbyEnding() const override { return ending; }
    void SetLobbyEnding(bool value) override { ending = value; }
    bool ShowQuitAlert(const std::string &title, const std::string &, bool) override { return Show("_Quit " + title); }
    // The server id request becomes part of the entry: a title "Lost" with the id is recorded as
    // "_DC Lost +id".
    bool ShowDisconnectAlert(const std::string &title, const std::string &, bool showServerId) override
    {
        return Show(std::string("_DC ") + title + (showServerId ? " +id" : ""));
    }
    std::int32_t GetAvailableEnergy() const override { return energy; }
    // Counts each attempt, refused ones too, and marks the entry as charged only on success. A
    // second call is not blocked here, so a module that enters twice shows up as entries == 2.
    bool EnterLobby() override
    {
        ++entries;
        if (refuseEntry)
            return false;
        m_lobby.entryCharged = true;
        return true;
    }
    void ApplyEarlyEnd(bool opponentLeft) override { earlyEnds.push_back(opponentLeft); }
    void ShowQuitConfirmation() override { calls.push_back("quit confirmation"); }
    void ShowInfoAlert(const std::string &title, const std::string &, const std::string &) override
    {
        calls.push_back("info " + title);
    }
    void ShowPrivateGameInviteScreen() override { calls.push_back("invite"); }
    void ShowRuleSetPopup() override { calls.push_back("rule set popup"); }
    void ClosePopups() override { calls.push_back("close popups"); }
    // Returns null, so a module under test gets no rules back for the host's room.
    CLobbyRules *ApplyHostRoom(CBasePositionableObject *) override
    {
        calls.push_back("host room");
        return nullptr;
    }
    void LogLobbyDisconnect(const std::string &reason) override { calls.push_back("lobbyDisconnect " + reason); }
    IButtonDelegate *GetButtonDelegate() override { return nullptr; }
    void AddModuleButton(CBaseButton *) override {}
    void RemoveModuleButton(CBaseButton *) override {}
    void ProcessModuleButtons(const GameTime &) override {}
    void RegisterLobbyText(const std::string &name, CTextObject *) override { texts.push_back(name); }
    // Removes each entry with this name whatever object is passed, so texts holds the names still
    // registered.
    void UnregisterLobbyText(const std::string &name, const CTextObject *) override
    {
        texts.erase(std::remove(texts.begin(), texts.end(), name), texts.end());
    }

    // Set by the first alert or through SetLobbyEnding; while it is true further alerts are
    // refused.
    bool ending = false;
    std::int32_t energy = 0;
    std::vector<std::string> alerts;
    int entries = 0;
    // The player cannot pay the room's entry.
    bool refuseEntry = false;
    std::vector<bool> earlyEnds;
    // The other services asked for, in order.
    std::vector<std::string> calls;
    std::vector<std::string> texts;

private:
    // The first alert wins: it is recorded and ends the lobby. A later one returns false and
    // leaves no entry until ending is set back to false.
    bool Show(const std::string &alert)
    {
        if (ending)
            return false;
        alerts.push_back(alert);
        ending = true;
        return true;
    }

    SLobbyData &m_lobby;
};
// The network handler of a lobby without a connection that records the kinds it is asked to send.
class CRecordingNetHandler : public CLobbyNetHandler
{
public:
    // Does not call the base class, so nothing is sent; the event's data is dropped and only its
    // kind is kept.
    void SendNetEvent(eNetworkEventType type, const SNetworkEventData *) override { sent.push_back(type); }
    std::vector<std::int32_t> sent;
};
} // namespace lobby_test
