// Whole two-sided matches simulated headless, reported as simulated seconds per CPU second of the running
// thread. Building the sides from the assets is left out of the timing.
//   BM_FullMatchHeadless: the command-list fixture (the opponent builds and upgrades towers, rounds run on both
//   tracks until the local side has lost).
//   BM_CrowdedMatch: the same start in a sandbox, with about 50 towers on the two boards and about 700 Zorbs on
//   the two tracks at the peak, for a fixed minute of match time; with and without both sides hashed every step.
//   BM_HashShare: the share of a hashed match's time that goes to the per-step hash, in three scenarios.
//   BM_MatchFrame: one frame of that crowded match at its peak (a step and the draw pass built into the render
//   queue, no GL), as a ratio to the engine's fixed cost of a headless frame (BM_HeadlessFrame) measured in
//   the same iterations.
#include "PairedTimer.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"

#include "BaseApplication/AppClass.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/RenderManager.h"
#include "platform/desktop/DesktopPlatform.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr std::uint64_t kStepLimit = 60ull * 60ull * 30ull;
constexpr std::uint64_t kCrowdedSteps = 60ull * 60ull;
constexpr int kCrowdedWaves = 26; // of 8 Zorbs each, on each of four queues

class CScratchFolder
{
public:
    CScratchFolder()
    {
        char path[] = "/tmp/zg_match_bench.XXXXXX";
        if (mkdtemp(path) != nullptr)
            m_path = path;
    }
    ~CScratchFolder()
    {
        std::error_code removed;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, removed);
    }
    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
};

void BM_FullMatchHeadless(benchmark::State &state)
{
    SMatchStart start;
    const CScratchFolder scratch;
    if (!MatchFixture("command_list", start) || scratch.Path().empty())
    {
        state.SkipWithError("no fixture or scratch folder");
        return;
    }
    const std::int32_t stepsPerFrame = static_cast<std::int32_t>(state.range(0));
    double simulated = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch.Path(), start);
        state.ResumeTiming();
        const std::uint64_t steps = match->RunToEnd(stepsPerFrame, kStepLimit);
        simulated += static_cast<double>(steps) * static_cast<double>(CGameScreen::kStepSeconds);
        state.PauseTiming();
        if (!match->IsOver())
            state.SkipWithError("the match did not end");
        match.reset();
        state.ResumeTiming();
    }
    state.counters["simulated_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullMatchHeadless)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// Towers on a grid of that spacing over the local board (the places the map refuses are left out), copied to the
// opponent's board as its own, and waves queued on both queues of both tracks before the first step. A spacing
// of 10 builds about 50 towers on the two boards (the others overlap), 40 about 15.
std::unique_ptr<CHeadlessMatch> MakeCrowdedMatch(const std::string &scratch, float spacing = 10.0f)
{
    SMatchStart start;
    MatchFixture("command_list", start);
    start.opponentCommands.clear();
    // Zorbs that come fast and last: the crowd builds up on the tracks.
    start.rulesJson =
        R"({"Rules":{"SandboxGame":1,"ZorbSpawnGapMul":0.05,"ZorbInitialHealthModifier":{"Red":1000}}})";
    auto match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch, start);
    CHeadlessMatch *self = match.get();
    match->SetSentObserver([self](const SMatchMessage &sent) {
        constexpr char kTowerBuilt = 15;
        if (sent.side == 0 && !sent.received && !sent.bytes.empty() && sent.bytes[0] == kTowerBuilt)
            self->Deliver({sent.step + 1, 1, true, sent.bytes});
    });
    for (float y = -160.0f; y <= 160.0f; y += spacing)
        for (float x = -120.0f; x <= 120.0f; x += spacing)
            match->QueueCommand({1, "build", "ZadiDaviv", x, y});
    for (int wave = 0; wave < kCrowdedWaves; ++wave)
        for (std::int32_t side = 0; side < 2; ++side)
            for (const bool ownSide : {false, true})
                match->QueueWave(side, "RedGroup1", ownSide);
    return match;
}

