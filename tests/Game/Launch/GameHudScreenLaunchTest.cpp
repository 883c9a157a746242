#include "Support/LogCapture.h"
#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/GameMusicManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/WeaponTaskManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/Match/CashDisplay.h"
#include "Game/UI/Widgets/Match/HealthBar.h"
#include "Game/UI/Widgets/Match/LiveStatsDisplay.h"
#include "Game/UI/Widgets/Match/RoundStartDisplay.h"
#include "Game/UI/Widgets/Lightning.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/UI/Widgets/ZorbSpawnQueue.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/Match/Side/PlayerGameController.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/IncomeBoostScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/TowerSelectionScreen_Phone.h"
#include "Game/UI/Screens/Match/Phone/ZorbSpawningScreen_Phone.h"
#include "Game/UI/Screens/Match/Widescreen/IncomeBoostScreen_Widescreen.h"
#include "Game/UI/Screens/Match/Widescreen/TowerSelectionScreen_Widescreen.h"
#include "Game/UI/Screens/Match/Widescreen/ZorbSpawningScreen_Widescreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/UI/Screens/Match/Tablet/GameHudScreen_Tablet.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Input/Input.h"
#include "Platform/Shared/ScreenMetrics.h"

#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Sprites/Sprite.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Platform/Shared/RecordingInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace GameHudScreenLaunchTestDetail
{
constexpr int kHlMenuFrames = 100000;
constexpr int kHlOpenFrames = 3000;
constexpr int kHlRoundFrames = 60 * 40;
const std::vector<std::string> kHlAssault = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};

CUIDriver::SOptions HlOptions(int width, int height, bool tablet, bool graphics = false)
{
    CUIDriver::SOptions options = graphics ? CUIDriver::SOptions() : CUIDriver::Headless();
    options.width = width;
    options.height = height;
    options.tablet = tablet;
    return options;
}

// Remembers the events of one type it was sent.
template <typename tEvent>
class CHlRecorder : public CObserver<tEvent>
{
public:
    void HandleEvent(tEvent *event, bool &) override { events.push_back(*event); }
    std::vector<tEvent> events;
};

// A room list with rooms of given image indexes.
class CHlRooms : public CRoomDataList
{
public:
    void Add(const std::string &name, std::int32_t imageIndex, const std::string &ruleSet = std::string())
    {
        auto *room = new RoomInfo();
        room->name = name;
        room->imageIndex = imageIndex;
        room->ruleSet = ruleSet;
        AddRecord(name, room);
    }
};

// A rule-set list of given records.
class CHlRuleSets : public CRuleSetDataList
{
public:
    void Add(const SRuleSetInfo &info) { AddRecord(info.name, new SRuleSetInfo(info)); }
};

// A local offline match opened as the lobby opens one, named "Ada" against "Bo".
struct SHlMatch
{
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CGameSystemPointers *local = nullptr;
};

// prepare: what the test changes of the application and the match's packet before the match opens.
bool OpenHudMatch(CUIDriver &driver, SHlMatch &out, const std::vector<std::string> &modes = kHlAssault,
                  const std::vector<std::string> &powers = {},
                  const std::function<void(CGameSystemPointers &, SGameScreenPacket &)> &prepare = {})
{
    if (!driver.Launch() || !driver.RunUntilScreenRunning("MainMenuScreen", kHlMenuFrames))
        return false;
    CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
    auto packet = std::make_unique<SGameScreenPacket>();
    packet->sideIndex = 0;
    packet->onlineMatch = false;
    packet->mapName = "Meadow";
    packet->gameModeFiles = modes;
    packet->players[0].stats.Name = "Ada";
    packet->players[1].stats.Name = "Bo";
    packet->players[0].towerLoadout = {"ZadiDaviv"};
    packet->players[0].powerLoadout = powers;
    // The menu's start-up (the profile's load among it) ends before the test changes anything.
    if (prepare && !driver.RunUntilMenuSettled(kHlMenuFrames))
        return false;
    if (prepare)
        prepare(*bundle, *packet);
    if (!CGameScreen::OpenBehindTransition(std::move(packet), bundle) ||
        !driver.RunUntilScreenRunning("GameScreen", kHlOpenFrames) ||
        !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kHlOpenFrames))
        return false;
    out.match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    out.hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
    out.local = out.match != nullptr ? out.match->GetBundle(0) : nullptr;
    return out.hud != nullptr && out.local != nullptr && out.local->m_pGameProfile != nullptr;
}

// A collectable of the id that lasts until taken, at the point of the side's board.
CCollectableTask *HlPlaceCollectable(CGameSystemPointers &side, const CVec2 &where, std::uint64_t id)
{
    auto *collectable = new CCollectableTask();
    collectable->m_typeIndex = CCollectableTask::kTypeIndex;
    collectable->m_collectableId = id;
    collectable->m_duration = -1.0f;
    collectable->SetPosition(where);
    side.m_pWeaponTaskManager->Add(collectable);
    return collectable;
}

// Taps a widget where it is drawn, through the input.
void HlTap(CUIDriver &driver, CBaseButton *button)
{
    driver.RunFrames(1);
    CVec2 centre;
    ASSERT_TRUE(button != nullptr && button->GetWorldCentre(centre));
    driver.TapAt(centre);
    driver.RunFrames(2);
}

// Children of the HUD of that name that are not closing.
std::size_t HlOpenChildren(CGameHudScreen *hud, const std::string &name)
{
    std::size_t count = 0;
    for (CBaseScreen *child : hud->GetChildren())
        if (child->GetName() == name && child->GetState() != CBaseScreen::eState_CloseRequested && child->GetState() != CBaseScreen::eState_Closed)
            ++count;
    return count;
}

bool HlIsOpen(CUIDriver &driver, const std::string &name)
{
    CBaseScreen *screen = driver.FindScreen(name);
    return screen != nullptr && screen->GetState() != CBaseScreen::eState_CloseRequested && screen->GetState() != CBaseScreen::eState_Closed;
}

// A second HUD over the match with the first one's record, after the rules were changed for it.
// No input opens a second HUD over a running match, nor changes the rules or rooms under it.
CGameHudScreen *HlSecondHud(CUIDriver &driver, const SHlMatch &open, const SGameScreenPacket *packet = nullptr)
{
    SGameHudData data = open.hud->GetData();
    if (packet != nullptr)
        data.packet = packet;
    auto *second = new CGameHudScreen_Phone(open.match->GetSystemPointers());
    open.match->AddScreen(second, &data, 0, -2.0f);
    driver.RunFrames(2);
    return second;
}
// The lightning bolts below an object.
std::size_t HlCountLightning(CBasePositionableObject &object)
{
    std::size_t count = 0;
    for (CBasePositionableObject &child : object.GetChildren())
        count += (dynamic_cast<CLightning *>(&child) != nullptr ? 1u : 0u) + HlCountLightning(child);
    return count;
}
} // namespace GameHudScreenLaunchTestDetail

using namespace GameHudScreenLaunchTestDetail;

