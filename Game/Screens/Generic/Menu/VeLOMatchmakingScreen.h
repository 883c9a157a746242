#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>

// What "VeLOMatchmakingScreen" opens with: the room to search a match in.
class SMatchMakingScreenData : public IScreenData
{
public:
    std::int32_t roomIndex = -1;
    bool newPlayerRoom = false;
    bool newPlayerMatch = false;
    std::int32_t entryCost = 0;
    std::string returnScreen = "MainMenuScreen";
};
