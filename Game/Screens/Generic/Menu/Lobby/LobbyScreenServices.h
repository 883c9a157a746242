#pragma once

#include <string>

// What the lobby's modules ask of the lobby screen that runs them. The screen implements it; tests give their
// own. Main thread only.
class ILobbyScreenServices
{
public:
    virtual ~ILobbyScreenServices() = default;

    // Set once the player confirmed quitting or an opponent alert was shown; cleared only when a private host
    // keeps the room.
    virtual bool IsLobbyEnding() const = 0;
    virtual void SetLobbyEnding(bool ending) = 0;
    // Alerts about the lobby ending: nothing (false) once the lobby is ending; else shown, and the lobby is
    // ending from then on. The quit alert ("_Quit") closes itself; the disconnect alert is tagged "_DC".
    virtual bool ShowQuitAlert(const std::string &title, const std::string &text, bool showServerId) = 0;
    virtual bool ShowDisconnectAlert(const std::string &title, const std::string &text, bool showServerId) = 0;
    // The entry ledger: charge the entry once, settle an early end.
    virtual void EnterLobby() = 0;
    virtual void ApplyEarlyEnd(bool opponentLeft) = 0;
};
