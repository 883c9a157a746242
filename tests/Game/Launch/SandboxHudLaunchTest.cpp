#include "Game/Launch/InGameMenuMatch.h"
#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"
#include "platform/desktop/UIDriver.h"
#include "servers/GameDocuments.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/StatusEffects/CamoStatusEffect.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/SandboxHud.h"
#include "Game/UI/Screens/Match/TowerCostForSide.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListController_Scroller.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/TransitionScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Definitions/Factories/ZorbFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace SandboxHudLaunchTestDetail
{
constexpr int kSandboxFrames = 100000;
constexpr float kSandboxFrameStep = 0.01f;

// A ZadiDaviv built on the side's board where the placement screen's test lets one stand (the price not taken):
// the first free spot of a grid around the board centre, from the offset (40, 30); null when none is.
CBaseTower *SandboxBuildTower(CGameSystemPointers &side)
{
    const CVec2 centre = side.m_pMap->GetBoardCentre();
    for (float y = 30.0f; y < 150.0f; y += 20.0f)
        for (const float sign : {1.0f, -1.0f})
            for (float x = 40.0f; x < 160.0f; x += 20.0f)
            {
                CBaseTower *tower = side.m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
                if (tower == nullptr)
                    return nullptr;
                const CVec2 position = centre + CVec2(x, y * sign);
                tower->SetPosition(position.x, position.y);
                if (CTowerPlacementScreen::CanPlaceTower(&side, tower, side.m_pMap, {}, 0, false).placeable)
                {
                    side.m_pTowerManager->ConfirmPlacement(*tower, side.m_pAircraftManager);
                    return tower;
                }
                side.m_pAircraftManager->DiscardWaiting(*tower);
                delete tower;
            }
    return nullptr;
}

// The application launched against the local servers; the sandbox match a case plays, local side 1, with the
// panel its match screen opened over it.
class SandboxHudLaunch : public testing::Test
{
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < kSandboxAnalyticsGroups.size(); ++i)
            m_groupsSelected[i] = QFAnalytics::Instance()->IsEventGroupSelected(kSandboxAnalyticsGroups[i]);
    }
    // The panel's Zorb figures read the match's definitions: it goes before the match does.
    // The sandbox match turned the match and round analytics off, as it does until a match is left: they go
    // back as they were for the tests after this one.
    void TearDown() override
    {
        for (std::size_t i = 0; i < kSandboxAnalyticsGroups.size(); ++i)
            QFAnalytics::Instance()->SetEventGroupSelected(m_groupsSelected[i], kSandboxAnalyticsGroups[i]);
        if (driver.FindScreen(CSandboxHud::kName) == nullptr)
            return;
        CBaseScreen::MarkForClose(driver.FindScreen(CSandboxHud::kName));
        EXPECT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CSandboxHud::kName) == nullptr; },
                                    kSandboxFrames));
    }
    static constexpr std::array<int, 2> kSandboxAnalyticsGroups = {0, 2}; // the match's and the rounds'
    std::array<bool, 2> m_groupsSelected {};

    // The sandbox match a player past the tutorial reaches from the idle menu: QUICK PLAY, then SANDBOX on the
    // play-mode page, in the shipped servers' sandbox room. Its panel actions are recorded from before the match
    // screen opens its panels: the loading screen holds it until then.
    bool Open()
    {
        idle.run.docs->SetSettings(Md5Hex("2_5main"), GameDocuments::kSettings);
        if (idle.Reach() == nullptr)
            return false;
        driver.GetGame().GetSystemPointers()->m_pProfile->SetTutorialComplete(true);
        if (!MenuTaps::TapPlayMode(idle, "Sandbox"))
            return false;
        bool watching = false;
        const auto watch = [this, &watching] {
            const auto *loading = dynamic_cast<const CTransitionScreen *>(driver.FindScreen("LoadingScreen"));
            auto *target = loading != nullptr ? dynamic_cast<CGameScreen *>(loading->GetData().target) : nullptr;
            if (!watching && target != nullptr && driver.FindScreen("GameScreen") == nullptr)
            {
                target->SetPanelActionObserver(
                    [this](std::uint64_t, const SPanelAction &action) { actions.push_back(action); });
                watching = true;
            }
            const CBaseScreen *panel = driver.FindScreen(CSandboxHud::kName);
            return panel != nullptr && panel->GetState() == CBaseScreen::eState_Running &&
                   driver.FindScreen("LoadingScreen") == nullptr;
        };
        if (!idle.run.RunUntil(watch) || !watching)
            return false;
        matchScreen = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        hud = dynamic_cast<CSandboxHud *>(driver.FindGameScreen(CSandboxHud::kName));
        local = matchScreen != nullptr ? matchScreen->GetBundle(1) : nullptr;
        return hud != nullptr && local != nullptr && local->m_pZorbManager != nullptr &&
               hud->GetSystemPointers() == local;
    }
    // A sandbox match opened as the menu opens one, on side 1, with the panel the match screen opened over it.
    CGameScreen *OpenSandboxMatch()
    {
        if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kSandboxFrames) ||
            !driver.RunUntilMenuSettled(kSandboxFrames))
            return nullptr;
        auto packet = std::make_unique<SGameScreenPacket>();
        packet->sideIndex = 1;
        packet->onlineMatch = false;
        packet->mapName = "Meadow";
        packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
        packet->additionalRules["Rules"] = json_spirit::mObject {{"SandboxGame", 1}};
        for (SPlayerMatchInfo &player : packet->players)
            player.towerLoadout = {"ZadiDaviv"};
        if (!CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) ||
            !driver.RunUntilScreenRunning(CSandboxHud::kName, kSandboxFrames) ||
            !driver.RunUntil([this] { return driver.FindScreen("LoadingScreen") == nullptr; }, kSandboxFrames))
            return nullptr;
        auto *game = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        hud = dynamic_cast<CSandboxHud *>(driver.FindGameScreen(CSandboxHud::kName));
        local = game != nullptr ? game->GetBundle(1) : nullptr;
        return hud != nullptr && local != nullptr ? game : nullptr;
    }
    bool ShowZorbs()
    {
        return driver.Tap(CSandboxHud::kName, CSandboxHud::kZorbsSwitch) &&
               driver.RunUntil([this] { return hud->GetZorbBox()->IsShown(); }, kSandboxFrames);
    }
    std::size_t Zorbs() const { return local->m_pZorbManager->GetObjects().size(); }
    CZorbButton *Button(const std::string &type) const
    {
        for (CZorbButton *button : hud->GetZorbButtons())
            if (local->m_pZorbFactory->FlagToString(0, button->m_set->zorbType) == type)
                return button;
        return nullptr;
    }
    void StepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.RunFrameWithStep(kSandboxFrameStep);
    }
    std::size_t Actions(SPanelAction::eKind kind) const
    {
        return static_cast<std::size_t>(std::count_if(actions.begin(), actions.end(),
                                                      [kind](const SPanelAction &action) { return action.kind == kind; }));
    }

    // The local player's panel actions, as the match screen applied them (kept past the driver and its match).
    std::vector<SPanelAction> actions;
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    CGameScreen *matchScreen = nullptr;
    CGameSystemPointers *local = nullptr;
    CSandboxHud *hud = nullptr;
};

