#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <string>

// What the open-tournament hall of fame ("TournamentOpenHallOfFameScreen") is opened with.
class STournamentOpenHallOfFameScreenData : public IScreenData
{
public:
    // The screen to open when the hall of fame is left; empty: back to the main menu.
    std::string sReturnScreen;
    // A text handed back to the main menu.
    std::string sMenuText;
};
