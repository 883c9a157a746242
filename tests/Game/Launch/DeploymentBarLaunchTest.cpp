#include "Game/Launch/InGameMenuMatch.h"
#include "Game/Launch/MenuTaps.h"
#include "platform/desktop/UIDriver.h"

#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerFootprint.h"
#include "Game/UI/Widgets/AbilitySelectionButton.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Match/Weapons/WeaponTasks/TextEffectTask.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/UI/Screens/Match/DeploymentBar.h"
#include "Game/UI/Screens/InfoBoxPopUp.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/SandboxHud.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/Phone/AbilitiesSelectionScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/AbilitiesSelectionScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/AbilitiesSelectionScreen_Phone5.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // The phone bar over the match, at rest once it has slid in. Nothing in the game opens the bar: it is opened as
    // its factory would make it.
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
    // A form that stays for the match, opened over it and running (null when it did not start). Nothing in the
    // game opens the forms either.
    template <class TForm> TForm *OpenForm()
    {
        auto *form = new TForm(local);
        SAbilitiesSelectionData data;
        data.parent = match;
        match->AddScreen(form, &data, 0, -1.0f);
        return driver.RunUntil([&] { return form->GetState() == CBaseScreen::eState_Running; }, kDbOpenFrames) ? form
                                                                                                               : nullptr;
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
    std::size_t Records(std::int32_t kind) const
    {
        std::size_t count = 0;
        for (const auto &entry : sent)
            count += entry.first == kind ? 1 : 0;
        return count;
    }
    // The towers of the type standing on the local board.
    std::vector<CBaseTower *> TowersOf(std::uint64_t type) const
    {
        std::vector<CBaseTower *> found;
        for (CBaseTower *tower : local->m_pTowerManager->GetObjects())
            if (tower->m_properties.type == type && !tower->m_beingPlaced)
                found.push_back(tower);
        return found;
    }
    // A board point near the board's centre where the map takes a tower of the type, clear of the HUD's top
    // corners and the bar's row.
    CVec2 FreeSpotFor(const char *name) const
    {
        const std::unique_ptr<CBaseTower> probe(
            local->m_pTowerFactory->Instantiate(local->m_pTowerFactory->GetInfo(std::string(name) + ".tower")));
        const CVec2 centre = local->m_pMap->GetBoardCentre();
        for (int ring = 0; ring < 12 && probe != nullptr; ++ring)
            for (int step = 0; step < 16; ++step)
            {
                const float angle = 6.2831853f * static_cast<float>(step) / 16.0f;
                const CVec2 at = centre + CVec2(std::cos(angle), std::sin(angle)) * (10.0f * static_cast<float>(ring));
                probe->SetPosition(at.x, at.y);
                if (local->m_pMap->CanPlaceAt(FootprintOf(*probe), probe.get(), nullptr))
                    return at;
            }
        return CVec2(-1.0f, -1.0f);
    }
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
    const double money = local->m_pGameProfile->m_money;
    TapItem(*agents, 0);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames))
        << "the bar closes once the placement is opened";
    // The plane is bought with the one held, told to the opponent, drops its money and leaves the board.
    ASSERT_TRUE(driver.RunUntil([&] { return local->m_pGameProfile->m_money >= money + 250.0; }, kDbOpenFrames));
    EXPECT_EQ(local->m_pGameProfile->GetInventoryTowerCount(supply), 0);
    EXPECT_EQ(Records(eNET_OpponentBuiltATower), 1u);
    EXPECT_TRUE(driver.RunUntil([&] { return TowersOf(supply).empty(); }, kDbOpenFrames));
    EXPECT_TRUE(driver.RunUntil([&] { return Placement() == nullptr; }, kDbOpenFrames));
}

