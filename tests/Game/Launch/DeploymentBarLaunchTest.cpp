#include "Game/Launch/InGameMenuMatch.h"
#include "Support/UI/UIDriver.h"

#include "Game/Events/NetworkEventRecords.h"
#include "Game/Factories/FlagTables.h"
#include "Game/Factories/GameRules.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UI/AbilitySelectionButton.h"
#include "Game/Objects/UI/TowerSelectionButtons.h"
#include "Game/Objects/Waves/RoundManager.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Generic/Game/DeploymentBar.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"
#include "Game/Screens/Phone/Game/AbilitiesSelectionScreen_Phone.h"
#include "Game/Screens/Tablet/Game/AbilitiesSelectionScreen_Tablet.h"
#include "Game/Screens/Widescreen/Game/AbilitiesSelectionScreen_Phone5.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Game/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace DeploymentBarLaunchTestDetail
{
constexpr int kDbMenuFrames = 100000;
constexpr int kDbOpenFrames = 600;

// A local offline match on a device of the size, with the phone deployment bar opened over it when asked; the
// local side's records are kept.
template <int Width, int Height, bool Tablet> class TDeploymentBarLaunch : public testing::Test
{
protected:
    static CUIDriver::SOptions Device()
    {
        CUIDriver::SOptions options;
        options.width = Width;
        options.height = Height;
        options.tablet = Tablet;
        return options;
    }
    void SetUp() override { CAbilitiesSelectionScreen_Phone::ResetRememberedPositions(); }
    void TearDown() override { CAbilitiesSelectionScreen_Phone::ResetRememberedPositions(); }

    bool OpenMatch()
    {
        if (!driver.Launch() || !(driver.RunUntilScreenRunning("MainMenuScreen", kDbMenuFrames) &&
                                  driver.RunUntilMenuSettled(kDbMenuFrames)))
            return false;
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        auto packet = std::make_unique<SGameScreenPacket>();
        packet->sideIndex = 0;
        packet->onlineMatch = false;
        packet->mapName = "Meadow";
        packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
        packet->players[0].towerLoadout = {"ZadiDaviv"};
        if (!CGameScreen::OpenBehindTransition(std::move(packet), bundle) ||
            !driver.RunUntilScreenRunning("GameScreen", kDbOpenFrames) ||
            !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kDbOpenFrames))
            return false;
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        if (match == nullptr || match->GetGame(0) == nullptr)
            return false;
        local = match->GetBundle(0);
        match->GetGame(0)->SetRecordSink(
            [this](const SNetworkEventData &record)
            {
                std::ostringstream bytes;
                record.WriteBinary(bytes);
                sent.push_back({record.Type, bytes.str()});
            });
        return true;
    }
    // The phone bar over the match, at rest once it has slid in.
    bool OpenBar()
    {
        bar = new CAbilitiesSelectionScreen_Phone(local);
        SAbilitiesSelectionData data;
        data.parent = match;
        match->AddScreen(bar, &data, 0, -1.0f);
        return driver.RunUntil(
            [&]
            { return bar->GetState() == CBaseScreen::eState_Running && bar->IsSlideHeld() && bar->GetSlide() >= 1.0f; },
            kDbOpenFrames);
    }
    std::uint64_t Type(const char *name) const
    {
        return local->m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, name);
    }
    std::vector<std::uint64_t> ListedAgents() const
    {
        std::vector<std::uint64_t> types;
        for (CBaseScrollerItem *item : bar->GetAgentList()->GetItems())
            if (auto *agent = dynamic_cast<CTowerSelectionButtons *>(item))
                types.push_back(agent->m_towerType);
        return types;
    }
    std::size_t AbilityRecords() const
    {
        std::size_t count = 0;
        for (const auto &entry : sent)
            count += entry.first == eNET_OpponentUsedAbility ? 1 : 0;
        return count;
    }
    CBaseScreen *Placement() const { return driver.FindScreen(CTowerPlacementScreen::kName); }
    // Where the list draws its item, in logical units.
    static CVec2 ItemCentre(const CDynamicScroller &list, int index)
    {
        const CVec3 origin = list.GetAccumulatedPosition();
        return CVec2(origin.x, origin.y) + list.m_step * (list.GetScrollPosition() + static_cast<float>(index));
    }
    void TapItem(const CDynamicScroller &list, int index) { driver.TapAt(ItemCentre(list, index)); }
    // A finger pressed on the item and moved the distance off it, held there.
    void DragItem(const CDynamicScroller &list, int index, const CVec2 &by)
    {
        const CVec2 from = ItemCentre(list, index);
        driver.PressAt(from);
        driver.RunFrames(1);
        driver.MoveTo(from + by);
        driver.RunFrames(1);
    }

    CUIDriver driver {Device()};
    CGameScreen *match = nullptr;
    CGameSystemPointers *local = nullptr;
    CAbilitiesSelectionScreen_Phone *bar = nullptr;
    std::vector<std::pair<std::int32_t, std::string>> sent;
};