// A walk into a match opens the phone HUD on both phones and the tablet HUD on a tablet. The driver reads the
// names, lives and energy, then the round once round 1 starts (on two lines on the tablet); the wide phone
// starts with its tower panel open and one corner button, the narrow phone with both; a picture of each.
TEST(GameHudScreenLaunch, EachDeviceOpensItsLayoutAndShowsTheRound)
{
    struct SHlDevice
    {
        int width;
        int height;
        bool tablet;
        bool wide;
        const char *round;
        const char *picture;
    };
    const SHlDevice devices[] = {
        {960, 640, false, false, "Round 1", "hud_phone_480x320.png"},
        {1136, 640, false, true, "Round 1", "hud_phone_568x320.png"},
        {1024, 768, true, false, "Round\n1", "hud_tablet_1024x768.png"},
    };
    for (const SHlDevice &device : devices)
    {
        SCOPED_TRACE(device.picture);
        CUIDriver driver(HlOptions(device.width, device.height, device.tablet, true));
        SHlMatch open;
        ASSERT_TRUE(OpenHudMatch(driver, open));
        const SScreenMetrics *metrics = GetScreenMetrics();
        EXPECT_EQ(metrics->logicalWidth, device.width / 2);
        EXPECT_EQ(metrics->logicalHeight, device.tablet ? 384 : 320);
        auto *phone = dynamic_cast<CGameHudScreen_Phone *>(open.hud);
        auto *tablet = dynamic_cast<CGameHudScreen_Tablet *>(open.hud);
        EXPECT_EQ(tablet != nullptr, device.tablet);
        EXPECT_EQ(phone != nullptr, !device.tablet);
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kNameText[0]), "Ada");
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kNameText[1]), "Bo");
        // The names hang under the bars, clear of the fill and its bolts.
        const SSpriteInfo *barFrame = driver.GetGame().m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "energy_bar_bg");
        ASSERT_NE(barFrame, nullptr);
        for (std::size_t side = 0; side < 2; ++side)
            EXPECT_GE(open.hud->GetNameText(side)->GetAccumulatedPosition().y, barFrame->height) << side;
        driver.RunFrames(2);
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kLivesText[0]),
                  CGameHudScreen::LivesText(open.local->m_pGameProfile->m_lives));
        EXPECT_FALSE(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kLivesText[1]).empty());
        const std::uint64_t energy = open.local->m_pProfile->GetEnergy();
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kEnergyText), std::to_string(energy));
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRoundText), "Pregame");
        if (phone != nullptr)
        {
            EXPECT_EQ(phone->IsWide(), device.wide);
            ASSERT_NE(phone->GetTowersButton(), nullptr);
            const int shown = (phone->GetTowersButton()->CSprite::IsShown() ? 1 : 0) +
                              (phone->GetSecondButton()->CSprite::IsShown() ? 1 : 0);
            EXPECT_EQ(shown, device.wide ? 1 : 2);
            EXPECT_EQ(HlOpenChildren(open.hud, "TowerSelectionScreen"), device.wide ? 1u : 0u);
        }
        else
        {
            // The tablet's panels open with it and stay.
            EXPECT_EQ(HlOpenChildren(open.hud, "TowerSelectionScreen"), 1u);
            EXPECT_EQ(HlOpenChildren(open.hud, "ZorbSpawningScreen"), 1u);
        }
        // The layout's cash display: on the phone's banner, on the tablet's lower banner 5 right of its middle;
        // the round-start banner over the local board, the send strip between the boards; no audience figures
        // offline.
        CCashDisplay *cash = open.hud->GetCashDisplay();
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(open.hud->GetWidgets()->GetCash(), cash);
        EXPECT_TRUE(cash->IsShownInHierarchy());
        EXPECT_FLOAT_EQ(cash->GetAccumulatedPosition().x, open.hud->BoardCentreX() + (device.tablet ? 5.0f : 0.0f));
        if (!device.tablet)
        {
            EXPECT_FLOAT_EQ(cash->GetPosition().y, 42.0f);
        }
        const std::array<float, 4> &bounds = open.hud->GetBoardBounds();
        const CRoundStartDisplay *banner = open.hud->GetWidgets()->GetRoundBanner();
        ASSERT_NE(banner, nullptr);
        const std::array<float, 4> &own = open.hud->GetPanelArea();
        EXPECT_FLOAT_EQ(banner->GetPosition().x, std::round((own[0] + own[1]) / 2.0f));
        EXPECT_FLOAT_EQ(banner->GetPosition().y, std::round((bounds[2] + bounds[3]) * 0.4f));
        const ZorbSpawnQueue *strip = open.hud->GetWidgets()->GetSentQueue();
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->GetPosition().x, open.hud->BoardCentreX());
        EXPECT_FLOAT_EQ(strip->GetPosition().y, 90.0f);
        EXPECT_EQ(open.hud->GetWidgets()->GetLiveStats(), nullptr);
        // The centre strip between the boards; on the wide phone a side piece outside each board edge; two
        // bolts along each bar's fill.
        ASSERT_NE(open.hud->GetCentreStrip(), nullptr);
        EXPECT_FLOAT_EQ(open.hud->GetCentreStrip()->GetPosition().x, open.hud->BoardCentreX());
        EXPECT_FLOAT_EQ(open.hud->GetCentreStrip()->GetPosition().y, CGameHudScreen::kBackdropY);
        if (device.wide)
        {
            ASSERT_NE(open.hud->GetSidePiece(0), nullptr);
            ASSERT_NE(open.hud->GetSidePiece(1), nullptr);
            EXPECT_FLOAT_EQ(open.hud->GetSidePiece(0)->GetPosition().x, std::round(bounds[0] + 1.0f));
            EXPECT_FLOAT_EQ(open.hud->GetSidePiece(1)->GetPosition().x, std::round(bounds[1] - 1.0f));
        }
        for (std::size_t side = 0; side < 2; ++side)
        {
            ASSERT_NE(open.hud->GetHealthBar(side), nullptr);
            EXPECT_EQ(HlCountLightning(*open.hud->GetHealthBar(side)), 2u) << side;
        }
        // The local side 0's tower panel stands against the left edge.
        if (const auto *towers = dynamic_cast<CTowerSelectionScreen *>(open.hud->FindChildScreen("TowerSelectionScreen")))
        {
            EXPECT_EQ(towers->GetSide(), -1);
        }
        ASSERT_TRUE(driver.RunUntil(
            [&] { return driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRoundText) == device.round; },
            kHlRoundFrames));
        driver.RunFrames(30);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(device.picture).empty());
        }
    }
}

