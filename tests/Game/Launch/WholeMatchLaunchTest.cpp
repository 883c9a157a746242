#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchFixtures.h"
#include "Support/Match/MatchRecording.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/UI/Screens/Match/EndGameScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Management/TextureManager.h"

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
constexpr float kWholeMatchHudPriority = -2.0f; // the match screen's own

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


// Draws the match beside the application where its screen stands in the screen tree, under the name the panels
// open their own screens below (the tower panel opens its placement screen there), with a HUD of the match's
// record over it as the match screen opens its own: the HUD's buttons open the panels, and the match's result
// opens the end screen on it.
class CWmlMatchHolder : public CZorbsBaseScreen
{
public:
    explicit CWmlMatchHolder(CHeadlessMatch &match) : CZorbsBaseScreen(CGameScreen::kScreenName, nullptr), m_match(match)
    {
    }
    void Init(IScreenData *data) override
    {
        CZorbsBaseScreen::Init(data);
        auto *own = dynamic_cast<CGameHudScreen *>(m_match.GetScreen().FindChildScreen(CGameHudScreen::kName));
        CZorbsBaseScreen *hud =
            own != nullptr ? GetScreenForParadigm(CGameHudScreen::kName, GetDeviceUserInterfaceParadigm(),
                                                  own->GetSystemPointers())
                           : nullptr;
        if (hud == nullptr)
            return;
        SGameHudData record = own->GetData();
        AddScreen(hud, &record, 0, kWholeMatchHudPriority);
    }
    void Process(const GameTime &) override {}
    void HandleInput(const GameTime &) override {}
    void Draw() override { m_match.GetScreen().Draw(); }

private:
    CHeadlessMatch &m_match;
};

bool WmlSheetLoaded(CUIDriver &driver, const char *sheet)
{
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    return driver.RunUntil([textures, sheet] { return textures->IsTextureLoaded(sheet); }, kWholeMatchMenuFrames);
}

bool WmlClosed(CUIDriver &driver, const char *name)
{
    return driver.RunUntil([&] { return driver.FindScreen(name) == nullptr; }, kWholeMatchMenuFrames);
}

// The screen of that name, unless it is on its way out.
CBaseScreen *WmlOpen(CUIDriver &driver, const char *name)
{
    CBaseScreen *screen = driver.FindScreen(name);
    const bool closing = screen != nullptr && (screen->GetState() == CBaseScreen::eState_CloseRequested ||
                                               screen->GetState() == CBaseScreen::eState_Closed);
    return closing ? nullptr : screen;
}

// The HUD's panel behind the button, opened by a tap on it unless it is up; once it runs and its sheet is loaded.
CBaseScreen *WmlPanelByTap(CUIDriver &driver, const char *name, const char *button, const char *sheet)
{
    if (WmlOpen(driver, name) == nullptr && !driver.Tap(CGameHudScreen::kName, button))
        return nullptr;
    if (!driver.RunUntil([&] { return WmlOpen(driver, name) != nullptr && WmlOpen(driver, name)->GetState() ==
                                                                               CBaseScreen::eState_Running; },
                         kWholeMatchMenuFrames) ||
        !WmlSheetLoaded(driver, sheet))
        return nullptr;
    return WmlOpen(driver, name);
}

// Runs the match (and the application beside it) until its step.
void WmlRunToStep(CUIDriver &driver, CHeadlessMatch &match, std::uint64_t step)
{
    while (match.GetStepCount() < step && !match.IsOver())
    {
        match.RunFrame(1);
        driver.RunFrames(1);
    }
}

