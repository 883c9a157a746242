#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/ReplayWalk.h"
#include "Game/Launch/StartUpRun.h"
#include "Support/TempFolder.h"
#include "platform/desktop/UIDriver.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/IncomeBoostButton.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/UI/Screens/Match/Phone/IncomeBoostScreen_Phone.h"
#include "Game/UI/Screens/Match/Tablet/IncomeBoostScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/IncomeBoostScreen_Widescreen.h"
#include "Game/UI/Screens/Match/TowerCostForSide.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeData.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Screens/Menu/VornTV/ReplaySelectScreen.h"
#include "Game/Definitions/Settings/ReplaySettings.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/TowerSelectionScreen_Phone.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Match/Tablet/TowerSelectionScreen_Tablet.h"
#include "Game/UI/Screens/Match/Widescreen/TowerSelectionScreen_Widescreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Sprites/Sprite.h"
#include "Utilities/Misc/DebugXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TowerSelectionLaunchTestDetail
{
constexpr int kTslMenuFrames = 100000;
constexpr int kTslOpenFrames = 600;
// The last has no definition: it can never be bought and shows no price.
const std::vector<std::string> kTslTowers = {"ZadiDaviv", "RodaReraru", "ZoziRavud", "MortarTower"};
const std::vector<std::string> kTslPowers = {"TowerPower_Boost", "ZorbPower_Boost", "TrackPower_RedHotSpikes",
                                             "TrackPower_RaziriGlue"};

// The application with a local offline match of the loadout opened as the menu opens one, and the tower
// selection panel opened on the HUD as the HUD opens it.
class CTslMatch
{
    // A watched match's run: the local servers, whose driver is one of the form's options.
    std::unique_ptr<ReplayWalk::SReset> m_replayReset;
    std::unique_ptr<StartUpRunDetail::SIdleMenu> m_servers;
    std::unique_ptr<CUIDriver> m_ownDriver;

    static CUIDriver &FormDriver(StartUpRunDetail::SIdleMenu &servers, const CUIDriver::SOptions &options)
    {
        servers.run.driver.reset();
        servers.run.driver = std::make_unique<CUIDriver>(options);
        return *servers.run.driver;
    }

public:
    explicit CTslMatch(const CUIDriver::SOptions &options)
        : m_ownDriver(std::make_unique<CUIDriver>(options)), driver(*m_ownDriver)
    {
    }
    // Launched against the local servers, for a match watched from their replay browser (Spectate).
    CTslMatch(const CUIDriver::SOptions &options, bool againstServers)
        : m_replayReset(againstServers ? std::make_unique<ReplayWalk::SReset>() : nullptr),
          m_servers(againstServers ? std::make_unique<StartUpRunDetail::SIdleMenu>() : nullptr),
          m_ownDriver(againstServers ? nullptr : std::make_unique<CUIDriver>(options)),
          driver(againstServers ? FormDriver(*m_servers, options) : *m_ownDriver)
    {
    }

    // The local player on side 0 (the left board) or 1 (the right).
    bool Open(const std::vector<std::string> &towers = kTslTowers,
              const std::vector<std::string> &powers = kTslPowers, bool disablePowers = false,
              std::int32_t localSide = 0)
    {
        if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kTslMenuFrames))
            return false;
        auto packet = std::make_unique<SGameScreenPacket>();
        packet->sideIndex = localSide;
        packet->onlineMatch = false;
        packet->mapName = "Meadow";
        packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
        packet->players[static_cast<std::size_t>(localSide)].towerLoadout = towers;
        packet->players[static_cast<std::size_t>(localSide)].powerLoadout = powers;
        // As a room's rules give it, so that the panels the HUD opens with the match follow it too.
        if (disablePowers)
            packet->additionalRules["Rules"] = json_spirit::mObject {{"DisablePowers", true}};
        if (!CGameScreen::OpenBehindTransition(std::move(packet), driver.GetGame().GetSystemPointers()) ||
            !driver.RunUntilScreenRunning("GameScreen", kTslOpenFrames) ||
            !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kTslOpenFrames))
            return false;
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
        if (match == nullptr || hud == nullptr)
            return false;
        local = match->GetBundle(localSide);
        if (local == nullptr || local->m_pGameProfile == nullptr)
            return false;
        local->m_pGameProfile->m_money = 5000.0;
        local->m_pGameRules->m_values.disablePowers = disablePowers;
        return true;
    }

    // A recorded match watched instead, opened as a player opens it: the menu's VornTV, the browser's Trending
    // list of the local servers' recorded matches, a tap on the Meadow match's card (no HUD: panels open on the
    // match screen). The left side's profile given the loadout. Needs the servers' run.
    bool Spectate()
    {
        if (m_servers == nullptr)
            return false;
        StartUpRunDetail::SIdleMenu &idle = *m_servers;
        using Replays::CReplaySelectScreen;
        CReplaySelectScreen *browser = ReplayWalk::OpenBrowser(idle, CLocalServers::ShippedSettings(ReplayWalk::NowMS()));
        const auto idleOn = [&](std::int32_t category) {
            return idle.run.RunUntil([&] {
                return browser->GetSubState() == CReplaySelectScreen::eIdle &&
                       (category < 0 || browser->GetCategory() == category);
            }, 60);
        };
        if (browser == nullptr || !idleOn(-1) || !driver.Tap(CReplaySelectScreen::kName, "category_trending") ||
            !idleOn(2))
            return false;
        int index = 0;
        bool tapped = false;
        for (CUIListItem *item : browser->GetCards()->GetItems())
            if (auto *card = dynamic_cast<CReplayCardListItem *>(item); card != nullptr && !tapped)
            {
                CVec2 place;
                if (card->GetReplay()->matchID == CLocalServers::kRecordedMatchIDs[0] &&
                    driver.FindPlace(CReplaySelectScreen::kName,
                                     std::string(CReplaySelectScreen::kCardPlacePrefix) + std::to_string(index), place))
                {
                    driver.TapAt(place);
                    tapped = true;
                }
                ++index;
            }
        if (!tapped || !idle.run.RunUntil([&] { return driver.FindScreen("GameScreen") != nullptr; }, 120) ||
            !driver.RunUntilScreenRunning("GameScreen", 3000) ||
            !idle.run.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, 120))
            return false;
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        local = match != nullptr ? match->GetBundle(0) : nullptr;
        if (local == nullptr || local->m_pGameProfile == nullptr)
            return false;
        local->m_pGameProfile->m_loadoutTowerNames = kTslTowers;
        return true;
    }

    // The HUD's own tower panel, reached as a player reaches it: the wide phone and the tablet keep it up from the
    // start, the narrow phone's "Towers" button opens it. Once it runs and its sheet is loaded.
    CTowerSelectionScreen *ReachPanel()
    {
        const std::string registered = GetRegisteredScreenName(CTowerSelectionScreen::kName);
        if (hud == nullptr)
            return nullptr;
        if (driver.FindScreen(registered) == nullptr &&
            !driver.Tap(CGameHudScreen::kName, CGameHudScreen_Phone::kTowersButton))
            return nullptr;
        return Ready(registered) ? dynamic_cast<CTowerSelectionScreen *>(driver.FindScreen(registered)) : nullptr;
    }

    // The local side's income boost panel, opened by the HUD's income boost button beside its power buttons (a
    // second tap closes it). Once it runs and its sheet is loaded.
    CIncomeBoostScreen *ReachIncomePanel()
    {
        const std::string registered = GetRegisteredScreenName(CIncomeBoostScreen::kName);
        if (hud == nullptr || !driver.Tap(CGameHudScreen::kName, CGameHudScreen::kIncomeBoostButton))
            return nullptr;
        return Ready(registered) ? dynamic_cast<CIncomeBoostScreen *>(driver.FindScreen(registered)) : nullptr;
    }

    // A panel of that side opened from the test, for a spectator's match: only a player's HUD opens the panel.
    CTowerSelectionScreen *OpenPanel(std::int32_t side)
    {
        STowerSelectionData data;
        data.gameScreen = match;
        data.side = side;
        return dynamic_cast<CTowerSelectionScreen *>(OpenNamed(CTowerSelectionScreen::kName, data));
    }

    // A panel of the factory's name opened over the watched match with the record, once it runs and its sheet is
    // loaded.
    CBaseScreen *OpenNamed(const char *factoryName, IScreenData &data)
    {
        const std::string registered = GetRegisteredScreenName(factoryName);
        CZorbsBaseScreen *screen = GetScreenForParadigm(factoryName, GetDeviceUserInterfaceParadigm(), local);
        if (screen == nullptr)
            return nullptr;
        match->AddScreen(screen, &data, 0, -1.0f);
        return Ready(registered) ? screen : nullptr;
    }

    // Runs until the panel of that registered name runs and the panels' sheet is loaded.
    bool Ready(const std::string &registered)
    {
        if (!driver.RunUntilScreenRunning(registered, kTslOpenFrames))
            return false;
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        if (!driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerSelectionScreen::kSheet); },
                             kTslOpenFrames))
            return false;
        driver.RunFrames(2);
        return true;
    }

    // A touch begun at one point, moved to the other and lifted there.
    void PressMoveRelease(const CVec2 &from, const CVec2 &to)
    {
        driver.PressAt(from);
        driver.RunFrames(1);
        driver.MoveTo(to);
        driver.RunFrames(1);
        driver.ReleaseAt(to);
        driver.RunFrames(2);
    }

    bool Closed(const char *name)
    {
        return driver.RunUntil([&] { return driver.FindScreen(name) == nullptr; }, kTslOpenFrames);
    }

    // Where tower item i is drawn.
    CVec2 ItemCentre(const CTowerSelectionScreen &panel, int index) const
    {
        CTowerSelectionButtons *button = panel.GetTowerButton(index);
        if (button == nullptr)
            return {};
        const CVec3 at = button->GetWorldPosition();
        return {at.x, at.y};
    }

    std::size_t Placements() { return driver.GetGame().m_pScreenManager->CountScreensNamed(CTowerPlacementScreen::kName); }

    CUIDriver &driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CGameSystemPointers *local = nullptr;
};