// Each frame: the lives texts shorten, 100 lives fill two thirds of the bar (full scale 150), the connection
// icon follows the latency, a countdown from 0.5 to -0.1 shows "1", "0", then nothing; a sandbox HUD hides the
// bars and names and says so; a room whose custom sheet is missing reports once and keeps the default HUD.
TEST(GameHudScreenLaunch, TheFrameFollowsLivesLatencyCountdownSandboxAndCustomSheet)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    CGameProfile *profile = open.local->m_pGameProfile;
    const std::vector<std::pair<std::int32_t, std::string>> lives = {
        {998, "998"}, {999, "999"}, {1000, "1k"}, {999999, "999k"}, {1000000, "1M"}, {2500000, "2M"}};
    for (const auto &[value, text] : lives)
    {
        profile->m_lives = value;
        driver.RunFrames(1);
        EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kLivesText[0]), text);
    }
    ASSERT_EQ(open.hud->GetFullScaleLives(0), CGameHudScreen::kFullScaleLives);
    profile->m_lives = 100;
    driver.RunFrames(1);
    EXPECT_NEAR(open.hud->GetHealthBar(0)->GetFillBar()->m_targetScale, 2.0f / 3.0f, 1e-5f);

    double latency = 0.0;
    open.hud->SetLatencySource([&] { return latency; });
    for (const auto &[seconds, look] : std::vector<std::pair<double, std::int32_t>> {{0.1, 2}, {0.25, 1}, {1.0, 0}})
    {
        latency = seconds;
        driver.RunFrames(1);
        EXPECT_EQ(open.hud->GetSignalLook(), look) << seconds;
    }

    float countdown = 0.5f;
    open.hud->SetCountdownSource(&countdown);
    driver.RunFrames(1);
    CTextObject *number = open.hud->GetCountdownText();
    EXPECT_TRUE(number->IsShown());
    EXPECT_EQ(number->GetText(), "1");
    countdown = -0.1f;
    driver.RunFrames(1);
    EXPECT_TRUE(number->IsShown());
    EXPECT_EQ(number->GetText(), "0");
    driver.RunFrames(1);
    EXPECT_FALSE(number->IsShown());

    CGameRules *rules = open.local->m_pGameRules;
    rules->m_values.sandboxGame = 1;
    CGameHudScreen *sandbox = HlSecondHud(driver, open);
    EXPECT_FALSE(sandbox->GetHealthBar(0)->IsShown());
    EXPECT_FALSE(sandbox->GetHealthBar(1)->IsShown());
    EXPECT_EQ(sandbox->GetNameText(1)->GetText(), CGameHudScreen::kSandboxText);
    EXPECT_TRUE(sandbox->GetNameText(1)->IsShownInHierarchy());
    ASSERT_NE(sandbox->GetCashDisplay(), nullptr);
    EXPECT_FALSE(sandbox->GetCashDisplay()->IsShown());
    const std::array<float, 4> &sandboxBounds = sandbox->GetBoardBounds();
    EXPECT_FLOAT_EQ(sandbox->GetWidgets()->GetRoundBanner()->GetPosition().x,
                    std::round(sandbox->BoardCentreX() + (sandboxBounds[1] - sandboxBounds[0]) / 4.0f));
    rules->m_values.sandboxGame = 0;
    // No input closes a HUD but the match's own end.
    CBaseScreen::MarkForClose(sandbox);
    driver.RunFrames(2);

    rules->m_values.useCustomInGameHUD = true;
    {
        CLogCapture log;
        CGameHudScreen *custom = HlSecondHud(driver, open);
        EXPECT_EQ(log.Count(CGameHudScreen::kNoCustomSheet), 0u);
        EXPECT_TRUE(custom->IsCustomHud());
        // No input closes a HUD but the match's own end.
        CBaseScreen::MarkForClose(custom);
        driver.RunFrames(2);
    }
    // A room whose image index names a sheet that is not there.
    CHlRooms rooms;
    rooms.Add("HudRoom", 40);
    CGameSystemPointers *bundle = open.match->GetSystemPointers();
    CRoomDataList *gameRooms = bundle->m_pRoomList;
    bundle->m_pRoomList = &rooms;
    {
        CLogCapture log;
        CGameHudScreen *fallback = HlSecondHud(driver, open);
        EXPECT_EQ(log.Count(CGameHudScreen::kNoCustomSheet), 1u);
        EXPECT_FALSE(fallback->IsCustomHud());
        EXPECT_EQ(fallback->GetLayoutIndex(), 40);
        // No input closes a HUD but the match's own end.
        CBaseScreen::MarkForClose(fallback);
        driver.RunFrames(2);
    }
    bundle->m_pRoomList = gameRooms;
    rules->m_values.useCustomInGameHUD = false;
}

namespace
{
// The background sprite of a side panel of one of the given forms; null for any other screen.
template <typename... tPanels>
CSprite *HlPanelFrame(CBaseScreen *screen)
{
    CSprite *frame = nullptr;
    const auto tryForm = [&](auto *panel) {
        if (frame == nullptr && panel != nullptr)
            frame = panel->GetBackground();
    };
    (tryForm(dynamic_cast<tPanels *>(screen)), ...);
    return frame;
}
}