// Drags item `index` of the tower panel (opened by the HUD's "Towers" unless up) onto the local board's centre +
// offset, as a finger does; the new tower, or null when none stood.
CBaseTower *WmlPlaceByDrag(CUIDriver &driver, CHeadlessMatch &match, int index, CVec2 offset)
{
    CGameSystemPointers *local = match.GetScreen().GetBundle(0);
    auto *selection = dynamic_cast<CTowerSelectionScreen *>(WmlPanelByTap(
        driver, CTowerSelectionScreen::kName, CGameHudScreen_Phone::kTowersButton, CTowerSelectionScreen::kSheet));
    if (selection == nullptr)
    {
        ADD_FAILURE() << "the tower panel did not open";
        return nullptr;
    }
    CTowerSelectionButtons *button = selection->GetTowerButton(index);
    // The match steps while the panel shows, until the side can pay for the tower.
    driver.RunFrames(2);
    for (int step = 0; button != nullptr && step < kWholeMatchAffordableSteps &&
                       button->m_state != CTowerSelectionScreen::kAvailable && !match.IsOver();
         ++step)
    {
        match.RunFrame(1);
        driver.RunFrames(1);
    }
    if (button == nullptr || button->m_state != CTowerSelectionScreen::kAvailable)
    {
        ADD_FAILURE() << "tower item " << index << " cannot be bought";
        return nullptr;
    }
    const std::size_t before = local->m_pTowerManager->GetObjects().size();
    const CVec3 item = button->GetWorldPosition();
    const CVec2 from(item.x, item.y);
    const CVec2 to = CGameScreen::BoardToScreen(selection, local->m_pMap->GetBoardCentre() + offset);
    driver.PressAt(from);
    driver.RunFrames(1);
    driver.MoveTo(from + CVec2(to.x < from.x ? -40.0f : 40.0f, 2.0f));
    driver.RunFrames(3);
    const bool pulled = driver.FindScreen(CTowerPlacementScreen::kName) != nullptr;
    driver.MoveTo(to);
    driver.RunFrames(2);
    const bool dragging = driver.FindScreen(CTowerPlacementScreen::kName) != nullptr;
    driver.ReleaseAt(to);
    // The match takes the placement in its next step.
    for (int frame = 0; frame < 60 && local->m_pTowerManager->GetObjects().size() <= before; ++frame)
    {
        driver.RunFrames(1);
        match.RunFrame(1);
    }
    if (local->m_pTowerManager->GetObjects().size() <= before)
    {
        ADD_FAILURE() << "no tower stood at the drop (" << to.x << ", " << to.y << ") from (" << from.x << ", "
                      << from.y << "); placement open after the pull " << pulled << ", before the lift " << dragging
                      << "; step " << match.GetStepCount();
        return nullptr;
    }
    if (!WmlClosed(driver, CTowerPlacementScreen::kName))
    {
        ADD_FAILURE() << "the placement stayed open";
        return nullptr;
    }
    CBaseTower *newest = nullptr;
    for (CBaseTower *tower : local->m_pTowerManager->GetObjects())
        if (newest == nullptr || tower->GetId() > newest->GetId())
            newest = tower;
    return newest;
}

// Opens the upgrade menu on the tower and taps the path's upgrade once affordable; true once the tower has one
// level more.
bool WmlUpgradeByTap(CUIDriver &driver, CHeadlessMatch &match, std::uint32_t towerId, std::uint32_t path)
{
    CGameSystemPointers *local = match.GetScreen().GetBundle(0);
    CBaseTower *tower = local->m_pTowerManager->GetTowerByID(towerId);
    // Opened as a tap on the tower opens it: the headless match's board takes no input of the application.
    if (tower == nullptr ||
        CTowerUpgradeScreen::OpenForTower(driver.GetGame().m_pScreenManager, local, tower) == nullptr ||
        !driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kWholeMatchMenuFrames) ||
        !WmlSheetLoaded(driver, CTowerUpgradeScreen::kSheet))
        return false;
    // The match steps while the menu shows, until the side can pay for the upgrade.
    const std::uint32_t price = CTowerUpgradeScreen::GetUpgradePrice(
        local, tower, local->m_pTowerFactory->GetInfoForType(tower->m_properties.type), path);
    for (int step = 0; step < kWholeMatchAffordableSteps && local->m_pGameProfile->m_money < price && !match.IsOver();
         ++step)
    {
        match.RunFrame(1);
        driver.RunFrames(1);
    }
    driver.RunFrames(2);
    const int levels = tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1);
    if (!driver.Tap(CTowerUpgradeScreen::kName, path == 0 ? "FirstUpgrade" : "SecondUpgrade"))
    {
        ADD_FAILURE() << "no upgrade button";
        return false;
    }
    match.RunFrame(1);
    driver.PressBackKey();
    if (!WmlClosed(driver, CTowerUpgradeScreen::kName))
        return false;
    tower = local->m_pTowerManager->GetTowerByID(towerId);
    return tower != nullptr && tower->GetUpgradeLevel(0) + tower->GetUpgradeLevel(1) > levels;
}

struct SWholeMatchCase
{
    const char *name;
    const char *rulesJson; // the command list's rules, as a ghost match for the second case
    bool ghost;
};

