#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/TutorialMatch.h"
#include "platform/desktop/UIDriver.h"

#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/ZorbEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Side/GameScreenPacket.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/UI/Widgets/BouncyArrow.h"
#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "BaseApplication/AppClass.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/Match/Waves/ZorbSetInfo.h"
#include "Game/Match/Events/RoundEvents.h"
#include "Game/Definitions/Factories/ZorbSetFactory.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/PlacementScreen.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/UI/Screens/Match/TipsScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Match/TutorialOverlayScreen.h"
#include "Game/UI/Screens/Match/TutorialQuitConfirmationScreen.h"
#include "Game/UI/Screens/Match/TowerSelectionScreen.h"
#include "Game/UI/Screens/Match/ZorbSpawningScreen.h"
#include "Game/UI/Widgets/TowerSelectionButtons.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Match/Phone/GameHudScreen_Phone.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Networking/QXAPI/QXLoginEvents.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TutorialOverlayLaunchTestDetail
{
constexpr int kToMenuFrames = 100000;
constexpr int kToMatchFrames = 3000;
constexpr std::uint32_t kToRodaTips = (1u << 0) | (1u << 1);

struct STlDevice
{
    const char *label;
    int width;
    int height;
    bool tablet;
};
const STlDevice kTlDevices[] = {
    {"tablet", 1024, 768, true},
    {"wide phone", 1136, 640, false},
    {"narrow phone", 960, 640, false},
};

template <typename tEvent>
class CTlRecorder : public CObserver<tEvent>
{
public:
    void HandleEvent(tEvent *event, bool &) override { events.push_back(*event); }
    std::vector<tEvent> events;
};

struct STlMatch
{
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CTutorialOverlayScreen *overlay = nullptr;
    CGameSystemPointers *local = nullptr;
    CGameSystemPointers *opponent = nullptr;
};

CUIDriver::SOptions TlOptions(const STlDevice &device, bool graphics = false)
{
    CUIDriver::SOptions options = graphics ? CUIDriver::SOptions() : CUIDriver::Headless();
    options.width = device.width;
    options.height = device.height;
    options.tablet = device.tablet;
    return options;
}

// A local tutorial match of the tutorial towers, opened as the menu opens one.
bool OpenTutorialMatch(CUIDriver &driver, STlMatch &out, bool launch = true, const char *map = "Meadow")
{
    if (!OpenLocalTutorialMatch(driver, {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"}, 0,
                                launch, map))
        return false;
    if (!driver.RunUntilScreenRunning(CTutorialOverlayScreen::kName, kToMatchFrames))
    {
        const CBaseScreen *overlay = driver.FindScreen(CTutorialOverlayScreen::kName);
        auto *match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        ADD_FAILURE() << "overlay " << (overlay != nullptr ? overlay->GetState() : -1) << " tutorial "
                      << (match != nullptr && match->GetBundle(0) != nullptr && match->GetBundle(0)->m_pGameRules != nullptr &&
                          match->GetBundle(0)->m_pGameRules->m_values.loadTutorialScreens) << " hud "
                      << (driver.FindScreen(CGameHudScreen::kName) != nullptr);
        return false;
    }
    out.match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
    out.hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
    out.overlay = dynamic_cast<CTutorialOverlayScreen *>(driver.FindScreen(CTutorialOverlayScreen::kName));
    out.local = out.match != nullptr ? out.match->GetBundle(0) : nullptr;
    out.opponent = out.match != nullptr ? out.match->GetBundle(1) : nullptr;
    return out.hud != nullptr && out.overlay != nullptr && out.local != nullptr && out.opponent != nullptr &&
           out.local->m_pGameProfile != nullptr;
}

void TlPost(const STlMatch &open, std::int32_t type, bool on)
{
    open.local->m_pEventManager->SendEvent(new STutorialEvent(type, on ? 1 : 0));
}

// The tips popup's close: the tip marked seen, then its closed event.
void TlCloseTip(const STlMatch &open, std::int32_t tip)
{
    CPlayerProfileV1 *profile = open.local->m_pProfile;
    profile->m_unlocks.TipsSeen = static_cast<std::int32_t>(static_cast<std::uint32_t>(profile->m_unlocks.TipsSeen) |
                                                            (1u << tip));
    open.local->m_pEventManager->SendEvent(new CTipScreenClosedEvent(tip));
}

// RodaReraru pulled sideways off the tower panel by a finger and held (on the narrow phone the "Towers" button
// opens the panel first): the placement screen once it runs with the tutorial's blocked areas, or null.
CTowerPlacementScreen *TlDragPlacement(CUIDriver &driver)
{
    const std::string panel = GetRegisteredScreenName(CTowerSelectionScreen::kName);
    if (driver.FindScreen(panel) == nullptr && !driver.Tap(CGameHudScreen::kName, CGameHudScreen_Phone::kTowersButton))
    {
        ADD_FAILURE() << "no tower panel and no \"Towers\"";
        return nullptr;
    }
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    if (!driver.RunUntilScreenRunning(panel, kToMatchFrames) ||
        !driver.RunUntil([textures] { return textures->IsTextureLoaded(CTowerSelectionScreen::kSheet); },
                         kToMatchFrames))
    {
        ADD_FAILURE() << "the tower panel did not open";
        return nullptr;
    }
    driver.RunFrames(2);
    auto *selection = dynamic_cast<CTowerSelectionScreen *>(driver.FindScreen(panel));
    CTowerSelectionButtons *roda = nullptr;
    for (int i = 0; selection != nullptr && selection->GetTowerButton(i) != nullptr; ++i)
        if (selection->GetTowerButton(i)->m_name == "RodaReraru")
            roda = selection->GetTowerButton(i);
    if (roda == nullptr)
    {
        ADD_FAILURE() << "no RodaReraru on the tower panel";
        return nullptr;
    }
    const CVec3 item = roda->GetWorldPosition();
    const CVec2 from(item.x, item.y);
    driver.PressAt(from);
    driver.RunFrames(1);
    // Across the strip, toward the boards: up out of the tablet's row, sideways out of the phones' columns.
    const bool row = selection->GetTowerStrip() != nullptr && selection->GetTowerStrip()->m_step.y == 0.0f;
    driver.MoveTo(from + (row ? CVec2(2.0f, -40.0f) : CVec2(selection->GetSide() > 0 ? -40.0f : 40.0f, 2.0f)));
    if (!driver.RunUntilScreenRunning("TowerPlacementScreen", kToMatchFrames))
    {
        ADD_FAILURE() << "the drag started no placement; item state " << roda->m_state;
        driver.ReleaseAt(from);
        driver.RunFrames(1);
        return nullptr;
    }
    return dynamic_cast<CTowerPlacementScreen *>(driver.FindScreen("TowerPlacementScreen"));
}

// The held preview carried onto the placement's bin and lifted there: the placement closes, no tower stands.
void TlDropInBin(CUIDriver &driver, const STlMatch &open, CTowerPlacementScreen *placement)
{
    ASSERT_NE(placement, nullptr);
    ASSERT_NE(placement->GetBin(), nullptr);
    const std::size_t towers = open.local->m_pTowerManager->GetObjects().size();
    const CVec3 bin = placement->GetBin()->GetWorldPosition();
    driver.MoveTo(CVec2(bin.x, bin.y));
    driver.RunFrames(2);
    driver.ReleaseAt(CVec2(bin.x, bin.y));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TowerPlacementScreen") == nullptr; }, kToMatchFrames));
    EXPECT_EQ(open.local->m_pTowerManager->GetObjects().size(), towers);
}

bool TlBlocked(const PlacementScreen &placement, const CVec2 &at)
{
    for (const PlacementScreen::tArea &area : placement.GetBlockedAreas())
        if (PlacementScreen::IsInArea(area, at.x, at.y))
            return true;
    return false;
}

// A RodaReraru placed at the position through the placement's own steps (paid, then spawned).
CBaseTower *TlBuildRoda(const STlMatch &open, const CVec2 &at)
{
    CTowerFactory *factory = open.local->m_pTowerFactory;
    const STowerInfo *info = factory->GetInfo("RodaReraru.tower");
    if (info == nullptr)
        return nullptr;
    CBaseTower *tower = CTowerPlacementScreen::CreatePreviewTower(open.local, info, at, 0, 0);
    if (tower == nullptr)
        return nullptr;
    const CTowerPlacementScreen::SPaidPlacement paid =
        CTowerPlacementScreen::PlaceTower(open.local, *tower, nullptr, info->baseCost, false);
    if (!paid.placed)
    {
        CTowerPlacementScreen::RemovePreview(open.local, tower);
        return nullptr;
    }
    return tower;
}

void TlQueueWaves(const STlMatch &open, std::uint32_t zorbType, std::size_t count, std::uint32_t firstId)
{
    SZorbSetInfo set;
    set.type = 2;
    set.zorbType = zorbType;
    set.quantity = 3;
    set.interval = 0.5f;
    set.cost = 10.0f;
    for (std::size_t i = 0; i < count; ++i)
        open.opponent->m_pRoundManager->SendZorbWave(firstId + static_cast<std::uint32_t>(i), set, false, false,
                                                     false, false);
}

std::vector<std::uint32_t> TlQueueIds(const STlMatch &open)
{
    std::vector<std::uint32_t> ids;
    for (const CZorbWave *wave : open.opponent->m_pRoundManager->GetIncomingQueue())
        ids.push_back(wave->GetId());
    return ids;
}
// Waits for the real tips popup to show the tip, taps its "Continue" and waits for it to close.
bool TlContinueTip(CUIDriver &driver, std::int32_t tip, int frames)
{
    CTipsScreen *popup = nullptr;
    if (!driver.RunUntil(
            [&]
            {
                popup = dynamic_cast<CTipsScreen *>(driver.FindScreen("TipsPopup"));
                return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open &&
                       popup->GetTipIndex() == tip;
            },
            frames))
    {
        ADD_FAILURE() << "tip " << tip << " not shown; popup " << (popup != nullptr ? popup->GetTipIndex() : -2) << " state "
                      << (popup != nullptr ? popup->GetPopupState() : -2);
        return false;
    }
    if (!driver.Tap(CTipsScreen::kName, CTipsScreen::kContinueName))
    {
        ADD_FAILURE() << "no Continue";
        return false;
    }
    const bool closed = driver.RunUntil(
        [&]
        {
            auto *now = dynamic_cast<CTipsScreen *>(driver.FindScreen("TipsPopup"));
            return now == nullptr || now->GetTipIndex() != tip;
        },
        kToMatchFrames);
    if (!closed)
        ADD_FAILURE() << "tip " << tip << " stays; popup state " << popup->GetPopupState();
    return closed;
}
} // namespace TutorialOverlayLaunchTestDetail

using namespace TutorialOverlayLaunchTestDetail;

// On each device class: the placement screen's blocked squares without and with a placer, hint 0's arrow only
// on phones, hint 18 over a switched-on camo toggle, freeing send slots and the tutorial's money grant.
TEST(TutorialOverlayLaunch, TheOverlayRestrictsThePanelsOnEachDevice)
{
    for (const STlDevice &device : kTlDevices)
    {
        SCOPED_TRACE(device.label);
        CUIDriver driver(TlOptions(device, device.tablet));
        ASSERT_TRUE(driver.Launch());
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames) &&
                    driver.RunUntilMenuSettled(kToMenuFrames));
        // Once the profile is read: every tip unseen, as the menu leaves them when it starts the tutorial.
        driver.GetGame().GetSystemPointers()->m_pProfile->m_unlocks.TipsSeen = 0;
        STlMatch open;
        ASSERT_TRUE(OpenTutorialMatch(driver, open, false));
        CTutorialOverlayScreen &overlay = *open.overlay;
        // Locked until the first tip is read; the opponent has the tutorial's lives.
        EXPECT_GE(open.hud->GetButtonLocks(), 1);
        EXPECT_GE(open.hud->GetTowerPickLocks(), 1);
        driver.RunFrames(2);
        EXPECT_EQ(open.opponent->m_pGameProfile->m_lives, CTutorialOverlayScreen::kOpponentLives);
        // The lock's sentinels block because nothing authored carries them.
        std::size_t panelButtons = 0;
        for (const char *name : {CGameHudScreen::kName, CTowerSelectionScreen::kName, CZorbSpawningScreen::kName})
            if (auto *screen = dynamic_cast<CZorbsBaseScreen *>(driver.FindScreen(name)))
                for (const CBaseButton *button : screen->GetButtons())
                {
                    ++panelButtons;
                    EXPECT_NE(button->GetName(), CTutorialOverlayScreen::kNoButton);
                }
        EXPECT_GT(panelButtons, 0u);
        if (auto *selection = dynamic_cast<CTowerSelectionScreen *>(driver.FindScreen(CTowerSelectionScreen::kName)))
        {
            for (int i = 0; selection->GetTowerButton(i) != nullptr; ++i)
                EXPECT_NE(selection->GetTowerButton(i)->m_towerType, CTutorialOverlayScreen::kNoTower);
        }
        if (auto *sending = dynamic_cast<CZorbSpawningScreen *>(driver.FindScreen(CZorbSpawningScreen::kName)))
        {
            for (const CZorbButton *button : sending->GetSetButtons())
                EXPECT_NE(button->m_set != nullptr ? button->m_set->type : 0u, CTutorialOverlayScreen::kNoSet);
        }

        // Tips 0 and 1 read as a player reads them: the panel takes RodaReraru and "Towers" works; hint 2's placer
        // is taken away for the first look.
        ASSERT_TRUE(TlContinueTip(driver, 0, kToMatchFrames));
        ASSERT_TRUE(TlContinueTip(driver, 1, kToMatchFrames));
        ASSERT_TRUE(overlay.IsHintActive(2));
        TlPost(open, 2, false);

        // No placer hint: exactly the four 30 x 30 squares around the spots are refused.
        CTowerPlacementScreen *placement = TlDragPlacement(driver);
        ASSERT_NE(placement, nullptr);
        ASSERT_EQ(placement->GetBlockedAreas().size(), 4u);
        for (std::size_t spot = 0; spot < 4; ++spot)
        {
            const CVec2 at = overlay.GetSpot(spot);
            const PlacementScreen::tArea &area = placement->GetBlockedAreas()[spot];
            EXPECT_EQ(area, (PlacementScreen::tArea {at.x - 15.0f, at.x + 15.0f, at.y - 15.0f, at.y + 15.0f}));
            EXPECT_TRUE(TlBlocked(*placement, at + CVec2(14.0f, 0.0f)));
            EXPECT_FALSE(TlBlocked(*placement, at + CVec2(16.0f, 0.0f)));
        }
        TlDropInBin(driver, open, placement);

        // Hint 2: only the 20 x 20 square around spot A is open.
        TlPost(open, 2, true);
        ASSERT_NE(overlay.GetPlacer(), nullptr);
        EXPECT_TRUE(overlay.GetPlacer()->IsShown());
        if (driver.HasGraphics())
        {
            TlPost(open, 21, true);
            driver.RunFrames(10);
            EXPECT_FALSE(driver.SaveScreenshot("tutorial_overlay_placer_tablet.png").empty());
            TlPost(open, 21, false);
        }
        placement = TlDragPlacement(driver);
        ASSERT_NE(placement, nullptr);
        const CVec2 spotA = overlay.GetSpot(0);
        EXPECT_TRUE(TlBlocked(*placement, spotA + CVec2(11.0f, 0.0f)));
        EXPECT_FALSE(TlBlocked(*placement, spotA + CVec2(9.0f, 0.0f)));
        EXPECT_FALSE(TlBlocked(*placement, spotA));
        TlDropInBin(driver, open, placement);
        TlPost(open, 2, false);
        EXPECT_FALSE(overlay.GetPlacer()->IsShown());

        // Hint 0: on a tablet only its bit; on phones an arrow at the "Towers" button.
        TlPost(open, 0, true);
        EXPECT_TRUE(overlay.IsHintActive(0));
        EXPECT_EQ(overlay.GetArrow(0) == nullptr, device.tablet);

        // Hint 18 over a camo toggle already on posts the camo press at once and shows no arrow.
        if (device.tablet || std::string(device.label) == "wide phone")
        {
            // The tablet keeps the send panel up from the start. On the wide phone the script lets only "Towers"
            // answer at this step: no input opens the send panel there.
            if (driver.FindScreen(CZorbSpawningScreen::kName) == nullptr)
            {
                ASSERT_TRUE(open.hud->ToggleSendPanel());
            }
            ASSERT_TRUE(driver.RunUntilScreenRunning(CZorbSpawningScreen::kName, kToMatchFrames));
            auto *sending = dynamic_cast<CZorbSpawningScreen *>(driver.FindScreen(CZorbSpawningScreen::kName));
            ASSERT_NE(sending, nullptr);
            ASSERT_NE(sending->GetCamoToggle(), nullptr);
            if (!sending->GetCamoToggle()->IsOn())
            {
                driver.RunFrames(2);
                ASSERT_TRUE(MenuTaps::TapWhenStill(driver, CZorbSpawningScreen::kName, "Camo"));
                EXPECT_EQ(sending->GetCamoToggle()->IsOn(), !device.tablet);
            }
            // The tablet's panel was up when the script locked its buttons: no input turns camo on there.
            if (!sending->GetCamoToggle()->IsOn() && device.tablet)
                sending->GetCamoToggle()->Toggle();
            // The tap is remembered for later send panels: forgotten again for the tests after this one.
            CZorbSpawningScreen::ResetRememberedChoices();
            if (sending->GetCamoToggle()->IsOn())
            {
                CTlRecorder<CCamoPressed> camo;
                camo.Subscribe(open.local->m_pEventManager);
                TlPost(open, 18, true);
                ASSERT_EQ(camo.events.size(), 1u);
                EXPECT_TRUE(camo.events[0].m_on);
                ASSERT_NE(overlay.GetArrow(18), nullptr);
                EXPECT_FALSE(overlay.GetArrow(18)->IsShown());
                // The press completes the hint: the sends' hint follows.
                EXPECT_FALSE(overlay.IsHintActive(18));
                EXPECT_TRUE(overlay.IsHintActive(19));
            }
        }

        // Freeing 3 slots of 4 queued sends takes the two newest; of 2 queued, none.
        while (!open.opponent->m_pRoundManager->GetIncomingQueue().empty())
            open.opponent->m_pRoundManager->RemoveWave(open.opponent->m_pRoundManager->GetIncomingQueue().back()->GetId());
        TlQueueWaves(open, 0x40, 4, 900);
        ASSERT_EQ(TlQueueIds(open).size(), 4u);
        overlay.FreeSendQueueSlots(3);
        EXPECT_EQ(TlQueueIds(open), (std::vector<std::uint32_t> {900, 901}));
        overlay.FreeSendQueueSlots(3);
        EXPECT_EQ(TlQueueIds(open), (std::vector<std::uint32_t> {900, 901}));

        // The grant raises the money to the amount and never lowers it.
        CGameProfile &money = *open.local->m_pGameProfile;
        money.SetMoney(130.0);
        overlay.GrantTutorialMoney(100);
        EXPECT_DOUBLE_EQ(money.m_money, 130.0);
        money.SetMoney(40.0);
        overlay.GrantTutorialMoney(100);
        EXPECT_DOUBLE_EQ(money.m_money, 100.0);
    }
}