TEST_F(DeploymentBarLaunch, PhoneAgentDraggedOntoTheBoardStandsWhereTheFingerLiftsAndAFullTypeTurnsBothFarmersRed)
{
    ASSERT_TRUE(OpenMatch());
    const std::uint64_t farmer = Type("RaziriFarmer");
    const std::uint64_t davo = Type("DavoZovere");
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    local->m_pGameProfile->AddInventoryTower(davo, 1);
    local->m_pGameRules->m_values.maxNumberOfEachTower = 1;
    local->m_pRoundManager->SetRoundRunning(false);
    ASSERT_TRUE(OpenBar());
    ASSERT_EQ(ListedAgents(), (std::vector<std::uint64_t>{farmer, davo}));
    for (CBaseScrollerItem *item : bar->GetAgentList()->GetItems())
        EXPECT_EQ(static_cast<CTowerSelectionButtons *>(item)->m_state, DeploymentBar::kAvailable);
    const CVec2 spot = FreeSpotFor("RaziriFarmer");
    ASSERT_GE(spot.x, 0.0f) << "no free spot for the farmer";
    const CVec2 shown = CGameScreen::BoardToScreen(match, spot);
    const double money = local->m_pGameProfile->m_money;

    // A finger drags the farmer up off the bar between rounds: the placement opens under it, refusing the
    // HUD's corners, and the bar slides away.
    DragItem(*bar->GetAgentList(), 0, CVec2(0.0f, -30.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() != nullptr; }, kDbOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(Placement());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetBlockedAreas().size(), 4u);
    EXPECT_FALSE(bar->IsSlideHeld()) << "a drag-out slides the bar away";
    // The finger carries the farmer to the free spot and lifts there: it stands, paid with the one held.
    driver.MoveTo(shown);
    driver.RunFrames(2);
    driver.SaveScreenshot("deployment_bar_phone_farmer_drag.png");
    driver.ReleaseAt(shown);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.FindScreen(DeploymentBar::kName) == nullptr && Placement() == nullptr; }, kDbOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return TowersOf(farmer).size() == 1; }, kDbOpenFrames));
    const CVec2 stands = TowersOf(farmer).front()->GetPosition();
    EXPECT_NEAR(stands.x, spot.x, 1.0f);
    EXPECT_NEAR(stands.y, spot.y, 1.0f);
    EXPECT_EQ(local->m_pGameProfile->GetInventoryTowerCount(farmer), 0);
    EXPECT_EQ(local->m_pGameProfile->m_money, money) << "a one-use agent costs no money";
    EXPECT_EQ(Records(eNET_OpponentBuiltATower), 1u) << "the opponent is told, as for any tower";
    driver.SaveScreenshot("deployment_bar_phone_farmer_placed.png");

    // The farmer gone from the bar's next build; DavoZovere left, red with its cross: it counts as a farmer.
    ASSERT_TRUE(OpenBar());
    ASSERT_EQ(ListedAgents(), (std::vector<std::uint64_t>{davo}));
    auto *left = static_cast<CTowerSelectionButtons *>(bar->GetAgentList()->GetItemWrapped(0));
    EXPECT_EQ(left->m_state, DeploymentBar::kUnavailable);
    ASSERT_NE(left->m_overlay, nullptr);
    EXPECT_TRUE(left->m_overlay->IsShown());
    DragItem(*bar->GetAgentList(), 0, CVec2(0.0f, -30.0f));
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr) << "an unavailable agent is not dragged out";
    driver.ReleaseAt(ItemCentre(*bar->GetAgentList(), 0) + CVec2(0.0f, -30.0f));
    driver.RunFrames(1);
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, DeploymentBar::kName, CAbilitiesSelectionScreen_Phone::kClose));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));

    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    // With one farmer on the board, both farmer items turn red with their cross and a drag starts nothing.
    ASSERT_TRUE(OpenBar());
    ASSERT_EQ(ListedAgents(), (std::vector<std::uint64_t>{farmer, davo}));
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
    // Its close answers once the box has risen and rests.
    auto *box = dynamic_cast<CInfoBoxPopUp *>(driver.FindScreen("InfoBoxPopUp"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return box->IsResting(); }, kDbOpenFrames));
    ASSERT_TRUE(driver.Tap("InfoBoxPopUp", "Close"));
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