CUIDriver::SOptions TslForm(int width, bool tablet)
{
    CUIDriver::SOptions options;
    options.width = width;
    options.tablet = tablet;
    return options;
}

struct STslForm
{
    const char *name;
    CUIDriver::SOptions options;
    std::function<bool(CTowerSelectionScreen *)> isForm;
    std::size_t powerButtons;
};
} // namespace TowerSelectionLaunchTestDetail

using namespace TowerSelectionLaunchTestDetail;

// Each device form is the one the factory gives there; it lists the loadout's towers (the tablet with digit
// shortcuts "1".."4"; a tower without a definition red and without a price), its abilities beside them, the
// first three of four powers (none on the tablet), and is pictured.
TEST(TowerSelectionLaunch, EachFormListsTheLoadoutAndIsPictured)
{
    const STslForm forms[] = {
        {"phone", TslForm(960, false),
         [](CTowerSelectionScreen *s) { return dynamic_cast<CTowerSelectionScreen_Phone *>(s) != nullptr; }, 3},
        {"widescreen", TslForm(1136, false),
         [](CTowerSelectionScreen *s) { return dynamic_cast<CTowerSelectionScreen_Widescreen *>(s) != nullptr; }, 3},
        {"tablet", TslForm(1136, true),
         [](CTowerSelectionScreen *s) { return dynamic_cast<CTowerSelectionScreen_Tablet *>(s) != nullptr; }, 0},
    };
    for (const STslForm &form : forms)
    {
        CTslMatch run(form.options);
        ASSERT_TRUE(run.Open()) << form.name;
        CTowerSelectionScreen *panel = run.ReachPanel();
        ASSERT_NE(panel, nullptr) << form.name;
        EXPECT_TRUE(form.isForm(panel)) << form.name;
        ASSERT_NE(panel->GetTowerStrip(), nullptr) << form.name;
        ASSERT_EQ(panel->GetTowerStrip()->GetItemCount(), 4) << form.name;
        ASSERT_NE(panel->GetAbilityStrip(), nullptr) << form.name;
        EXPECT_EQ(panel->GetAbilityStrip()->GetItemCount(), 4) << form.name;
        EXPECT_EQ(panel->GetPowerButtons().size(), form.powerButtons) << form.name;
        for (int i = 0; i < 4; ++i)
        {
            CTowerSelectionButtons *button = panel->GetTowerButton(i);
            ASSERT_NE(button, nullptr) << form.name;
            EXPECT_EQ(button->m_name, kTslTowers[static_cast<std::size_t>(i)]) << form.name;
            const bool defined = i < 3;
            EXPECT_EQ(button->m_state, defined ? CTowerSelectionScreen::kAvailable : CTowerSelectionScreen::kUnavailable)
                << form.name << " " << i;
            EXPECT_EQ(button->m_hasShortcut, std::string(form.name) == "tablet") << form.name;
            if (button->m_hasShortcut)
            {
                EXPECT_EQ(button->m_shortcutKey, static_cast<char>('1' + i)) << form.name;
            }
            ASSERT_NE(button->m_costText, nullptr);
            EXPECT_EQ(button->m_costText->GetText().substr(0, 1), defined ? "$" : "") << form.name << " " << i;
        }
        const std::string picture = run.driver.SaveScreenshot(std::string("tower_selection_") + form.name + ".png");
        EXPECT_FALSE(picture.empty()) << form.name;
    }
}