// The script on a tablet, the popup's closes played as the tips popup sends them.
TEST(TutorialOverlayLaunch, TheScriptLeadsFromTheFirstTowerToTheEnd)
{
    CUIDriver driver(TlOptions(kTlDevices[0]));
    STlMatch open;
    ASSERT_TRUE(OpenTutorialMatch(driver, open));
    CTutorialOverlayScreen &overlay = *open.overlay;
    CTlRecorder<CTipPopupEvent> tips;
    tips.Subscribe(open.local->m_pEventManager);
    CPlayerProfileV1 &profile = *open.local->m_pProfile;
    profile.m_unlocks.TipsSeen = 0;
    const STowerInfo *roda = open.local->m_pTowerFactory->GetInfo("RodaReraru.tower");
    ASSERT_NE(roda, nullptr);

    // Tip 0 leads to tip 1; closing tip 1 grants the tower's cost and leaves only "Towers".
    TlCloseTip(open, 0);
    ASSERT_FALSE(tips.events.empty());
    EXPECT_EQ(tips.events.back().m_tipMask, 1u << 1);
    open.local->m_pGameProfile->SetMoney(0.0);
    TlCloseTip(open, 1);
    driver.RunFrames(1);
    EXPECT_DOUBLE_EQ(open.local->m_pGameProfile->m_money, static_cast<double>(roda->baseCost));
    EXPECT_EQ(open.hud->m_enabledButton, "Towers");
    EXPECT_EQ(open.hud->GetButtonLocks(), 0);
    for (const std::int32_t hint : {0, 1, 2})
        EXPECT_TRUE(overlay.IsHintActive(hint)) << hint;

    // A RodaReraru on spot A resumes the match with only "Quit" usable.
    open.match->PauseGame();
    CBaseTower *first = TlBuildRoda(open, overlay.GetSpot(0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(open.match->GetGame(0)->IsPaused());
    EXPECT_EQ(open.hud->m_enabledButton, "Quit");
    EXPECT_FALSE(overlay.IsHintActive(2));
    EXPECT_EQ(overlay.GetTutorialTowers(), std::vector<std::uint32_t> {first->GetId()});
    EXPECT_FALSE(first->m_sellable);

    // Tip 21 with every tutorial RodaReraru already at path-0 level 2: locked, tip 22 at once.
    tower_placement::force_upgrade_tower_during_construction(*first, open.local->m_pTowerManager, 2, 0);
    ASSERT_EQ(first->GetUpgradeLevel(0), 2);
    tips.events.clear();
    TlCloseTip(open, 21);
    ASSERT_FALSE(tips.events.empty());
    EXPECT_EQ(tips.events.back().m_tipMask, 1u << 22);
    EXPECT_GE(open.hud->GetButtonLocks(), 1);
    EXPECT_FALSE(overlay.IsHintActive(11));

    // Hint 12 completes on exactly two Black sends, not on three.
    while (!open.opponent->m_pRoundManager->GetIncomingQueue().empty())
        open.opponent->m_pRoundManager->RemoveWave(open.opponent->m_pRoundManager->GetIncomingQueue().back()->GetId());
    TlPost(open, 12, true);
    TlQueueWaves(open, 0x20, 1, 700);
    tips.events.clear();
    TlQueueWaves(open, 0x40, 1, 710);
    EXPECT_TRUE(overlay.IsHintActive(12));
    TlQueueWaves(open, 0x40, 1, 711);
    EXPECT_FALSE(overlay.IsHintActive(12));
    ASSERT_FALSE(tips.events.empty());
    EXPECT_EQ(tips.events.back().m_tipMask, 1u << 16);
    TlPost(open, 12, true);
    tips.events.clear();
    TlQueueWaves(open, 0x40, 1, 712);
    EXPECT_TRUE(overlay.IsHintActive(12));
    EXPECT_TRUE(tips.events.empty());
    TlPost(open, 12, false);

    // Camo switched off completes nothing.
    TlPost(open, 18, true);
    open.local->m_pEventManager->SendEvent(new CCamoPressed(false));
    EXPECT_TRUE(overlay.IsHintActive(18));
    EXPECT_FALSE(overlay.IsHintActive(19));

    // A hint posted again replaces its arrow and hides the old one.
    TlPost(open, 21, true);
    CBouncyArrow *old = overlay.GetArrow(21);
    ASSERT_NE(old, nullptr);
    TlPost(open, 21, true);
    EXPECT_NE(overlay.GetArrow(21), old);
    EXPECT_FALSE(old->IsShown());
    EXPECT_TRUE(overlay.GetArrow(21)->IsShown());

    // A loss with reason 0 only marks the tutorial played (saved) and complete; the match stays.
    profile.m_unlocks.TipsSeen = 0;
    profile.SetTutorialComplete(false);
    open.local->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
    EXPECT_NE(static_cast<std::uint32_t>(profile.m_unlocks.TipsSeen) & CTutorialOverlayScreen::kPlayedBit, 0u);
    EXPECT_TRUE(profile.IsTutorialComplete());
    EXPECT_TRUE(driver.RunUntil([&] { return !profile.IsDirty(); }, kToMatchFrames));
    driver.RunFrames(5);
    EXPECT_NE(driver.FindScreen("GameScreen"), nullptr);

    // A win shows tip 25, whose closing leaves the match.
    profile.m_unlocks.TipsSeen = 0;
    tips.events.clear();
    open.local->m_pEventManager->SendEvent(new CWonGameEvent(CWonGameEvent::kPopupKind, 0, 0, 0));
    ASSERT_FALSE(tips.events.empty());
    EXPECT_EQ(tips.events.back().m_tipMask, 1u << 25);
    EXPECT_NE(static_cast<std::uint32_t>(profile.m_unlocks.TipsSeen) & CTutorialOverlayScreen::kPlayedBit, 0u);
    TlCloseTip(open, 25);
    EXPECT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames));
    EXPECT_EQ(driver.FindScreen("GameScreen"), nullptr);
}

