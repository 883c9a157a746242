#pragma once

// The replay browser reached from the menu, and the watching's statics put back, for the launch tests that
// watch matches.
#include "Game/Launch/StartUpRun.h"

#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Utilities/Checksum/Digest.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace ReplayWalk
{
// The replay switch the shipped settings turn on and the watching statics, put back after the test.
struct SReset
{
    SReset() { Replays::ResetWatchStatics(); }
    ~SReset()
    {
        Replays::Settings::frontend_enabled = false;
        Replays::ResetWatchStatics();
        Replays::RememberedBrowserState() = Replays::CReplaySelectScreenData();
    }
    SReset(const SReset &) = delete;
    SReset &operator=(const SReset &) = delete;
};

// Now, as the served settings' clock reads it.
inline std::uint64_t NowMS()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// The launched game on the settings served (the replay switch on), walked to the idle menu, its VornTV tapped:
// the browser once it idles; null when a step did not come.
inline Replays::CReplaySelectScreen *OpenBrowser(StartUpRunDetail::SIdleMenu &idle, const std::string &settings)
{
    using Replays::CReplaySelectScreen;
    idle.run.docs->SetSettings(Md5Hex("2_5main"), settings);
    if (idle.Reach() == nullptr)
        return nullptr;
    CUIDriver &driver = *idle.run.driver;
    if (!driver.Tap(CMainMenuScreen::kName, "VornTV") || !driver.RunUntilScreenRunning(CReplaySelectScreen::kName, 600))
        return nullptr;
    auto *browser = dynamic_cast<CReplaySelectScreen *>(driver.FindScreen(CReplaySelectScreen::kName));
    if (browser == nullptr || !idle.run.RunUntil([browser] { return browser->GetSubState() == CReplaySelectScreen::eIdle; }, 60))
        return nullptr;
    return browser;
}
} // namespace ReplayWalk
