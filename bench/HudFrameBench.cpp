// One frame of a local match with its HUD (the phone layout, the tower and sending panels it opens, the boards
// and the match steps), run headless through the UI driver (no GL), as a ratio to the engine's fixed cost of a
// headless frame (BM_HeadlessFrame) measured in the same iterations.
#include "PairedTimer.h"
#include "Support/UI/UIDriver.h"

#include "BaseApplication/AppClass.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "platform/desktop/DesktopPlatform.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kHudBenchLoadFrames = 100000;
constexpr int kHudBenchOpenFrames = 3000;

class CHudBenchApp : public CApp
{
public:
    std::string GetApplicationName() override { return "bench"; }
};

bool HudBenchOpenMatch(CUIDriver &driver)
{
    if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kHudBenchLoadFrames))
        return false;
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    packet->players[0].stats.Name = "Ada";
    packet->players[1].stats.Name = "Bo";
    packet->players[0].towerLoadout = {"ZadiDaviv"};
    return CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) &&
           driver.RunUntilScreenRunning("GameScreen", kHudBenchOpenFrames) &&
           driver.RunUntil([&driver] { return driver.FindScreen("LoadingScreen") == nullptr; }, kHudBenchOpenFrames) &&
           driver.RunUntilScreenRunning(CGameHudScreen::kName, kHudBenchOpenFrames);
}
} // namespace

static void BM_MatchFrameWithHud(benchmark::State &state)
{
    // The wide phone: the HUD keeps its tower panel beside the boards.
    CUIDriver::SOptions options = CUIDriver::Headless();
    options.width = 1136;
    options.height = 640;
    CUIDriver driver(options);
    if (!HudBenchOpenMatch(driver))
    {
        state.SkipWithError("the match with its HUD does not open");
        return;
    }
    driver.RunFrames(60);

    CHudBenchApp app;
    app.SetPlatform(std::make_unique<CDesktopPlatform>(false));
    app.PreInit();
    app.Init(false);
    CPairedTimer timer;
    for (auto _ : state)
    {
        timer.Measured([&driver] { driver.RunFrames(1); });
        timer.Reference([&app] {
            app.BeginFrame();
            app.Update();
            app.EndFrame();
        });
    }
    timer.Report(state, 1.0, "ratio_to_headless_frame");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchFrameWithHud)->Unit(benchmark::kMicrosecond);