// The script through the real tips popup on a tablet up to tip 7: tip 0 shows as the match starts,
// "Continue" leads to tip 1, whose "Continue" grants the RodaReraru's cost and leaves only "Towers" usable; the
// tower, its first pop and its first upgrade lead on to tip 7.
TEST(TutorialOverlayLaunch, ContinueOnTheRealTipsPopupWalksTheScriptToTip7)
{
    CUIDriver driver(TlOptions(kTlDevices[0], true));
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames) && driver.RunUntilMenuSettled(kToMenuFrames));
    // Once the profile is read: every tip unseen, as the menu leaves them when it starts the tutorial.
    driver.GetGame().GetSystemPointers()->m_pProfile->m_unlocks.TipsSeen = 0;
    STlMatch open;
    ASSERT_TRUE(OpenTutorialMatch(driver, open, false));
    CPlayerProfileV1 &profile = *open.local->m_pProfile;
    CTlRecorder<CTipPopupEvent> shown;
    shown.Subscribe(open.local->m_pEventManager);
    const STowerInfo *roda = open.local->m_pTowerFactory->GetInfo("RodaReraru.tower");
    ASSERT_NE(roda, nullptr);
    ASSERT_TRUE(TlContinueTip(driver, 0, kToMatchFrames));
    EXPECT_NE(static_cast<std::uint32_t>(profile.m_unlocks.TipsSeen) & 1u, 0u);
    open.local->m_pGameProfile->SetMoney(0.0);
    ASSERT_TRUE(TlContinueTip(driver, 1, kToMatchFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return open.hud->m_enabledButton == "Towers"; }, kToMatchFrames));
    EXPECT_DOUBLE_EQ(open.local->m_pGameProfile->m_money, static_cast<double>(roda->baseCost));
    for (const std::int32_t hint : {0, 1, 2})
        EXPECT_TRUE(open.overlay->IsHintActive(hint)) << hint;

    // A RodaReraru on spot A resumes the match; a pop brings tip 2, then 3, 4 and 6 follow their "Continue".
    CBaseTower *first = TlBuildRoda(open, open.overlay->GetSpot(0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(open.match->GetGame(0)->IsPaused());
    // The tower's first pop, as the Zorb manager reports it (where the tower stands is the board's business).
    open.local->m_pEventManager->SendEvent(new CZorbPoppedEvent(nullptr, nullptr, true));
    for (const std::int32_t tip : {2, 3, 4, 6})
    {
        SCOPED_TRACE(tip);
        ASSERT_TRUE(TlContinueTip(driver, tip, kToMatchFrames));
    }
    // Tip 6 leaves the second path's first upgrade to buy: bought in the tower's menu, opened by a tap on the
    // tower, tip 7 follows and its "Continue" resumes the match.
    ASSERT_TRUE(driver.RunUntil([&] { return open.overlay->IsHintActive(4); }, kToMatchFrames));
    driver.TapAt(open.match->BoardToScreen(first->GetPosition()));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kToMatchFrames));
    EXPECT_EQ(driver.FindScreen(CTowerUpgradeScreen::kName)->GetParent(), open.hud);
    ASSERT_TRUE(driver.Tap(CTowerUpgradeScreen::kName, "SecondUpgrade"));
    ASSERT_TRUE(driver.RunUntil([&] { return first->GetUpgradeLevel(1) == 1; }, kToMatchFrames));
    ASSERT_TRUE(TlContinueTip(driver, 7, kToMatchFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return !open.match->GetGame(0)->IsPaused(); }, kToMatchFrames));
    EXPECT_EQ(open.hud->m_enabledButton, "Quit");
    // Tip 10 (the first send) never came on the way: it waits for the round RedGroup1 unlocks in under the
    // tutorial's rules, round 3, and the first round's start does not bring it.
    const SZorbSetInfo *red = open.local->m_pZorbSetFactory->GetInfo("RedGroup1.zorbset");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(open.local->m_pGameRules->GetAdjustedCost(0, red->unlockRound), 3);
    open.local->m_pEventManager->SendEvent(new CRoundStartedEvent(1));
    for (const CTipPopupEvent &tip : shown.events)
        EXPECT_NE(tip.m_tipMask, 1u << 10);
    EXPECT_EQ(static_cast<std::uint32_t>(profile.m_unlocks.TipsSeen) & (1u << 10), 0u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("tutorial_after_tip_7.png").empty());
    }
}

