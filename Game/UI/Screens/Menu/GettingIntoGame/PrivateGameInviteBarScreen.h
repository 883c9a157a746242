#pragma once

#include "Game/UI/Screens/Menu/Tournaments/TournamentGamePendingScreen.h"

#include <string>

class CPrivateMatchInvite;

// A received invitation's notification bar, for a player busy in a screen over the menu: it slides down with the
// inviter's avatar and "<name> invites you!" (the name censored), and closes after 7 s or on a tap. The
// invitation's card waits in the menu's popup queue until the player is back on the menu. Main thread only.
class CPrivateGameInviteBarScreen : public CTournamentGamePendingScreen
{
public:
    static constexpr const char *kName = "PrivateGameInviteBarScreen";

    explicit CPrivateGameInviteBarScreen(CGameSystemPointers *bundle);

    // Opens the bar for the invitation at the given draw priority unless a bar is already up. True when it opened.
    static bool OpenFor(CGameSystemPointers *bundle, const CPrivateMatchInvite &invite, float priority);

protected:
    void BarTapped() override {}
    std::string BarText(const std::string &name) const override;
};
