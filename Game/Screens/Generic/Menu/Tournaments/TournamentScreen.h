#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <memory>
#include <string>

class CTournamentOpenManager;

// What "TournamentScreen" opens with: the tournament, the screen its back button returns to and, after the
// bracket's final, the seconds it waits before showing the result (0: none).
class STournamentScreenData : public IScreenData
{
public:
    Tournament::STournamentData tournament;
    std::string returnScreen = "MainMenuScreen";
    float timer = 0.0f;
    // The open-tournament manager, current for the season's running open.
    std::shared_ptr<CTournamentOpenManager> openManager;
};