// Tip 13's step played by input on each device class: while it waits, the overlay's note says what is still missing and
// its arrow points at it: the empty marked spot, the spot again while a refused drop keeps the tower in hand,
// then each marked RodaReraru still lacking its second-path upgrades and, in its menu, that path's button (the
// other path's button refuses). A drop near the spot stands; the step ends with tip 14.
void TlPlaySecondTowerStep(const STlDevice &device)
{
    CUIDriver driver(TlOptions(device, true));
    std::string shot = std::string("tutorial_second_tower_") + device.label;
    std::replace(shot.begin(), shot.end(), ' ', '_');
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames) && driver.RunUntilMenuSettled(kToMenuFrames));
    driver.GetGame().GetSystemPointers()->m_pProfile->m_unlocks.TipsSeen = 0;
    STlMatch open;
    ASSERT_TRUE(OpenTutorialMatch(driver, open, false));
    CTutorialOverlayScreen &overlay = *open.overlay;
    CPlayerProfileV1 &profile = *open.local->m_pProfile;
    CTlRecorder<CTipPopupEvent> shown;
    shown.Subscribe(open.local->m_pEventManager);
    const auto note = [&] { return driver.ReadText(CTutorialOverlayScreen::kName, CTutorialOverlayScreen::kStepNoteName); };
    const auto near = [](const CVec2 &a, const CVec2 &b) { return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f; };
    // The step's arrow is shown and points at the screen point (or the lesson's own arrow of that hint does).
    const auto pointsAt = [&](const CVec2 &target, std::int32_t lessonHint)
    {
        const CBouncyArrow *step = overlay.GetStepArrow();
        if (step != nullptr && step->IsShown() && near(overlay.GetStepTarget(), target))
            return true;
        const CBouncyArrow *lesson = lessonHint >= 0 ? overlay.GetArrow(lessonHint) : nullptr;
        return lesson != nullptr && lesson->IsShown() && overlay.IsHintActive(lessonHint) &&
               near(overlay.GetStepTarget(), target);
    };
    const auto towerCount = [&] { return open.local->m_pTowerManager->GetObjects().size(); };
    // The held preview carried to a board point and lifted there.
    const auto dropAt = [&](const CVec2 &board)
    {
        const CVec2 at = open.match->BoardToScreen(board);
        driver.MoveTo(at);
        driver.RunFrames(2);
        driver.ReleaseAt(at);
        driver.RunFrames(2);
    };

    // Tips 0 and 1; the first RodaReraru's note while it waits, and its drop beside spot A stands.
    ASSERT_TRUE(TlContinueTip(driver, 0, kToMatchFrames));
    ASSERT_TRUE(TlContinueTip(driver, 1, kToMatchFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return !note().empty(); }, kToMatchFrames));
    EXPECT_EQ(note(), "Place a RodaReraru on the marked spot. The match waits until it stands there.");
    const CVec2 spotA = open.match->BoardToScreen(overlay.GetSpot(0));
    EXPECT_TRUE(pointsAt(spotA, -1));
    CTowerPlacementScreen *placement = TlDragPlacement(driver);
    ASSERT_NE(placement, nullptr);
    driver.RunFrames(2);
    EXPECT_EQ(note(), "Drop the RodaReraru on the marked spot at the arrow: only there can it stand.");
    dropAt(overlay.GetSpot(0) + CVec2(6.0f, -5.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TowerPlacementScreen") == nullptr; }, kToMatchFrames));
    ASSERT_EQ(towerCount(), 1u);
    CBaseTower *first = open.local->m_pTowerManager->GetObjects().front();

    // Tips 2 to 7 as the existing walk plays them: the first upgrade of the second path.
    open.local->m_pEventManager->SendEvent(new CZorbPoppedEvent(nullptr, nullptr, true));
    for (const std::int32_t tip : {2, 3, 4, 6})
        ASSERT_TRUE(TlContinueTip(driver, tip, kToMatchFrames)) << tip;
    ASSERT_TRUE(driver.RunUntil([&] { return overlay.IsHintActive(4); }, kToMatchFrames));
    driver.TapAt(open.match->BoardToScreen(first->GetPosition()));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kToMatchFrames));
    ASSERT_TRUE(driver.Tap(CTowerUpgradeScreen::kName, "SecondUpgrade"));
    ASSERT_TRUE(driver.RunUntil([&] { return first->GetUpgradeLevel(1) == 1; }, kToMatchFrames));
    ASSERT_TRUE(TlContinueTip(driver, 7, kToMatchFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, kToMatchFrames));

    // The lessons between are not this test's: their tips count as read. The opponent's second escape
    // brings tip 13.
    profile.m_unlocks.TipsSeen = static_cast<std::int32_t>((1u << 13) - 1u);
    for (int escape = 0; escape < 2 && profile.m_unlocks.TipsSeen >> 13 == 0; ++escape)
    {
        shown.events.clear();
        open.opponent->m_pEventManager->SendEvent(new CZorbEscapedEvent(nullptr));
        if (!shown.events.empty() && shown.events.back().m_tipMask == 1u << 13)
            break;
    }
    ASSERT_TRUE(TlContinueTip(driver, 13, kToMatchFrames));
    ASSERT_TRUE(open.match->GetGame(0)->IsPaused());

    // The second tower: the note says it must be placed, the arrow points at the empty spot B.
    const CVec2 spotB = open.match->BoardToScreen(overlay.GetSpot(1));
    ASSERT_TRUE(driver.RunUntil([&] { return overlay.IsHintActive(10) && !note().empty(); }, kToMatchFrames));
    EXPECT_EQ(note(), "Place a second RodaReraru on the marked spot. The match waits until it stands there.");
    EXPECT_TRUE(pointsAt(spotB, -1));
    driver.RunFrames(10);
    EXPECT_FALSE(driver.SaveScreenshot(shot + "_waits.png").empty());

    // While held, the note says where it goes; dropped beside the marked square it is refused and put back,
    // the HUD says why and the note asks for the tower again.
    placement = TlDragPlacement(driver);
    ASSERT_NE(placement, nullptr);
    driver.MoveTo(open.match->BoardToScreen(overlay.GetSpot(1) + CVec2(16.0f, 0.0f)));
    driver.RunFrames(2);
    EXPECT_EQ(note(), "Drop the RodaReraru on the marked spot at the arrow: only there can it stand.");
    dropAt(overlay.GetSpot(1) + CVec2(16.0f, 0.0f));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TowerPlacementScreen") == nullptr; }, kToMatchFrames));
    EXPECT_EQ(towerCount(), 1u);
    EXPECT_EQ(driver.ReadText(CGameHudScreen::kName, CGameHudScreen::kRefusalText),
              CTowerPlacementScreen::kRefusedSpotText);
    EXPECT_TRUE(pointsAt(spotB, -1));
    driver.RunFrames(10);
    EXPECT_EQ(note(), "Place a second RodaReraru on the marked spot. The match waits until it stands there.");
    EXPECT_FALSE(driver.SaveScreenshot(shot + "_refused.png").empty());
    // Taken from the panel again and dropped near the spot, where the first tower's footprint reaches: it
    // stands at the nearest free point of the marked square.
    placement = TlDragPlacement(driver);
    ASSERT_NE(placement, nullptr);
    const CVec2 nearB = overlay.GetSpot(1) + CVec2(4.0f, 3.0f);
    driver.MoveTo(open.match->BoardToScreen(nearB));
    driver.RunFrames(2);
    EXPECT_FALSE(placement->CanPlaceHere());
    dropAt(nearB);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("TowerPlacementScreen") == nullptr; }, kToMatchFrames));
    ASSERT_EQ(towerCount(), 2u);
    CBaseTower *second = nullptr;
    for (CBaseTower *tower : open.local->m_pTowerManager->GetObjects())
        if (tower != first)
            second = tower;
    ASSERT_NE(second, nullptr);
    const CVec2 offB = second->GetPosition() - overlay.GetSpot(1);
    EXPECT_LE(std::fabs(offB.x), CTutorialOverlayScreen::kPlacerHalf);
    EXPECT_LE(std::fabs(offB.y), CTutorialOverlayScreen::kPlacerHalf);
    EXPECT_FALSE(overlay.IsHintActive(10));
    ASSERT_TRUE(overlay.IsHintActive(11));
    EXPECT_EQ(overlay.GetUpgradeMarkers().size(), 2u);

    // Each marked tower in turn: the note names what it lacks, the arrow points at it, then at its path's
    // button in its menu.
    struct SUpgradeCase
    {
        CBaseTower *tower;
        std::int32_t from;
    };
    for (const SUpgradeCase &c : {SUpgradeCase {first, 1}, SUpgradeCase {second, 0}})
    {
        SCOPED_TRACE(c.from);
        const CVec2 at = open.match->BoardToScreen(c.tower->GetPosition());
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, kToMatchFrames));
        driver.RunFrames(2);
        EXPECT_EQ(note(), "Tap the marked RodaReraru at the arrow: it has " + std::to_string(c.from) +
                              " of its 2 upgrades on the second path. The match waits until every marked RodaReraru "
                              "has both.");
        EXPECT_TRUE(pointsAt(at, -1));
        EXPECT_TRUE(open.match->GetGame(0)->IsPaused());
        if (c.from == 0)
        {
            EXPECT_FALSE(driver.SaveScreenshot(shot + "_upgrade_waits.png").empty());
        }
        driver.TapAt(at);
        ASSERT_TRUE(driver.RunUntilScreenRunning(CTowerUpgradeScreen::kName, kToMatchFrames));
        auto *menu = dynamic_cast<CTowerUpgradeScreen *>(driver.FindScreen(CTowerUpgradeScreen::kName));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetTower(), c.tower);
        // The path's button where it rests once the menu has slid in.
        const auto buttonCentre = [&]
        {
            CVec2 centre(-1.0f, -1.0f);
            for (CBaseButton *candidate : menu->GetButtons())
                if (candidate->GetName() == "SecondUpgrade")
                    candidate->GetWorldCentre(centre);
            return centre;
        };
        CVec2 button(-2.0f, -2.0f);
        ASSERT_TRUE(driver.RunUntil(
            [&]
            {
                const CVec2 before = button;
                button = buttonCentre();
                return near(before, button);
            },
            kToMatchFrames));
        // The first path's button buys nothing here.
        ASSERT_TRUE(driver.Tap(CTowerUpgradeScreen::kName, "FirstUpgrade"));
        driver.RunFrames(5);
        EXPECT_EQ(c.tower->GetUpgradeLevel(0), 0);
        for (std::int32_t level = c.from; level < 2; ++level)
        {
            driver.RunFrames(2);
            EXPECT_EQ(note(), "Buy the second path's upgrade at the arrow: this RodaReraru has " + std::to_string(level) +
                                  " of 2.");
            EXPECT_TRUE(pointsAt(button, -1));
            // Above the menu, which is drawn over the overlay.
            const CVec2 arrowAt = overlay.GetStepArrow()->GetPosition();
            EXPECT_FLOAT_EQ(arrowAt.x, button.x);
            EXPECT_LT(arrowAt.y, menu->GetPanelRect()[1]);
            if (c.from == 0 && level == 1)
            {
                EXPECT_FALSE(driver.SaveScreenshot(shot + "_upgrade_button.png").empty());
            }
            ASSERT_TRUE(driver.Tap(CTowerUpgradeScreen::kName, "SecondUpgrade"));
            ASSERT_TRUE(driver.RunUntil([&] { return c.tower->GetUpgradeLevel(1) == level + 1; }, kToMatchFrames));
        }
    }
    // Both marked towers done: tip 14, after which nothing waits and the match runs.
    ASSERT_TRUE(TlContinueTip(driver, 14, kToMatchFrames));
    ASSERT_TRUE(driver.RunUntil([&] { return !open.match->GetGame(0)->IsPaused(); }, kToMatchFrames));
    EXPECT_EQ(note(), "");
    ASSERT_NE(overlay.GetStepArrow(), nullptr);
    EXPECT_FALSE(overlay.GetStepArrow()->IsShown());
}