// The bar's and the sandbox panel's texts come from the localisation tables: English as authored, German where it
// has them, English where it has none.
TEST_F(DeploymentBarLaunch, PhoneTextsComeFromTheLanguageTables)
{
    ASSERT_TRUE(OpenMatch());
    CLoc *loc = local->m_pLoc;
    ASSERT_NE(loc, nullptr);
    struct Case
    {
        const char *key;
        const char *english;
        const char *german;
    };
    const Case cases[] = {
        {DeploymentBar::kHelpTitleKey, DeploymentBar::kHelpTitle, "EINSATZLEISTE"},
        {DeploymentBar::kHelpTextKey, DeploymentBar::kHelpText, DeploymentBar::kHelpText},
        {DeploymentBar::kAgentsKey, "Agents", "Agenten"},
        {DeploymentBar::kAbilitiesKey, "Abilities", "Talente"},
        {DeploymentBar::kSpecialAgentsKey, "Special\nAgents", "Spezial-\nagenten"},
        // The sandbox panel's labels, English in every language so far.
        {CSandboxHud::kCamoKey, CSandboxHud::kCamo, CSandboxHud::kCamo},
        {CSandboxHud::kRegenKey, CSandboxHud::kRegen, CSandboxHud::kRegen},
        {CSandboxHud::kSetRoundKey, CSandboxHud::kSetRound, CSandboxHud::kSetRound},
        {CSandboxHud::kFilterKey, CSandboxHud::kFilter, CSandboxHud::kFilter},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loc->GetText(c.key), c.english) << c.key;
    ASSERT_TRUE(OpenBar());
    EXPECT_EQ(driver.ReadText(DeploymentBar::kName, "Agents"), "Agents");
    EXPECT_EQ(driver.ReadText(DeploymentBar::kName, "Abilities"), "Abilities");
    ASSERT_TRUE(MenuTaps::TapWhenStill(driver, DeploymentBar::kName, CAbilitiesSelectionScreen_Phone::kClose));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));

    ASSERT_TRUE(loc->LoadLanguage("de", false) && loc->SetLanguage("de", false));
    for (const Case &c : cases)
        EXPECT_EQ(loc->GetText(c.key), c.german) << c.key;
    ASSERT_TRUE(OpenBar());
    EXPECT_EQ(driver.ReadText(DeploymentBar::kName, "Agents"), "Agenten");
    EXPECT_EQ(driver.ReadText(DeploymentBar::kName, "Abilities"), "Talente");
    ASSERT_TRUE(driver.Tap(DeploymentBar::kName, DeploymentBar::kInfo));
    ASSERT_TRUE(driver.RunUntilScreenRunning("InfoBoxPopUp", kDbOpenFrames));
    driver.SaveScreenshot("deployment_bar_phone_german_help.png");
    EXPECT_EQ(driver.ReadText("InfoBoxPopUp", "title"), "EINSATZLEISTE");
    EXPECT_TRUE(loc->SetLanguage("en", false));
}

