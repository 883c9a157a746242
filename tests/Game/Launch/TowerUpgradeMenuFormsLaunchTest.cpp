/*
 * Launches the game once per device form, opens a local match in it and drives the tower upgrade
 * menu through simulated taps and keys. The parts share one chain: the driver owns the running
 * game, the match screen found in it yields the local side's pointers, and the tower and the
 * collectable are put on that side's board. Screens change over several frames, so the test waits
 * with a frame limit before it looks at the result. A small event observer records what the
 * closing tap collected.
 */
#include "Support/UI/LocalMatchOpening.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TowerUpgradeMenuFormsLaunchTestDetail
{
constexpr int kTufFrames = NLocalMatchOpening::kOpenFrames;

// Subscribed for exactly its own lifetime: the destructor passes null to drop the subscription, so
// the event manager must outlive the object.
class CTufCollected : public CObserver<CCollectedCollectablesEvent>
{
public:
    explicit CTufCollected(CEventManager *events) { Subscribe(events); }
    ~CTufCollected() override { Subscribe(nullptr); }
    void HandleEvent(CCollectedCollectablesEvent *event, bool &) override
    {
        // Ids are appended across events, so a collectable reported twice would appear twice and
        // fail the exact comparison in the test.
        ids.insert(ids.end(), event->m_ids.begin(), event->m_ids.end());
    }
    std::vector<std::uint64_t> ids;
};

struct STufForm
{
    // Used in the failure trace and in the screenshot's file name, so it must differ between
    // forms.
    const char *name;
    int width;
    int height;
    bool tablet;
};

// An own tower placed at once at the board point.
CBaseTower *TufPlace(CGameSystemPointers &side, const char *definition, const CVec2 &at)
{
    // A null result goes back to the caller, whose assertion then stops the test before the tower
    // is used.
    CBaseTower *tower = side.m_pTowerFactory->InstantiateByName(definition);
    if (tower == nullptr)
        return nullptr;
    // The position is set first, so that the tower is confirmed at the requested point.
    tower->SetPosition(at.x, at.y);
    side.m_pTowerManager->ConfirmPlacement(*tower, side.m_pAircraftManager);
    return tower;
}
} // namespace TowerUpgradeMenuFormsLaunchTestDetail

using namespace TowerUpgradeMenuFormsLaunchTestDetail;