// Taps send one Zorb each onto side 1's own track; a held small Zorb repeats after the delay and the release
// sends one more; the three large types never repeat; camo marks every spawn and only the small figures; the
// money is topped up once below the floor. Every change reached the match as a recorded action.
TEST_F(SandboxHudLaunch, ZorbButtonsSpawnOnTheOwnTrackAndTheMoneyStaysTopped)
{
    ASSERT_TRUE(Open());
    // Side 1 is held still: the Zorbs sent stay on its track instead of walking off it.
    matchScreen->GetGame(1)->SetPaused(true);
    ASSERT_EQ(hud->GetZorbButtons().size(), 14u); // "Red" to "VUVO"
    ASSERT_TRUE(ShowZorbs());
    ASSERT_NE(Button("Red"), nullptr);

    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CZorbButton::kName)); // the first button: "Red"
    driver.RunFrames(2);
    EXPECT_EQ(Zorbs(), 1u);

    // Held: nothing more before 0.8 s, then repeats; the release on the button is one more click.
    CVec2 centre;
    ASSERT_TRUE(Button("Red")->GetWorldCentre(centre));
    driver.PressAt(centre);
    driver.MoveTo(centre + CVec2(1.0f, 0.0f));
    StepFrames(70);
    EXPECT_EQ(Zorbs(), 1u);
    StepFrames(30);
    const std::size_t held = Zorbs();
    EXPECT_GT(held, 1u);
    driver.ReleaseAt(centre + CVec2(1.0f, 0.0f));
    driver.RunFrames(2);
    EXPECT_EQ(Zorbs(), held + 1);
    StepFrames(100);
    EXPECT_EQ(Zorbs(), held + 1);

    // The large types send one per click, however long held.
    for (const char *type : {"VARO", "VUZ", "VUVO"})
    {
        SCOPED_TRACE(type);
        const std::size_t before = Zorbs();
        CVec2 at;
        ASSERT_TRUE(Button(type) != nullptr && Button(type)->GetWorldCentre(at));
        driver.PressAt(at);
        driver.MoveTo(at + CVec2(1.0f, 0.0f));
        StepFrames(150);
        driver.ReleaseAt(at + CVec2(1.0f, 0.0f));
        driver.RunFrames(2);
        EXPECT_EQ(Zorbs(), before + 1);
    }

    // Camo on: every spawn has it, and only the small figures show it.
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kCamo));
    ASSERT_TRUE(driver.RunUntil([this] { return hud->GetCamoToggle()->IsOn(); }, kSandboxFrames));
    for (CZorbButton *button : hud->GetZorbButtons())
    {
        const std::string type = local->m_pZorbFactory->FlagToString(0, button->m_set->zorbType);
        SCOPED_TRACE(type);
        // Types without a definition have no figure (and spawn nothing).
        if (button->m_preview == nullptr)
        {
            EXPECT_EQ(local->m_pZorbFactory->GetInfoForType(button->m_set->zorbType), nullptr);
            continue;
        }
        EXPECT_EQ(button->m_preview->HasStatusEffect(CCamoStatusEffect::kType),
                  button->m_set->zorbType <= CSandboxHud::kHighestSmallZorb);
    }
    const std::size_t before = Zorbs();
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CZorbButton::kName));
    driver.RunFrames(2);
    ASSERT_EQ(Zorbs(), before + 1);
    EXPECT_TRUE(local->m_pZorbManager->GetObjects().back()->HasStatusEffect(CCamoStatusEffect::kType));
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxSpawn), Zorbs());

    // The money floor: 299999 becomes 599999 in the next frame, 300000 stays.
    CGameProfile &profile = *local->m_pGameProfile;
    const std::size_t topUps = Actions(SPanelAction::eKind::SandboxTopUp);
    profile.m_money = 300000.0;
    driver.RunFrames(1);
    EXPECT_EQ(profile.m_money, 300000.0);
    profile.m_money = 299999.0;
    driver.RunFrames(1);
    EXPECT_EQ(profile.m_money, 599999.0);
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxTopUp), topUps + 1);

    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    ASSERT_TRUE(driver.RunUntil([textures] { return textures->IsTextureLoaded(CSandboxHud::kPopUpSheet); },
                                kSandboxFrames));
    EXPECT_FALSE(driver.SaveScreenshot("sandbox_hud_zorbs.png").empty());
}

