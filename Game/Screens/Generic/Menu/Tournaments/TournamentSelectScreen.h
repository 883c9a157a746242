#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>

// One selection of the tournament browser.
struct STournamentSelectFilter
{
    std::int32_t filter = 1;   // game-mode filter, 1..5
    std::int32_t category = 1; // 1..5
    std::string searchText;

    bool operator==(const STournamentSelectFilter &) const = default;
};

// What "TournamentSelectScreen" opens with.
class STournamentSelectScreenData : public IScreenData
{
public:
    // Registered name of the screen to go back to; empty for none.
    std::string returnScreen;
    // Spectating when set, joining when clear.
    bool spectating = false;
    STournamentSelectFilter selection;
};

// The browser's last selection, for the screens that reopen it. Process-wide, main thread only.
inline STournamentSelectFilter &RememberedTournamentSelection()
{
    static STournamentSelectFilter selection;
    return selection;
}
// Back to the defaults: the browser's reset, a tournament screen left elsewhere, and tests.
inline void ResetRememberedTournamentSelection()
{
    RememberedTournamentSelection() = STournamentSelectFilter();
}
