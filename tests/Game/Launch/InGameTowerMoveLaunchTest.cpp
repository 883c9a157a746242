#include "Game/Launch/InGameMenuMatch.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"
#include "Support/UI/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Events/NetworkEventRecords.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Screens/BlankScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"
#include "Game/ZorbsXR9Game.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace InGameTowerMoveLaunchTestDetail
{
constexpr int kItmFrames = 100000;

// A headless match drawn over the menu with an aircraft tower and a tower to move on the local side; the move
// screen opens for the aircraft as its redeploy ability opens it.
class CInGameTowerMoveLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kItmFrames));
        ASSERT_TRUE(driver.RunUntilMenuSettled(3000));
        SMatchStart start;
        start.towers = {"RodaReraru", "ZoziRavud"};
        match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch.Path().string(), start, nullptr, nullptr,
                                                 driver.GetGame().m_pTextureManager);
        ASSERT_TRUE(match->GetStartError().empty()) << match->GetStartError();
        match->SetSentObserver([this](const SMatchMessage &message) { sent.push_back(message.bytes); });
        local = match->GetScreen().GetBundle(0);
        ASSERT_NE(local, nullptr);
        centre = local->m_pMap->GetBoardCentre();
        driver.GetGame().m_pScreenManager->AddScreen(new CInGameMenuMatchHolder(*match), nullptr, 0, -1.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning("BlankScreen", kItmFrames));
        base = Build("ZoziRavud", 20.0f, 30.0f);
        ASSERT_NE(base, nullptr);
        for (CBaseTower *sub : base->m_subTowers)
            if ((carrier = dynamic_cast<CAircraft *>(sub)) != nullptr)
                break;
        ASSERT_NE(carrier, nullptr);
        for (CWeaponSlot *slot : carrier->m_weaponSlots)
            if (slot != nullptr && (weapon = slot->GetWeapon()) != nullptr)
                break;
        ASSERT_NE(weapon, nullptr);
        tower = Build("RodaReraru", 60.0f, -50.0f);
        ASSERT_NE(tower, nullptr);
        tower = local->m_pTowerManager->GetTowerByID(tower->GetId());
        ASSERT_NE(tower, nullptr);
    }

    CBaseTower *Build(const char *type, float x, float y)
    {
        return BuildInGameMenuTower(*match, *local, type, x, y);
    }
    CInGameTowerSelectionScreen *Open()
    {
        weapon->StartCooldown();
        if (!CInGameTowerSelectionScreen::OpenForRedeploy(driver.GetGame().m_pScreenManager, local, carrier, weapon) ||
            !driver.RunUntilScreenRunning(CInGameTowerSelectionScreen::kName, kItmFrames))
            return nullptr;
        driver.RunFrames(1);
        return dynamic_cast<CInGameTowerSelectionScreen *>(driver.FindScreen(CInGameTowerSelectionScreen::kName));
    }
    bool Closed()
    {
        return driver.RunUntil([this] { return driver.FindScreen(CInGameTowerSelectionScreen::kName) == nullptr; },
                               3000);
    }

    CUIDriver driver;
    const CTempFolder scratch {"zg_in_game_tower_move"};
    std::unique_ptr<CHeadlessMatch> match;
    CGameSystemPointers *local = nullptr;
    CVec2 centre;
    CBaseTower *base = nullptr;
    CAircraft *carrier = nullptr;
    CWeapon *weapon = nullptr;
    CBaseTower *tower = nullptr;
    std::vector<std::string> sent;
};

// Which towers may be carried: none of the fixed kinds, a "SuperRaziri" only below tier 4 of path 0.
TEST(InGameTowerMoveRules, FixedKindsAndAircraftStayWhereTheyAre)
{
    struct SCase
    {
        std::uint64_t type;
        std::int32_t level0;
        bool aircraft;
        bool movable;
    };
    const SCase cases[] = {
        {0x2, 0, false, true},
        {CInGameTowerSelectionScreen::kSuperRaziri, 3, false, true},
        {CInGameTowerSelectionScreen::kSuperRaziri, 4, false, false},
        {CInGameTowerSelectionScreen::kZorodoVave, 0, false, false},
        {CInGameTowerSelectionScreen::kRaziriVillage, 2, false, false},
        {0x2, 0, true, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.type);
        CTowerIdAllocator ids;
        CBaseTower candidate(ids);
        candidate.m_properties.type = c.type;
        candidate.m_properties.isAircraft = c.aircraft;
        for (std::int32_t i = 0; i < c.level0; ++i)
            candidate.IncrementUpgradeLevel(0);
        EXPECT_EQ(CInGameTowerSelectionScreen::IsMovable(candidate), c.movable);
    }
}