// The round field through the number entry: "7" starts round 7 on side 1; a press while it runs does nothing;
// "0" or a text without leading digits starts nothing and blocks until the Zorbs are cleared; a blank entry
// shows an empty field.
TEST_F(SandboxHudLaunch, TheRoundFieldStartsRoundsOneToNinetyNine)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(ShowZorbs());
    CRoundManager &rounds = *local->m_pRoundManager;

    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kRoundField));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTextInputScreen::kName, kSandboxFrames));
    ASSERT_TRUE(driver.TypeText("7"));
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetRoundText(), "7");
    auto *entry = dynamic_cast<CTextInputScreen *>(driver.FindScreen(CTextInputScreen::kName));
    ASSERT_NE(entry, nullptr);
    entry->Accept();
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CTextInputScreen::kName) == nullptr; },
                                kSandboxFrames));

    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
    ASSERT_TRUE(driver.RunUntil([&rounds] { return rounds.m_roundNumber == 7; }, kSandboxFrames));
    EXPECT_TRUE(rounds.IsRoundRunning());
    EXPECT_TRUE(hud->IsRoundRunning());
    hud->SetRoundText("9");
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
    driver.RunFrames(2);
    EXPECT_EQ(rounds.m_roundNumber, 7); // still running: nothing
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxRound), 1u);

    struct Case
    {
        const char *text;
        const char *shown;
    };
    const Case unusable[] = {{"0", "0"}, {"x5", "x5"}, {" ", ""}};
    for (const Case &test : unusable)
    {
        SCOPED_TRACE(test.text);
        ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kClearZorbs));
        ASSERT_TRUE(driver.RunUntil([this] { return !hud->IsRoundRunning(); }, kSandboxFrames));
        EXPECT_FALSE(rounds.IsRoundRunning());
        hud->SetRoundText(test.text);
        EXPECT_EQ(hud->GetRoundTextObject()->GetText(), test.shown);
        const std::int32_t round = rounds.m_roundNumber;
        ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
        driver.RunFrames(2);
        EXPECT_EQ(rounds.m_roundNumber, round);
        EXPECT_TRUE(hud->IsRoundRunning()); // blocked until a round ends or the Zorbs are cleared
        hud->SetRoundText("3");
        ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
        driver.RunFrames(2);
        EXPECT_EQ(rounds.m_roundNumber, round);
    }
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxRound), 1u);
    EXPECT_EQ(CSandboxHud::ReadRound("42abc"), 42);
    EXPECT_EQ(CSandboxHud::ReadRound("abc"), 0);
}