// A match with the room's own HUD pieces (a tournament's) frames its side panels with the room's side strip and
// its tower upgrade menu with the room's lower strip, as the HUD's own frame, on the narrow and the wide phone; a
// HUD without them keeps the default strips.
TEST(GameHudScreenLaunch, PanelsStandOnTheHudsOwnStrips)
{
    struct SHlDevice
    {
        int width;
        bool wide;
    };
    for (const SHlDevice device : {SHlDevice {960, false}, SHlDevice {1136, true}})
    {
        SCOPED_TRACE(device.width);
        CUIDriver driver(HlOptions(device.width, 640, false));
        SHlMatch open;
        ASSERT_TRUE(OpenHudMatch(driver, open));
        ASSERT_EQ(IsWidescreenPhone(), device.wide);
        CTextureManager *textures = driver.GetGame().m_pTextureManager;
        SSpriteInfo *plain = textures->GetSpriteInfoPtr("in_game_hud", "side_hud_bg");
        SSpriteInfo *room = textures->GetSpriteInfoPtr("championship_hud_01", "side_hud_bg_01");
        SSpriteInfo *plainLower = textures->GetSpriteInfoPtr("in_game_hud", "lower_hud_bg");
        SSpriteInfo *roomLower = textures->GetSpriteInfoPtr("championship_hud_01", "lower_hud_bg_01");
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(room, nullptr);
        ASSERT_NE(plain, room);
        ASSERT_NE(plainLower, nullptr);
        ASSERT_NE(roomLower, nullptr);
        CBaseTower *tower = open.local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
        ASSERT_NE(tower, nullptr);
        const CVec2 at = open.local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f);
        tower->SetPosition(at.x, at.y);
        open.local->m_pTowerManager->ConfirmPlacement(*tower, open.local->m_pAircraftManager);

        CGameRules *rules = open.local->m_pGameRules;
        for (const bool custom : {true, false})
        {
            SCOPED_TRACE(custom ? "room's pieces" : "default pieces");
            rules->m_values.useCustomInGameHUD = custom;
            CGameHudScreen *hud = HlSecondHud(driver, open);
            ASSERT_EQ(hud->IsCustomHud(), custom);
            SSpriteInfo *expected = custom ? room : plain;
            // The panel of each kind open under this HUD, its frame read after it has laid itself out.
            const auto frameOf = [&](const char *name) -> SSpriteInfo * {
                for (CBaseScreen *child : hud->GetChildren())
                {
                    if (child->GetName() != name)
                        continue;
                    CSprite *frame = HlPanelFrame<CTowerSelectionScreen_Phone, CTowerSelectionScreen_Widescreen,
                                                  CZorbSpawningScreen_Phone, CZorbSpawningScreen_Widescreen,
                                                  CIncomeBoostScreen_Phone, CIncomeBoostScreen_Widescreen>(child);
                    return frame != nullptr ? frame->GetSpriteInfo() : nullptr;
                }
                return nullptr;
            };
            // The wide phone's HUD opens its tower panel itself.
            if (!device.wide)
            {
                ASSERT_TRUE(hud->OpenTowerSelection());
            }
            driver.RunFrames(2);
            EXPECT_EQ(frameOf(CTowerSelectionScreen::kName), expected);
            ASSERT_TRUE(hud->ToggleSendPanel());
            driver.RunFrames(2);
            EXPECT_EQ(frameOf(CZorbSpawningScreen::kName), expected);
            ASSERT_TRUE(hud->ToggleIncomeBoostPanel());
            driver.RunFrames(2);
            EXPECT_EQ(frameOf(CIncomeBoostScreen::kName), expected);
            // The upgrade menu as the HUD opens it for a tower.
            STowerUpgradeData upgrade(tower);
            CZorbsBaseScreen *menu = GetScreenForParadigm("TowerUpgradeMenu", eUserInterfaceParadigm_Phone, open.local);
            ASSERT_NE(menu, nullptr);
            hud->AddScreen(menu, &upgrade, 0, -1.0f);
            driver.RunFrames(2);
            auto *upgradeMenu = dynamic_cast<CTowerUpgradeScreen *>(menu);
            ASSERT_NE(upgradeMenu, nullptr);
            ASSERT_NE(upgradeMenu->GetBackground(), nullptr);
            EXPECT_EQ(upgradeMenu->GetBackground()->GetSpriteInfo(), custom ? roomLower : plainLower);
            // No input closes a HUD but the match's own end.
            CBaseScreen::MarkForClose(hud);
            driver.RunFrames(2);
        }
    }
}

// Through the driver: with the tutorial's button name set, "Quit" still answers and "Zorbs" does not; a release
// 50 units from a collectable claims it and 50.1 does not, two under one tap make one collected event with both
// ids; the tutorial's quit question is its own screen; a surrender after the finish posts nothing.
TEST(GameHudScreenLaunch, TouchesReachButtonsCollectablesAndQuestions)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    auto *phone = dynamic_cast<CGameHudScreen_Phone *>(open.hud);
    ASSERT_NE(phone, nullptr);

    open.hud->m_enabledButton = "Towers";
    HlTap(driver, phone->GetQuitButton());
    driver.RunFrames(12);
    EXPECT_FLOAT_EQ(phone->GetTabValue(), 1.0f);
    HlTap(driver, phone->GetSecondButton());
    EXPECT_EQ(HlOpenChildren(open.hud, "ZorbSpawningScreen"), 0u);
    open.hud->m_enabledButton.clear();
    driver.RunFrames(12);

    // Collectables near the board's centre, claimed by a tap and collected at the next step.
    CHlRecorder<CCollectedCollectablesEvent> collected;
    collected.Subscribe(open.local->m_pEventManager);
    const CVec2 at = open.local->m_pMap->GetBoardCentre();
    std::uint64_t nextId = 9000;
    auto place = [&](const CVec2 &where) { return HlPlaceCollectable(*open.local, where, nextId++)->m_collectableId; };
    struct SHlReach
    {
        float distance;
        bool claimed;
    };
    for (const SHlReach &reach : {SHlReach {50.0f, true}, SHlReach {50.1f, false}})
    {
        collected.events.clear();
        const std::uint64_t id = place(at + CVec2(reach.distance, 0.0f));
        driver.TapAt(at);
        driver.RunFrames(3);
        ASSERT_EQ(collected.events.size(), reach.claimed ? 1u : 0u) << reach.distance;
        if (reach.claimed)
        {
            EXPECT_EQ(collected.events[0].m_ids, (std::vector<std::uint64_t> {id}));
        }
    }
    collected.events.clear();
    const CVec2 pair = at + CVec2(0.0f, 60.0f);
    const std::uint64_t first = place(pair + CVec2(-5.0f, 0.0f));
    const std::uint64_t second = place(pair + CVec2(5.0f, 0.0f));
    driver.TapAt(pair);
    driver.RunFrames(3);
    ASSERT_EQ(collected.events.size(), 1u);
    EXPECT_EQ(collected.events[0].m_ids, (std::vector<std::uint64_t> {first, second}));

    CGameRules *rules = open.local->m_pGameRules;
    rules->m_values.loadTutorialScreens = true;
    // The back key asks the quit question.
    driver.PressBackKey();
    driver.RunFrames(2);
    EXPECT_EQ(HlOpenChildren(open.hud, CGameHudScreen::kTutorialQuit), 1u);
    EXPECT_EQ(HlOpenChildren(open.hud, "ConfirmationScreen"), 0u);
    rules->m_values.loadTutorialScreens = false;

    CHlRecorder<CLostGameEvent> lost;
    lost.Subscribe(open.local->m_pEventManager);
    open.match->GetGame(0)->EndMatch();
    ASSERT_TRUE(open.match->GetGame(0)->IsMatchOver());
    open.hud->Surrender(std::string());
    driver.RunFrames(2);
    EXPECT_TRUE(lost.events.empty());
}

// A recorder that can record, recording while the test says so.
class CHlRecorderDevice : public CRecordingInterface
{
public:
    int IsAvailable() const override { return 1; }
    bool IsRecording() const override { return recording; }
    bool IsRecordingPaused() const override { return paused; }
    bool recording = false;
    bool paused = false;
};