// The widescreen panel of side +1 stands at the right edge with its background mirrored, of side -1 at the
// left unmirrored; "DisablePowers" leaves it without power buttons. The HUD opens the panel of its player's side:
// side -1 for a player on the left board, +1 on the right; its "Zorbs" button swaps it for the send panel.
TEST(TowerSelectionLaunch, TheWidescreenPanelStandsOnItsSideAndDisablePowersShowsNoPowers)
{
    for (const std::int32_t side : {1, -1})
    {
        CTslMatch run(TslForm(1136, false));
        ASSERT_TRUE(run.Open(kTslTowers, kTslPowers, true, side < 0 ? 0 : 1));
        const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
        auto *panel = dynamic_cast<CTowerSelectionScreen_Widescreen *>(run.ReachPanel());
        ASSERT_NE(panel, nullptr) << side;
        EXPECT_EQ(panel->GetSide(), side);
        ASSERT_NE(panel->GetBackground(), nullptr);
        const float x = panel->GetPanel()->GetPosition().x;
        if (side > 0)
        {
            EXPECT_GT(x, width / 2.0f);
            EXPECT_LT(panel->GetBackground()->GetScale().x, 0.0f);
        }
        else
        {
            EXPECT_LT(x, width / 2.0f);
            EXPECT_GT(panel->GetBackground()->GetScale().x, 0.0f);
        }
        EXPECT_TRUE(panel->GetPowerButtons().empty()) << side;
        ASSERT_NE(panel->FindText("Caption"), nullptr);
        EXPECT_EQ(panel->FindText("Caption")->GetText(), "Towers");
        ASSERT_TRUE(MenuTaps::TapWhenStill(run.driver, CGameHudScreen::kName, CGameHudScreen_Phone::kZorbsButton));
        ASSERT_TRUE(run.Closed(CTowerSelectionScreen::kName));
    }
}

// One item's state by what the side holds: the developer's switch, a used-up limited type, one-use towers in
// either profile, energy for a power, and a type without a definition (never affordable, no price shown).
TEST(TowerSelectionLaunch, ItemStatesFollowMoneyLimitsOneUseTowersAndEnergy)
{
    CTslMatch run(TslForm(1136, false));
    ASSERT_TRUE(run.Open());
    CTowerSelectionScreen *panel = run.ReachPanel();
    ASSERT_NE(panel, nullptr);
    CGameSystemPointers *side = run.local;
    CGameProfile *match = side->m_pGameProfile;
    CPlayerProfileV1 *player = side->m_pProfile;
    ASSERT_NE(player, nullptr);
    const std::uint64_t zadi = FlagNames::TowerType::kZadiDaviv;
    const std::uint64_t roda = FlagNames::TowerType::kRodaReraru;
    const std::uint64_t ice = FlagNames::TowerType::kIceTower;
    const std::uint64_t undefined = FlagNames::TowerType::kPower;
    struct SCase
    {
        const char *what;
        std::uint64_t type;
        std::int32_t kind;
        std::function<void()> arrange;
        std::int32_t state;
    };
    const SCase cases[] = {
        {"affordable", zadi, eTowerButtonKind_Money, [&] { match->m_money = 5000.0; }, 0},
        {"too dear", zadi, eTowerButtonKind_Money, [&] { match->m_money = 0.0; }, 1},
#ifndef NDEBUG
        {"developer's switch", zadi, eTowerButtonKind_Money,
         [&] {
             match->m_money = 0.0;
             side->m_pDebugXml->SetValues({{CTowerSelectionScreen::kIgnoreMoneyFlag, true}});
         },
         0},
#endif
        {"limited, none left", roda, eTowerButtonKind_Money,
         [&] {
             side->m_pDebugXml->SetValues({{CTowerSelectionScreen::kIgnoreMoneyFlag, false}});
             match->m_money = 5000.0;
             match->AddLimitedTower(roda, 1);
             match->UseLimitedTower(roda);
         },
         1},
        {"one-use in the match", ice, eTowerButtonKind_Money,
         [&] {
             match->m_money = 0.0;
             match->AddInventoryTower(ice, 1);
         },
         0},
        {"one-use in the profile", zadi, eTowerButtonKind_Money,
         [&] {
             match->m_money = 0.0;
             player->AddTowerToInventory(zadi);
         },
         0},
        {"energy short", FlagNames::TowerType::kTrackPower_RedHotSpikes, eTowerButtonKind_Energy,
         [&] { player->SpendEnergy(player->GetEnergy(), "test"); }, 1},
        {"energy enough", FlagNames::TowerType::kTrackPower_RedHotSpikes, eTowerButtonKind_Energy,
         [&] { player->AddEnergy(5, "test", false); }, 0},
        {"no definition", undefined, eTowerButtonKind_Money, [&] { match->m_money = 1000000.0; }, 1},
    };
    CTextureManager *textures = run.driver.GetGame().m_pTextureManager;
    SSpriteInfo *box = textures->GetSpriteInfoPtr(CTowerSelectionScreen::kSheet, CTowerSelectionScreen::kBox);
    for (const SCase &item : cases)
    {
        item.arrange();
        CTowerSelectionButtons button(item.type, nullptr, nullptr, box, nullptr, "Item", "", panel->GetFont(),
                                      false);
        button.m_systemPointers = side;
        button.m_kind = item.kind;
        button.m_energyPrice = 5;
        EXPECT_EQ(panel->GetButtonState(&button), item.state) << item.what;
        button.UpdateCost(GetTowerCostForSide(side, item.type));
        if (item.type == undefined)
        {
            EXPECT_EQ(button.m_costText->GetText(), "") << "no price for a type without a definition";
        }
    }
    side->m_pDebugXml->SetValues({{CTowerSelectionScreen::kIgnoreMoneyFlag, false}});
    EXPECT_EQ(panel->GetButtonState(nullptr), CTowerSelectionScreen::kNoButton);
}