TEST(TutorialOverlayLaunch, TheSecondTowerStepSaysWhatItWaitsForAndPointsAtIt)
{
    for (const STlDevice &device : kTlDevices)
    {
        SCOPED_TRACE(device.label);
        TlPlaySecondTowerStep(device);
    }
}

// The waiting steps' texts are in every language's file and take what the overlay passes them.
TEST(TutorialOverlayLaunch, TheWaitingStepsTextsFitTheirArgumentsInEveryLanguage)
{
    CUIDriver driver(TlOptions(kTlDevices[0]));
    ASSERT_TRUE(driver.Launch());
    CLoc *loc = driver.GetGame().GetSystemPointers()->m_pLoc;
    ASSERT_NE(loc, nullptr);
    const struct
    {
        const char *key;
        std::vector<LocFormat::SArgument> args;
    } cases[] = {
        {CTutorialOverlayScreen::kPlaceText, {"RodaReraru"}},
        {CTutorialOverlayScreen::kPlaceSecondText, {}},
        {CTutorialOverlayScreen::kDropText, {"VedeVorir"}},
        {CTutorialOverlayScreen::kTapFirstPathText, {1}},
        {CTutorialOverlayScreen::kTapSecondPathText, {0}},
        {CTutorialOverlayScreen::kBuyFirstPathText, {1}},
        {CTutorialOverlayScreen::kBuySecondPathText, {0}},
    };
    ASSERT_GE(loc->GetLanguages().size(), 3u);
    for (const auto &language : loc->GetLanguages())
    {
        SCOPED_TRACE(language->code);
        ASSERT_TRUE(loc->LoadLanguage(language->code, false));
        for (const auto &c : cases)
        {
            SCOPED_TRACE(c.key);
            const std::string text = loc->GetText(c.key, language.get());
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(LocFormat::FitsArguments(text, c.args));
        }
    }
}