// The recording-audio icon stands above the boards' bottom edge, its animation paused, only when the player
// records with audio commentary; it is at full opacity while the match's recorder records and is not paused,
// else at 0.2. The music plays at 0.6 while the commentary (audio or face camera) is recorded, else at 1.
TEST(GameHudScreenLaunch, TheAudioIconShowsWhetherTheCommentaryIsRecorded)
{
    CHlRecorderDevice recorder;
    C_GameMusicManager *music = C_GameMusicManager::GetInstance();
    for (const bool commentary : {false, true})
    {
        SCOPED_TRACE(commentary);
        recorder.recording = false;
        recorder.paused = false;
        CUIDriver driver(HlOptions(960, 640, false, commentary));
        SHlMatch open;
        CRecordingInterface *own = nullptr;
        ASSERT_TRUE(OpenHudMatch(driver, open, kHlAssault, {}, [&](CGameSystemPointers &bundle, SGameScreenPacket &packet) {
            own = bundle.m_pScreenRecorder;
            bundle.m_pScreenRecorder = &recorder;
            bundle.m_pProfile->SetRecordingOn(true);
            bundle.m_pProfile->SetAudioCommentaryOn(commentary);
            bundle.m_pProfile->SetFaceCamCommentaryOn(!commentary);
            packet.recordMatch = true;
        }));
        CCompoundSprite *icon = open.hud->GetAudioIcon();
        if (!commentary)
        {
            EXPECT_EQ(icon, nullptr);
            recorder.recording = true;
            driver.RunFrames(2);
            EXPECT_FLOAT_EQ(music->GetVolumeFactor(), CGameHudScreen::kCommentaryMusicFactor) << "face camera";
            recorder.recording = false;
            driver.RunFrames(2);
            EXPECT_FLOAT_EQ(music->GetVolumeFactor(), 1.0f);
            driver.GetGame().GetSystemPointers()->m_pScreenRecorder = own;
            continue;
        }
        ASSERT_NE(icon, nullptr);
        const std::array<float, 4> &bounds = open.hud->GetBoardBounds();
        EXPECT_FLOAT_EQ(icon->GetPosition().y, std::round(bounds[3] - CGameHudScreen::kAudioIconRise));
        ASSERT_NE(icon->GetAnimation(), nullptr);
        const float paused = icon->GetAnimation()->GetTime();
        driver.RunFrames(2);
        EXPECT_FLOAT_EQ(icon->GetAnimation()->GetTime(), paused);
        EXPECT_NEAR(icon->GetAlpha(0), CGameHudScreen::kAudioIconIdleAlpha, 0.01f);
        EXPECT_FLOAT_EQ(music->GetVolumeFactor(), 1.0f);
        recorder.recording = true;
        driver.RunFrames(2);
        EXPECT_NEAR(icon->GetAlpha(0), 1.0f, 0.01f);
        EXPECT_FLOAT_EQ(music->GetVolumeFactor(), CGameHudScreen::kCommentaryMusicFactor);
        EXPECT_FALSE(driver.SaveScreenshot("hud_audio_icon.png").empty());
        recorder.paused = true;
        driver.RunFrames(2);
        EXPECT_NEAR(icon->GetAlpha(0), CGameHudScreen::kAudioIconIdleAlpha, 0.01f);
        EXPECT_FLOAT_EQ(music->GetVolumeFactor(), 1.0f) << "paused";
        recorder.paused = false;
        recorder.recording = false;
        driver.RunFrames(2);
        EXPECT_NEAR(icon->GetAlpha(0), CGameHudScreen::kAudioIconIdleAlpha, 0.01f);
        recorder.recording = true;
        driver.RunFrames(2);
        EXPECT_FLOAT_EQ(music->GetVolumeFactor(), CGameHudScreen::kCommentaryMusicFactor);
        driver.GetGame().GetSystemPointers()->m_pScreenRecorder = own;
    }
    EXPECT_FLOAT_EQ(music->GetVolumeFactor(), 1.0f) << "the music comes back when the HUD goes";
}

// The power-played banner comes from its authored layout: both ribbons take the power category's tints, the
// name's place is see-through, and the HUD's effect display drops the banner once its animation has ended.
TEST(GameHudScreenLaunch, APowerPlayedBannerIsTintedByCategoryAndEndsWithItsAnimation)
{
    CUIDriver driver(HlOptions(960, 640, false, true));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    CGameSystemPointers &local = *open.local;
    ASSERT_NE(local.m_pPowerFactory, nullptr);
    SPowerInfo power;
    power.category = FlagNames::PowerCategory::kTower;
    const CVec2 at = local.m_pMap->GetBoardCentre();
    NHud::HudEffect effect =
        NHud::CreatePowerPlayedEffect(at, &power, nullptr, local.m_pPowerFactory, driver.GetGame().m_pFontManager,
                                      driver.GetGame().m_pTextureManager);
    ASSERT_NE(effect.object, nullptr);
    ASSERT_FALSE(effect.object->GetChildren().empty());
    auto *banner = dynamic_cast<CCompoundSprite *>(&effect.object->GetChildren().front());
    ASSERT_NE(banner, nullptr) << "the layout is authored";
    auto *first = dynamic_cast<CSprite *>(banner->FindPartByName("power_banner_01"));
    auto *second = dynamic_cast<CSprite *>(banner->FindPartByName("power_banner_02"));
    auto *placeholder = dynamic_cast<CSprite *>(banner->FindPartByName("text_placeholder"));
    ASSERT_TRUE(first != nullptr && second != nullptr && placeholder != nullptr);
    EXPECT_EQ(first->GetColour(0), (CRGBA {5, 225, 5, 255}));
    EXPECT_EQ(second->GetColour(0), (CRGBA {150, 255, 55, 255}));
    EXPECT_FLOAT_EQ(placeholder->GetAlpha(0), 0.0f);
    NHud::HudEffectDisplay *display = open.hud->GetWidgets()->GetEffects();
    ASSERT_NE(display, nullptr);
    const std::size_t before = display->GetEffects().size();
    local.m_pEventManager->SendEvent(new NHud::CAddHudEffectEvent(effect));
    driver.RunFrames(10);
    ASSERT_EQ(display->GetEffects().size(), before + 1) << "it stands while its animation plays";
    EXPECT_FALSE(driver.SaveScreenshot("hud_power_banner.png").empty());
    ASSERT_TRUE(driver.RunUntil([&] { return display->GetEffects().size() == before; }, kHlOpenFrames));
}

// A mouse-like pointer collects what it hovers over without a click: at the side's next step a collector
// claims the free collectable within 20 units and pulls it to the pointer, one 25 units off stays; every
// step's pointer point is in the controller's command log.
TEST(GameHudScreenLaunch, AHoveringPointerCollectsWithinItsReach)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    auto *controller = dynamic_cast<CPlayerGameController *>(open.match->GetController(0));
    ASSERT_NE(controller, nullptr);
    CHlRecorder<CCollectedCollectablesEvent> collected;
    collected.Subscribe(open.local->m_pEventManager);
    const CVec2 at = open.local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f);
    std::uint64_t nextId = 9100;
    auto place = [&](const CVec2 &where) { return HlPlaceCollectable(*open.local, where, nextId++); };
    CCollectableTask *near = place(at + CVec2(15.0f, 0.0f));
    CCollectableTask *far = place(at + CVec2(0.0f, 25.0f));
    const std::uint64_t nearId = near->m_collectableId;
    driver.UsePointer(true);
    driver.MoveTo(at - CVec2(40.0f, 0.0f));
    driver.RunFrames(1);
    driver.MoveTo(at);
    ASSERT_TRUE(driver.RunUntil([&] { return !collected.events.empty(); }, kHlOpenFrames));
    ASSERT_EQ(collected.events.size(), 1u);
    EXPECT_EQ(collected.events[0].m_ids, (std::vector<std::uint64_t> {nearId}));
    driver.RunFrames(10);
    EXPECT_EQ(collected.events.size(), 1u);
    EXPECT_TRUE(far->m_available) << "out of reach";
    bool logged = false;
    for (const CPlayerGameController::SStepCommand &command : controller->GetCommandLog())
        logged = logged || (command.isPointer && std::fabs(command.pointer.x - at.x) < 1e-3f &&
                            std::fabs(command.pointer.y - at.y) < 1e-3f);
    EXPECT_TRUE(logged);
}

