#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>

// What the leaderboard screen opens with: the screen to go back to and its data (not owned; may be null), and
// the game mode whose competition it shows.
struct SLeaderboardScreenData : public IScreenData
{
    std::string sTargetScreen;
    IScreenData *pTargetData = nullptr;
    std::int32_t iGameMode = 0;
};
