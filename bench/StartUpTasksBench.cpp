// The main menu's start-up tasks against the local servers (the launch tests' start-up run) at a device's pace:
// the wall time the menu spends in its start-up tasks state. Most of it is waiting on the web API, so it is a
// wall time; the frames' own cost is in the menu benchmark.
#include "Game/Launch/StartUpRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

static void BM_StartUpTasks(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0.0;
    double frames = 0.0;
    for (auto _ : state)
    {
        StartUpRunDetail::SIdleMenu idle("bench-player");
        CUIDriver &driver = *idle.run.driver;
        driver.SetPaced(true);
        CMainMenuScreen *menu = nullptr;
        if (!idle.run.LaunchToMainMenu() || (menu = idle.run.Menu()) == nullptr)
        {
            state.SkipWithError("the main menu does not open");
            return;
        }
        const auto inState = [menu](CMainMenuScreen::eState wanted) { return menu->GetMenuState() == wanted; };
        const auto fadedIn = [&] {
            return !inState(CMainMenuScreen::eWaitForEntryTask) && !inState(CMainMenuScreen::eFadeIn);
        };
        if (!idle.run.RunUntil(fadedIn, StartUpRunDetail::kMenuWalkSeconds))
        {
            state.SkipWithError("the menu does not fade in");
            return;
        }
        const Clock::time_point start = Clock::now();
        const std::uint64_t before = driver.GetFramesRun();
        if (!idle.run.RunUntil([&] { return !inState(CMainMenuScreen::eStartupTasks); },
                               StartUpRunDetail::kMenuWalkSeconds))
        {
            state.SkipWithError("the start-up tasks do not end");
            return;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += static_cast<double>(driver.GetFramesRun() - before);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tasks_s"] = seconds / runs;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_StartUpTasks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