// A tap on a farmer's coin on the board while the panel is open collects it, and, being outside the panel, closes
// the panel; the coin's pay-out rises from it in the game's font.
TEST_F(DeploymentBarLaunch, PhoneTapOnAFarmersCoinCollectsItAndClosesThePanel)
{
    ASSERT_TRUE(OpenMatch());
    const std::uint64_t farmer = Type("RaziriFarmer");
    local->m_pGameProfile->AddInventoryTower(farmer, 2);
    SPanelAction place;
    place.kind = SPanelAction::eKind::PlaceTower;
    place.name = "RaziriFarmer";
    place.a = FreeSpotFor("RaziriFarmer");
    ASSERT_TRUE(match->ApplyPanelAction(place));
    local->m_pRoundManager->SetRoundRunning(true);
    CCollectableTask *coin = nullptr;
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            std::vector<CWeaponTask *> near;
            local->m_pWeaponTaskManager->GetTasksNear(static_cast<std::int32_t>(CCollectableTask::kTypeIndex), place.a,
                                                      near, 60.0f);
            for (CWeaponTask *task : near)
                if (auto *found = dynamic_cast<CCollectableTask *>(task); found != nullptr && found->m_available)
                    coin = found;
            return coin != nullptr;
        },
        kDbOpenFrames * 4))
        << "the farmer grows a coin during the round";
    const std::uint64_t id = coin->m_collectableId;
    const std::uint32_t payout = coin->GetPayout();
    ASSERT_GT(payout, 0u);
    ASSERT_TRUE(OpenBar());
    const CVec2 shown = CGameScreen::BoardToScreen(match, coin->GetPosition());
    // Still there once the bar has slid in.
    ASSERT_FALSE(CCollectableTask::ClaimableNear(*local->m_pWeaponTaskManager, coin->GetPosition(), 1.0f).empty());
    driver.SaveScreenshot("deployment_bar_phone_farmer_coin.png");
    const double money = local->m_pGameProfile->m_money;
    driver.TapAt(shown);
    const std::string payoutText = "$" + std::to_string(payout);
    const auto payoutShown = [&] {
        for (CWeaponTask *task : local->m_pWeaponTaskManager->GetObjects())
            if (const auto *text = dynamic_cast<const CTextEffectTask *>(task);
                text != nullptr && !text->IsTerminated() && text->GetDisplayedText() == payoutText)
                return text->GetTextObject() != nullptr;
        return false;
    };
    EXPECT_TRUE(driver.RunUntil(payoutShown, kDbOpenFrames)) << payoutText;
    driver.SaveScreenshot("deployment_bar_phone_farmer_payout.png");
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));
    ASSERT_TRUE(driver.RunUntil(
        [&]
        {
            std::vector<std::uint64_t> ids =
                CCollectableTask::ClaimableNear(*local->m_pWeaponTaskManager, place.a, 200.0f);
            return std::find(ids.begin(), ids.end(), id) == ids.end();
        },
        kDbOpenFrames));
    EXPECT_GE(local->m_pGameProfile->m_money, money + payout);
}

// The phone panel goes when the match is lost (it slides out first) and when the application goes to the
// background (at once).
TEST_F(DeploymentBarLaunch, PhoneLeavesOnALostMatchAndInTheBackground)
{
    ASSERT_TRUE(OpenMatch());
    local->m_pGameProfile->AddInventoryTower(Type("RaziriFarmer"), 1);
    const char *ways[] = {"lost match", "background"};
    for (const char *way : ways)
    {
        SCOPED_TRACE(way);
        ASSERT_TRUE(OpenBar());
        if (std::string(way) == "lost match")
        {
            local->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
            EXPECT_FALSE(bar->IsSlideHeld()) << "sliding out";
        }
        else
            bar->OnAppEnterBackground();
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));
    }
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
    // A stand-in of the test's own under the special agent popup's name, which nothing in the game opens.
    auto *popup = new CDbAgentPopup();
    match->AddScreen(popup, nullptr, 0, -2.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return bar->IsSlideHeld() && bar->GetSlide() <= 0.0f; }, kDbOpenFrames));
    driver.RunFrames(10);
    EXPECT_EQ(bar->GetState(), CBaseScreen::eState_Running) << "out of the way, not closed";
    popup->loaded = true;
    ASSERT_TRUE(driver.RunUntil([&] { return popup->GetState() == CBaseScreen::eState_Running; }, kDbOpenFrames));
    // The stand-in has no input of its own.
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