// A whole match beside the running application under the match's HUD, on a phone whose display is the
// simulation's: its first towers dragged onto the board from the tower panel "Towers" opens (the drag closes it),
// their upgrades tapped in the upgrade menu and a wave sent by a tap on the set button of the sending panel
// "Zorbs" opens (back closes it; a ghost match's HUD has no "Zorbs") (the fixture's power, card and later panel
// actions as recorded commands), played
// against the command list's opponent (as itself, then as a ghost's recorded stream) until a side has lost. Its
// result opens the end screen on the HUD (a picture), and the match runner replays its recording to the same
// per-step hashes.
TEST(WholeMatchLaunch, TappedMatchesReachTheirEndScreenAndTheRunnerReplaysThemToTheSameHashes)
{
    const SWholeMatchCase cases[] = {
        {"command_list", R"({"Rules":{"LoseLivesGracePeriod":15,"LoseLivesTimer":1,"LoseLivesAmount":5}})", false},
        {"ghost", R"({"Rules":{"GhostModeGame":true,"LoseLivesGracePeriod":15,"LoseLivesTimer":1,"LoseLivesAmount":5}})",
         true},
    };
    CUIDriver::SOptions phone;
    phone.width = 960;
    phone.height = 640;
    CUIDriver driver(phone);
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
        // The names the end screen shows; not recorded, and no step reads them.
        start.editPacket = [&test](SGameScreenPacket &packet)
        {
            packet.players[0].stats.Name = "Local";
            packet.players[1].stats.Name = test.ghost ? CGameScreen::kGhostOpponentName : "Opponent";
        };
        SMatchRecording recording;
        std::vector<std::string> live;
        bool won = false;
        {
            // Over the application's texture manager, so that the panels' sheets reach the render thread; the
            // runner's replay over its own shows the match does not depend on which sheets were loaded.
            CHeadlessMatch match(QF_SOURCE_DIR, folder + "/match", start, &recording, nullptr,
                                 driver.GetGame().m_pTextureManager);
            ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
            EXPECT_EQ(match.GetScreen().IsGhostMatch(), test.ghost);
            match.SetStepObserver([&live](std::uint64_t step, const std::array<SSideHash, 2> &sides)
                                  { live.push_back(FormatStepHashes(step, sides)); });
            // The placements, upgrades and a wave go through the panels below, tapped and dragged; the rest of
            // the fixture's play as its commands.
            for (const SLocalCommand &command : fixture)
                if (command.action != "send" && command.action != "build" && command.action != "upgrade")
                    match.QueueCommand(command);
            CGameSystemPointers *local = match.GetScreen().GetBundle(0);
            // While the panels play, the local side's screens open in the application's tree, and their poppers
            // run on the application's transitions (no step reads them).
            local->m_pScreenManager = screens;
            CTransitions *const ownTransitions = local->m_pTransitions;
            local->m_pTransitions = driver.GetGame().m_pTransitions;
            auto *holder = new CWmlMatchHolder(match);
            screens->AddScreen(holder, nullptr, 0, -1.0f);
            ASSERT_TRUE(driver.RunUntilScreenRunning(CGameScreen::kScreenName, kWholeMatchMenuFrames));
            ASSERT_TRUE(driver.RunUntilScreenRunning(CGameHudScreen::kName, kWholeMatchMenuFrames));
            WmlRunToStep(driver, match, 60);
            const CBaseTower *first = WmlPlaceByDrag(driver, match, 0, CVec2(60.0f, -50.0f));
            ASSERT_NE(first, nullptr);
            const std::uint32_t firstId = first->GetId();
            WmlRunToStep(driver, match, 120);
            const CBaseTower *second = WmlPlaceByDrag(driver, match, 0, CVec2(20.0f, 30.0f));
            ASSERT_NE(second, nullptr);
            const std::uint32_t secondId = second->GetId();
            // The phone's tower panel closed itself as the tower was pulled out of it.
            ASSERT_TRUE(WmlClosed(driver, CTowerSelectionScreen::kName));
            WmlRunToStep(driver, match, 300);
            ASSERT_TRUE(WmlUpgradeByTap(driver, match, firstId, 0));
            WmlRunToStep(driver, match, kWholeMatchPanelStep);

            CZorbSpawningScreen *sending = nullptr;
            SZorbSpawningScreenData data;
            if (!test.ghost)
            {
                sending = dynamic_cast<CZorbSpawningScreen *>(WmlPanelByTap(
                    driver, CZorbSpawningScreen::kName, CGameHudScreen_Phone::kZorbsButton, CZorbSpawningScreen::kSheet));
            }
            else
            {
                auto *hud = dynamic_cast<CGameHudScreen_Phone *>(driver.FindScreen(CGameHudScreen::kName));
                ASSERT_TRUE(hud != nullptr && hud->GetSecondButton() != nullptr);
                EXPECT_EQ(hud->GetSecondButton()->GetName(), CGameHudScreen_Phone::kIncomeButton);
                // A ghost match's rules send no Zorbs, so its HUD has "Income" for "Zorbs": no input opens this panel.
                data.opponentGame = match.GetScreen().GetGame(1);
                CZorbsBaseScreen *panel =
                    GetScreenForParadigm(CZorbSpawningScreen::kName, eUserInterfaceParadigm_Phone, local);
                ASSERT_NE(panel, nullptr);
                screens->AddScreen(panel, &data, 0, -10.0f);
                ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kWholeMatchMenuFrames));
                sending = dynamic_cast<CZorbSpawningScreen *>(panel);
            }
            ASSERT_NE(sending, nullptr);
            ASSERT_FALSE(sending->GetSetButtons().empty());
            const CZorbButton *set = sending->GetSetButtons()[0];
            // The match steps while the panel shows, until the first set is affordable.
            for (int step = 0; step < kWholeMatchAffordableSteps && set->m_state != CZorbButton::eState_Affordable &&
                               !match.IsOver();
                 ++step)
            {
                match.RunFrame(1);
                driver.RunFrames(1);
            }
            ASSERT_EQ(set->m_state, CZorbButton::eState_Affordable);
            const std::size_t before = recording.commands.size();
            ASSERT_TRUE(driver.Tap(CZorbSpawningScreen::kName, CZorbButton::kName));
            ASSERT_TRUE(driver.RunUntil([&] { return recording.commands.size() > before; }, 600));
            EXPECT_EQ(recording.commands.back().action, "panel");
            EXPECT_EQ(recording.commands.back().panel.kind, SPanelAction::eKind::SendSet);
            driver.PressBack();
            ASSERT_TRUE(WmlClosed(driver, CZorbSpawningScreen::kName));
            WmlRunToStep(driver, match, 1200);
            ASSERT_TRUE(WmlUpgradeByTap(driver, match, secondId, 1));
            // The recording holds the placements, upgrades and the wave as the panels made them.
            using eKind = SPanelAction::eKind;
            std::vector<std::string> tapped;
            for (const SLocalCommand &command : recording.commands)
            {
                const SPanelAction &panelAction = command.panel;
                const bool ours = (panelAction.kind == eKind::PlaceTower && panelAction.name == "ZadiDaviv") ||
                                  panelAction.kind == eKind::SendSet ||
                                  (panelAction.kind == eKind::UpgradeTower &&
                                   (panelAction.towerId == firstId || panelAction.towerId == secondId));
                if (command.action == "panel" && ours)
                    tapped.push_back(std::to_string(static_cast<int>(panelAction.kind)) + " " + panelAction.name);
            }
            const auto kind = [](eKind value) { return std::to_string(static_cast<int>(value)); };
            EXPECT_EQ(tapped, (std::vector<std::string> {kind(eKind::PlaceTower) + " ZadiDaviv",
                                                         kind(eKind::PlaceTower) + " ZadiDaviv",
                                                         kind(eKind::UpgradeTower) + " ", kind(eKind::SendSet) + " RedGroup1",
                                                         kind(eKind::UpgradeTower) + " "}));

            match.RunToEnd(1, kWholeMatchSteps);
            ASSERT_TRUE(match.IsOver()) << "no side lost within " << kWholeMatchSteps << " steps";
            // The match screen took its result: the side that ran out of lives lost.
            ASSERT_TRUE(match.GetScreen().IsResultReported());
            const auto outOfLives = [&match](std::int32_t side) {
                return match.GetScreen().GetGame(side)->GetGameProfile()->m_lives <= 0;
            };
            won = outOfLives(1);
            EXPECT_NE(outOfLives(0), won);

            // The result opened the end screen on the HUD.
            auto *result = dynamic_cast<CEndGameScreen *>(driver.FindScreen(CEndGameScreen::kName));
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->GetParent(), driver.FindScreen(CGameHudScreen::kName));
            EXPECT_EQ(result->GetData().won, won);
            EXPECT_EQ(result->GetData().ghost, test.ghost);
            ASSERT_TRUE(driver.RunUntil([&] { return result->GetState() == CEndGameScreen::eState_Waiting; },
                                        kWholeMatchMenuFrames));
            driver.RunFrames(60);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot(std::string("whole_match_") + test.name + "_end.png").empty());
            }
            // Its leaving buttons go through the match screen, which the holder is not: the holder closes with
            // the HUD and the end screen on it.
            CBaseScreen::MarkForClose(holder);
            ASSERT_TRUE(WmlClosed(driver, CGameScreen::kScreenName));
            ASSERT_TRUE(WmlClosed(driver, CEndGameScreen::kName));
            local->m_pScreenManager = nullptr;
            local->m_pTransitions = ownTransitions;
        }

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
