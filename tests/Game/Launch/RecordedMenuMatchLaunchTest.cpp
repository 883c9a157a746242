#include "Game/Launch/InGameMenuMatch.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/TempFolder.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace RecordedMenuMatchLaunchTestDetail
{
constexpr int kRmmFrames = 100000;
constexpr std::uint64_t kRmmStepLimit = 60ull * 60ull * 30ull;

using tRmmHashes = std::vector<std::pair<std::uint64_t, std::array<SSideHash, 2>>>;

// What the recorded run and its replay start with alike: money and a tower definition that switches hands.
void RmmSetUp(CHeadlessMatch &match)
{
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    local.m_pGameProfile->m_money = 5000.0;
    if (STowerInfo *info = local.m_pTowerFactory->GetInfo("RodaReraru.tower"))
        info->prototype->m_properties.canSwitchHand = true;
}

// The application at its menu with a recorded headless match drawn over it; the player's menu actions go
// through the real upgrade menu and tower move screen, tapped and dragged through the input path.
class CRecordedMenuMatchLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kRmmFrames));
        ASSERT_TRUE(driver.RunUntilMenuSettled(3000));
        start.towers = {"RodaReraru", "ZoziRavud"};
        match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch.Path().string(), start, &recording, nullptr,
                                                 driver.GetGame().m_pTextureManager);
        ASSERT_TRUE(match->GetStartError().empty()) << match->GetStartError();
        RmmSetUp(*match);
        match->SetStepObserver([this](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            live.emplace_back(step, sides);
        });
        local = match->GetScreen().GetBundle(0);
        driver.GetGame().m_pScreenManager->AddScreen(new CInGameMenuMatchHolder(*match), nullptr, 0, -1.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kRmmFrames));
    }

    CTowerUpgradeScreen *OpenMenu(CBaseTower *tower)
    {
        // No tap reaches this match's towers: the headless match has no HUD, and one with a HUD records no replay.
        CTowerUpgradeScreen *menu = CTowerUpgradeScreen::OpenForTower(driver.GetGame().m_pScreenManager, local, tower);
        if (menu == nullptr || !driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kRmmFrames))
            return nullptr;
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerUpgradeScreen::kSheet); }, kRmmFrames);
        return menu;
    }
    bool MenuClosed()
    {
        return driver.RunUntil([this] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, 3000);
    }
    // A tap on the open menu, then a step of the match.
    bool TapAndStep(const char *button)
    {
        const bool tapped = driver.Tap(CTowerUpgradeScreen::kName, button);
        match->RunFrame(1);
        return tapped;
    }

    CUIDriver driver;
    const CTempFolder scratch {"zg_recorded_menu_match"};
    SMatchStart start;
    SMatchRecording recording;
    std::unique_ptr<CHeadlessMatch> match;
    CGameSystemPointers *local = nullptr;
    tRmmHashes live;
};

