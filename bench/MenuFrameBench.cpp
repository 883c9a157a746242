// One frame of the idle main menu with the currency overlay in view, run headless through the UI driver (the
// screen tree processed and drawn into the render queue, no GL), as a ratio to the engine's fixed cost of a
// headless frame (BM_HeadlessFrame) measured in the same iterations.
#include "HeadlessFramePair.h"
#include "platform/desktop/UIDriver.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/PlayerStatsOverlayScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int kMenuBenchLoadFrames = 100000;
} // namespace

static void BM_MenuFrameWithOverlay(benchmark::State &state)
{
    CUIDriver driver(CUIDriver::Headless());
    if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kMenuBenchLoadFrames))
    {
        state.SkipWithError("the main menu does not open");
        return;
    }
    CBaseScreen *menu = driver.FindScreen("MainMenuScreen");
    if (menu == nullptr)
    {
        state.SkipWithError("no main menu");
        return;
    }
    // The menu's own overlay; one is added only when the menu has none.
    if (driver.FindScreen(CPlayerStatsOverlayScreen::kName) == nullptr)
    {
        CZorbsBaseScreen *overlay = GetScreenForParadigm(CPlayerStatsOverlayScreen::kName,
                                                         eUserInterfaceParadigm_Phone,
                                                         driver.GetGame().GetSystemPointers());
        if (overlay == nullptr)
        {
            state.SkipWithError("no overlay");
            return;
        }
        menu->AddScreen(overlay, nullptr, 0, -5.0f);
        driver.RunUntilScreenRunning(CPlayerStatsOverlayScreen::kName, kMenuBenchLoadFrames);
    }
    driver.RunFrames(60);

    NHeadlessFramePair::MeasureAgainstHeadlessFrame(state, driver);
}
BENCHMARK(BM_MenuFrameWithOverlay)->Unit(benchmark::kMicrosecond);