namespace TowerSelectionLaunchTestDetail
{
// The widescreen panel of a match, its placements watched.
class CTowerSelectionDrive : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(run.Open());
        panel = run.ReachPanel();
        ASSERT_NE(panel, nullptr);
        strip = panel->GetTowerStrip();
        ASSERT_NE(strip, nullptr);
        board = run.match->BoardToScreen(run.local->m_pMap->GetBoardCentre()); // where the display shows it
    }
    CTowerPlacementScreen *Placement() const
    {
        return dynamic_cast<CTowerPlacementScreen *>(run.driver.FindScreen(CTowerPlacementScreen::kName));
    }
    // Sideways out of the strip, toward the boards.
    CVec2 Out() const { return CVec2(panel->GetSide() > 0 ? -40.0f : 40.0f, 2.0f); }
    // A press on item i pulled sideways out of the strip, held.
    void DragOut(int index)
    {
        const CVec2 at = run.ItemCentre(*panel, index);
        run.driver.PressAt(at);
        run.driver.RunFrames(1);
        run.driver.MoveTo(at + Out());
        run.driver.RunFrames(3);
    }
    // The held preview carried over the board and held there, still placing (a lift where it may not stand
    // would put it back).
    void HoldOnTheBoard()
    {
        run.driver.MoveTo(board);
        run.driver.RunFrames(2);
    }
    bool PlacementClosed()
    {
        return run.driver.RunUntil([this] { return Placement() == nullptr; }, kTslOpenFrames);
    }

    CTslMatch run {TslForm(1136, false)};
    CTowerSelectionScreen *panel = nullptr;
    CDynamicScroller *strip = nullptr;
    CVec2 board;
};
} // namespace TowerSelectionLaunchTestDetail

using TowerSelectionLaunchTestDetail::CTowerSelectionDrive;

namespace TowerSelectionLaunchTestDetail
{
// The tutorial steps the panels announce, in order.
class CTslTutorialSteps : public CObserver<STutorialEvent>
{
public:
    explicit CTslTutorialSteps(CEventManager *events) { Subscribe(events); }
    ~CTslTutorialSteps() override { Subscribe(nullptr); }
    void HandleEvent(STutorialEvent *event, bool &) override { steps.push_back(event->m_step); }
    std::vector<std::int32_t> steps;
};
} // namespace TowerSelectionLaunchTestDetail

// While the tutorial's power filter names no button and no type is allowed, a drag out of the strip starts
// nothing; the panel tells the tutorial when it opens (24) and closes (25).
TEST_F(CTowerSelectionDrive, APowerFilterStopsDragsAndThePanelAnnouncesItsLife)
{
    panel->SetPowerFilter("Power_0");
    DragOut(0);
    EXPECT_EQ(Placement(), nullptr);
    EXPECT_FALSE(panel->IsPlacing());
    run.driver.ReleaseAt(run.ItemCentre(*panel, 0) + Out());
    run.driver.RunFrames(2);
    panel->SetPowerFilter("");

    TowerSelectionLaunchTestDetail::CTslTutorialSteps seen(run.local->m_pEventManager);
    // The wide phone's one HUD button switches to the other panel and back.
    const char *other = run.driver.FindButton(CGameHudScreen::kName, CGameHudScreen_Phone::kZorbsButton) != nullptr
                            ? CGameHudScreen_Phone::kZorbsButton
                            : CGameHudScreen_Phone::kIncomeButton;
    ASSERT_TRUE(run.driver.Tap(CGameHudScreen::kName, other));
    ASSERT_TRUE(run.Closed(CTowerSelectionScreen::kName));
    run.driver.RunFrames(2);
    ASSERT_NE(run.ReachPanel(), nullptr);
    // The other panel announces its own opening and closing between them.
    std::vector<std::int32_t> towerSteps;
    std::copy_if(seen.steps.begin(), seen.steps.end(), std::back_inserter(towerSteps), [](std::int32_t step) {
        return step == CTowerSelectionScreen::kClosedStep || step == CTowerSelectionScreen::kOpenedStep;
    });
    EXPECT_EQ(towerSteps, (std::vector<std::int32_t> {CTowerSelectionScreen::kClosedStep, CTowerSelectionScreen::kOpenedStep}));
}

// A drag out of the strip opens one finger placement of that tower; while it runs no second one opens; the
// finger lifted off the board cancels it and ends the placing state.
TEST_F(CTowerSelectionDrive, ADragOutStartsOneFingerPlacement)
{
    DragOut(0);
    CTowerPlacementScreen *placement = Placement();
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(panel->IsPlacing());
    EXPECT_EQ(placement->GetMode(), 0);
    ASSERT_NE(placement->GetPreview(), nullptr);
    EXPECT_EQ(placement->GetPreview()->m_properties.type, FlagNames::TowerType::kZadiDaviv);
    run.driver.SaveScreenshot("tower_selection_dragging.png");
    HoldOnTheBoard();
    ASSERT_EQ(Placement(), placement);
    EXPECT_TRUE(panel->IsPlacing());
    // The running placement blocks the input below it: the strip hears the second drag as its delegate.
    panel->OnItemDraggedOut(strip, 1);
    run.driver.RunFrames(2);
    EXPECT_EQ(run.Placements(), 1u) << "a second drag while placing opens nothing";
    placement->CancelPlacement();
    run.driver.ReleaseAt(board);
    ASSERT_TRUE(PlacementClosed());
    EXPECT_FALSE(panel->IsPlacing());
}