// Upgrades, targeting, hand and flight changes, a tower moved by an aircraft and a sale made through the real
// screens enter the match between steps; the recording of the match replays headless, over the application's
// texture manager and over the harness's own, to the same per-step hashes and the same sent records.
TEST_F(CRecordedMenuMatchLaunch, MenuActionsThroughTheScreensReplayToTheSameHashes)
{
    CBaseTower *sold = BuildInGameMenuTower(*match, *local, "RodaReraru", 60.0f, -50.0f);
    CBaseTower *moved = BuildInGameMenuTower(*match, *local, "RodaReraru", -60.0f, 40.0f);
    CBaseTower *pad = BuildInGameMenuTower(*match, *local, "ZoziRavud", 20.0f, 30.0f);
    ASSERT_NE(sold, nullptr);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(pad, nullptr);
    const std::uint32_t soldId = sold->GetId();
    for (int frame = 0; frame < 30; ++frame)
        match->RunFrame(1);

    ASSERT_NE(OpenMenu(sold), nullptr);
    const double before = local->m_pGameProfile->m_money;
    ASSERT_TRUE(TapAndStep("FirstUpgrade"));
    EXPECT_EQ(sold->GetUpgradeLevel(0), 1);
    EXPECT_LT(local->m_pGameProfile->m_money, before);
    ASSERT_TRUE(TapAndStep("NextTargetMode"));
    ASSERT_TRUE(TapAndStep("SwitchHand"));
    EXPECT_TRUE(sold->m_mirrored);
    driver.SaveScreenshot("recorded_menu_match_upgrade.png");
    driver.PressBackKey();
    ASSERT_TRUE(MenuClosed());
    match->RunFrame(1);

    CAircraft *carrier = nullptr;
    for (CBaseTower *sub : pad->m_subTowers)
        if ((carrier = dynamic_cast<CAircraft *>(sub)) != nullptr)
            break;
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(OpenMenu(pad), nullptr);
    ASSERT_TRUE(TapAndStep("NextFlightMode"));
    EXPECT_EQ(carrier->m_defaultFlightPath, 1);
    driver.PressBackKey();
    ASSERT_TRUE(MenuClosed());
    for (int frame = 0; frame < 20; ++frame)
        match->RunFrame(1);

    // The carrier's ability picks the tower and drops it beside where it stood.
    CWeapon *weapon = nullptr;
    for (CWeaponSlot *slot : carrier->m_weaponSlots)
        if (slot != nullptr && (weapon = slot->GetWeapon()) != nullptr)
            break;
    ASSERT_NE(weapon, nullptr);
    // No input fires a redeploy: no shipped weapon has the RedeployTower task, so no ability button opens this.
    ASSERT_TRUE(CInGameTowerSelectionScreen::OpenForRedeploy(driver.GetGame().m_pScreenManager, local, carrier, weapon));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CInGameTowerSelectionScreen::kName, kRmmFrames));
    driver.RunFrames(1);
    match->RunFrame(1);
    const CVec2 drop = moved->GetPosition() + CVec2(12.0f, 0.0f);
    driver.PressAt(moved->GetPosition());
    driver.RunFrames(1);
    driver.MoveTo(drop);
    driver.RunFrames(5);
    driver.ReleaseAt(drop);
    ASSERT_TRUE(driver.RunUntil(
        [this] { return driver.FindScreen(CInGameTowerSelectionScreen::kName) == nullptr; }, 3000));
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kRedeployTower);
    for (int frame = 0; frame < 30; ++frame)
        match->RunFrame(1);

    ASSERT_NE(OpenMenu(sold), nullptr);
    ASSERT_TRUE(TapAndStep("Sell"));
    // The sale is asked first.
    ASSERT_TRUE(driver.RunUntilPopupOpen(CConfirmationScreen::kName, 3000));
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName,
                           std::string(CConfirmationScreen::kYesPrefix) + CTowerUpgradeScreen::kSellSuffix));
    match->RunFrame(1);
    ASSERT_TRUE(MenuClosed());
    for (int frame = 0; frame < 120; ++frame)
        match->RunFrame(1);
    EXPECT_EQ(local->m_pTowerManager->GetTowerByID(soldId), nullptr);
    match.reset();

    std::vector<SPanelAction::eKind> kinds;
    for (const SLocalCommand &command : recording.commands)
        if (command.action == "panel")
            kinds.push_back(command.panel.kind);
    using eKind = SPanelAction::eKind;
    EXPECT_EQ(kinds, (std::vector<eKind> {eKind::UpgradeTower, eKind::TargetMode, eKind::SwitchHand, eKind::FlightPath,
                                          eKind::RedeployHold, eKind::Redeploy, eKind::SellTower}));

    SMatchRecording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(recording), read, error)) << error;
    // Over the application's texture manager and over the harness's own: the match reads the same sprite
    // information from both, whichever sheets the application has loaded.
    for (CTextureManager *textures : {driver.GetGame().m_pTextureManager, static_cast<CTextureManager *>(nullptr)})
    {
        SCOPED_TRACE(textures != nullptr ? "application's textures" : "harness's textures");
        tRmmHashes replayed;
        {
            CHeadlessMatch replay(QF_SOURCE_DIR, scratch.Path().string(), read.start, nullptr, &read, textures);
            ASSERT_TRUE(replay.GetStartError().empty()) << replay.GetStartError();
            RmmSetUp(replay);
            replay.SetStepObserver([&replayed](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
                replayed.emplace_back(step, sides);
            });
            replay.RunRecordedFrames(kRmmStepLimit);
            EXPECT_EQ(replay.GetDepartureStep(), 0u) << replay.GetDeparturePart();
            EXPECT_EQ(replay.GetUncheckedHashes(), 0u);
        }
        ASSERT_EQ(replayed.size(), live.size());
        for (std::size_t i = 0; i < live.size(); ++i)
            ASSERT_EQ(FirstDifference(live[i].second, replayed[i].second), "") << "step " << live[i].first;
    }
}
} // namespace RecordedMenuMatchLaunchTestDetail
