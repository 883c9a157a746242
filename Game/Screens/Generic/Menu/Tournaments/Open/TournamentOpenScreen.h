#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <memory>
#include <string>

class CTournamentOpenManager;

// What "TournamentOpenScreen" opens with. The hub leaves the last three at their defaults.
class STournamentOpenScreenData : public IScreenData
{
public:
    std::shared_ptr<CTournamentOpenManager> openManager;
    // Registered name of the screen to come back to.
    std::string returnScreen;
    float refreshInterval = 20.0f; // seconds
    // Its way to the tournament browser opens the browser for spectating, returning to "ReplaySelectScreen".
    bool spectating = false;
    float delay = -1.0f; // seconds; used only when above 0
};
