#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/Profile/PlayerStats.h"

// What the player-statistics popup ("PlayerStatsScreen") shows: one player's statistics and which of its rows
// and profile actions it offers.
class SPlayerStatsScreenData : public IScreenData
{
public:
    SPlayerStatsScreenData() = default;
    explicit SPlayerStatsScreenData(const SPlayerStats &playerStats) : stats(playerStats) {}

    SPlayerStats stats;
    // The statistics are the local player's own.
    bool isLocalPlayer = false;
    bool showBackUp = false;
    bool showManageProfile = false;
    bool showAchievements = false;
    // Win and loss counts with the win streak; false: win percentages.
    bool showWinsLosses = true;
    bool showReplays = false;
};