// The phone form on the phone screen it is made for (480 by 320), the widescreen phone's and a tablet's.
class DeploymentBarLaunch : public TDeploymentBarLaunch<960, 640, false>
{
};
class DeploymentBarWidescreenLaunch : public TDeploymentBarLaunch<1136, 640, false>
{
};
class DeploymentBarTabletLaunch : public TDeploymentBarLaunch<1024, 768, true>
{
};
} // namespace DeploymentBarLaunchTestDetail

using DeploymentBarLaunchTestDetail::DeploymentBarLaunch;
using DeploymentBarLaunchTestDetail::DeploymentBarTabletLaunch;
using DeploymentBarLaunchTestDetail::DeploymentBarWidescreenLaunch;
using DeploymentBarLaunchTestDetail::kDbOpenFrames;

TEST_F(DeploymentBarLaunch, PhoneListsOwnedAgentsAndPlacesAnAutoPlacedOneByATapOnlyDuringARound)
{
    ASSERT_TRUE(OpenMatch());
    const std::uint64_t farmer = Type("RaziriFarmer");
    const std::uint64_t supply = Type("SupplyDropPlane");
    ASSERT_NE(farmer, 0u);
    ASSERT_NE(supply, 0u);
    // DavoZovere is owned 0 times: not listed.
    local->m_pGameProfile->AddInventoryTower(farmer, 2);
    local->m_pGameProfile->AddInventoryTower(supply, 1);
    local->m_pRoundManager->SetRoundRunning(false);
    ASSERT_TRUE(OpenBar());
    // In ascending tower type order.
    EXPECT_EQ(ListedAgents(), (std::vector<std::uint64_t>{supply, farmer}));
    driver.SaveScreenshot("deployment_bar_phone.png");

    CDynamicScroller *agents = bar->GetAgentList();
    // Between rounds a tap on the auto-placed agent opens nothing; an ordinary agent is never tapped into place.
    TapItem(*agents, 0);
    TapItem(*agents, 1);
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);
    EXPECT_EQ(bar->GetState(), CBaseScreen::eState_Running);
    EXPECT_TRUE(bar->IsSlideHeld() && bar->GetSlide() >= 1.0f) << "a tap inside the panel keeps it open";
    // An auto-placed agent is never dragged out.
    DragItem(*agents, 0, CVec2(0.0f, -30.0f));
    driver.ReleaseAt(ItemCentre(*agents, 0) + CVec2(0.0f, -30.0f));
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);
    ASSERT_EQ(bar->GetState(), CBaseScreen::eState_Running);
    ASSERT_TRUE(driver.RunUntil([&] { return bar->IsSlideHeld() && bar->GetSlide() >= 1.0f; }, kDbOpenFrames))
        << "a touch that began inside the panel and ended outside it keeps it open";

    // During a round the tap opens the placement that places it at once, and the bar closes.
    local->m_pRoundManager->SetRoundRunning(true);
    TapItem(*agents, 1);
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr) << "an ordinary agent is dragged, not tapped";
    // (The placement opens and ends in the tap's frame: the plane has no tower definition to place yet.)
    TapItem(*agents, 0);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames))
        << "the bar closes once the placement is opened";
}