// A tap on a local tower opens the upgrade menu over the HUD, at -1.0 on a phone and -3.0 on a tablet; while a
// placement screen holds the tower pick lock the same tap opens nothing.
TEST(GameHudScreenLaunch, ATapOnATowerOpensTheUpgradeMenuUnlessLocked)
{
    struct SHlUpgradeCase
    {
        bool tablet;
        float priority;
    };
    for (const SHlUpgradeCase &device : {SHlUpgradeCase {false, -1.0f}, SHlUpgradeCase {true, -3.0f}})
    {
        SCOPED_TRACE(device.tablet ? "tablet" : "phone");
        CUIDriver driver(HlOptions(device.tablet ? 1024 : 960, device.tablet ? 768 : 640, device.tablet));
        SHlMatch open;
        ASSERT_TRUE(OpenHudMatch(driver, open));
        // The tablet's panels stay open beside the boards.
        CBaseTower *tower = open.local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
        ASSERT_NE(tower, nullptr);
        const CVec2 at = open.local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f);
        tower->SetPosition(at.x, at.y);
        open.local->m_pTowerManager->ConfirmPlacement(*tower, open.local->m_pAircraftManager);
        driver.RunFrames(2);

        open.hud->AdjustTowerPickLock(1);
        driver.TapAt(at);
        driver.RunFrames(2);
        EXPECT_FALSE(HlIsOpen(driver, "TowerUpgradeScreen"));
        open.hud->AdjustTowerPickLock(-1);

        driver.TapAt(at);
        driver.RunFrames(2);
        CBaseScreen *menu = open.hud->FindChildScreen("TowerUpgradeScreen");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetParent(), open.hud);
        EXPECT_FLOAT_EQ(menu->GetPriority(), device.priority);
        EXPECT_EQ(open.hud->GetUpgradeTower(), tower);
    }
}

// Handlers: two watch requests leave one question and one pending request; a second "OUT OF ENERGY" during the
// banner is ignored and one after it starts a new banner; an escape while play is halted flashes nothing; a
// request to leave for the menu, answered yes, surrenders towards "MainMenuScreen".
TEST(GameHudScreenLaunch, EventsAskBeforeLeavingAndRunTheBanners)
{
    // Drawn, so that the questions' buttons stand where they are tapped.
    CUIDriver driver(HlOptions(960, 640, false, true));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    CEventManager *events = open.hud->m_pEventManager;
    ASSERT_NE(events, nullptr);

    events->SendEvent(new CWatchMatchEvent("match-1", "DeepLink"));
    driver.RunFrames(2);
    events->SendEvent(new CWatchMatchEvent("match-2", "DeepLink"));
    EXPECT_TRUE(driver.RunUntil([&] { return open.hud->GetChildren().size() == 1; }, kHlOpenFrames));
    driver.RunFrames(3);
    EXPECT_EQ(HlOpenChildren(open.hud, "ConfirmationScreen"), 1u);
    ASSERT_NE(open.hud->GetPendingWatch(), nullptr);
    EXPECT_EQ(open.hud->GetPendingWatch()->m_match, "match-2");
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindButton("ConfirmationScreen", "ConfirmNo_WatchMatch") != nullptr; },
                                kHlOpenFrames));
    ASSERT_TRUE(driver.RunUntilPopupOpen("ConfirmationScreen", kHlOpenFrames));
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmNo_WatchMatch"));
    ASSERT_TRUE(driver.RunUntil([&] { return open.hud->GetPendingWatch() == nullptr; }, kHlOpenFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return HlOpenChildren(open.hud, "ConfirmationScreen") == 0; }, kHlOpenFrames));

    events->SendEvent(new COutOfEnergyEvent());
    const std::size_t letters = open.hud->GetBannerLetterCount();
    EXPECT_GE(letters, 11u);
    driver.RunFrames(10);
    events->SendEvent(new COutOfEnergyEvent());
    EXPECT_EQ(open.hud->GetBannerLetterCount(), letters);
    ASSERT_TRUE(driver.RunUntil([&] { return open.hud->GetBannerLetterCount() == 0; }, kHlOpenFrames));
    events->SendEvent(new COutOfEnergyEvent());
    EXPECT_EQ(open.hud->GetBannerLetterCount(), letters);

    CHlRecorder<CLostGameEvent> lost;
    lost.Subscribe(open.local->m_pEventManager);
    events->SendEvent(new CMoveToMainMenuEvent());
    EXPECT_EQ(open.hud->GetPendingDestination(), "MainMenuScreen");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return driver.FindButton("ConfirmationScreen", "ConfirmYes_QuitToTournament") != nullptr; }, kHlOpenFrames));
    // A tap before the question has slid in is lost.
    ASSERT_TRUE(driver.RunUntilPopupOpen("ConfirmationScreen", kHlOpenFrames));
    ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmYes_QuitToTournament"));
    ASSERT_TRUE(driver.RunUntil([&] { return !lost.events.empty(); }, kHlOpenFrames));
    ASSERT_EQ(lost.events.size(), 1u);
    EXPECT_EQ(lost.events[0].m_reason, 2u);
    EXPECT_EQ(lost.events[0].m_returnScreen, "MainMenuScreen");
    CGameProfile *profile = open.local->m_pGameProfile;
    profile->m_clockRunning = false;
    events->SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_FLOAT_EQ(open.hud->GetFlashTimer(0), 0.0f);
    EXPECT_FLOAT_EQ(open.hud->GetHealthBar(0)->GetFlashTime(), 0.0f);
    profile->m_clockRunning = true;
    events->SendEvent(new CZorbEscapedEvent(nullptr));
    EXPECT_FLOAT_EQ(open.hud->GetFlashTimer(0), CGameHudScreen::kFlashSeconds);

}

// In a card match "show the rules button" with false leaves the bin as it was, and true pops it.
TEST(GameHudScreenLaunch, HidingTheRulesButtonLeavesTheBin)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    std::vector<std::string> cards = kHlAssault;
    cards.push_back("Modes/CardBattle.mode");
    ASSERT_TRUE(OpenHudMatch(driver, open, cards));
    CPoppingObject *bin = open.hud->GetBin();
    ASSERT_NE(bin, nullptr);
    const std::int32_t state = bin->GetState();
    const bool shown = bin->IsShown();
    open.hud->m_pEventManager->SendEvent(new CShowRulesButton(false));
    driver.RunFrames(2);
    EXPECT_EQ(bin->GetState(), state);
    EXPECT_EQ(bin->IsShown(), shown);
    open.hud->m_pEventManager->SendEvent(new CShowRulesButton(true));
    EXPECT_TRUE(bin->IsShown());
}

