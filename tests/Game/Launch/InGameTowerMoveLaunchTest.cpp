/*
 * Launches the application, draws a headless match over its main menu and drives the tower move
 * screen by touch and back key. SItmWorld does the shared work: Start builds the match and its two
 * towers, Open raises the screen for the carrier's weapon, and Closed waits until it is gone, so
 * they must be called in that order. Driver frames draw the match but do not step it; match frames
 * are run separately. The checks read the screen's state, the weapon's state and the bytes
 * gathered in sent.
 */
#include "Game/Launch/InGameMenuMatch.h"
#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/BlankScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace InGameTowerMoveLaunchTestDetail
{
constexpr int kItmFrames = 100000;

// A headless match drawn over the menu with an aircraft tower and a tower to move on the local side; the move
// screen opens for the aircraft as its redeploy ability opens it.
struct SItmWorld
{
    // Stops at the first step that fails and returns false, leaving later pointers null. The
    // driver must outlive this object, since its address is kept for Open and Closed.
    bool Start(CUIDriver &ui, const char *folder)
    {
        driverOf = &ui;
        if (!(ui.Launch() && ui.RunUntilScreenRunning("MainMenuScreen", kItmFrames) && ui.RunUntilMenuSettled(3000)))
            return false;
        scratch = std::make_unique<CTempFolder>(folder);
        SMatchStart start;
        // Both types that are built below have to be in the loadout. The second one supplies the
        // aircraft as a sub-tower.
        start.towers = {"RodaReraru", "ZoziRavud"};
        // The match is handed the application's texture manager, so the application must already
        // be launched here.
        match = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, scratch->Path().string(), start, nullptr, nullptr,
                                                 ui.GetGame().m_pTextureManager);
        if (!match->GetStartError().empty())
            return false;
        // The callback captures this object's address, so the world must stay where it is while
        // the match lives.
        match->SetSentObserver([this](const SMatchMessage &message) { sent.push_back(message.bytes); });
        local = match->GetScreen().GetBundle(0);
        if (local == nullptr)
            return false;
        centre = local->m_pMap->GetBoardCentre();
        ui.GetGame().m_pScreenManager->AddScreen(new CInGameMenuMatchHolder(*match), nullptr, 0, -1.0f);
        if (!ui.RunUntilScreenRunning("BlankScreen", kItmFrames))
            return false;
        base = BuildInGameMenuTower(*match, *local, "ZoziRavud", 20.0f, 30.0f);
        if (base == nullptr)
            return false;
        // The assignment sits in the condition: the loop ends on the first aircraft, and a failed
        // cast puts null back, so carrier is null when no sub-tower is an aircraft.
        for (CBaseTower *sub : base->m_subTowers)
            if ((carrier = dynamic_cast<CAircraft *>(sub)) != nullptr)
                break;
        if (carrier == nullptr)
            return false;
        for (CWeaponSlot *slot : carrier->m_weaponSlots)
            if (slot != nullptr && (weapon = slot->GetWeapon()) != nullptr)
                break;
        // The two offsets differ by 40 and 80, about 89 units, so a touch on one tower's centre is
        // outside the other's 65 unit pick range.
        CBaseTower *built = BuildInGameMenuTower(*match, *local, "RodaReraru", 60.0f, -50.0f);
        tower = built != nullptr ? local->m_pTowerManager->GetTowerByID(built->GetId()) : nullptr;
        return weapon != nullptr && tower != nullptr;
    }
    // Returns null when opening is refused or the screen never runs. The cooldown is started
    // first, so a ready weapon seen afterwards is the result of opening the screen and not a
    // leftover state.
    CInGameTowerSelectionScreen *Open()
    {
        CUIDriver &ui = *driverOf;
        weapon->StartCooldown();
        // No input fires a redeploy: no shipped weapon has the RedeployTower task, so no ability button opens this.
        if (!CInGameTowerSelectionScreen::OpenForRedeploy(ui.GetGame().m_pScreenManager, local, carrier, weapon) ||
            !ui.RunUntilScreenRunning(CInGameTowerSelectionScreen::kName, kItmFrames))
            return nullptr;
        ui.RunFrames(1);
        return dynamic_cast<CInGameTowerSelectionScreen *>(ui.FindScreen(CInGameTowerSelectionScreen::kName));
    }
    // Waits rather than just looks: frames run until the screen can no longer be found, and false
    // means it was still there at the limit.
    bool Closed()
    {
        CUIDriver &ui = *driverOf;
        return ui.RunUntil([&ui] { return ui.FindScreen(CInGameTowerSelectionScreen::kName) == nullptr; }, 3000);
    }

    CUIDriver *driverOf = nullptr;
    // Declared before the match, so it is destroyed after it and the folder outlasts the match
    // that was given its path.
    std::unique_ptr<CTempFolder> scratch;
    std::unique_ptr<CHeadlessMatch> match;
    CGameSystemPointers *local = nullptr;
    CVec2 centre;
    CBaseTower *base = nullptr;
    CAircraft *carrier = nullptr;
    CWeapon *weapon = nullptr;
    CBaseTower *tower = nullptr;
    // Raw bytes of each observed message, gathered from Start onwards, so a test interested in one
    // action clears it first.
    std::vector<std::string> sent;
};

// The application outlives the match drawn in it.
struct SItmApplication
{
    CUIDriver driver;
};