// With an allowed type other items neither start a placement nor cancel a running one; a tap on an item
// cancels the running placement (a finger starts nothing more).
TEST_F(CTowerSelectionDrive, TheAllowedTypeBlocksOtherItemsAndATapCancels)
{
    panel->SetAllowedTowerType(FlagNames::TowerType::kRodaReraru);
    DragOut(0); // ZadiDaviv
    EXPECT_EQ(Placement(), nullptr);
    EXPECT_FALSE(panel->IsPlacing());
    run.driver.ReleaseAt(run.ItemCentre(*panel, 0) + Out());
    run.driver.RunFrames(2);
    DragOut(1); // RodaReraru
    CTowerPlacementScreen *placement = Placement();
    ASSERT_NE(placement, nullptr);
    HoldOnTheBoard();
    ASSERT_EQ(Placement(), placement);
    // The running placement blocks the input below it: the strip hears the tap as its delegate.
    panel->OnItemTapped(strip, 0);
    run.driver.RunFrames(2);
    EXPECT_EQ(Placement(), placement) << "with an allowed type a tap cancels nothing";
    EXPECT_TRUE(panel->IsPlacing());
    panel->SetAllowedTowerType(0);
    panel->OnItemTapped(strip, 0);
    ASSERT_TRUE(PlacementClosed());
    EXPECT_FALSE(panel->IsPlacing());
    run.driver.ReleaseAt(board);
    run.driver.RunFrames(2);
    EXPECT_EQ(run.Placements(), 0u) << "a finger's tap starts nothing";
}

// A mouse click on an item starts a pointer placement; placed, it opens the upgrade menu on the new tower. A
// finger-led placement opens none, and a report of a placed tower with another to come keeps placing.
TEST_F(CTowerSelectionDrive, APointerPlacementOpensTheUpgradeMenuAndATouchOneDoesNot)
{
    const std::string upgradeMenu = GetRegisteredScreenName("TowerUpgradeMenu");
    run.driver.UsePointer(true);
    run.driver.TapAt(run.ItemCentre(*panel, 0));
    run.driver.RunFrames(2);
    CTowerPlacementScreen *placement = Placement();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetMode(), 1);
    EXPECT_TRUE(panel->IsPlacing());
    ASSERT_NE(placement->GetPreview(), nullptr);
    CBaseTower *preview = placement->GetPreview();
    // Placing another copy keeps the panel placing.
    bool stop = false;
    CTowerPlacementDone another(preview, true, true);
    panel->HandleEvent(&another, stop);
    EXPECT_TRUE(panel->IsPlacing());

    const CVec2 spot = board + CVec2(60.0f, -50.0f); // a free spot
    run.driver.MoveTo(spot);
    run.driver.RunFrames(3);
    run.driver.TapAt(spot);
    run.driver.RunFrames(3);
    ASSERT_TRUE(run.driver.RunUntil([&] { return run.driver.FindScreen(upgradeMenu) != nullptr; }, kTslOpenFrames));
    EXPECT_FALSE(panel->IsPlacing());
    ASSERT_EQ(run.local->m_pTowerManager->GetObjects().size(), 1u);
    EXPECT_TRUE(run.local->m_pTowerManager->GetObjects().front()->m_showRange);
    // The wide phone shows the boards beside its HUD strip: the tower stands on the board point under the tap.
    EXPECT_FALSE(run.match->GetBoardView().IsIdentity());
    const CVec2 placedAt = run.local->m_pTowerManager->GetObjects().front()->GetPosition();
    EXPECT_NEAR(placedAt.x, run.match->ScreenToBoard(spot).x, 0.01f);
    EXPECT_NEAR(placedAt.y, run.match->ScreenToBoard(spot).y, 0.01f);
    run.driver.PressBack();
    ASSERT_TRUE(run.driver.RunUntil([&] { return run.driver.FindScreen(upgradeMenu) == nullptr; }, kTslOpenFrames));
    ASSERT_TRUE(PlacementClosed());

    run.driver.UsePointer(false);
    DragOut(0);
    CTowerPlacementScreen *fingerPlacement = Placement();
    ASSERT_NE(fingerPlacement, nullptr);
    EXPECT_EQ(fingerPlacement->GetMode(), 0);
    // A placed tower reported while a finger leads: no upgrade menu.
    run.local->m_pEventManager->SendEvent(
        new CTowerPlacementDone(run.local->m_pTowerManager->GetObjects().front(), true, false));
    run.driver.RunFrames(2);
    EXPECT_FALSE(panel->IsPlacing());
    EXPECT_EQ(run.driver.FindScreen(upgradeMenu), nullptr);
    fingerPlacement->CancelPlacement();
    ASSERT_TRUE(PlacementClosed());
}

// The phone popup closes on a tap begun and ended outside its background (the tap still selects the own tower
// under it), stays for one begun inside and ended outside, and closes on Back (the next Back is the match's).
TEST(TowerSelectionLaunch, ThePhonePopupClosesOnATapOutsideAndOnBack)
{
    CTslMatch run(TslForm(960, false));
    ASSERT_TRUE(run.Open());
    auto *popup = dynamic_cast<CTowerSelectionScreen_Phone *>(run.ReachPanel());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetBackground(), nullptr);
    const CVec3 middle = popup->GetBackground()->GetWorldPosition();
    const CVec2 inside(middle.x, middle.y);
    const CVec2 outside =
        run.local->m_pMap->GetBoardCentre() + CVec2(popup->GetSide() > 0 ? -60.0f : 60.0f, 0.0f); // toward the boards
    ASSERT_FALSE(popup->GetBackground()->HitTest(outside, 1.0f));
    run.driver.SaveScreenshot("tower_selection_phone_popup.png");

    run.PressMoveRelease(inside, outside);
    EXPECT_EQ(run.driver.FindScreen(CTowerSelectionScreen::kName), popup) << "begun inside: stays";

    // A tap outside over an own tower closes the popup and still selects the tower: its upgrade menu opens.
    CBaseTower *tower = run.local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
    ASSERT_NE(tower, nullptr);
    const CVec2 spot = run.match->ScreenToBoard(outside);
    tower->SetPosition(spot.x, spot.y);
    run.local->m_pTowerManager->ConfirmPlacement(*tower, run.local->m_pAircraftManager);
    run.driver.TapAt(outside);
    ASSERT_TRUE(run.Closed(CTowerSelectionScreen::kName));
    const std::string upgradeMenu = GetRegisteredScreenName("TowerUpgradeMenu");
    ASSERT_TRUE(run.driver.RunUntilScreenRunning(upgradeMenu.c_str(), kTslOpenFrames)) << "the tap selects the tower";
    run.driver.PressBack();
    ASSERT_TRUE(run.Closed(upgradeMenu.c_str()));

    popup = dynamic_cast<CTowerSelectionScreen_Phone *>(run.ReachPanel());
    ASSERT_NE(popup, nullptr);
    run.driver.PressBack();
    ASSERT_TRUE(run.Closed(CTowerSelectionScreen::kName));
    run.driver.RunFrames(2);
    EXPECT_EQ(run.driver.FindScreen(CConfirmationScreen::kName), nullptr) << "the popup's Back asks nothing";
    EXPECT_EQ(run.driver.FindScreen(upgradeMenu), nullptr);
    // The popup has left within that frame: the next Back is the match's, its quit question.
    run.driver.PressBack();
    EXPECT_TRUE(run.driver.RunUntilPopupOpen(CConfirmationScreen::kName, kTslOpenFrames));
    EXPECT_EQ(run.driver.FindScreen(CTowerSelectionScreen::kName), nullptr);
}

