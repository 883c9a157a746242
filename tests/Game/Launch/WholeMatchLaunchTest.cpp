#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/UI/ZorbButton.h"
#include "Game/Screens/Generic/Game/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/ZorbSpawningScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace WholeMatchLaunchTestDetail
{
constexpr int kWholeMatchMenuFrames = 100000;
constexpr std::uint64_t kWholeMatchSteps = 60ull * 60ull * 10ull;
constexpr std::uint64_t kWholeMatchPanelStep = 600;
constexpr int kWholeMatchAffordableSteps = 3000;

// Runs the match runner (built beside this program) on the recording without a shell; its exit code, or -1
// when it did not run.
int RunMatchRunner(const std::string &recording, const std::string &hashes)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return -1;
    std::vector<std::string> args {(self.parent_path() / "zg_match_runner").string(), "--source", QF_SOURCE_DIR, "--replay", recording,
                                   "--hashes", hashes};
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> ReadLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

struct SWholeMatchCase
{
    const char *name;
    const char *rulesJson; // the command list's rules, as a ghost match for the second case
    bool ghost;
};

// A whole match beside the running application: the fixture's towers, upgrades, power and
// card as recorded commands, a wave sent by a tap on the sending panel's set button, played against the
// command list's opponent (as itself, then as a ghost's recorded stream) until a side has lost. Its result
// opens the end screen (a picture), and the match runner replays its recording to the same per-step hashes.
TEST(WholeMatchLaunch, TappedMatchesReachTheirEndScreenAndTheRunnerReplaysThemToTheSameHashes)
{
    const SWholeMatchCase cases[] = {
        {"command_list", R"({"Rules":{"LoseLivesGracePeriod":40,"LoseLivesTimer":1,"LoseLivesAmount":5}})", false},
        {"ghost", R"({"Rules":{"GhostModeGame":true,"LoseLivesGracePeriod":40,"LoseLivesTimer":1,"LoseLivesAmount":5}})",
         true},
    };
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kWholeMatchMenuFrames) &&
                driver.RunUntilMenuSettled(kWholeMatchMenuFrames));
    CScreenManager *screens = driver.GetGame().m_pScreenManager;
    for (const SWholeMatchCase &test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string folder = CUIDriver::GetScratchFolder() + "/whole_match_" + test.name;
        std::filesystem::create_directories(folder);
        SMatchStart start;
        std::vector<SLocalCommand> fixture;
        ASSERT_TRUE(MatchFixture("local_actions", start, &fixture));
        start.rulesJson = test.rulesJson;
        SMatchRecording recording;
        std::vector<std::string> live;
        bool won = false;
        {
            // The match keeps its own texture manager, as the runner's does: the placements the fixture makes
            // must not depend on which sheets the application has loaded.
            CHeadlessMatch match(QF_SOURCE_DIR, folder + "/match", start, &recording);
            ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
            EXPECT_EQ(match.GetScreen().IsGhostMatch(), test.ghost);
            match.SetStepObserver([&live](std::uint64_t step, const std::array<SSideHash, 2> &sides)
                                  { live.push_back(FormatStepHashes(step, sides)); });
            // The waves go out from the panel below; the rest of the fixture's play as its commands.
            for (const SLocalCommand &command : fixture)
                if (command.action != "send")
                    match.QueueCommand(command);
            match.RunToEnd(1, kWholeMatchPanelStep);

            CGameSystemPointers *local = match.GetScreen().GetBundle(0);
            SZorbSpawningScreenData data;
            data.opponentGame = match.GetScreen().GetGame(1);
            CZorbsBaseScreen *panel = GetScreenForParadigm(CZorbSpawningScreen::kName, eUserInterfaceParadigm_Phone, local);
            ASSERT_NE(panel, nullptr);
            screens->AddScreen(panel, &data, 0, -10.0f);
            ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kWholeMatchMenuFrames));
            auto *sending = dynamic_cast<CZorbSpawningScreen *>(panel);
            ASSERT_NE(sending, nullptr);
            ASSERT_FALSE(sending->GetSetButtons().empty());
            const CZorbButton *first = sending->GetSetButtons()[0];
            // The match steps while the panel shows, until the first set is affordable.
            for (int step = 0; step < kWholeMatchAffordableSteps && first->m_state != CZorbButton::eState_Affordable &&
                               !match.IsOver();
                 ++step)
            {
                match.RunFrame(1);
                driver.RunFrames(1);
            }
            ASSERT_EQ(first->m_state, CZorbButton::eState_Affordable);
            const std::size_t before = recording.commands.size();
            ASSERT_TRUE(driver.Tap(CZorbSpawningScreen::kName, CZorbButton::kName));
            ASSERT_TRUE(driver.RunUntil([&] { return recording.commands.size() > before; }, 600));
            EXPECT_EQ(recording.commands.back().action, "panel");
            EXPECT_EQ(recording.commands.back().panel.kind, SPanelAction::eKind::SendSet);
            CBaseScreen::MarkForClose(panel);
            ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CZorbSpawningScreen::kName) == nullptr; },
                                        kWholeMatchMenuFrames));

            match.RunToEnd(1, kWholeMatchSteps);
            ASSERT_TRUE(match.IsOver()) << "no side lost within " << kWholeMatchSteps << " steps";
            // The match screen took its result: the side that ran out of lives lost.
            ASSERT_TRUE(match.GetScreen().IsResultReported());
            won = match.GetScreen().GetGame(1)->HasLostLives();
            EXPECT_NE(match.GetScreen().GetGame(0)->HasLostLives(), won);
        }

        SEndGameScreenData end;
        end.won = won;
        end.ghost = test.ghost;
        end.players[0].stats.Name = "Local";
        end.players[1].stats.Name = test.ghost ? CGameScreen::kGhostOpponentName : "Opponent";
        auto *result = dynamic_cast<CEndGameScreen *>(
            GetScreenForParadigm("EndGameScreen", eUserInterfaceParadigm_Phone, driver.GetGame().GetSystemPointers()));
        ASSERT_NE(result, nullptr);
        screens->AddScreen(result, &end, 0, -5.0f);
        ASSERT_TRUE(driver.RunUntil([&] { return result->GetState() == CEndGameScreen::eState_Waiting; },
                                    kWholeMatchMenuFrames));
        driver.RunFrames(60);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(std::string("whole_match_") + test.name + "_end.png").empty());
        }
        CBaseScreen::MarkForClose(result);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("EndGameScreen") == nullptr; },
                                    kWholeMatchMenuFrames));

        const std::string recordingPath = folder + "/match.zgrec";
        const std::string hashesPath = folder + "/replay.hashes";
        {
            std::ofstream out(recordingPath, std::ios::binary);
            out << WriteRecording(recording);
        }
        ASSERT_GT(live.size(), kWholeMatchPanelStep);
        EXPECT_EQ(RunMatchRunner(recordingPath, hashesPath), 0);
        EXPECT_EQ(ReadLines(hashesPath), live);
    }
}
} // namespace WholeMatchLaunchTestDetail
