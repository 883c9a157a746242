#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchStateHash.h"
#include "Support/TempFolder.h"

#include "Game/UI/Screens/Match/GameScreen.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr std::uint64_t kDisplayStepLimit = 60ull * 60ull * 30ull;

// A device's display: its logical size and class, the wide phone's HUD strip beside the local board.
struct SDisplayCase
{
    const char *name;
    bool tablet;
    int width;
    int height;
};

constexpr std::array<SDisplayCase, 4> kDisplays = {{
    {"phone 480x320", false, 480, 320},
    {"wide phone 568x320", false, 568, 320},
    {"narrow wide phone 520x320", false, 520, 320},
    {"tablet 1024x768 (512x384 logical)", true, 512, 384},
}};

// Sets the process's display metrics for the scope, and puts them back after.
class CDisplayScope
{
public:
    explicit CDisplayScope(const SDisplayCase &display) : m_saved(*GetScreenMetrics())
    {
        SScreenMetrics &metrics = *GetScreenMetrics();
        metrics = SScreenMetrics();
        metrics.deviceClass = display.tablet ? SScreenMetrics::kDeviceTablet : SScreenMetrics::kDevicePhone;
        metrics.logicalWidth = display.width;
        metrics.logicalHeight = display.height;
        metrics.fullLogicalWidth = display.width;
        metrics.fullLogicalHeight = display.height;
    }
    ~CDisplayScope() { *GetScreenMetrics() = m_saved; }
    CDisplayScope(const CDisplayScope &) = delete;
    CDisplayScope &operator=(const CDisplayScope &) = delete;

private:
    SScreenMetrics m_saved;
};

struct SDisplayRun
{
    std::vector<std::array<SSideHash, 2>> hashes;
    std::array<std::array<float, 4>, 2> shownBoards {};
    std::array<std::array<float, 4>, 2> simulatedBoards {};
};

SDisplayRun RunUnderDisplay(const std::string &scratch, const SMatchStart &start, const SDisplayCase &display)
{
    const CDisplayScope scope(display);
    SDisplayRun run;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch, start);
    match.SetStepObserver(
        [&run](std::uint64_t, const std::array<SSideHash, 2> &sides) { run.hashes.push_back(sides); });
    run.shownBoards = match.GetScreen().GetBoardLayout().boards;
    run.simulatedBoards = match.GetScreen().GetSimulationLayout().boards;
    match.RunToEnd(1, kDisplayStepLimit);
    EXPECT_EQ(match.GetStartError(), "");
    EXPECT_TRUE(match.IsOver());
    return run;
}

class MatchDisplayMetricsTest : public testing::Test
{
protected:
    CTempFolder m_folder {"zg_display_metrics"};
};
} // namespace

// The same match, played from either side, simulates alike on a phone, a wide phone (whose boards sit right
// or left of the HUD strip by the local side), a wide phone too narrow for full boards, and a tablet: every
// step's hashes agree with the phone's, although the display shows the boards elsewhere.
TEST_F(MatchDisplayMetricsTest, EveryDisplayAndEitherLocalSideSimulatesTheSameSteps)
{
    for (const std::int32_t localSide : {0, 1})
    {
        SCOPED_TRACE("local side " + std::to_string(localSide));
        SMatchStart start;
        ASSERT_TRUE(MatchFixture("command_list", start));
        start.localSide = localSide;
        start.deviceDisplay = true;
        const SDisplayRun phone = RunUnderDisplay(m_folder.Path().string(), start, kDisplays[0]);
        ASSERT_GT(phone.hashes.size(), 1000u);
        bool shownElsewhere = false;
        for (const SDisplayCase &display : kDisplays)
        {
            SCOPED_TRACE(display.name);
            const SDisplayRun run = RunUnderDisplay(m_folder.Path().string(), start, display);
            EXPECT_EQ(run.simulatedBoards, phone.simulatedBoards);
            shownElsewhere = shownElsewhere || run.shownBoards != run.simulatedBoards;
            ASSERT_EQ(run.hashes.size(), phone.hashes.size());
            for (std::size_t step = 0; step < run.hashes.size(); ++step)
                ASSERT_EQ(FirstDifference(phone.hashes[step], run.hashes[step]), "") << "step " << step + 1;
        }
        EXPECT_TRUE(shownElsewhere) << "some display shows the boards away from the simulation's";
    }
}

// The golden recording (panel actions at board positions: placements, a manual aim, an aircraft's path, a
// tower move, a power) replays to its recorded hashes under each display.
TEST_F(MatchDisplayMetricsTest, TheGoldenRecordingReplaysToItsHashesUnderEveryDisplay)
{
    std::ifstream file(std::string(ZG_MATCH_DATA) + "/local_actions.zgrec", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    SMatchRecording golden;
    std::string error;
    ASSERT_TRUE(ReadRecording(text.str(), golden, error)) << error;
    for (const SDisplayCase &display : kDisplays)
    {
        SCOPED_TRACE(display.name);
        const CDisplayScope scope(display);
        SMatchStart start = golden.start;
        start.deviceDisplay = true;
        CHeadlessMatch match(QF_SOURCE_DIR, m_folder.Path().string(), start, nullptr, &golden);
        match.RunRecordedFrames(kDisplayStepLimit);
        EXPECT_EQ(match.GetDepartureStep(), 0u) << match.GetDeparturePart();
        EXPECT_EQ(match.GetUncheckedHashes(), 0u);
        EXPECT_TRUE(match.IsOver());
    }
}