// The tablet gives digits "1" to "9" in loadout order and "1" again to a tenth tower, a digit with a mouse
// picks its tower, a ZoziRavud shifts the tower list one pitch left and each tower with two abilities shifts
// the ability list one pitch more.
TEST(TowerSelectionLaunch, TabletDigitsPickTowersAndTheListsShift)
{
    const std::vector<std::string> towers = {"ZadiDaviv",    "RodaReraru",  "IceTower",   "MortarTower", "ZoziRavud",
                                             "SniperRaziri", "DiscThrower", "GooSprayer", "SpikeForge",  "RaziriAce"};
    CTslMatch run(TslForm(1136, true));
    ASSERT_TRUE(run.Open(towers));
    CTowerSelectionScreen *panel = run.ReachPanel();
    ASSERT_NE(dynamic_cast<CTowerSelectionScreen_Tablet *>(panel), nullptr);
    CDynamicScroller *strip = panel->GetTowerStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetItemCount(), 10);
    std::string keys;
    for (int i = 0; i < 10; ++i)
        keys += panel->GetTowerButton(i)->m_shortcutKey;
    EXPECT_EQ(keys, "1234567891");

    SSpriteInfo *box = run.driver.GetGame().m_pTextureManager->GetSpriteInfoPtr(CTowerSelectionScreen::kSheet,
                                                                               CTowerSelectionScreen::kBox);
    ASSERT_NE(box, nullptr);
    const float pitch = std::round(box->width * 1.3f);
    const float unshifted = CTowerSelectionScreen_Tablet::kPanelWidth / 2.0f - pitch * 10.0f / 2.0f -
                            CTowerSelectionScreen_Tablet::kListInset;
    EXPECT_FLOAT_EQ(strip->GetPosition().x, std::round(unshifted) - pitch);
    ASSERT_NE(panel->GetAbilityStrip(), nullptr);
    EXPECT_FLOAT_EQ(panel->GetAbilityStrip()->GetPosition().x, std::round(unshifted) - 2.0f * pitch)
        << "ZadiDaviv and MortarTower carry two abilities each";
    run.driver.SaveScreenshot("tower_selection_tablet_ten.png");

    // The pointer hovers over the board.
    run.driver.UsePointer(true);
    const CVec2 centre = run.match->BoardToScreen(run.local->m_pMap->GetBoardCentre());
    run.driver.TapAt(centre);
    run.driver.MoveTo(centre + CVec2(10.0f, 0.0f));
    run.driver.RunFrames(1);
    run.driver.PressKey('2');
    ASSERT_TRUE(run.driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, kTslOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(run.driver.FindScreen(CTowerPlacementScreen::kName));
    ASSERT_NE(placement, nullptr);
    ASSERT_NE(placement->GetPreview(), nullptr);
    EXPECT_EQ(placement->GetPreview()->m_properties.type, FlagNames::TowerType::kRodaReraru);
    EXPECT_EQ(placement->GetMode(), 1);
    placement->CancelPlacement();
}

// One definition file drives the three income boost forms: the phone popup beside the boards (closed by a tap
// begun and ended outside it, not by one begun on it), the wide phone's side panel (unmirrored at the left for
// side -1, mirrored at the right for +1, one empty slot past its buttons) and the tablet's row; each is
// pictured. The HUD's income boost button opens the panel of its player's side: side -1 for a player on the
// left board, +1 on the right.
TEST(TowerSelectionLaunch, IncomeBoostFormsFollowOneFile)
{
    struct SIncomeForm
    {
        const char *name;
        CUIDriver::SOptions options;
        int extraSlots;
    };
    const SIncomeForm forms[] = {
        {"phone", TslForm(960, false), 0}, {"widescreen", TslForm(1136, false), 1}, {"tablet", TslForm(1136, true), 0}};
    for (const SIncomeForm &form : forms)
    {
        for (const std::int32_t side : {-1, 1})
        {
            CTslMatch run(form.options);
            ASSERT_TRUE(run.Open(kTslTowers, kTslPowers, false, side < 0 ? 0 : 1)) << form.name;
            CIncomeBoostScreen *panel = run.ReachIncomePanel();
            ASSERT_NE(panel, nullptr) << form.name;
            EXPECT_EQ(panel->GetBoostButtons().size(), 3u) << form.name;
            ASSERT_NE(panel->GetStrip(), nullptr) << form.name;
            EXPECT_EQ(panel->GetStrip()->GetItemCount(), 3 + form.extraSlots) << form.name;
            ASSERT_NE(panel->FindText("Title"), nullptr) << form.name;
            // The income panel takes the sending panel's place, and on a wide phone the tower panel's edge.
            EXPECT_TRUE(run.Closed(CZorbSpawningScreen::kName)) << form.name;
            if (dynamic_cast<CIncomeBoostScreen_Widescreen *>(panel) != nullptr)
            {
                EXPECT_TRUE(run.Closed(CTowerSelectionScreen::kName));
            }
            const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
            if (auto *wide = dynamic_cast<CIncomeBoostScreen_Widescreen *>(panel))
            {
                EXPECT_EQ(wide->GetPanel()->GetPosition().x < width / 2.0f, side < 0) << side;
                EXPECT_EQ(wide->GetBackground()->GetScale().x < 0.0f, side > 0) << side;
            }
            if (auto *tablet = dynamic_cast<CIncomeBoostScreen_Tablet *>(panel))
            {
                EXPECT_EQ(panel->FindText("Title")->GetText(), "Income Boost");
                EXPECT_EQ(tablet->GetPanel()->GetPosition().x > width / 2.0f, side < 0) << side;
            }
            EXPECT_EQ(std::string(form.name) == "phone", dynamic_cast<CIncomeBoostScreen_Phone *>(panel) != nullptr);
            run.driver.SaveScreenshot(std::string("income_boost_") + form.name + (side < 0 ? "_left" : "_right") +
                                      ".png");
            if (auto *popup = dynamic_cast<CIncomeBoostScreen_Phone *>(panel))
            {
                CVec2 centre;
                ASSERT_TRUE(panel->GetBoostButtons().front()->GetWorldCentre(centre));
                const CVec2 outside = run.local->m_pMap->GetBoardCentre() + CVec2(side * 80.0f, 0.0f);
                ASSERT_FALSE(popup->GetBackground()->HitTest(outside, 1.0f));
                run.PressMoveRelease(centre, outside);
                EXPECT_EQ(run.driver.FindScreen(CIncomeBoostScreen::kName), panel) << "begun on a button: stays";
                run.driver.TapAt(outside);
            }
            else
            {
                ASSERT_TRUE(run.driver.Tap(CGameHudScreen::kName, CGameHudScreen::kIncomeBoostButton));
            }
            ASSERT_TRUE(run.Closed(CIncomeBoostScreen::kName)) << form.name;
        }
    }
}