TEST_F(DeploymentBarWidescreenLaunch, ListsSevenAgentsThenTheAddItemPagesFiveAtATimeAndReopensWhereLeft)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
    // Every agent held once: seven in tower type order, then the add-agent item.
    const char *names[] = {"RoadSpikes", "ExplodingMelon", "PhoenixPlane", "SupplyDropPlane", "RaziriEngineerSentry",
                           "RaziriFarmer", "DavoZovere"};
    std::vector<std::uint64_t> expected;
    for (const char *name : names)
    {
        expected.push_back(Type(name));
        ASSERT_NE(expected.back(), 0u) << name;
        local->m_pGameProfile->AddInventoryTower(expected.back(), 1);
    }
    expected.push_back(0u);
    local->m_pRoundManager->SetRoundRunning(true);
    auto *wide = OpenForm<CAbilitiesSelectionScreen_Phone5>();
    ASSERT_NE(wide, nullptr);
    driver.SaveScreenshot("deployment_bar_widescreen.png");
    CDynamicScroller *agents = wide->GetAgentList();
    std::vector<std::uint64_t> types;
    for (CBaseScrollerItem *item : agents->GetItems())
        types.push_back(static_cast<CTowerSelectionButtons *>(item)->m_towerType);
    EXPECT_EQ(types, expected);
    // The items within two of the list's origin are the ones in view.
    const auto inView = [&]
    {
        std::vector<int> shown;
        for (int i = 0; i < agents->GetItemCount(); ++i)
            if (std::fabs(static_cast<float>(i) + agents->GetScrollPosition()) <= 2.0f)
                shown.push_back(i);
        return shown;
    };
    EXPECT_EQ(inView(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(wide->GetPageButton(0)->GetAlpha(0), 0.5f, 0.01f) << "the previous page button dims at the start";

    // With the total tower limit reached every item turns red, the add-agent item too.
    CWeapon *standing = PlaceInGameAbilityTower(*local, local->m_pMap->GetBoardCentre(), FlagNames::WeaponName::kTurboCharge);
    ASSERT_NE(standing, nullptr);
    local->m_pGameRules->m_values.maxNumberOfTotalTowers = 1;
    driver.RunFrames(2);
    for (CBaseScrollerItem *item : agents->GetItems())
        EXPECT_EQ(static_cast<CTowerSelectionButtons *>(item)->m_state, DeploymentBar::kUnavailable);
    local->m_pGameRules->m_values.maxNumberOfTotalTowers = -1;
    driver.RunFrames(2);
    for (CBaseScrollerItem *item : agents->GetItems())
        EXPECT_EQ(static_cast<CTowerSelectionButtons *>(item)->m_state, DeploymentBar::kAvailable);

    // The add-agent item places nothing, even during a round.
    TapItem(*agents, 7);
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);

    // The next page aims at -8 and stops at the last full page, -5, items 3 to 7, and dims.
    ASSERT_TRUE(driver.Tap(DeploymentBar::kName, DeploymentBar::kAgentNext));
    driver.RunFrames(2);
    EXPECT_FLOAT_EQ(agents->GetScrollPosition(), -5.0f);
    EXPECT_EQ(inView(), (std::vector<int>{3, 4, 5, 6, 7}));
    driver.SaveScreenshot("deployment_bar_widescreen_next_page.png");
    EXPECT_NEAR(wide->GetPageButton(2)->GetAlpha(0), 0.5f, 0.01f) << "the next page button dims at the end";
    EXPECT_NEAR(wide->GetPageButton(0)->GetAlpha(0), 1.0f, 0.01f);

    // A later bar of the form starts where this one was left, clamped to its own list: one agent fewer gives
    // 7 items, whose positions stop at -4.
    const auto reopen = [&]
    {
        // No input closes the form: it stays for the match.
        CBaseScreen::MarkForClose(driver.FindScreen(DeploymentBar::kName));
        EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(DeploymentBar::kName) == nullptr; }, kDbOpenFrames));
        return OpenForm<CAbilitiesSelectionScreen_Phone5>();
    };
    wide = reopen();
    ASSERT_NE(wide, nullptr);
    EXPECT_FLOAT_EQ(wide->GetAgentList()->GetScrollPosition(), -5.0f);
    ASSERT_TRUE(local->m_pGameProfile->UseInventoryTower(Type("DavoZovere")));
    wide = reopen();
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->GetAgentList()->GetItemCount(), 7);
    EXPECT_FLOAT_EQ(wide->GetAgentList()->GetScrollPosition(), -4.0f);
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
    auto *tablet = OpenForm<CAbilitiesSelectionScreen_Tablet>();
    ASSERT_NE(tablet, nullptr);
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
    // The last DavoZovere used: the sum changes and the list is rebuilt without it; a mark on an old item goes
    // with it. (A confirmation's YES rebuilds it too; no popup the bar opens sends one, its help box having no
    // delegate: DeploymentBar's unit test.)
    static_cast<CTowerSelectionButtons *>(first)->m_autoPlace = true;
    ASSERT_TRUE(local->m_pGameProfile->UseInventoryTower(davo));
    driver.RunFrames(2);
    EXPECT_EQ(tablet->GetOwnedAgentCache(), 2);
    ASSERT_EQ(agents->GetItemCount(), 2);
    EXPECT_EQ(static_cast<CTowerSelectionButtons *>(agents->GetItemWrapped(0))->m_towerType, farmer);
    EXPECT_FALSE(static_cast<CTowerSelectionButtons *>(agents->GetItemWrapped(0))->m_autoPlace);
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
}