void BM_CrowdedMatch(benchmark::State &state)
{
    const CScratchFolder scratch;
    const bool hashed = state.range(0) != 0;
    double simulated = 0.0;
    std::size_t towers = 0;
    std::size_t mostZorbs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CHeadlessMatch> match = MakeCrowdedMatch(scratch.Path());
        std::uint64_t hashedSteps = 0;
        if (hashed)
            match->SetStepObserver([&hashedSteps](std::uint64_t, const std::array<SSideHash, 2> &) { ++hashedSteps; });
        const CGameSystemPointers &local = *match->GetScreen().GetBundle(0);
        const CGameSystemPointers &opponent = *match->GetScreen().GetBundle(1);
        state.ResumeTiming();
        std::uint64_t steps = 0;
        // Frames of one step, with the crowd counted now and then outside the timing.
        while (steps < kCrowdedSteps && !match->IsOver())
        {
            steps += static_cast<std::uint64_t>(match->RunFrame(1));
            if (steps % 60 == 0)
            {
                state.PauseTiming();
                std::size_t zorbs = 0;
                towers = 0;
                for (const CGameSystemPointers *side : {&local, &opponent})
                {
                    zorbs += side->m_pZorbManager->GetObjects().size();
                    towers += side->m_pTowerManager->GetObjects().size();
                }
                mostZorbs = std::max(mostZorbs, zorbs);
                state.ResumeTiming();
            }
        }
        simulated += static_cast<double>(steps) * static_cast<double>(CGameScreen::kStepSeconds);
        state.PauseTiming();
        if (steps < kCrowdedSteps)
            state.SkipWithError("the crowded match ended early");
        match.reset();
        state.ResumeTiming();
    }
    state.counters["simulated_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["towers"] = static_cast<double>(towers);
    state.counters["most_zorbs"] = static_cast<double>(mostZorbs);
}
// Per CPU second, as the machine may be shared.
BENCHMARK(BM_CrowdedMatch)->ArgName("hashed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The share of a hashed match's thread CPU time that goes to hashing: two copies of one scenario run side by side
// in one thread, one with both sides hashed after every step and one without, in turns of a second of match time
// each, so that load from other processes slows both alike. Scenarios: 0 the command-list fixture to its end, 1
// the crowded start with about 15 towers (a wider grid), 2 with about 50 (each for a minute of match time).
void BM_HashShare(benchmark::State &state)
{
    constexpr std::uint64_t kTurnSteps = 60;
    const CScratchFolder scratch;
    const std::int64_t scenario = state.range(0);
    const auto make = [&scratch, scenario]() -> std::unique_ptr<CHeadlessMatch> {
        if (scenario != 0)
            return MakeCrowdedMatch(scratch.Path(), scenario == 1 ? 40.0f : 10.0f);
        SMatchStart start;
        MatchFixture("command_list", start);
        return std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch.Path(), start);
    };
    const std::uint64_t stepLimit = scenario == 0 ? kStepLimit : kCrowdedSteps;
    double hashedSeconds = 0.0;
    double plainSeconds = 0.0;
    double simulated = 0.0;
    std::size_t towers = 0;
    for (auto _ : state)
    {
        std::unique_ptr<CHeadlessMatch> hashed = make();
        std::unique_ptr<CHeadlessMatch> plain = make();
        hashed->SetStepObserver([](std::uint64_t, const std::array<SSideHash, 2> &) {});
        std::uint64_t steps = 0;
        const auto turn = [&steps, stepLimit](CHeadlessMatch &match) {
            const double start = CPairedTimer::ThreadSeconds();
            for (std::uint64_t step = steps; step < steps + kTurnSteps && step < stepLimit && !match.IsOver(); ++step)
                match.RunFrame(1);
            return CPairedTimer::ThreadSeconds() - start;
        };
        while (steps < stepLimit && !hashed->IsOver())
        {
            hashedSeconds += turn(*hashed);
            plainSeconds += turn(*plain);
            steps = hashed->GetStepCount();
        }
        simulated += static_cast<double>(steps) * static_cast<double>(CGameScreen::kStepSeconds);
        towers = 0;
        for (std::int32_t side = 0; side < 2; ++side)
            towers += hashed->GetScreen().GetBundle(side)->m_pTowerManager->GetObjects().size();
        if (plain->GetStepCount() != steps)
            state.SkipWithError("the two copies of the match ran apart");
    }
    state.counters["hash_share"] = hashedSeconds > 0.0 ? (hashedSeconds - plainSeconds) / hashedSeconds : 0.0;
    state.counters["hashed_simulated_s_per_cpu_s"] = hashedSeconds > 0.0 ? simulated / hashedSeconds : 0.0;
    state.counters["plain_simulated_s_per_cpu_s"] = plainSeconds > 0.0 ? simulated / plainSeconds : 0.0;
    state.counters["towers"] = static_cast<double>(towers);
}
BENCHMARK(BM_HashShare)->ArgName("scenario")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

class CMatchBenchApp : public CApp
{
public:
    std::string GetApplicationName() override { return "bench"; }
};

void BM_MatchFrame(benchmark::State &state)
{
    constexpr std::uint64_t kPeakSteps = 60ull * 30ull;
    const CScratchFolder scratch;
    std::unique_ptr<CHeadlessMatch> match = MakeCrowdedMatch(scratch.Path());
    // With the board's sheets read, towers, shots and effects draw (the match plays the same either way).
    if (!match->GetScreen().GetGame(0)->GetSide()->m_pTextureManager->LoadTextureXMLFile(
            "Assets/Textures/SpriteInfo.xml", false))
        state.SkipWithError("the board's sheets do not read");
    match->RunToEnd(1, kPeakSteps);
    CMatchBenchApp app;
    app.SetPlatform(std::make_unique<CDesktopPlatform>(false));
    app.PreInit();
    app.Init(false);
    CPairedTimer timer;
    for (auto _ : state)
    {
        timer.Measured([&match] {
            match->RunFrame(1);
            match->GetScreen().Draw();
            RenderManager::Get().EndFrame();
        });
        // The engine's own frame also takes what the match queued.
        timer.Reference([&app] {
            app.BeginFrame();
            app.Update();
            app.EndFrame();
        });
    }
    if (match->IsOver())
        state.SkipWithError("the crowded match ended");
    timer.Report(state, 1.0, "ratio_to_headless_frame");
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);
} // namespace
