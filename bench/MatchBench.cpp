// A whole two-sided match simulated headless (the command-list fixture: the opponent builds and upgrades
// towers, rounds run on both tracks until the local side has lost), reported as simulated seconds per wall
// second. Building the sides from the assets is left out of the timing.
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"

#include "Game/Screens/GameScreen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr std::uint64_t kStepLimit = 60ull * 60ull * 30ull;

void BM_FullMatchHeadless(benchmark::State &state)
{
    SMatchStart start;
    if (!MatchFixture("command_list", start))
    {
        state.SkipWithError("no fixture");
        return;
    }
    char scratch[] = "/tmp/zg_match_bench.XXXXXX";
    if (mkdtemp(scratch) == nullptr)
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::int32_t stepsPerFrame = static_cast<std::int32_t>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch, start);
        state.ResumeTiming();
        const std::uint64_t steps = match->RunToEnd(stepsPerFrame, kStepLimit);
        simulated += static_cast<double>(steps) * static_cast<double>(CGameScreen::kStepSeconds);
        state.PauseTiming();
        if (!match->IsOver())
            state.SkipWithError("the match did not end");
        match.reset();
        state.ResumeTiming();
    }
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    std::error_code removed;
    std::filesystem::remove_all(scratch, removed);
}
BENCHMARK(BM_FullMatchHeadless)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
