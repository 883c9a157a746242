// One frame of a local match with its HUD (the wide phone's layout with the tower panel it keeps open, the
// boards and the match steps), and one frame of a watched recorded match with the spectator's HUD and its
// loadout strip, run headless through the UI driver (no GL), each as a ratio to the engine's fixed cost of a
// headless frame (BM_HeadlessFrame) measured in the same iterations.
#include "HeadlessFramePair.h"
#include "Support/RecordingBytes.h"
#include "Support/UI/LocalMatchOpening.h"

#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Game/SpectatorLoadoutScreens.h"
#include "Game/ZorbsXR9Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kMenuFrames = 100000;

void UseWidePhone(CUIDriver::SOptions &options)
{
    options.width = 1136;
    options.height = 640;
}
} // namespace

static void BM_MatchFrameWithHud(benchmark::State &state)
{
    CUIDriver::SOptions options = CUIDriver::Headless();
    UseWidePhone(options);
    CUIDriver driver(options);
    if (!NLocalMatchOpening::OpenLocalMatch(driver) ||
        !driver.RunUntilScreenRunning(CGameHudScreen::kName, NLocalMatchOpening::kOpenFrames))
    {
        state.SkipWithError("the match with its HUD does not open");
        return;
    }
    driver.RunFrames(60);
    NHeadlessFramePair::MeasureAgainstHeadlessFrame(state, driver);
}
BENCHMARK(BM_MatchFrameWithHud)->Unit(benchmark::kMicrosecond);

// Both sides of a recorded match (their hand-shakes only, so the boards stay as they open), watched from the
// main menu as a replay card opens one.
static void BM_SpectatedFrameWithHud(benchmark::State &state)
{
    CUIDriver::SOptions options = CUIDriver::Headless();
    UseWidePhone(options);
    CUIDriver driver(options);
    if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kMenuFrames))
    {
        state.SkipWithError("the main menu does not open");
        return;
    }
    auto clients = std::make_shared<Replays::tSpectateClients>();
    SSendingPlayerInfo left;
    left.MapName = "Meadow";
    left.PlayerName = "Left";
    recording_bytes::ReadyRecordingClient((*clients)[0], left);
    SSendingPlayerInfo right;
    right.PlayerName = "Right";
    recording_bytes::ReadyRecordingClient((*clients)[1], right);
    (*clients)[0].SetRecorded(1);
    (*clients)[1].SetRecorded(1);
    SMatchMetadata metadata;
    metadata.match_game_mode_string = "Assault";
    metadata.map = "Meadow";
    if (!CGameScreen::EnterSpectateGame("bench", clients, metadata, nullptr, driver.GetGame().GetSystemPointers()) ||
        !driver.RunUntilScreenRunning(CSpectatorHudScreen::kName, NLocalMatchOpening::kOpenFrames) ||
        !driver.RunUntilScreenRunning(CSpectatorTowerLoadoutScreen::kName, NLocalMatchOpening::kOpenFrames))
    {
        state.SkipWithError("the watched match with the spectator's HUD and loadout strip does not open");
        return;
    }
    driver.RunFrames(60);
    NHeadlessFramePair::MeasureAgainstHeadlessFrame(state, driver);
}
BENCHMARK(BM_SpectatedFrameWithHud)->Unit(benchmark::kMicrosecond);