// Reset is enabled at start and for 0.3 s after each press disabled; clearing the towers then the Zorbs leaves
// an empty board with no round running.
TEST_F(SandboxHudLaunch, ResetLocksForAMomentAndClearingEmptiesTheBoard)
{
    ASSERT_TRUE(Open());
    CSpriteChangeButton *reset = hud->GetResetButton();
    ASSERT_NE(reset, nullptr);
    driver.RunFrames(1);
    EXPECT_FALSE(reset->IsDisabled());
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kResetCooldown));
    driver.RunFrames(1);
    EXPECT_TRUE(reset->IsDisabled());
    StepFrames(20);
    EXPECT_TRUE(reset->IsDisabled());
    ASSERT_TRUE(driver.RunUntil([reset] { return !reset->IsDisabled(); }, kSandboxFrames));
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxReady), 1u);

    ASSERT_NE(SandboxBuildTower(*local), nullptr);
    ASSERT_TRUE(ShowZorbs());
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CZorbButton::kName));
    hud->SetRoundText("5");
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
    ASSERT_TRUE(driver.RunUntil([this] { return local->m_pRoundManager->IsRoundRunning(); }, kSandboxFrames));
    ASSERT_GT(Zorbs(), 0u);
    ASSERT_FALSE(local->m_pTowerManager->GetObjects().empty());

    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kClearTowers));
    // The managers remove the marked towers in the match's next step.
    EXPECT_TRUE(driver.RunUntil([this] { return local->m_pTowerManager->GetObjects().empty(); }, 600));
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kClearZorbs));
    ASSERT_TRUE(driver.RunUntil([this] { return Zorbs() == 0; }, kSandboxFrames));
    EXPECT_FALSE(local->m_pRoundManager->IsRoundRunning());
    EXPECT_FALSE(hud->IsRoundRunning());
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxClearTowers), 1u);
    EXPECT_EQ(Actions(SPanelAction::eKind::SandboxClearZorbs), 1u);
}
} // namespace SandboxHudLaunchTestDetail