// The widescreen bar's agents are dragged sideways off its column: the placement refuses the bar's five
// rectangles (where the display shows them, on the boards) and a drop on a free spot stands the agent; the bar
// stays for the match and drops the placed agent at the spawn's rebuild.
TEST_F(DeploymentBarWidescreenLaunch, ADragOffTheColumnRefusesTheBarsRectanglesAndStandsOnAFreeSpot)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
    const std::uint64_t sentry = Type("RaziriEngineerSentry");
    local->m_pGameProfile->AddInventoryTower(sentry, 1);
    auto *wide = OpenForm<CAbilitiesSelectionScreen_Phone5>();
    ASSERT_NE(wide, nullptr);
    CDynamicScroller *agents = wide->GetAgentList();
    ASSERT_EQ(agents->GetItemCount(), 2) << "the sentry and the add-agent item";
    const CVec2 free = CGameScreen::BoardToScreen(match, FreeSpotFor("RaziriEngineerSentry"));

    // A drag along the column scrolls it; one sideways drags the sentry out.
    DragItem(*agents, 0, CVec2(0.0f, -30.0f));
    driver.RunFrames(2);
    EXPECT_EQ(Placement(), nullptr);
    driver.ReleaseAt(ItemCentre(*agents, 0));
    driver.RunFrames(2);
    DragItem(*agents, 0, CVec2(-30.0f, 0.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() != nullptr; }, kDbOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(Placement());
    ASSERT_NE(placement, nullptr);
    const std::vector<PlacementScreen::tArea> shown = wide->BlockedAreas();
    ASSERT_EQ(shown.size(), 5u);
    ASSERT_EQ(placement->GetBlockedAreas().size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        const PlacementScreen::tArea board = CGameScreen::ScreenRectToBoard(match, shown[i]);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(placement->GetBlockedAreas()[i][k], board[k]) << i << ' ' << k;
    }
    driver.MoveTo(free);
    driver.RunFrames(2);
    driver.ReleaseAt(free);
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() == nullptr; }, kDbOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return TowersOf(sentry).size() == 1; }, kDbOpenFrames));
    EXPECT_EQ(local->m_pGameProfile->GetInventoryTowerCount(sentry), 0);
    EXPECT_EQ(wide->GetState(), CBaseScreen::eState_Running) << "the bar stays";
    ASSERT_TRUE(driver.RunUntil([&] { return agents->GetItemCount() == 1; }, kDbOpenFrames));
    EXPECT_EQ(static_cast<CTowerSelectionButtons *>(agents->GetItemWrapped(0))->m_towerType, 0u);
    driver.SaveScreenshot("deployment_bar_widescreen_sentry_placed.png");
    CAbilitiesSelectionScreen_Phone5::ResetRememberedPositions();
}