// The tutorials' map leaves the four build spots free for the tutorial towers, whose placement radius the map's
// bandstand, pond and track keep clear of (the card tutorial's finger drops its tower on spot A's point too).
TEST(TutorialOverlayLaunch, TheTutorialMapLeavesTheBuildSpotsFree)
{
    CUIDriver driver(TlOptions(kTlDevices[0]));
    STlMatch open;
    ASSERT_TRUE(OpenTutorialMatch(driver, open, true, "park"));
    open.local->m_pGameProfile->SetMoney(100000.0);
    for (const char *name : {"RodaReraru.tower", "VedeVorir.tower", "ZadiDaviv.tower"})
    {
        const STowerInfo *info = open.local->m_pTowerFactory->GetInfo(name);
        ASSERT_NE(info, nullptr) << name;
        for (std::size_t spot = 0; spot < CTutorialOverlayScreen::kSpotOffsets.size(); ++spot)
        {
            SCOPED_TRACE(std::string(name) + " spot " + std::to_string(spot));
            CBaseTower *preview =
                CTowerPlacementScreen::CreatePreviewTower(open.local, info, open.overlay->GetSpot(spot), 0, 0);
            ASSERT_NE(preview, nullptr);
            EXPECT_TRUE(CTowerPlacementScreen::CanPlaceTower(open.local, preview, open.local->m_pMap, {},
                                                             static_cast<std::int32_t>(info->baseCost), false)
                            .placeable);
            CTowerPlacementScreen::RemovePreview(open.local, preview);
        }
    }
}