TEST_F(DeploymentBarLaunch, PhoneAgentDragRefusesTheHudCornersAndAFullTypeTurnsBothFarmersRed)
{
    ASSERT_TRUE(OpenMatch());
    const std::uint64_t farmer = Type("RaziriFarmer");
    const std::uint64_t davo = Type("DavoZovere");
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    local->m_pGameProfile->AddInventoryTower(davo, 1);
    local->m_pGameRules->m_values.maxNumberOfEachTower = 1;
    ASSERT_TRUE(OpenBar());
    ASSERT_EQ(ListedAgents(), (std::vector<std::uint64_t>{farmer, davo}));
    for (CBaseScrollerItem *item : bar->GetAgentList()->GetItems())
        EXPECT_EQ(static_cast<CTowerSelectionButtons *>(item)->m_state, DeploymentBar::kAvailable);

    // A drag of an ordinary agent between rounds opens the placement, which refuses the HUD's corners. (Called
    // as the list calls it: the farmer has no tower definition yet, so a placement opened by a finger ends in
    // that frame.)
    bar->OnItemDraggedOut(bar->GetAgentList(), 0);
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() != nullptr; }, kDbOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(Placement());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetBlockedAreas().size(), 4u);
    EXPECT_FALSE(bar->IsSlideHeld()) << "a drag-out slides the bar away";
    // With no finger held the placement ends by itself.
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.FindScreen(DeploymentBar::kName) == nullptr && Placement() == nullptr; }, kDbOpenFrames));

    // One farmer on the board: both farmer items turn red with their cross and a drag starts nothing.
    // A ZadiDaviv standing in for the farmer's type.
    CBaseTower *tower = local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
    ASSERT_NE(tower, nullptr);
    tower->m_properties.type = farmer;
    const CVec2 at = local->m_pMap->GetBoardCentre();
    tower->SetPosition(at.x, at.y);
    local->m_pTowerManager->ConfirmPlacement(*tower, local->m_pAircraftManager);
    ASSERT_TRUE(OpenBar());
    for (CBaseScrollerItem *item : bar->GetAgentList()->GetItems())
    {
        auto *agent = static_cast<CTowerSelectionButtons *>(item);
        EXPECT_EQ(agent->m_state, DeploymentBar::kUnavailable) << agent->m_name;
        ASSERT_NE(agent->m_overlay, nullptr);
        EXPECT_TRUE(agent->m_overlay->IsShown()) << agent->m_name;
    }
    DragItem(*bar->GetAgentList(), 1, CVec2(0.0f, -30.0f));
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);
    driver.ReleaseAt(ItemCentre(*bar->GetAgentList(), 1) + CVec2(0.0f, -30.0f));
    driver.RunFrames(1);
}

// A tap that neither begins nor ends on the panel goes to the board, and the panel slides away and closes.
TEST_F(DeploymentBarLaunch, PhoneTapOutsideThePanelSlidesItAwayAndClosesIt)
{
    ASSERT_TRUE(OpenMatch());
    local->m_pGameProfile->AddInventoryTower(Type("RaziriFarmer"), 1);
    ASSERT_TRUE(OpenBar());
    driver.SaveScreenshot("deployment_bar_phone_open.png");
    // The info button sits above the panel's top edge: a tap there is the panel's.
    ASSERT_TRUE(driver.Tap(DeploymentBar::kName, DeploymentBar::kInfo));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("InfoBoxPopUp") != nullptr; }, kDbOpenFrames));
    EXPECT_TRUE(bar->IsSlideHeld() && bar->GetSlide() >= 1.0f);
    CBaseScreen::MarkForClose(driver.FindScreen("InfoBoxPopUp"));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("InfoBoxPopUp") == nullptr; }, kDbOpenFrames));

    driver.TapAt(CVec2(240.0f, 60.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));

    // What the panel hands to the board: a tap where a tower is drawn selects it at the side's next step.
    CWeapon *weapon =
        PlaceInGameAbilityTower(*local, local->m_pMap->GetBoardCentre(), FlagNames::WeaponName::kTurboCharge);
    ASSERT_NE(weapon, nullptr);
    CBaseTower *tower = weapon->GetTower();
    const CVec3 drawn = tower->GetWorldPosition();
    local->m_pTowerManager->m_selectedTower = nullptr;
    driver.RunFrames(2);
    ASSERT_EQ(local->m_pTowerManager->m_selectedTower, nullptr);
    const CVec2 shown = CGameScreen::BoardToScreen(match, CVec2(drawn.x, drawn.y));
    EXPECT_FALSE(DeploymentBar::HandTapToBoard(match, local, shown, shown))
        << "no collectable there";
    EXPECT_TRUE(driver.RunUntil([&] { return local->m_pTowerManager->m_selectedTower == tower; }, kDbOpenFrames));
}