// The narrow phone's layout: "Towers" twice opens then closes its panel; an open upgrade menu hides both corner
// buttons until it closes; a tutorial's button name dims the other button to a quarter.
TEST(GameHudScreenLaunch, NarrowPhoneCornerButtonsToggleHideAndDim)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    auto *phone = dynamic_cast<CGameHudScreen_Phone *>(open.hud);
    ASSERT_NE(phone, nullptr);
    ASSERT_FALSE(phone->IsWide());
    CSpriteButton *towers = phone->GetTowersButton();
    CSpriteButton *second = phone->GetSecondButton();
    ASSERT_NE(towers, nullptr);
    EXPECT_EQ(second->GetName(), "Zorbs");

    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Towers"));
    driver.RunFrames(2);
    EXPECT_EQ(HlOpenChildren(open.hud, "TowerSelectionScreen"), 1u);
    // The open popup blocks the input below it and stands over the corner: a second tap on "Towers" lands on
    // its background and leaves it open; back (or a tap outside it) closes it.
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, "Towers"));
    driver.RunFrames(5);
    EXPECT_EQ(HlOpenChildren(open.hud, "TowerSelectionScreen"), 1u);
    driver.PressBack();
    EXPECT_TRUE(driver.RunUntil([&] { return HlOpenChildren(open.hud, "TowerSelectionScreen") == 0u; }, 120));

    // The upgrade menu of a placed tower covers the corner buttons while it is open.
    CBaseTower *tower = open.local->m_pTowerFactory->InstantiateByName("ZadiDaviv.tower");
    ASSERT_NE(tower, nullptr);
    const CVec2 at = open.local->m_pMap->GetBoardCentre() + CVec2(0.0f, 40.0f);
    tower->SetPosition(at.x, at.y);
    open.local->m_pTowerManager->ConfirmPlacement(*tower, open.local->m_pAircraftManager);
    driver.RunFrames(2);
    // A tap on the tower opens its menu.
    driver.TapAt(open.match->BoardToScreen(tower->GetPosition()));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, 600));
    EXPECT_FALSE(towers->CSprite::IsShown());
    EXPECT_FALSE(second->CSprite::IsShown());
    EXPECT_TRUE(towers->IsDisabled());
    driver.PressBack();
    // The buttons come back once the closing menu is gone, which takes longer on a loaded machine.
    EXPECT_TRUE(driver.RunUntil([&] { return towers->CSprite::IsShown(); }, 240));
    EXPECT_FALSE(second->IsDisabled());

    open.hud->m_enabledButton = "Towers";
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(towers->GetAlpha(4), 1.0f);
    EXPECT_NEAR(second->GetAlpha(4), 0.25f, 0.01f);
    open.hud->m_enabledButton.clear();
    open.hud->AdjustButtonLock(1);
    driver.RunFrames(1);
    EXPECT_NEAR(towers->GetAlpha(4), 0.25f, 0.01f);
    open.hud->AdjustButtonLock(-1);
}

// With safe-area insets the quit tab's anchor stands 10 higher and slides 55; the tablet's power buttons answer
// the keys '5', '6' and '7' in slot order.
TEST(GameHudScreenLaunch, InsetsRaiseTheQuitTabAndTabletKeysFirePowers)
{
    {
        CUIDriver::SOptions options = HlOptions(1136, 640, false);
        options.safeAreaInsets[0] = 22.0f;
        options.safeAreaInsets[1] = 22.0f;
        CUIDriver driver(options);
        SHlMatch open;
        ASSERT_TRUE(OpenHudMatch(driver, open));
        auto *phone = dynamic_cast<CGameHudScreen_Phone *>(open.hud);
        ASSERT_NE(phone, nullptr);
        ASSERT_TRUE(GetScreenMetrics()->hasInsets);
        const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
        EXPECT_FLOAT_EQ(phone->GetQuitAnchor()->GetPosition().y, height - 10.0f);
        EXPECT_FLOAT_EQ(phone->GetTabSlide(), 55.0f);
        HlTap(driver, phone->GetQuitButton());
        driver.RunFrames(12);
        EXPECT_FLOAT_EQ(phone->GetQuitTab()->GetPosition().y, -55.0f);
    }
    CUIDriver driver(HlOptions(1024, 768, true));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open, kHlAssault, {"TowerPower_Boost", "ZorbPower_Boost"}));
    auto *tablet = dynamic_cast<CGameHudScreen_Tablet *>(open.hud);
    ASSERT_NE(tablet, nullptr);
    ASSERT_GE(tablet->GetPowerButtons().size(), 2u);
    EXPECT_NE(tablet->FindPowerButton(tablet->GetPowerButtons()[1]->GetPowerType()), nullptr);
    const std::string keys = "56";
    for (std::size_t slot = 0; slot < keys.size(); ++slot)
    {
        CInput *input = driver.GetGame().m_pInput;
        input->KeyDown(keys[slot]);
        bool keyed = false;
        for (int frame = 0; frame < 3 && !keyed; ++frame)
        {
            driver.RunFrames(1);
            keyed = tablet->GetLastKeyedSlot() == static_cast<std::int32_t>(slot);
        }
        input->KeyUp(keys[slot]);
        driver.RunFrames(1);
        EXPECT_TRUE(keyed) << keys[slot];
    }
}

// The tablet's quit control is a see-through coloured button holding its caption and flag; a tap at its centre,
// or one just above its drawn height (it answers within twice that), asks the quit question at once.
TEST(GameHudScreenLaunch, TheTabletQuitControlIsAColouredButtonThatAsksAtOnce)
{
    CUIDriver driver(HlOptions(1024, 768, true, true));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    auto *tablet = dynamic_cast<CGameHudScreen_Tablet *>(open.hud);
    ASSERT_NE(tablet, nullptr);
    auto *quit = dynamic_cast<CColouredButton *>(tablet->GetQuitButton());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->GetColour(0).a, 0);
    std::vector<CBasePositionableObject *> children;
    for (CBasePositionableObject &child : quit->GetChildren())
        children.push_back(&child);
    ASSERT_EQ(children.size(), 2u) << "the caption and the flag";
    auto *caption = dynamic_cast<CTextObject *>(children[0]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), "Quit?");
    EXPECT_NE(dynamic_cast<CSprite *>(children[1]), nullptr);
    EXPECT_FALSE(driver.SaveScreenshot("hud_tablet_quit.png").empty());
    for (const float above : {0.0f, 0.9f})
    {
        SCOPED_TRACE(above);
        driver.RunFrames(1);
        CVec2 centre;
        ASSERT_TRUE(quit->GetWorldCentre(centre));
        driver.TapAt(centre - CVec2(0.0f, above * quit->GetHeight()));
        ASSERT_TRUE(driver.RunUntil([&] { return HlOpenChildren(open.hud, "ConfirmationScreen") == 1; }, kHlOpenFrames));
        // Answered once the question has popped in.
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                auto *popup = dynamic_cast<CPopupScreenBase *>(driver.FindScreen("ConfirmationScreen"));
                return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
            },
            kHlOpenFrames));
        ASSERT_TRUE(driver.Tap("ConfirmationScreen", "ConfirmNo"));
        ASSERT_TRUE(driver.RunUntil([&] { return HlOpenChildren(open.hud, "ConfirmationScreen") == 0; }, kHlOpenFrames));
    }
}

