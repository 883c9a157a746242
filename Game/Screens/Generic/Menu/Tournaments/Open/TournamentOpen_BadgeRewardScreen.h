#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Data/BadgeWinData.h"

#include <string>

// What "TournamentOpen_BadgeRewardScreen" opens with: the badge an open tournament awarded and its description.
class TournamentOpen_BadgeRewardScreenData : public IScreenData
{
public:
    SBadgeWinData badge;
    std::string description;
};