// A touch 64 units from the tower picks it, one at 66 cancels with the ability ready again; so does back.
TEST_F(CInGameTowerMoveLaunch, APickNeedsATouchWithin65UnitsAndCancellingRefillsTheAbility)
{
    const CVec2 at = tower->GetPosition();
    CInGameTowerSelectionScreen *screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(weapon->m_state, CWeapon::kReady) << "held ready while open";
    driver.TapAt(at + CVec2(0.0f, -66.0f));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);

    screen = Open();
    ASSERT_NE(screen, nullptr);
    driver.PressAt(at + CVec2(0.0f, -64.0f));
    driver.RunFrames(1);
    EXPECT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Dragging);
    EXPECT_EQ(screen->GetSelectedId(), tower->GetId());
    driver.ReleaseAt(base->GetPosition());
    driver.RunFrames(1);
    EXPECT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Choosing) << "a refused drop chooses again";
    ASSERT_EQ(driver.FindScreen(CInGameTowerSelectionScreen::kName), screen);

    weapon->StartCooldown();
    driver.PressBackKey();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);
    EXPECT_TRUE(sent.empty() || std::none_of(sent.begin(), sent.end(), [](const std::string &bytes) {
                    std::int32_t type = -1;
                    std::memcpy(&type, bytes.data(), 4);
                    return type == eNET_OpponentRedeploy;
                }));
}

// A valid drop sends the carrier off with the tower and tells the opponent with record 29 (ids and the drop
// from the carrier's parent tower); the ability's cooldown starts. Over the opponent's board the red overlay
// rises by the frame time to 0.5 and falls back when the finger returns.
TEST_F(CInGameTowerMoveLaunch, AValidDropSendsTheCarrierAndRecord29)
{
    CInGameTowerSelectionScreen *screen = Open();
    ASSERT_NE(screen, nullptr);
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    const CVec2 overOpponent(board[1] + (board[1] - board[0]) / 2.0f, centre.y);
    driver.PressAt(tower->GetPosition());
    driver.RunFrames(1);
    ASSERT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Dragging);
    driver.MoveTo(overOpponent);
    float previous = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        driver.RunFrames(1);
        EXPECT_GE(screen->GetOverlayLevel(), previous);
        previous = screen->GetOverlayLevel();
    }
    EXPECT_FLOAT_EQ(screen->GetOverlayLevel(), 0.5f);
    EXPECT_FALSE(screen->IsDropValid());
    driver.SaveScreenshot("in_game_tower_move_overlay.png");
    const CVec2 drop = tower->GetPosition() + CVec2(12.0f, 0.0f);
    driver.MoveTo(drop);
    driver.RunFrames(10);
    EXPECT_LT(screen->GetOverlayLevel(), 0.5f);
    EXPECT_TRUE(screen->IsDropValid());
    driver.SaveScreenshot("in_game_tower_move_drag.png");
    sent.clear();
    driver.ReleaseAt(drop);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kRedeployTower);
    EXPECT_EQ(weapon->m_state, CWeapon::kCoolingDown);
    match->RunFrame(1);
    const SOpponentRedeploy expected = CInGameTowerSelectionScreen::RedeployRecord(*carrier, tower->GetId(), drop);
    std::vector<std::string> redeploys;
    for (const std::string &bytes : sent)
    {
        std::int32_t type = -1;
        std::memcpy(&type, bytes.data(), 4);
        if (type == eNET_OpponentRedeploy)
            redeploys.push_back(bytes);
    }
    ASSERT_EQ(redeploys.size(), 1u);
    std::string bytes;
    for (std::int32_t word : {static_cast<std::int32_t>(eNET_OpponentRedeploy), expected.TowerID, expected.TargetTowerID})
        bytes.append(reinterpret_cast<const char *>(&word), 4);
    for (float value : {expected.Position.x, expected.Position.y})
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    EXPECT_EQ(redeploys[0], bytes);
    EXPECT_EQ(expected.TowerID, static_cast<std::int32_t>(carrier->GetId()));
    EXPECT_FLOAT_EQ(expected.Position.x, drop.x - base->GetPosition().x);
}
} // namespace InGameTowerMoveLaunchTestDetail