namespace SandboxHudLaunchTestDetail
{
// The tower list: three rows of eight, the first four columns on the first page and the rest after
// "TowersRight" (offset -177 at once); the farmers cost 0, the others what side 1 pays; a horizontal drag off
// an item opens the placement of its type, a vertical one does not.
TEST_F(SandboxHudLaunch, TheTowerListPagesByColumnsShowsPricesAndADragOffStartsAPlacement)
{
    ASSERT_TRUE(Open());
    CUIList *list = hud->GetTowerList();
    ASSERT_NE(list, nullptr);
    // The list's types the game ships a definition of, in the list's order.
    std::vector<std::string> shipped;
    for (const char *type : CSandboxHud::kTowerTypes)
        if (local->m_pTowerFactory->GetInfo(std::string(type) + ".tower") != nullptr)
            shipped.push_back(type);
    EXPECT_EQ(shipped, (std::vector<std::string> {"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower",
                                                   "RapidDarter", "DuruvRaziri", "VedeVorir", "IceTower", "GooSprayer",
                                                   "ZoziRavud", "SuperRaziri", "RaziriApprentice", "RaziriFarmer",
                                                   "DavoZovere"}));
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(shipped.size()));
    driver.RunFrames(2);
    // The items in view, by column: the first page shows columns 0 to 3 (column 4 only touches its right edge),
    // the second columns 4 to 7.
    const auto page = [list](bool second) {
        std::string wrong;
        for (int i = 0; i < list->GetItemCount(); ++i)
        {
            const int column = i % 8;
            if (!second && column == 4)
                continue;
            if (list->ItemInListArea(i) != ((column >= 4) == second))
                wrong += std::to_string(i) + " ";
        }
        return wrong;
    };
    EXPECT_EQ(page(false), "");
    for (int i = 0; i < list->GetItemCount(); ++i)
    {
        auto *item = dynamic_cast<CSandboxTowerItem *>(list->GetItem(i));
        ASSERT_TRUE(item != nullptr && item->m_button != nullptr);
        const std::string &type = shipped[static_cast<std::size_t>(i)];
        SCOPED_TRACE(type);
        EXPECT_EQ(item->m_button->m_towerType,
                  local->m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, type));
        const bool farmer = type == "RaziriFarmer" || type == "DavoZovere";
        EXPECT_EQ(item->m_button->m_lastShownCost,
                  farmer ? 0 : GetTowerCostForSide(local, item->m_button->m_towerType));
        EXPECT_GT(item->m_button->m_lastShownCost + (farmer ? 1 : 0), 0) << "a priced, shipped tower";
    }
    EXPECT_GT(dynamic_cast<CSandboxTowerItem *>(list->GetItem(0))->m_button->m_lastShownCost, 0); // "RodaReraru"

    // A vertical drag from the first item starts nothing; a horizontal one opens the placement of its type.
    const CVec3 at = list->GetItem(0)->GetWorldPosition();
    const CVec2 from(at.x, at.y);
    ASSERT_EQ(list->GetItemIndexAt(from.x, from.y, 1.0f), 0);
    const auto drag = [this, &from](const CVec2 &step) {
        driver.PressAt(from);
        driver.RunFrames(1);
        for (int i = 1; i <= 8; ++i)
        {
            driver.MoveTo(from + step * static_cast<float>(i));
            driver.RunFrames(1);
        }
    };
    drag(CVec2(0.0f, 3.0f));
    driver.ReleaseAt(from + CVec2(0.0f, 24.0f));
    driver.RunFrames(3);
    EXPECT_FALSE(hud->IsPlacing());
    EXPECT_EQ(driver.FindScreen(CTowerPlacementScreen::kName), nullptr);
    drag(CVec2(3.0f, 0.0f));
    ASSERT_TRUE(driver.RunUntil([this] { return hud->IsPlacing(); }, 300));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(driver.FindScreen(CTowerPlacementScreen::kName));
    ASSERT_NE(placement, nullptr);
    placement->CancelPlacement();
    driver.ReleaseAt(from + CVec2(24.0f, 0.0f));
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen(CTowerPlacementScreen::kName) == nullptr; }, 600));
    EXPECT_FALSE(hud->IsPlacing()); // the cancelled placement reported back

    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kTowersRight));
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetTowerScroller()->GetOffset().x, CSandboxHud::kTowerPageOffset);
    EXPECT_EQ(page(true), "");
    EXPECT_TRUE(driver.FindButton(CSandboxHud::kName, CSandboxHud::kTowersRight)->IsDisabled());
    EXPECT_FALSE(driver.FindButton(CSandboxHud::kName, CSandboxHud::kTowersLeft)->IsDisabled());
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kTowersLeft));
    driver.RunFrames(2);
    EXPECT_EQ(hud->GetTowerScroller()->GetOffset().x, 0.0f);
    EXPECT_EQ(page(false), "");
    EXPECT_FALSE(driver.SaveScreenshot("sandbox_hud_towers.png").empty());
}
} // namespace SandboxHudLaunchTestDetail

