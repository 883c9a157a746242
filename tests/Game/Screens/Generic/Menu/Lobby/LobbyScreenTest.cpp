/*
 * Checks which confirmation text the lobby shows before quitting, given the lobby state and the
 * two costs.
 */
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"

#include <gtest/gtest.h>

TEST(LobbyScreen, QuitConfirmationTextFollowsTheStateAndTheCosts)
{
    const std::string plain = "Are you sure you want to quit the lobby?";
    struct Case
    {
        const char *name;
        std::int32_t state, entryCost, costToQuit;
        std::string text;
    };
    // The state is weighed first: while waiting for an opponent both costs are ignored. After that
    // the entry cost wins over the energy cost, so the arena row names the 50 Medallions and not
    // the 2 energy.
    const Case cases[] = {
        {"still waiting", eLobbyState_WaitForOpponent, 50, 2, plain},
        {"paid-in arena", eLobbyState_Loadout, 50, 2,
         "Are you sure you want to quit the lobby? This will count as a loss and you will lose the 50 Medallions you "
         "paid in for this Arena game!"},
        {"energy to quit", eLobbyState_Map, 0, 3,
         "Are you sure you want to quit the lobby? This will cost you 3 energy and count as a loss in your stats"},
        {"free to quit", eLobbyState_Loadout, 0, 0, plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CLobbyScreen::QuitConfirmationText(nullptr, c.state, c.entryCost, c.costToQuit), c.text) << c.name;
}