// The tablet's agents are dragged up off its strip onto the board, refusing its two rectangles; the strip stays.
TEST_F(DeploymentBarTabletLaunch, ADragOffTheStripStandsTheFarmerAndTheStripStays)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
    const std::uint64_t farmer = Type("RaziriFarmer");
    local->m_pGameProfile->AddInventoryTower(farmer, 1);
    auto *tablet = OpenForm<CAbilitiesSelectionScreen_Tablet>();
    ASSERT_NE(tablet, nullptr);
    CDynamicScroller *agents = tablet->GetAgentList();
    ASSERT_EQ(agents->GetItemCount(), 2) << "the farmer and the add-agent item";
    const CVec2 free = CGameScreen::BoardToScreen(match, FreeSpotFor("RaziriFarmer"));
    DragItem(*agents, 0, CVec2(0.0f, -30.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() != nullptr; }, kDbOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(Placement());
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetBlockedAreas().size(), tablet->BlockedAreas().size());
    EXPECT_EQ(tablet->BlockedAreas().size(), 2u);
    driver.MoveTo(free);
    driver.RunFrames(2);
    driver.ReleaseAt(free);
    ASSERT_TRUE(driver.RunUntil([&] { return Placement() == nullptr; }, kDbOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return TowersOf(farmer).size() == 1; }, kDbOpenFrames));
    EXPECT_EQ(tablet->GetState(), CBaseScreen::eState_Running) << "the strip stays";
    // The owned sum fell: the strip rebuilds without the farmer.
    ASSERT_TRUE(driver.RunUntil([&] { return agents->GetItemCount() == 1; }, kDbOpenFrames));
    EXPECT_EQ(tablet->GetOwnedAgentCache(), 0);
    driver.SaveScreenshot("deployment_bar_tablet_farmer_placed.png");
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
}

// Fifteen abilities fit the tablet's strip from x = 20 without page buttons; a sixteenth makes it scroll with
// its page buttons shown.
TEST_F(DeploymentBarTabletLaunch, FifteenAbilitiesFitTheStripAndASixteenthBringsItsPageButtons)
{
    ASSERT_TRUE(OpenMatch());
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
    using namespace FlagNames::WeaponName;
    const std::uint32_t types[] = {kTurboCharge,   kSupplyDrop,     kCallToArms,          kFlashBomb,
                                   kRocketStorm,   kAbsoluteZero,   kZorbAnnihilation,    kTechRampageLeft,
                                   kSpikeStorm,    kGroundZero,     kBladeMaelstrom,      kSabotageSupplyLines,
                                   kGlueStrike,    kVAROTakedown,   kSummonPhoenix,       kEnergyBeacon};
    const CVec2 centre = local->m_pMap->GetBoardCentre();
    for (int i = 0; i < 15; ++i)
        ASSERT_NE(PlaceInGameAbilityTower(*local, centre + CVec2(-120.0f + 16.0f * static_cast<float>(i), 40.0f),
                                          types[i]),
                  nullptr)
            << i;
    auto *tablet = OpenForm<CAbilitiesSelectionScreen_Tablet>();
    ASSERT_NE(tablet, nullptr);
    CDynamicScroller *abilities = tablet->GetAbilityList();
    ASSERT_EQ(abilities->GetItemCount(), 15);
    driver.SaveScreenshot("deployment_bar_tablet_15_abilities.png");
    EXPECT_FALSE(tablet->GetAbilityPageButton(false)->IsShown());
    EXPECT_FALSE(tablet->GetAbilityPageButton(true)->IsShown());
    EXPECT_FLOAT_EQ(abilities->GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(abilities->GetScrollPosition(), 0.0f);

    ASSERT_NE(PlaceInGameAbilityTower(*local, centre + CVec2(-120.0f, 70.0f), types[15]), nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return abilities->GetItemCount() == 16; }, kDbOpenFrames));
    driver.RunFrames(1);
    driver.SaveScreenshot("deployment_bar_tablet_16_abilities.png");
    EXPECT_TRUE(tablet->GetAbilityPageButton(false)->IsShown());
    EXPECT_TRUE(tablet->GetAbilityPageButton(true)->IsShown());
    EXPECT_GT(abilities->GetPosition().x, 20.0f);
    // The next page moves the strip 14 items along, stopped at its end (positions run from 8 - n to -7).
    ASSERT_TRUE(driver.Tap(DeploymentBar::kName, CAbilitiesSelectionScreen_Tablet::kAbilityRight));
    driver.RunFrames(2);
    EXPECT_NEAR(abilities->GetScrollPosition(), 8.0f - 16.0f, 0.001f);
    CAbilitiesSelectionScreen_Tablet::ResetRememberedPositions();
}