namespace SandboxHudLaunchTestDetail
{
// Four filter presses go Track, Tower, Zorb, Sabotage and back to Track ("Economy" never comes); each shows the
// category's powers and gives side 1 exactly those, ready at once.
TEST_F(SandboxHudLaunch, ThePowerFilterCyclesTheCategoriesAndGivesSideOneTheirPowers)
{
    ASSERT_TRUE(Open());
    CPowerFactory *powers = local->m_pPowerFactory;
    ASSERT_NE(powers, nullptr);
    const auto expectCategory = [&](std::uint32_t category, const char *label) {
        SCOPED_TRACE(label);
        EXPECT_EQ(hud->GetPowerCategory(), category);
        EXPECT_EQ(driver.ReadText(CSandboxHud::kName, CSandboxHud::kPowerFilter), std::string("FILTER:\n") + label);
        const std::vector<SPowerInfo *> listed = powers->GetPowersInCategory(category);
        EXPECT_EQ(hud->GetPowerList()->GetItemCount(), static_cast<int>(listed.size()));
        std::vector<std::uint64_t> expected;
        for (const SPowerInfo *power : listed)
            expected.push_back(power->typeName);
        std::sort(expected.begin(), expected.end());
        std::vector<std::uint64_t> given;
        for (const auto &entry : local->m_pGameProfile->m_powerTrackers)
            given.push_back(entry.first);
        EXPECT_EQ(given, expected);
    };
    expectCategory(2, "TRACK");
    EXPECT_FALSE(powers->GetPowersInCategory(2).empty());
    const std::pair<std::uint32_t, const char *> cycle[] = {{3, "TOWER"}, {4, "ZORB"}, {5, "SABOTAGE"}, {2, "TRACK"}};
    for (const auto &[category, label] : cycle)
    {
        ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kPowerFilter));
        ASSERT_TRUE(driver.RunUntil([this, category = category] { return hud->GetPowerCategory() == category; },
                                    kSandboxFrames));
        expectCategory(category, label);
    }
    EXPECT_EQ(CSandboxHud::NextPowerCategory(6), 2u);
    EXPECT_EQ(CSandboxHud::NextPowerCategory(77), 2u);
    EXPECT_GE(Actions(SPanelAction::eKind::SandboxPowers), 5u);
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    ASSERT_TRUE(driver.RunUntil([textures] { return textures->IsTextureLoaded(CSandboxHud::kHudSheet); },
                                kSandboxFrames));
    EXPECT_FALSE(driver.SaveScreenshot("sandbox_hud_powers.png").empty());
}
} // namespace SandboxHudLaunchTestDetail

namespace SandboxHudLaunchTestDetail
{
// A tower of side 1 whose first weapon is made a ready ability of the type (one with an authored icon).
CWeapon *PlaceSandboxAbilityTower(CGameSystemPointers &side, float dx, std::uint32_t type)
{
    return PlaceInGameAbilityTower(side, side.m_pMap->GetBoardCentre() + CVec2(dx, 40.0f), type);
}

// One item per kind of ability: under five the list is as wide as its items and its arrows are off, the fifth
// turns them on; a tap fires the ability with no round running, and a reset makes it ready again.
TEST_F(SandboxHudLaunch, TheAbilityListFollowsTheTowersAndFiresWithoutARound)
{
    ASSERT_TRUE(Open());
    const std::uint32_t types[] = {FlagNames::WeaponName::kTurboCharge, FlagNames::WeaponName::kSupplyDrop,
                                   FlagNames::WeaponName::kCallToArms, FlagNames::WeaponName::kFlashBomb,
                                   FlagNames::WeaponName::kRocketStorm};
    std::vector<CWeapon *> weapons;
    for (std::size_t i = 0; i < 4; ++i)
    {
        weapons.push_back(PlaceSandboxAbilityTower(*local, -90.0f + 50.0f * static_cast<float>(i), types[i]));
        ASSERT_NE(weapons.back(), nullptr) << i;
    }
    CUIList *abilities = hud->GetAbilityList();
    ASSERT_TRUE(driver.RunUntil([abilities] { return abilities->GetItemCount() == 4; }, 300));
    EXPECT_FLOAT_EQ(abilities->GetScaledSize().x, 144.0f);
    EXPECT_TRUE(driver.FindButton(CSandboxHud::kName, CSandboxHud::kAbilityRight)->IsDisabled());
    EXPECT_TRUE(driver.FindButton(CSandboxHud::kName, CSandboxHud::kAbilityLeft)->IsDisabled());
    weapons.push_back(PlaceSandboxAbilityTower(*local, 110.0f, types[4]));
    ASSERT_NE(weapons.back(), nullptr);
    ASSERT_TRUE(driver.RunUntil([abilities] { return abilities->GetItemCount() == 5; }, 300));
    EXPECT_FLOAT_EQ(abilities->GetScaledSize().x, 180.0f);
    EXPECT_FALSE(driver.FindButton(CSandboxHud::kName, CSandboxHud::kAbilityRight)->IsDisabled());

    ASSERT_FALSE(local->m_pRoundManager->IsRoundRunning());
    const auto cooling = [&weapons] {
        std::size_t count = 0;
        for (const CWeapon *weapon : weapons)
            count += weapon->m_state == CWeapon::kCoolingDown ? 1 : 0;
        return count;
    };
    ASSERT_EQ(cooling(), 0u);
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kAbility));
    // The match's steps start the shot's cooldown.
    ASSERT_TRUE(driver.RunUntil([&] { return cooling() == 1; }, 300));
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kResetCooldown));
    ASSERT_TRUE(driver.RunUntil([&] { return cooling() == 0; }, 300));
    EXPECT_FALSE(driver.SaveScreenshot("sandbox_hud_abilities.png").empty());
}
} // namespace SandboxHudLaunchTestDetail