// Escapes count per match: the first never brings tip 13, the second does, in a second tutorial too; a quit
// (loss with reason 2) leaves the match.
TEST(TutorialOverlayLaunch, TheSecondEscapeOfEachTutorialBringsTip13)
{
    CUIDriver driver(TlOptions(kTlDevices[1]));
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        STlMatch open;
        ASSERT_TRUE(OpenTutorialMatch(driver, open, run == 0));
        CTlRecorder<CTipPopupEvent> tips;
        tips.Subscribe(open.local->m_pEventManager);
        open.local->m_pProfile->m_unlocks.TipsSeen = 1 << 12;
        const auto tip13 = [&]
        {
            for (const CTipPopupEvent &tip : tips.events)
                if (tip.m_tipMask == 1u << 13)
                    return true;
            return false;
        };
        open.opponent->m_pEventManager->SendEvent(new CZorbEscapedEvent(nullptr));
        EXPECT_FALSE(tip13());
        open.opponent->m_pEventManager->SendEvent(new CZorbEscapedEvent(nullptr));
        EXPECT_TRUE(tip13());
        EXPECT_EQ(open.overlay->GetEscapeCount(), 2);
        open.local->m_pEventManager->SendEvent(new CLostGameEvent(2, 0, 0, std::string(), false));
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("GameScreen") == nullptr; }, kToMenuFrames));
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames));
    }
}