// A definition file of five boosts: every form lists five buttons, the first four where four would stand
// centred on the strip's origin and the fifth one pitch past them, beyond the four centred slots.
TEST(TowerSelectionLaunch, AFifthIncomeBoostExtendsTheStripPastItsFourCentredSlots)
{
    struct SFiveForm
    {
        const char *name;
        CUIDriver::SOptions options;
        CVec2 pitch;
        int extraSlots;
    };
    const SFiveForm forms[] = {{"phone", TslForm(960, false), CVec2(0.0f, 56.0f), 0},
                               {"widescreen", TslForm(1136, false), CVec2(0.0f, 56.0f), 1},
                               {"tablet", TslForm(1136, true), CVec2(51.0f, 0.0f), 0}};
    const CTempFolder definitions("zg_five_boosts");
    std::string buttons = "{\"Buttons\": [";
    for (int i = 0; i < 5; ++i)
        buttons += std::string(i > 0 ? ", " : "") + "{\"Cost\": " + std::to_string(100 * (i + 1)) +
                   ", \"Boost\": " + std::to_string(5 * (i + 1)) + ", \"Cooldown\": 10.0}";
    buttons += "]}";
    definitions.Write(CIncomeBoostScreen::kDefinitionFile, std::vector<uint8_t>(buttons.begin(), buttons.end()));
    for (const SFiveForm &form : forms)
    {
        SCOPED_TRACE(form.name);
        CTslMatch run(form.options);
        ASSERT_TRUE(run.Open());
        // The test's file is found before the application's own.
        run.local->m_pFileIO->m_assetPolicy.AddLocation(Folder, definitions.Path().string());
        CIncomeBoostScreen *panel = run.ReachIncomePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetBoostButtons().size(), 5u);
        EXPECT_EQ(panel->GetBoostButtons()[4]->GetCost(), 500u);
        const CDynamicScroller *strip = panel->GetStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->GetItemCount(), 5 + form.extraSlots);
        const float length = form.pitch.Length();
        const CVec2 unit(form.pitch.x / length, form.pitch.y / length);
        for (int i = 0; i < 5; ++i)
        {
            const CVec2 at = strip->GetItems()[static_cast<std::size_t>(i)]->GetPosition();
            EXPECT_NEAR((at.x * unit.x + at.y * unit.y) / length, static_cast<float>(i) - 1.5f, 1e-3f) << i;
        }
        run.driver.SaveScreenshot(std::string("income_boost_five_") + form.name + ".png");
        ASSERT_TRUE(run.driver.Tap(CGameHudScreen::kName, CGameHudScreen::kIncomeBoostButton));
        ASSERT_TRUE(run.Closed(CIncomeBoostScreen::kName));
    }
}

// A spectator's wide-phone panel lists nothing, its empty tower list in the panel's middle; the tablet strip
// lists no towers either but keeps one empty holder per loadout tower.
TEST(TowerSelectionLaunch, ASpectatorsListsStayEmpty)
{
    struct SWatchForm
    {
        const char *name;
        CUIDriver::SOptions options;
        int holders;
    };
    const SWatchForm forms[] = {{"widescreen", TslForm(1136, false), 0}, {"tablet", TslForm(1136, true), 4}};
    for (const SWatchForm &form : forms)
    {
        CTslMatch run(form.options, true);
        ASSERT_TRUE(run.Spectate()) << form.name;
        // A watched match opens no tower panel of its own: the test opens it.
        CTowerSelectionScreen *panel = run.OpenPanel(1);
        ASSERT_NE(panel, nullptr) << form.name;
        ASSERT_NE(panel->GetTowerStrip(), nullptr);
        EXPECT_EQ(panel->GetTowerStrip()->GetItemCount(), 0) << form.name;
        ASSERT_NE(panel->GetAbilityStrip(), nullptr);
        EXPECT_EQ(panel->GetAbilityStrip()->GetItemCount(), form.holders) << form.name;
        if (form.holders == 0)
        {
            EXPECT_FLOAT_EQ(panel->GetTowerStrip()->GetPosition().x, 0.0f);
        }
    }
}