namespace SandboxHudLaunchTestDetail
{
// A sandbox match opened as the menu opens one: the match screen puts the panel over side 0's half for side 1,
// a tap sends a Zorb down side 1's track and the round button starts the field's round through the match.
TEST_F(SandboxHudLaunch, TheMatchScreenOpensThePanelOnSideOneOfASandboxMatch)
{
    CGameScreen *game = OpenSandboxMatch();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(hud->GetSystemPointers(), local);
    // The panel's left edge lies 10 left of side 0's board.
    EXPECT_FLOAT_EQ(hud->GetFrame()->GetPosition().x, game->GetBoardLayout().boards[0][0] - 10.0f);

    ASSERT_TRUE(ShowZorbs());
    const std::size_t before = Zorbs();
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CZorbButton::kName));
    ASSERT_TRUE(driver.RunUntil([&] { return Zorbs() == before + 1; }, 600));
    hud->SetRoundText("12");
    ASSERT_TRUE(driver.Tap(CSandboxHud::kName, CSandboxHud::kStartRound));
    ASSERT_TRUE(driver.RunUntil([this] { return local->m_pRoundManager->m_roundNumber == 12; }, 600));
    EXPECT_GE(local->m_pGameProfile->m_money, SPanelAction::kSandboxTopUp);
    EXPECT_FALSE(driver.SaveScreenshot("sandbox_hud_match.png").empty());
}

// A sandbox match shows no result: a quit confirmed in the back button's question leaves for the main menu, and
// the analytics groups the match held off are on again.
TEST_F(SandboxHudLaunch, AQuitLeavesASandboxMatchForTheMainMenu)
{
    ASSERT_NE(OpenSandboxMatch(), nullptr);
    EXPECT_FALSE(QFAnalytics::Instance()->IsEventGroupSelected(0));
    const auto questionOpen = [this]
    {
        const auto *question = dynamic_cast<const CPopupScreenBase *>(driver.FindScreen(CConfirmationScreen::kName));
        return question != nullptr && question->GetState() == CBaseScreen::eState_Running &&
               question->GetPopupState() == CPopupScreenBase::ePopup_Open;
    };
    driver.PressBack();
    ASSERT_TRUE(driver.RunUntil(questionOpen, kSandboxFrames));
    EXPECT_EQ(driver.ReadText(CConfirmationScreen::kName, "title"), CGameHudScreen::kQuitTitle);
    ASSERT_TRUE(driver.Tap(CConfirmationScreen::kName, CConfirmationScreen::kYesPrefix));
    ASSERT_TRUE(driver.RunUntil([this] { return driver.FindScreen("GameScreen") == nullptr; }, kSandboxFrames));
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kSandboxFrames));
    EXPECT_EQ(driver.FindScreen("EndGameScreen"), nullptr) << "no result pop-up";
    for (const int group : kSandboxAnalyticsGroups)
        EXPECT_TRUE(QFAnalytics::Instance()->IsEventGroupSelected(group)) << group;
}
} // namespace SandboxHudLaunchTestDetail
