#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Objects/Profile/Tournaments/TournamentStructs.h"

#include <memory>
#include <string>

class CTournamentOpenManager;

// What "TournamentScreen" opens with. An empty public id asks for a new tournament.
class STournamentScreenData : public IScreenData
{
public:
    static constexpr float kDefaultRefreshInterval = 20.0f;

    explicit STournamentScreenData(std::shared_ptr<CTournamentOpenManager> manager = nullptr)
        : openManager(std::move(manager))
    {
    }

    Tournament::STournamentPublicData publicData;
    // The open-tournament manager, handed on to the pages.
    std::shared_ptr<CTournamentOpenManager> openManager;
    // Seconds between the screen's own refreshes of a tournament the service does not hold.
    float refreshInterval = kDefaultRefreshInterval;
    // Registered name of the screen the back button returns to.
    std::string returnScreen;
    // Opened to watch the tournament from the replay side.
    bool spectating = false;
    // Seconds the back button stays hidden after opening; at or below 0 it shows at once.
    float backDelay = -1.0f;
    // The record to show until the first refresh (the match screen hands on the one it played).
    Tournament::STournamentData tournament;
    // After the bracket's final, the seconds the screen waits before showing the result (0: none).
    float finalResultWait = 0.0f;
};
