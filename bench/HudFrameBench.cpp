// One frame of a local match with its HUD (the wide phone's layout with the tower panel it keeps open, the
// boards and the match steps), and one frame of a watched recorded match with the spectator's HUD and its
// loadout strip, run headless through the UI driver (no GL), each as a ratio to the engine's fixed cost of a
// headless frame (BM_HeadlessFrame) measured in the same iterations. BM_CrowdedMatchWithHudToItsEnd: every frame
// of a crowded local match with its HUD, from its start through the frame that ends it to its results, timed on
// the main thread's CPU clock one by one.
#include "HeadlessFramePair.h"
#include "PairedTimer.h"
#include "Support/RecordingBytes.h"
#include "Support/UI/LocalMatchOpening.h"

#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"

#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/SpectatorHudScreen.h"
#include "Game/UI/Screens/Match/SpectatorLoadoutScreens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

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


namespace
{
constexpr int kCrowdedFrameLimit = 20000;
// Waves join all four queues every half second for the first minute.
constexpr int kCrowdedWaveFrames = 3600;
constexpr int kCrowdedWaveEvery = 30;
constexpr float kCrowdedHealth = 1000.0f;
constexpr int kFramesAfterTheEnd = 600;

// Towers on a grid over the local board, placed as a player's placement passes them (the price not taken).
void BuildTowerGrid(CGameSystemPointers &side)
{
    for (float y = -160.0f; y <= 160.0f; y += 10.0f)
        for (float x = -120.0f; x <= 120.0f; x += 10.0f)
        {
            CBaseTower *tower = side.m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
            if (tower == nullptr)
                continue;
            const CVec2 position = side.m_pMap->GetBoardCentre() + CVec2(x, y);
            tower->SetPosition(position.x, position.y);
            if (!CTowerPlacementScreen::CanPlaceTower(&side, tower, side.m_pMap, {}, 0, false).placeable)
            {
                side.m_pAircraftManager->DiscardWaiting(*tower);
                delete tower;
                continue;
            }
            side.m_pTowerManager->ConfirmPlacement(*tower, side.m_pAircraftManager);
        }
}
} // namespace

// The local match with the wide phone's HUD, crowded as the crowded headless match is (a grid of towers on the
// local board, Red waves on both queues of both tracks, every Zorb given lasting health), played until the local
// side has lost its lives and on to its results. Counters: the frames, the costliest frame, the 95th and 99th
// percentiles, the frame that ended the match, and how many frames took more than 1.7 ms.
static void BM_CrowdedMatchWithHudToItsEnd(benchmark::State &state)
{
    CUIDriver::SOptions options = CUIDriver::Headless();
    UseWidePhone(options);
    CUIDriver driver(options);
    auto *screen = NLocalMatchOpening::OpenLocalMatch(driver)
                       ? dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"))
                       : nullptr;
    if (screen == nullptr || !driver.RunUntilScreenRunning(CGameHudScreen::kName, NLocalMatchOpening::kOpenFrames))
    {
        state.SkipWithError("the match with its HUD does not open");
        return;
    }
    BuildTowerGrid(*screen->GetBundle(0));
    std::vector<double> frames;
    double endFrame = 0.0;
    for (auto _ : state)
    {
        int afterTheEnd = -1;
        for (int frame = 0; frame < kCrowdedFrameLimit && afterTheEnd < kFramesAfterTheEnd; ++frame)
        {
            for (std::int32_t side = 0; side < 2 && frame < kCrowdedWaveFrames && frame % kCrowdedWaveEvery == 0;
                 ++side)
                for (const bool own : {false, true})
                {
                    CGameSystemPointers &bundle = *screen->GetBundle(side);
                    CGameProfile *sender = screen->GetBundle(own ? side : 1 - side)->m_pGameProfile;
                    const SZorbSetInfo *set = bundle.m_pZorbSetFactory->GetInfo("RedGroup1.zorbset");
                    if (set != nullptr && sender != nullptr)
                        bundle.m_pRoundManager->SendZorbWave(sender->TakeSendId(own), *set, false, false, false, own);
                }
            for (std::int32_t side = 0; side < 2; ++side)
                for (CZorb *zorb : screen->GetBundle(side)->m_pZorbManager->GetObjects())
                    if (zorb->m_maxHealth < kCrowdedHealth)
                        zorb->m_maxHealth = zorb->m_health = kCrowdedHealth;
            const bool over = screen->IsResultReported();
            const double start = CPairedTimer::ThreadSeconds();
            driver.RunFrames(1);
            const double seconds = CPairedTimer::ThreadSeconds() - start;
            frames.push_back(seconds);
            if (!over && screen->IsResultReported())
            {
                endFrame = seconds;
                afterTheEnd = 0;
            }
            else if (afterTheEnd >= 0)
                ++afterTheEnd;
        }
        if (afterTheEnd < 0)
            state.SkipWithError("the crowded match did not end");
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = [&sorted](double share) {
        return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["most_ms"] = sorted.empty() ? 0.0 : sorted.back() * 1e3;
    state.counters["p95_ms"] = percentile(0.95) * 1e3;
    state.counters["p99_ms"] = percentile(0.99) * 1e3;
    state.counters["end_frame_ms"] = endFrame * 1e3;
    state.counters["over_1.7ms"] =
        static_cast<double>(std::count_if(sorted.begin(), sorted.end(), [](double seconds) { return seconds > 1.7e-3; }));
}
BENCHMARK(BM_CrowdedMatchWithHudToItsEnd)->Unit(benchmark::kMillisecond)->Iterations(1);
