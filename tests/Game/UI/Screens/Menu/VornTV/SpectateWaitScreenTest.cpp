/*
 * Checks two rules of the spectate waiting screen without building the screen. StatusFor maps a
 * matchmaking state to its status line, or to null when the state isn't listed. CStateReport takes
 * that listed-or-not answer once a frame and says whether the state should be reported now.
 */
#include "Game/UI/Screens/Menu/VornTV/SpectateWaitScreen.h"

#include "Game/Online/MatchmakingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(SpectateWaitScreenRules, EachMatchmakingStateHasItsStatusLineOrNoneAsATable)
{
    struct SCase
    {
        int state;
        const char *status; // null: a state the screen does not list
    };
    const SCase cases[] = {
        {CMatchmakingManager::eTestInternetAccess, "Checking connection..."},
        {CMatchmakingManager::eConnectToRelay, "Connecting..."},
        {CMatchmakingManager::eCleanupMatch, "Cleaning up..."},
        {CMatchmakingManager::eSpectateWaiting, "Waiting for response..."},
        {CMatchmakingManager::eFindMatch, nullptr},
        {CMatchmakingManager::eInGame, nullptr},
        {CMatchmakingManager::eNone, nullptr},
        {-5, nullptr},
        {999, nullptr},
    };
    for (const SCase &c : cases)
    {
        const char *status = CSpectateWaitScreen::StatusFor(c.state);
        // Null is handled apart because a std::string can't be built from a null pointer. In the
        // other branch "(none)" replaces a missing status, so the case fails with a readable
        // message.
        if (c.status == nullptr)
            EXPECT_EQ(status, nullptr) << c.state;
        else
            EXPECT_EQ(std::string(status != nullptr ? status : "(none)"), c.status) << c.state;
    }
}

// Frame by frame: an unlisted state is reported in its first frame only, again after a change to another
// unlisted state or after a listed state came between.
TEST(SpectateWaitScreenRules, AnUnlistedStateIsReportedOncePerChange)
{
    const int listed = CMatchmakingManager::eSpectateWaiting;
    const int findMatch = CMatchmakingManager::eFindMatch;
    const int inGame = CMatchmakingManager::eInGame;
    const std::vector<int> frames = {listed, findMatch, findMatch, findMatch, inGame, inGame, findMatch,
                                     listed, listed,  findMatch, findMatch};
    const std::vector<bool> expected = {false, true, false, false, true, false, true, false, false, true, false};
    CSpectateWaitScreen::CStateReport report;
    std::vector<bool> reported;
    // One report object sees all frames, since its answer depends on the earlier ones. The
    // findMatch in the seventh frame counts again because inGame came between.
    for (int state : frames)
        reported.push_back(report.Observe(state, CSpectateWaitScreen::StatusFor(state) != nullptr));
    EXPECT_EQ(reported, expected);
}
} // namespace