// Bases are built left to right and destroyed in reverse, so the match goes before the driver
// whose textures it borrows.
class CInGameTowerMoveLaunch : public ::testing::Test, protected SItmApplication, protected SItmWorld
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may use the world's
    // pointers unchecked.
    void SetUp() override { ASSERT_TRUE(Start(driver, "zg_in_game_tower_move")); }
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
    // Neighbouring rows isolate one rule each: levels 3 and 4 bracket the tier limit, while the
    // two 0x2 rows differ only in the aircraft flag.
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
        // The level is reached by upgrading, so level0 of 4 means four increments on path 0.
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
    // Pressed without a release, because the drag state exists only while the finger is down.
    driver.PressAt(at + CVec2(0.0f, -64.0f));
    driver.RunFrames(1);
    EXPECT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Dragging);
    EXPECT_EQ(screen->GetSelectedId(), tower->GetId());
    driver.ReleaseAt(base->GetPosition());
    driver.RunFrames(1);
    EXPECT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Choosing) << "a refused drop chooses again";
    // The same pointer shows that the refused drop left this very screen open.
    ASSERT_EQ(driver.FindScreen(CInGameTowerSelectionScreen::kName), screen);

    // Takes the weapon out of ready, so the check after the back key can pass only if cancelling
    // refills it.
    weapon->StartCooldown();
    driver.PressBackKey();
    ASSERT_TRUE(Closed());
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);
    EXPECT_TRUE(sent.empty() || std::none_of(sent.begin(), sent.end(), [](const std::string &bytes) {
                    std::int32_t type = -1;
                    // The type is the first four bytes of a message, copied out because the
                    // string's buffer need not be aligned for an integer.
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
    // Half a board width past the right edge: with edges at 0 and 400, x is 600.
    const CVec2 overOpponent(board[1] + (board[1] - board[0]) / 2.0f, centre.y);
    driver.PressAt(tower->GetPosition());
    driver.RunFrames(1);
    ASSERT_EQ(screen->GetState(), CInGameTowerSelectionScreen::eState_Dragging);
    driver.MoveTo(overOpponent);
    float previous = 0.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        driver.RunFrames(1);
        // Equality is allowed because the level stays at its cap once it gets there.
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
    // Drops what was sent while the towers were built, leaving only messages that follow the drop.
    sent.clear();
    driver.ReleaseAt(drop);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(carrier->GetFlightMode(), CAircraft::kRedeployTower);
    EXPECT_EQ(weapon->m_state, CWeapon::kCoolingDown);
    // The match needs a frame of its own before the messages are read, as the driver's frames do
    // not step it.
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
    // The expected message is five 4-byte values, 20 bytes with no padding: type, carrier id,
    // tower id, x, y. Comparing whole strings also catches extra bytes or a changed order.
    std::string bytes;
    for (std::int32_t word : {static_cast<std::int32_t>(eNET_OpponentRedeploy), expected.TowerID, expected.TargetTowerID})
        bytes.append(reinterpret_cast<const char *>(&word), 4);
    for (float value : {expected.Position.x, expected.Position.y})
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    EXPECT_EQ(redeploys[0], bytes);
    // The expected record comes from the screen's own function, so these two checks tie it to
    // values worked out separately. With base at offset 20 and the tower at 60, the drop at 72
    // gives x = 52.
    EXPECT_EQ(expected.TowerID, static_cast<std::int32_t>(carrier->GetId()));
    EXPECT_FLOAT_EQ(expected.Position.x, drop.x - base->GetPosition().x);
}
} // namespace InGameTowerMoveLaunchTestDetail

namespace InGameTowerMoveLaunchTestDetail
{
// Each device form pictures the move screen: the narrow phone hides what lies below it and centres the prompt
// on the screen, the wide phone and the tablet keep the match in view and centre it on the player's board.
TEST(InGameTowerMoveForms, ThePromptStandsOverTheBoardOrTheScreenByDevice)
{
    struct SItmForm
    {
        const char *name;
        int width;
        int height;
        bool tablet;
        bool opaque;
    };
    // Width to height is 1.5, 1.775 and 1.33, so the tablet is the narrowest of all and still not
    // opaque: the tablet flag matters, not the shape alone.
    const SItmForm forms[] = {{"phone", 960, 640, false, true},
                              {"widescreen", 1136, 640, false, false},
                              {"tablet", 1024, 768, true, false}};
    for (const SItmForm &form : forms)
    {
        SCOPED_TRACE(form.name);
        // Made anew for each form and before the world, so the world is destroyed first.
        CUIDriver driver(CUIDriver::Device(form.width, form.height, form.tablet));
        SItmWorld world;
        ASSERT_TRUE(world.Start(driver, "zg_in_game_tower_move_forms"));
        CInGameTowerSelectionScreen *screen = world.Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ((screen->GetFlags() & CBaseScreen::eFlag_Opaque) != 0, form.opaque);
        const std::array<float, 4> &board = world.local->m_pMap->GetBoard();
        // Only x is compared, so the 0 passed as the board's y has no bearing on the check.
        const float expected = form.opaque ? static_cast<float>(GetScreenMetrics()->logicalWidth) / 2.0f
                                           : CGameScreen::BoardToScreen(screen, CVec2((board[0] + board[1]) / 2.0f, 0.0f)).x;
        EXPECT_FLOAT_EQ(screen->GetPromptX(), expected);
        driver.RunFrames(5);
        EXPECT_FALSE(driver.SaveScreenshot(std::string("in_game_tower_move_") + form.name + ".png").empty());
        // Closes the screen while the carrier and weapon it was opened with still exist.
        driver.PressBackKey();
        ASSERT_TRUE(world.Closed());
    }
}
} // namespace InGameTowerMoveLaunchTestDetail