// The rules button stands only for a room whose rule set has in-game rule information and an icon in
// "rule_icons" (its own, or "rulesIcon_" and its first rule); a tap on it queues the room's rule pop-up.
TEST(GameHudScreenLaunch, TheRulesButtonFollowsTheRoomsRuleSetAndQueuesItsPopUp)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    ASSERT_TRUE(OpenHudMatch(driver, open));
    EXPECT_EQ(open.hud->GetRulesButton(), nullptr); // the default room has no in-game rule information
    struct SHlRulesCase
    {
        const char *room;
        const char *icon;
        std::vector<std::string> rules;
        bool withInfo;
        bool button;
    };
    const SHlRulesCase cases[] = {
        {"OwnIcon", "rulesIcon_Default", {}, true, true},
        {"FirstRule", "", {"Default"}, true, true},
        {"NoInfo", "rulesIcon_Default", {}, false, false},
        {"MissingIcon", "rulesIcon_NotDrawn", {}, true, false},
        {"NoIconNoRules", "", {}, true, false},
    };
    CHlRooms rooms;
    CHlRuleSets ruleSets;
    for (const SHlRulesCase &test : cases)
    {
        rooms.Add(test.room, 0, std::string("Rules") + test.room);
        SRuleSetInfo info;
        info.name = std::string("Rules") + test.room;
        info.displayIcon = test.icon;
        info.rules = test.rules;
        if (test.withInfo)
            info.inGameRuleInfo.emplace_back();
        ruleSets.Add(info);
    }
    CGameSystemPointers *bundle = open.match->GetSystemPointers();
    CRoomDataList *gameRooms = bundle->m_pRoomList;
    CRuleSetDataList *gameRuleSets = bundle->m_pRuleSetList;
    bundle->m_pRoomList = &rooms;
    bundle->m_pRuleSetList = &ruleSets;
    // Each case gets a HUD of its own over the match, the only one there, so that it takes the taps.
    SGameHudData data = open.hud->GetData();
    SGameScreenPacket packet = *data.packet;
    data.packet = &packet;
    // No input closes a HUD but the match's own end.
    CBaseScreen::MarkForClose(open.hud);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CGameHudScreen::kName) == nullptr; }, kHlOpenFrames));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].room);
        packet.roomValue = static_cast<std::int32_t>(i);
        // No input opens a HUD over a running match (these rooms' rule sets are the test's own).
        auto *hud = new CGameHudScreen_Phone(open.match->GetSystemPointers());
        open.match->AddScreen(hud, &data, 0, -2.0f);
        ASSERT_TRUE(driver.RunUntilScreenRunning(CGameHudScreen::kName, kHlOpenFrames));
        EXPECT_EQ(hud->GetRulesButton() != nullptr, cases[i].button);
        if (i == 0 && hud->GetRulesButton() != nullptr)
        {
            HlTap(driver, hud->GetRulesButton());
            // Queued on the match screen, which shows it (the factory names it "RuleSetPopup") once nothing else
            // stands over the boards.
            EXPECT_TRUE(driver.RunUntil([&] { return HlIsOpen(driver, "RuleSetPopup"); }, kHlOpenFrames));
            // Back closes the pop-up.
            if (driver.FindScreen("RuleSetPopup") != nullptr)
            {
                driver.PressBack();
                EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen("RuleSetPopup") == nullptr; }, kHlOpenFrames));
            }
        }
        // No input closes a HUD but the match's own end.
        CBaseScreen::MarkForClose(hud);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CGameHudScreen::kName) == nullptr; }, kHlOpenFrames));
    }
    bundle->m_pRoomList = gameRooms;
    bundle->m_pRuleSetList = gameRuleSets;
}

// A card match's bin shows what a dropped card costs, red while the money is short; a player who bought the spy
// option sees a second send strip at the far edge of the opponent's half; against a live opponent the HUD opens
// the canned chat, offline it does not.
TEST(GameHudScreenLaunch, BinCostSpyStripAndCannedChatFollowThePacketAndRules)
{
    CUIDriver driver(HlOptions(960, 640, false));
    SHlMatch open;
    std::vector<std::string> cards = kHlAssault;
    cards.push_back("Modes/CardBattle.mode");
    ASSERT_TRUE(OpenHudMatch(driver, open, cards));
    EXPECT_EQ(HlOpenChildren(open.hud, "CannedChatScreen"), 0u);
    EXPECT_EQ(open.hud->GetWidgets()->GetSpyQueue(), nullptr);
    const std::int32_t cost = open.local->m_pGameRules->m_values.cardTrashCost;
    ASSERT_GT(cost, 0);
    EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kBinCostText), "$" + std::to_string(cost));
    CPoppingObject *bin = open.hud->GetBin();
    ASSERT_NE(bin, nullptr);
    bin->SetState(2);
    CTextObject *binCost = open.hud->FindText(CGameHudScreen::kBinCostText);
    ASSERT_NE(binCost, nullptr);
    for (const auto &[money, colour] : {std::pair {static_cast<double>(cost) - 1.0, CRGBA(255, 0, 0, 255)},
                                        std::pair {static_cast<double>(cost), CRGBA(255, 255, 255, 255)}})
    {
        open.local->m_pGameProfile->m_money = money;
        driver.RunFrames(1);
        EXPECT_EQ(binCost->GetColourTop(), colour) << money;
    }

    SGameScreenPacket packet = *open.hud->GetData().packet;
    packet.spyUsed = true;
    packet.onlineMatch = true;
    CGameHudScreen *hud = HlSecondHud(driver, open, &packet);
    ZorbSpawnQueue *spy = hud->GetWidgets()->GetSpyQueue();
    ASSERT_NE(spy, nullptr);
    EXPECT_FLOAT_EQ(spy->GetPosition().x, std::round(hud->GetBoardBounds()[1] - 15.0f));
    EXPECT_FLOAT_EQ(spy->GetPosition().y, 40.0f);
    EXPECT_EQ(HlOpenChildren(hud, "CannedChatScreen"), 1u);
    // Against a live opponent the audience figures stand 10 in from the far end of the boards, running leftwards.
    const CLiveStatsDisplay *stats = hud->GetWidgets()->GetLiveStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_FLOAT_EQ(stats->GetPosition().x, std::round(hud->GetBoardBounds()[1] - 10.0f));
    EXPECT_FLOAT_EQ(stats->GetPosition().y, 28.0f);
    ASSERT_NE(stats->GetViewersText(), nullptr);
    EXPECT_LT(stats->GetViewersText()->GetPosition().x, 0.0f);
    // No input closes a HUD but the match's own end.
    CBaseScreen::MarkForClose(hud);
    driver.RunFrames(2);
}
