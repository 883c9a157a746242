// One frame of the leaderboard screen's World tab with 100 ranked rows while a touch drags the list up and down,
// run headless through the UI driver against the local servers (the launch tests' start-up run), as a ratio to
// the engine's fixed cost of a headless frame measured in the same iterations.
#include "HeadlessFramePair.h"

#include "Game/Launch/StartUpRun.h"
#include "Game/UI/Screens/Menu/Leaderboards/LeaderboardScreen.h"
#include "Graphics/Objects/UIList/UIList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kBoardRows = 100;
constexpr int kBoardFrames = 20000;
constexpr float kDragReach = 60.0f;
constexpr float kDragStep = 6.0f;

// The week's published top scores with kBoardRows players, under the name the game downloads.
void PublishBoard(StartUpRunDetail::SIdleMenu &idle, const std::string &week)
{
    std::string lines;
    for (int i = 0; i < kBoardRows; ++i)
    {
        const std::string id = "bench-" + std::to_string(i);
        lines += (i == 0 ? "" : ",") + std::string(R"({"userID":")") + id + R"(","score":)" +
                 std::to_string(20000 - i * 10) + R"(,"isNew":false,"metadata":"Bench Player )" + std::to_string(i) +
                 R"("})";
    }
    std::string file = week;
    const std::size_t colon = file.find(':');
    if (colon != std::string::npos)
        file.replace(colon, 1, "-3A");
    idle.run.servers->GetLeaderboardFiles().SetEnvelopedFile(
        "/" + std::to_string(CLocalServers::kAppID) + "/leaderboards/" + file + ".json",
        R"({"scores":{"above":[)" + lines + R"(],"equal":[],"below":[]}})");
}
} // namespace

static void BM_LeaderboardWorldFrameScrolling(benchmark::State &state)
{
    StartUpRunDetail::SIdleMenu idle("bench-player");
    if (idle.Reach() == nullptr)
    {
        state.SkipWithError("the main menu does not open");
        return;
    }
    CUIDriver &driver = *idle.run.driver;
    const std::string week = NLeaderboard::GetCurrentLeaderboardInfo(driver.GetGame().GetSystemPointers()).leaderboardID;
    PublishBoard(idle, week);
    CLeaderboardScreen *board = nullptr;
    const bool ready =
        driver.Tap(CMainMenuScreen::kName, "Leaderboards") &&
        driver.RunUntil(
            [&] {
                board = dynamic_cast<CLeaderboardScreen *>(driver.FindScreen(CLeaderboardScreen::kName));
                return board != nullptr && board->GetSubState() == CLeaderboardScreen::eReady;
            },
            kBoardFrames);
    if (!ready || board->GetRows().size() < static_cast<std::size_t>(kBoardRows))
    {
        state.SkipWithError("the World tab does not show its 100 rows");
        return;
    }
    driver.RunFrames(30);
    // A touch held on the list, moved a few units every frame between two turning points.
    const CVec3 centre = board->GetList()->GetAccumulatedPosition();
    CVec2 at(centre.x, centre.y + board->GetList()->GetScaledHeight() / 2.0f);
    const CVec2 start = at;
    float direction = -1.0f;
    driver.PressAt(at);
    driver.RunFrames(1);
    NHeadlessFramePair::MeasureAgainstHeadlessFrame(state, driver, [&] {
        if (at.y - start.y <= -kDragReach || at.y - start.y >= kDragReach)
            direction = -direction;
        at.y += direction * kDragStep;
        driver.MoveTo(at);
    });
    driver.ReleaseAt(at);
}
BENCHMARK(BM_LeaderboardWorldFrameScrolling)->Unit(benchmark::kMicrosecond);