// In each device form a tap on an own tower opens the menu the factory gives there, pictured. While the phone's
// menu is open the HUD's quit tab makes way and its ability list rises; a tap away from the towers closes the
// menu and still collects the collectable under it; closed, the HUD is as before. The tablet's menu keeps the
// tower panel's digit keys working.
TEST(TowerUpgradeMenuFormsLaunch, EachFormOpensFromATapOnATowerAndLeavesTheHudItsTaps)
{
    const STufForm forms[] = {{"phone", 960, 640, false}, {"widescreen", 1136, 640, false}, {"tablet", 1024, 768, true}};
    for (const STufForm &form : forms)
    {
        SCOPED_TRACE(form.name);
        // A new driver for each form, so money, towers and screens don't carry over from the
        // previous one.
        CUIDriver driver(CUIDriver::Device(form.width, form.height, form.tablet));
        ASSERT_TRUE(NLocalMatchOpening::OpenLocalMatch(driver, {"ZadiDaviv", "RodaReraru"}));
        auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        ASSERT_NE(match, nullptr);
        CGameSystemPointers *local = match->GetBundle(0);
        ASSERT_NE(local, nullptr);
        auto *hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
        ASSERT_NE(hud, nullptr);
        // Null on the tablet; the phone-only checks below use this pointer as their switch.
        auto *phoneHud = dynamic_cast<CGameHudScreen_Phone *>(hud);
        EXPECT_EQ(phoneHud == nullptr, form.tablet);
        local->m_pGameProfile->m_money = 5000.0;
        const CVec2 centre = local->m_pMap->GetBoardCentre();
        CBaseTower *tower = TufPlace(*local, "RodaReraru.tower", centre + CVec2(40.0f, 20.0f));
        ASSERT_NE(tower, nullptr);
        driver.RunFrames(2);

        // Returns a bool instead of asserting, because a fatal gtest assertion can't be used in a
        // lambda that returns a value. The tablet part calls it again after the menu has closed.
        const auto openMenu = [&] {
            driver.TapAt(match->BoardToScreen(tower->GetPosition()));
            return driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kTufFrames);
        };
        ASSERT_TRUE(openMenu());
        auto *menu = dynamic_cast<CTowerUpgradeScreen *>(driver.FindScreen(CTowerUpgradeScreen::kName));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(dynamic_cast<CTowerUpgradeScreen_Tablet *>(menu) != nullptr, form.tablet);
        EXPECT_EQ(dynamic_cast<CTowerUpgradeScreen_Phone *>(menu) != nullptr, !form.tablet);
        EXPECT_EQ(driver.ReadText(CTowerUpgradeScreen::kName, CTowerUpgradeScreen::kTextName), "Roda Reraru");
        driver.RunFrames(10);
        EXPECT_FALSE(driver.SaveScreenshot(std::string("tower_upgrade_menu_form_") + form.name + ".png").empty());
        if (phoneHud != nullptr)
        {
            ASSERT_NE(phoneHud->GetQuitTab(), nullptr);
            EXPECT_FALSE(phoneHud->GetQuitTab()->IsShown()) << "the quit tab makes way";
            EXPECT_LT(phoneHud->GetAbilityRaise(), 0.0f) << "the ability list rises (up the screen)";
        }

        // A collectable away from the towers: the tap that closes the menu takes it.
        CTufCollected collected(local->m_pEventManager);
        auto *collectable = new CCollectableTask();
        collectable->m_typeIndex = CCollectableTask::kTypeIndex;
        collectable->m_collectableId = 7001;
        collectable->m_duration = -1.0f;
        // The tower stands at (+40, +20) from the centre, so this spot is 90 across and 70 down or
        // up from it, about 114 units away.
        const CVec2 spot = centre + CVec2(-50.0f, -50.0f);
        collectable->SetPosition(spot);
        local->m_pWeaponTaskManager->Add(collectable);
        driver.TapAt(match->BoardToScreen(spot));
        // Once the screen is gone the menu pointer is stale, and nothing below uses it.
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, kTufFrames));
        ASSERT_TRUE(driver.RunUntil([&] { return !collected.ids.empty(); }, kTufFrames));
        EXPECT_EQ(collected.ids, (std::vector<std::uint64_t> {7001}));
        if (phoneHud != nullptr)
        {
            EXPECT_TRUE(phoneHud->GetQuitTab()->IsShown());
            EXPECT_FLOAT_EQ(phoneHud->GetAbilityRaise(), 0.0f);
        }

        if (form.tablet)
        {
            // With a pointer, the tower panel's "1" starts a placement of its first tower over the open menu.
            ASSERT_TRUE(openMenu());
            driver.UsePointer(true);
            // The pointer is moved over the board, 80 units to the side of the tower, before the
            // key is pressed.
            driver.MoveTo(match->BoardToScreen(centre + CVec2(-40.0f, 30.0f)));
            driver.RunFrames(1);
            driver.PressKey('1');
            ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, kTufFrames));
            auto *placement = dynamic_cast<CTowerPlacementScreen *>(driver.FindScreen(CTowerPlacementScreen::kName));
            ASSERT_NE(placement, nullptr);
            ASSERT_NE(placement->GetPreview(), nullptr);
            // ZadiDaviv is the first name in the list the match was opened with, hence the tower
            // behind "1".
            EXPECT_EQ(placement->GetPreview()->m_properties.type, FlagNames::TowerType::kZadiDaviv);
            EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; },
                                        kTufFrames))
                << "a new placement closes the menu";
            placement->CancelPlacement();
        }
    }
}