// A special agent popup that keeps loading until the test lets it.
class CDbAgentPopup : public CBaseScreen
{
public:
    CDbAgentPopup() : CBaseScreen(CAbilitiesSelectionScreen_Phone::kSpecialAgentPopup) {}
    bool AreAssetsLoaded() override { return loaded; }
    bool loaded = false;
};

// The panel slides out while the special agent popup loads, stays open, and slides back once it has closed.
TEST_F(DeploymentBarLaunch, PhoneStepsAsideForTheSpecialAgentPopup)
{
    ASSERT_TRUE(OpenMatch());
    ASSERT_TRUE(OpenBar());
    auto *popup = new CDbAgentPopup();
    match->AddScreen(popup, nullptr, 0, -2.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return bar->IsSlideHeld() && bar->GetSlide() <= 0.0f; }, kDbOpenFrames));
    driver.RunFrames(10);
    EXPECT_EQ(bar->GetState(), CBaseScreen::eState_Running) << "out of the way, not closed";
    popup->loaded = true;
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetState() == CBaseScreen::eState_Running; }, kDbOpenFrames));
    CBaseScreen::MarkForClose(popup);
    ASSERT_TRUE(driver.RunUntil([&] { return bar->IsSlideHeld() && bar->GetSlide() >= 1.0f; }, kDbOpenFrames));
    EXPECT_EQ(bar->GetState(), CBaseScreen::eState_Running);
}

TEST_F(DeploymentBarLaunch, PhoneAbilityFiresOnlyDuringARoundAndTellsTheOpponentWhichWeapon)
{
    ASSERT_TRUE(OpenMatch());
    local->m_pRoundManager->SetRoundRunning(false);
    CWeapon *weapon = PlaceInGameAbilityTower(*local, local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f),
                                              FlagNames::WeaponName::kTurboCharge);
    ASSERT_NE(weapon, nullptr);
    driver.RunFrames(2);
    ASSERT_TRUE(OpenBar());
    CDynamicScroller *abilities = bar->GetAbilityList();
    ASSERT_EQ(abilities->GetItemCount(), 1);
    auto *item = dynamic_cast<CAbilitySelectionButton *>(abilities->GetItemWrapped(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetReadyCount(), 1u);

    // Between rounds a tap does nothing.
    TapItem(*abilities, 0);
    EXPECT_EQ(weapon->m_state, CWeapon::kReady);
    EXPECT_EQ(AbilityRecords(), 0u);

    local->m_pRoundManager->SetRoundRunning(true);
    TapItem(*abilities, 0);
    EXPECT_NE(weapon->m_state, CWeapon::kReady);
    ASSERT_EQ(AbilityRecords(), 1u);
    SOpponentUsedAbility record;
    for (const auto &[kind, bytes] : sent)
        if (kind == eNET_OpponentUsedAbility)
        {
            std::istringstream in(bytes);
            ASSERT_TRUE(record.ReadBinary(in));
        }
    EXPECT_EQ(record.TowerID, static_cast<std::int32_t>(weapon->GetTower()->GetId()));
    EXPECT_EQ(record.Slot, weapon->GetTower()->GetWeaponSlotIndex(weapon->GetTower()->FindSlotOfWeapon(weapon)));
    EXPECT_EQ(record.IsAircraft, 0);

    // None ready: a second tap during the round sends nothing more.
    driver.RunFrames(1);
    EXPECT_EQ(item->GetReadyCount(), 0u);
    TapItem(*abilities, 0);
    EXPECT_EQ(AbilityRecords(), 1u);
}

