// One frame of a local match with its HUD (the wide phone's layout with the tower panel it keeps open, the
// boards and the match steps), run headless through the UI driver (no GL), as a ratio to the engine's fixed cost
// of a headless frame (BM_HeadlessFrame) measured in the same iterations.
#include "HeadlessFramePair.h"
#include "Support/UI/LocalMatchOpening.h"

#include "Game/Screens/Generic/Game/GameHudScreen.h"

#include <benchmark/benchmark.h>

static void BM_MatchFrameWithHud(benchmark::State &state)
{
    CUIDriver::SOptions options = CUIDriver::Headless();
    options.width = 1136;
    options.height = 640;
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
