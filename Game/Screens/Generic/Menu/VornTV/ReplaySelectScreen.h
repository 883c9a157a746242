#pragma once

#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Replays
{
// What "ReplaySelectScreen" opens with: the browser's tab, page, search texts and scroll position to restore.
class CReplaySelectScreenData : public IScreenData
{
public:
    std::int32_t tab = 0;
    std::int32_t page = 0;
    std::vector<std::string> searchTexts;
    float position = 0.0f;
    // A match to show at once (a watch request) and who asked for it; empty when none.
    std::string matchText;
    std::string ownerText;
};

// The browser's place as the player last left it (tab, page, search texts, position): a match watched from it
// goes back there.
inline CReplaySelectScreenData &RememberedBrowserState()
{
    static CReplaySelectScreenData state;
    return state;
}
} // namespace Replays