TEST_F(DeploymentBarWidescreenLaunch, EndsItsAgentsWithTheAddItemAndPagesFiveAtATime)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
    const std::uint64_t farmer = Type("RaziriFarmer");
    const std::uint64_t supply = Type("SupplyDropPlane");
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    local->m_pGameProfile->AddInventoryTower(supply, 1);
    local->m_pRoundManager->SetRoundRunning(true);
    auto *wide = new CAbilitiesSelectionScreen_Phone5(local);
    SAbilitiesSelectionData data;
    data.parent = match;
    match->AddScreen(wide, &data, 0, -1.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return wide->GetState() == CBaseScreen::eState_Running; }, kDbOpenFrames));
    driver.SaveScreenshot("deployment_bar_widescreen.png");
    CDynamicScroller *agents = wide->GetAgentList();
    std::vector<std::uint64_t> types;
    for (CBaseScrollerItem *item : agents->GetItems())
        types.push_back(static_cast<CTowerSelectionButtons *>(item)->m_towerType);
    EXPECT_EQ(types, (std::vector<std::uint64_t>{supply, farmer, 0u}));

    // The add-agent item places nothing, even during a round.
    TapItem(*agents, 2);
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);

    // With 8 items the next page aims at -8 and stops at the last full page, -5, and dims.
    for (int i = 0; i < 5; ++i)
        agents->InsertItem(new CBaseScrollerItem(), 0);
    ASSERT_EQ(agents->GetItemCount(), 8);
    ASSERT_TRUE(driver.Tap(DeploymentBar::kName, DeploymentBar::kAgentNext));
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(agents->GetScrollPosition(), -5.0f);
    EXPECT_NEAR(wide->GetPageButton(2)->GetAlpha(0), 0.5f, 0.01f) << "the next page button dims at the end";
    EXPECT_NEAR(wide->GetPageButton(0)->GetAlpha(0), 1.0f, 0.01f);
    CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
}

TEST_F(DeploymentBarTabletLaunch, RebuildsAgentsOnlyWhenTheOwnedSumChangesAndHidesAbilityPagesUpToFifteen)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
    const std::uint64_t farmer = Type("RaziriFarmer");
    const std::uint64_t davo = Type("DavoZovere");
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    local->m_pGameProfile->AddInventoryTower(davo, 2);
    ASSERT_NE(PlaceInGameAbilityTower(*local, local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f),
                                      FlagNames::WeaponName::kTurboCharge),
              nullptr);
    auto *tablet = new CAbilitiesSelectionScreen_Tablet(local);
    SAbilitiesSelectionData data;
    data.parent = match;
    match->AddScreen(tablet, &data, 0, -1.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return tablet->GetState() == CBaseScreen::eState_Running; }, kDbOpenFrames));
    driver.SaveScreenshot("deployment_bar_tablet.png");
    CDynamicScroller *agents = tablet->GetAgentList();
    ASSERT_EQ(agents->GetItemCount(), 3) << "two agents and the add-agent item";
    auto *add = static_cast<CTowerSelectionButtons *>(agents->GetItemWrapped(2));
    EXPECT_EQ(add->m_towerType, 0u);
    EXPECT_NE(add->m_overlay, nullptr) << "the tablet's add-agent item has its cross";
    EXPECT_EQ(tablet->GetOwnedAgentCache(), 3);
    EXPECT_EQ(tablet->GetAbilityList()->GetItemCount(), 1);
    EXPECT_FALSE(tablet->GetAbilityPageButton(false)->IsShown()) << "1 ability: no page buttons";
    EXPECT_FALSE(tablet->GetAbilityPageButton(true)->IsShown());

    // One more of one agent and one fewer of another: the sum holds and the list stays as it was.
    CBaseScrollerItem *first = agents->GetItemWrapped(0);
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    ASSERT_TRUE(local->m_pGameProfile->UseInventoryTower(davo));
    driver.RunFrames(2);
    EXPECT_EQ(agents->GetItemWrapped(0), first);
    // The last DavoZovere used: the sum changes and it leaves the list.
    ASSERT_TRUE(local->m_pGameProfile->UseInventoryTower(davo));
    driver.RunFrames(2);
    EXPECT_EQ(tablet->GetOwnedAgentCache(), 2);
    ASSERT_EQ(agents->GetItemCount(), 2);
    EXPECT_EQ(static_cast<CTowerSelectionButtons *>(agents->GetItemWrapped(0))->m_towerType, farmer);
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
}