// The tutorial's quit question: its text for a new and a returning player, "I'VE PLAYED BEFORE" only for a
// player who is neither signed in nor marked as having played, the sign-in refused offline, and "YES" (tapped
// twice or by key 265) acting once.
TEST(TutorialOverlayLaunch, TheQuitQuestionAsksByPlayerAndQuitsOnce)
{
    EXPECT_EQ(std::string(CTutorialQuitConfirmationScreen::MessageFor(0, 0)),
              CTutorialQuitConfirmationScreen::kNewPlayerText);
    EXPECT_EQ(std::string(CTutorialQuitConfirmationScreen::MessageFor(1, 0)),
              CTutorialQuitConfirmationScreen::kReturningText);
    EXPECT_EQ(std::string(CTutorialQuitConfirmationScreen::MessageFor(0, 7)),
              CTutorialQuitConfirmationScreen::kReturningText);
    CUIDriver driver(TlOptions(kTlDevices[1], true));
    const struct
    {
        bool played;
        bool byKey;
        bool signIn;
    } cases[] = {{false, false, false}, {true, true, false}, {false, false, true}};
    ASSERT_TRUE(driver.Launch());
    ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames) &&
                driver.RunUntilMenuSettled(kToMenuFrames));
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.played);
        // Every tip unseen as the menu starts the tutorial; tips 0 and 1 read, the HUD's buttons work.
        driver.GetGame().GetSystemPointers()->m_pProfile->m_unlocks.TipsSeen = 0;
        STlMatch open;
        ASSERT_TRUE(OpenTutorialMatch(driver, open, false));
        ASSERT_TRUE(TlContinueTip(driver, 0, kToMatchFrames));
        ASSERT_TRUE(TlContinueTip(driver, 1, kToMatchFrames));
        ASSERT_EQ(open.hud->GetButtonLocks(), 0);
        CPlayerProfileV1 &profile = *open.local->m_pProfile;
        profile.m_unlocks.TipsSeen = c.played ? static_cast<std::int32_t>(CTutorialOverlayScreen::kPlayedBit) : 0;
        profile.m_levels.Played = 0;
        // Asked by the back key, or by "Quit" (the phone's quit tab slides out at the first tap; a tap while it
        // slides is lost, so it is tapped until the question opens).
        const auto asked = [&]
        {
            auto *quit = dynamic_cast<CTutorialQuitConfirmationScreen *>(
                driver.FindScreen(CTutorialQuitConfirmationScreen::kName));
            return quit != nullptr && quit->GetPopupState() == CPopupScreenBase::ePopup_Open;
        };
        if (c.byKey)
        {
            driver.PressBackKey();
        }
        else
        {
            for (int tap = 0; tap < 20 && driver.FindScreen(CTutorialQuitConfirmationScreen::kName) == nullptr; ++tap)
            {
                ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CGameHudScreen::kQuitButton));
                driver.RunFrames(5);
            }
        }
        ASSERT_TRUE(driver.RunUntil(asked, kToMatchFrames));
        auto *quit =
            dynamic_cast<CTutorialQuitConfirmationScreen *>(driver.FindScreen(CTutorialQuitConfirmationScreen::kName));
        EXPECT_EQ(driver.ReadText(CTutorialQuitConfirmationScreen::kName, "title"), "QUIT?");
        EXPECT_EQ(driver.ReadText(CTutorialQuitConfirmationScreen::kName, "message"),
                  CTutorialQuitConfirmationScreen::kNewPlayerText);
        EXPECT_EQ(quit->GetPlayedBeforeButton() != nullptr, !c.played);
        if (driver.HasGraphics())
        {
            EXPECT_FALSE(driver.SaveScreenshot(c.played ? "tutorial_quit_played.png" : "tutorial_quit_new.png").empty());
        }
        if (c.signIn)
        {
            // Only a finished sign-in (result 1 or 2) takes the player to the menu, once. The results go to
            // the question alone: the program's own sign-in observers are not fed a login that never was.
            MainMenuFlags::afterSignInPending = false;
            bool stop = false;
            LoginCompleted other(3);
            quit->HandleEvent(&other, stop);
            EXPECT_TRUE(quit->GetPlayedBeforeButton()->IsShown());
            EXPECT_FALSE(MainMenuFlags::afterSignInPending);
            LoginCompleted signedIn(1);
            quit->HandleEvent(&signedIn, stop);
            EXPECT_FALSE(quit->GetPlayedBeforeButton()->IsShown());
            EXPECT_TRUE(quit->GetPlayedBeforeButton()->IsDisabled());
            EXPECT_TRUE(MainMenuFlags::afterSignInPending);
            MainMenuFlags::afterSignInPending = false;
            EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen("MainMenuScreen") != nullptr; }, kToMatchFrames));
            continue;
        }
        if (!c.played)
        {
            // Offline the sign-in shows the alert and the question stays.
            const int connectivity = driver.GetGame().GetConnectivity();
            driver.GetGame().SetConnectivity(0);
            ASSERT_TRUE(driver.Tap(CTutorialQuitConfirmationScreen::kName, CTutorialQuitConfirmationScreen::kPlayedBefore));
            ASSERT_TRUE(driver.RunUntilScreenRunning(CAlertScreen::kName, kToMatchFrames));
            EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), "NOT CONNECTED!");
            EXPECT_NE(driver.FindScreen(CTutorialQuitConfirmationScreen::kName), nullptr);
            driver.GetGame().SetConnectivity(connectivity);
            if (driver.HasGraphics())
            {
                EXPECT_FALSE(driver.SaveScreenshot("tutorial_quit_offline.png").empty());
            }
            // Back answers the alert; the question stays.
            driver.PressBackKey();
            ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, kToMatchFrames));
            EXPECT_NE(driver.FindScreen(CTutorialQuitConfirmationScreen::kName), nullptr);
            ASSERT_TRUE(driver.RunUntil([&] { return !quit->IsHolding(); }, kToMatchFrames));
        }
        // What the player's statistics show before the tutorial is left: leaving it books no loss.
        const SProfileLevels before = profile.m_levels;
        CTlRecorder<CLostGameEvent> losses;
        losses.Subscribe(open.local->m_pEventManager);
        if (c.byKey)
        {
            driver.PressSpecialKey(265);
        }
        else
        {
            ASSERT_TRUE(driver.Tap(CTutorialQuitConfirmationScreen::kName, CTutorialQuitConfirmationScreen::kYes));
            driver.Tap(CTutorialQuitConfirmationScreen::kName, CTutorialQuitConfirmationScreen::kYes);
        }
        ASSERT_TRUE(driver.RunUntil([&] { return !losses.events.empty(); }, kToMatchFrames));
        losses.Subscribe(nullptr);
        ASSERT_EQ(losses.events.size(), 1u);
        EXPECT_EQ(losses.events[0].m_reason, 2u);
        ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen("GameScreen") == nullptr; }, kToMenuFrames));
        ASSERT_TRUE(driver.RunUntilScreenRunning("MainMenuScreen", kToMenuFrames));
        const SProfileLevels &after = driver.GetGame().GetSystemPointers()->m_pProfile->m_levels;
        EXPECT_EQ(after.Losses, before.Losses);
        EXPECT_EQ(after.LossesStandard, before.LossesStandard);
        EXPECT_EQ(after.Wins, before.Wins);
        EXPECT_EQ(after.Played, before.Played);
        EXPECT_EQ(after.CurrentWinStreak, before.CurrentWinStreak);
        EXPECT_EQ(after.VornCore, before.VornCore);
        // The player is still new to the question.
        EXPECT_EQ(std::string(CTutorialQuitConfirmationScreen::MessageFor(after.Played, after.VornCore)),
                  CTutorialQuitConfirmationScreen::kNewPlayerText);
    }
}