// The wide phone's own tower panel (the one its HUD opens) plays its power through a real tap as the HUD's
// button of the same power does, once the power has charged: the energy is spent and the global cooldown starts.
TEST(TowerSelectionLaunch, TheWidePanelsOwnPowerButtonPlaysItsPowerAsTheHudsDoes)
{
    CTslMatch run(TslForm(1136, false));
    ASSERT_TRUE(run.Open(kTslTowers, {"TowerPower_Boost", "ZorbPower_Boost"}));
    ASSERT_TRUE(run.driver.RunUntilScreenRunning(CTowerSelectionScreen::kName, kTslOpenFrames));
    auto *panel = dynamic_cast<CTowerSelectionScreen_Widescreen *>(run.driver.FindScreen(CTowerSelectionScreen::kName));
    ASSERT_NE(panel, nullptr) << "the wide phone's HUD opens its tower panel";
    ASSERT_EQ(panel->GetPowerButtons().size(), 2u);
    ASSERT_EQ(run.hud->GetPowerButtons().size(), 2u);
    CGameProfile *match = run.local->m_pGameProfile;
    CPlayerProfileV1 *player = run.local->m_pProfile;
    ASSERT_NE(player, nullptr);
    const std::pair<const char *, CPowerButton *> buttons[] = {{"HUD", run.hud->GetPowerButtons().front()},
                                                               {"panel", panel->GetPowerButtons().front()}};
    for (const auto &[owner, button] : buttons)
    {
        SCOPED_TRACE(owner);
        for (auto &[type, tracker] : match->m_powerTrackers)
            CGameProfile::ResetPowerTracker(tracker);
        match->m_powerGlobalCooldown = 0.0f;
        player->AddEnergy(50, "Test", false);
        const std::uint64_t energy = player->GetEnergy();
        run.driver.RunFrames(2);
        CVec2 centre;
        ASSERT_TRUE(button->GetWorldCentre(centre));
        run.driver.PressAt(centre);
        run.driver.RunFrames(1);
        run.driver.ReleaseAt(centre);
        ASSERT_TRUE(run.driver.RunUntil([&] { return player->GetEnergy() < energy; }, kTslOpenFrames))
            << "the tap played nothing";
        EXPECT_GT(match->m_powerGlobalCooldown, 0.0f);
    }
}

// On the narrow phone a tower dragged out of the popup starts its placement, closes the popup and sends the
// HUD's slid-out tab back to its start.
TEST(TowerSelectionLaunch, ADragOutOfThePhonePopupClosesItAndSlidesTheHudTabBack)
{
    CTslMatch run(TslForm(960, false));
    ASSERT_TRUE(run.Open());
    auto *hud = dynamic_cast<CGameHudScreen_Phone *>(run.hud);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(run.driver.Tap(CGameHudScreen::kName, CGameHudScreen::kQuitButton)); // the first tap slides it out
    ASSERT_TRUE(run.driver.RunUntil([&] { return hud->GetTabValue() == 1.0f; }, kTslOpenFrames));
    auto *popup = dynamic_cast<CTowerSelectionScreen_Phone *>(run.ReachPanel());
    ASSERT_NE(popup, nullptr);
    const CVec2 at = run.ItemCentre(*popup, 0);
    run.driver.PressAt(at);
    run.driver.RunFrames(1);
    run.driver.MoveTo(at + CVec2(popup->GetSide() > 0 ? -40.0f : 40.0f, 2.0f));
    ASSERT_TRUE(run.driver.RunUntilScreenRunning(CTowerPlacementScreen::kName, kTslOpenFrames));
    EXPECT_TRUE(run.Closed(CTowerSelectionScreen::kName));
    EXPECT_TRUE(run.driver.RunUntil([&] { return hud->GetTabValue() == 0.0f; }, kTslOpenFrames));
    auto *placement = dynamic_cast<CTowerPlacementScreen *>(run.driver.FindScreen(CTowerPlacementScreen::kName));
    ASSERT_NE(placement, nullptr);
    placement->CancelPlacement();
}

// The narrow phone's popups close at the match's end or a lost connection; the tablet's upgrade strip stays.
// Each case opens its one popup as the player does, in a match of its own: the HUD's Towers, income boost and
// Zorbs buttons, a tap on a placed tower for the upgrade menu.
TEST(TowerSelectionLaunch, ThePhonePopupsCloseWhenTheMatchEnds)
{
    enum class eEnd
    {
        Won,
        Lost,
        Disconnect
    };
    struct SEndCase
    {
        const char *panel;
        eEnd end;
        bool tablet;
        bool closes;
    };
    const std::string upgradeMenu = GetRegisteredScreenName("TowerUpgradeMenu");
    const SEndCase cases[] = {{CTowerSelectionScreen::kName, eEnd::Won, false, true},
                              {CIncomeBoostScreen::kName, eEnd::Lost, false, true},
                              {CZorbSpawningScreen::kName, eEnd::Disconnect, false, true},
                              {"TowerUpgradeMenu", eEnd::Lost, false, true},
                              {"TowerUpgradeMenu", eEnd::Won, true, false}};
    for (const SEndCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.panel) + (c.tablet ? " on the tablet" : ""));
        CTslMatch run(TslForm(c.tablet ? 1136 : 960, c.tablet));
        ASSERT_TRUE(run.Open());
        CBaseTower *tower = run.local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
        ASSERT_NE(tower, nullptr);
        tower->SetPosition(run.local->m_pMap->GetBoardCentre());
        run.local->m_pTowerManager->ConfirmPlacement(*tower, run.local->m_pAircraftManager);
        run.driver.RunFrames(2);
        const std::string name = std::string(c.panel) == "TowerUpgradeMenu" ? upgradeMenu : std::string(c.panel);
        if (name == CTowerSelectionScreen::kName)
        {
            ASSERT_NE(run.ReachPanel(), nullptr);
        }
        else if (name == CIncomeBoostScreen::kName)
        {
            ASSERT_NE(run.ReachIncomePanel(), nullptr);
        }
        else
        {
            if (name == upgradeMenu)
            {
                run.driver.TapAt(run.match->BoardToScreen(tower->GetPosition()));
            }
            else
            {
                ASSERT_TRUE(run.driver.Tap(CGameHudScreen::kName, CGameHudScreen_Phone::kZorbsButton));
            }
            ASSERT_TRUE(run.Ready(name));
        }
        CEventManager *events = run.local->m_pEventManager;
        if (c.end == eEnd::Won)
            events->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
        else if (c.end == eEnd::Lost)
            events->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
        else
            events->SendEvent(new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
        if (c.closes)
        {
            EXPECT_TRUE(run.Closed(name.c_str()));
        }
        else
        {
            run.driver.RunFrames(5);
            EXPECT_NE(run.driver.FindScreen(name), nullptr);
        }
    }
}
